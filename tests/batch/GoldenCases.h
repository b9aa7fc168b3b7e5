#pragma once

// The golden outputs' cases: every command's files, written by the batch
// runner on four pictures, against the sizes and FNV-1a hashes recorded in
// tests/fixtures/golden-outputs.txt. The native test runs them through the
// program (GoldenOutputsTest.cpp); the web edition's test through the
// WebAssembly program under Node (tests/web/).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GoldenCase {
    std::string name;
    int width = 0, height = 0; // 0: the built-in picture
    bool largeOutputs = true;  // CSV listings of every pixel and of the spectrum
};
const std::vector<GoldenCase>& GoldenCases();

// A case made ready in a folder: its input picture written there, its script
// (which names every file by its path in the folder) and the files it writes.
struct GoldenScript {
    std::string script;
    std::vector<std::string> outputs;
};
GoldenScript PrepareGoldenCase(const GoldenCase& golden, const std::string& folder);

// "size hash" of a file's bytes, as the fixture records it.
std::string GoldenValue(const std::vector<std::uint8_t>& bytes);
// The fixture: file name (relative to the folder) to its recorded value.
std::map<std::string, std::string> ReadGoldenFixture(const std::string& path);
void WriteGoldenFixture(const std::string& path, const std::map<std::string, std::string>& values);
