// The golden outputs for a batch runner that is a program of its own, as the
// WebAssembly one under Node is (tests/web/golden-outputs.sh):
//
//   golden-outputs prepare FOLDER          writes each case's input picture and
//                                          FOLDER/CASE.script, and the list of
//                                          files the scripts write
//   golden-outputs compare FOLDER FIXTURE  checks those files against the fixture
#include "TestSupport.h"
#include "batch/GoldenCases.h"

#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr const char* OutputList = "/outputs.list";

int Prepare(const std::string& folder)
{
    std::ofstream list(folder + OutputList);
    for (const GoldenCase& golden : GoldenCases()) {
        const GoldenScript prepared = PrepareGoldenCase(golden, folder);
        WriteBytes(folder + "/" + golden.name + ".script",
                   std::vector<std::uint8_t>(prepared.script.begin(), prepared.script.end()));
        for (const std::string& output : prepared.outputs)
            list << output.substr(folder.size() + 1) << '\n';
    }
    return list ? 0 : 1;
}

int Compare(const std::string& folder, const std::string& fixture)
{
    const std::map<std::string, std::string> recorded = ReadGoldenFixture(fixture);
    if (recorded.empty()) {
        std::cerr << "no fixture at " << fixture << '\n';
        return 1;
    }
    std::ifstream list(folder + OutputList);
    int checked = 0;
    int differing = 0;
    for (std::string name; std::getline(list, name); ++checked) {
        const auto found = recorded.find(name);
        const std::string path = folder + "/" + name;
        const std::string value = FileExists(path) ? GoldenValue(ReadBytes(path)) : "missing";
        if (found == recorded.end() || value != found->second) {
            std::cerr << name << ": " << value << ", recorded " << (found == recorded.end() ? "nothing" : found->second)
                      << '\n';
            ++differing;
        }
    }
    if (checked != static_cast<int>(recorded.size())) {
        std::cerr << checked << " files written, the fixture records " << recorded.size() << '\n';
        return 1;
    }
    std::cout << checked << " files, " << differing << " differ from the recorded bytes\n";
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 3)
        return Prepare(argv[2]);
    if (mode == "compare" && argc == 4)
        return Compare(argv[2], argv[3]);
    std::cerr << "usage: golden-outputs prepare FOLDER | compare FOLDER FIXTURE\n";
    return 2;
}
