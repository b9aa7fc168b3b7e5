/*
 * Builds the scripts and fingerprints for the golden-output tests. For each case that has a size,
 * PrepareGoldenCase writes an input picture from a fixed seed. It then expands one fixed command
 * list into a batch script that saves or exports after each step, and records every output path
 * the script will create. GoldenValue reduces an output file to its byte count and a 64-bit FNV-1a
 * hash, and ReadGoldenFixture and WriteGoldenFixture keep those values as name and value lines. No
 * outside randomness is used, so a case always gets the same input and the same script.
 */
#include "batch/GoldenCases.h"

#include "TestSupport.h"
#include "engine/io/BmpCodec.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
    // Standard 64-bit FNV-1a: start from the offset basis, then xor in each byte before
    // multiplying by the prime; an empty vector hashes to the basis itself.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Smooth shading with fine grain, like a photograph, so that every
// operation has edges, gradients and noise to work on.
Bitmap PhotoLikePicture(int width, int height)
{
    // The seed is fixed and shared by reference across calls, so the grain depends only on the
    // order in which MakePicture calls the lambda, and the picture comes out the same on every
    // run.
    std::uint32_t state = 12345;
    return MakePicture(width, height, [&](int x, int y) {
        state = state * 1103515245u + 12345u;
        // (state >> 16) % 23 lies in 0..22, so grain runs from -11 to 11.
        const int grain = static_cast<int>((state >> 16) % 23) - 11;
        auto channel = [&](double value) {
            // Clamps to 0..255: for example, 250 with grain 11 gives 261 and is stored as 255,
            // while 5 with grain -11 gives 0.
            const int v = static_cast<int>(value) + grain;
            return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        };
        const double r = 128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07);
        // Blocks of 37 x 29 pixels alternately add 50, which makes hard edges; at x = 300 the
        // slope alone gives 220, and in an adding block the value reaches 270 and clamps.
        const double g = 40 + 0.6 * x + ((x / 37 + y / 29) % 2) * 50;
        const double b = 220 - 0.8 * y + 30 * std::sin((x + y) * 0.11);
        return (channel(r) << 16) | (channel(g) << 8) | channel(b);
    });
}

// One entry of the command list. Positional initialisation sets exportsDst first and saves second,
// so {line, false} turns off only the CSV, and {line, true, false} turns off only the save.
struct Command {
    std::string line;
    bool exportsDst = true; // the result's channel values as CSV beside the saved picture
    bool saves = true;      // an empty result cannot be saved
};

// Each command is followed by a save and, for the smaller pictures, the
// result's channel values; the transforms' spectrum is exported too.
std::vector<Command> Commands()
{
    // Lines holding {out} are listings: each writes its own file at that path and gets no save and
    // no dst export.
    std::vector<Command> commands{
        {"export src {out}.csv", false},
        {"histogram original {out}.csv", false},
        {"fft"},
        {"export spectrum {out}-spectrum.csv", false},
        {"ifft"},
        {"dct"},
        {"idct"},
        {"walsh"},
        {"iwalsh"},
    };
    // Each filter and operation pair is preceded by its own fft, which gives eight pairs.
    for (const char* filter : {"ideal", "butterworth", "exponential", "trapezoid"})
        for (const char* operation : {"smooth", "sharpen"}) {
            commands.push_back({"fft", false});
            commands.push_back(
                {std::string("frequency-filter filter=") + filter + " operation=" + operation + " d0=20 d1=60 n=2"});
        }
    // This runs straight after the last filter, with no fft between, and with d0 and n at zero.
    commands.push_back({"frequency-filter filter=butterworth operation=smooth d0=0 d1=1 n=0"});
    commands.push_back({"fft", false});
    commands.push_back({"frequency-pseudo-colour red=low green=high blue=band"});
    commands.push_back({"frequency-pseudo-colour red=band green=low blue=high"});
    commands.push_back({"export spectrum {out}-spectrum.csv", false});
    for (const char* line :
         {"desaturate", "gray-pseudo-colour", "linear a=30 b=200 c=10 d=240", "linear a=0 b=0 c=0 d=0",
          "nonlinear curve=log a=10 b=100 c=3 d=255", "nonlinear curve=exp a=20 b=2 c=7 d=1", "equalize"})
        commands.push_back({line});
    commands.push_back({"histogram processed {out}.csv", false});
    for (const char* line :
         {"smooth", "sharpen", "emboss", "diffuse", "diffuse", "laplacian result=v2f", "laplacian result=f-v2f",
          "gradient operator=hv method=1 t=0 lg=0 lb=0", "gradient operator=roberts method=2 t=40 lg=200 lb=0",
          "gradient operator=hv method=3 t=30 lg=250 lb=10", "gradient operator=roberts method=4 t=20 lg=0 lb=100",
          "gradient operator=hv method=5 t=50 lg=255 lb=5", "resize width=177 height=93", "smooth",
          "resize width=1024 height=3", "equalize"})
        commands.push_back({line});
    // A 0 x 0 result still has its CSV exported but is not saved.
    commands.push_back({"resize width=0 height=0", true, false});
    // The painted mask, hard and symmetric, then soft and one-sided; every
    // shape meets the 1 x 1 block too. First a result of some size again,
    // for them to draw into.
    commands.push_back({"resize width=64 height=48"});
    commands.push_back({"fft", false});
    commands.push_back(
        {"frequency-mask shapes=\"keep circle 0,0 40; remove ring 0,0 0 2; remove rectangle -3,-20 3,20; "
         "remove brush 1 -9,-9 9,9\" soft=0 symmetric=yes"});
    commands.push_back({"fft", false});
    commands.push_back({"frequency-mask shapes=\"remove circle 2,1 3; keep rectangle -30,-30 30,30; remove brush 2 0,0 "
                        "12,-4 20,6\" soft=2 symmetric=no"});
    commands.push_back({"export spectrum {out}-spectrum.csv", false});
    // The measurements and crop, after every case above; each line holds
    // pixel (0, 0), so the 1 x 1 picture is measured too (clipped).
    for (const char* line : {"export profile {out}.csv from=-3,-2 to=40,25", "export stats {out}.csv region=0,0,50,40",
                             "export stats {out}.csv region=-1,-1,12,8 shape=ellipse"})
        commands.push_back({line, false});
    // The crop neither saves nor exports a result CSV; an export of src follows it.
    commands.push_back({"crop 0 0 120 90", false, false});
    commands.push_back({"export src {out}.csv", false});
    commands.push_back({"smooth"});
    for (const char* line : {"export compare {out}.csv", "export profile {out}.csv from=0,0 to=100,60 of=result",
                             "export stats {out}.csv region=-1,-1,12,8 shape=ellipse of=result"})
        commands.push_back({line, false});
    // The custom convolution, on a surface of the picture's own size again.
    commands.push_back({"resize width={width} height={height}"});
    for (const char* line :
         {"convolve kernel=\"1 1 1; 1 1 1; 1 1 1\" divisor=9 offset=0 border=zero",
          "convolve kernel=\"-1 0 1; -2 0 2; -1 0 1\" divisor=1 offset=128 border=replicate",
          "convolve kernel=\"1 4 6 4 1; 4 16 24 16 4; 6 24 36 24 6; 4 16 24 16 4; 1 4 6 4 1\" divisor=256 offset=0 "
          "border=mirror",
          "convolve kernel=\"0 -1 0; -1 5 -1; 0 -1 0\" divisor=1 offset=0 border=zero",
          "convolve kernel=3 divisor=2 offset=-20 border=mirror",
          "convolve kernel=\"1 2 3 4 5 4 3 2 1\" divisor=-25 offset=255 border=replicate",
          "convolve kernel=\"3 -1 0 2 1 0 -2 1 4; 0 1 1 -3 2 5 0 0 1; 2 0 -4 1 1 0 3 -1 0; 1 1 0 2 -5 2 0 1 1; "
          "0 -2 3 1 9 1 3 -2 0; 1 1 0 2 -5 2 0 1 1; 2 0 -4 1 1 0 3 -1 0; 0 1 1 -3 2 5 0 0 1; 3 -1 0 2 1 0 -2 1 4\" "
          "divisor=7 offset=60 border=mirror"})
        commands.push_back({line});
    return commands;
}

} // namespace

const std::vector<GoldenCase>& GoldenCases()
{
    // builtin has no size and so gets no open line; largeOutputs false on the 1024 case keeps only
    // the histogram listings and drops the dst CSVs.
    static const std::vector<GoldenCase> cases{{"builtin", 0, 0, true},
                                               {"photo300x200", 300, 200, true},
                                               {"pixel1x1", 1, 1, true},
                                               {"big1024", 1024, 1024, false}};
    return cases;
}

GoldenScript PrepareGoldenCase(const GoldenCase& golden, const std::string& folder)
{
    GoldenScript prepared;
    std::string& script = prepared.script;
    // Only sized cases get an input file and an open line; the 1024 x 1024 case uses
    // PatternPicture instead of the photo-like picture.
    if (golden.width > 0) {
        const std::string input = folder + "/" + golden.name + "-input.bmp";
        const Bitmap picture = golden.width == 1024 ? PatternPicture(golden.width, golden.height)
                                                    : PhotoLikePicture(golden.width, golden.height);
        WriteBytes(input, EncodeBmp24(picture));
        script += "open \"" + input + "\"\n";
    }
    // step rises for every command, skipped ones included, so a given command's outputs carry the
    // same number in every case.
    int step = 0;
    for (const Command& command : Commands()) {
        const std::string out = folder + "/" + golden.name + "-" + std::to_string(++step);
        std::string line = command.line;
        // Only the first occurrence of each placeholder in a line is replaced.
        for (const auto& [name, value] :
             {std::pair<std::string, int>{"{width}", golden.width > 0 ? golden.width : 256},
              std::pair<std::string, int>{"{height}", golden.height > 0 ? golden.height : 256}})
            if (const std::size_t at = line.find(name); at != std::string::npos)
                line.replace(at, name.size(), std::to_string(value));
        const bool listing = line.find("{out}") != std::string::npos;
        // The big case drops every listing except the histograms; rfind(name, 0) is a starts-with
        // test.
        if (listing && !golden.largeOutputs && line.rfind("histogram", 0) != 0)
            continue;
        if (listing) {
            const std::size_t at = line.find("{out}");
            line.replace(at, 5, out);
            // The listing's path is the word at {out}; parameters may follow it.
            prepared.outputs.push_back(line.substr(at, line.find(' ', at) - at));
            script += line + "\n";
            continue;
        }
        script += line + "\n";
        // The save comes after the command and before the dst export, so outputs lists the files
        // in the order the script writes them.
        if (command.saves) {
            script += "save " + out + ".bmp\n";
            prepared.outputs.push_back(out + ".bmp");
        }
        if (command.exportsDst && golden.largeOutputs) {
            script += "export dst " + out + "-dst.csv\n";
            prepared.outputs.push_back(out + "-dst.csv");
        }
    }
    return prepared;
}

std::string GoldenValue(const std::vector<std::uint8_t>& bytes)
{
    std::ostringstream value;
    // The size is written in decimal, then the hash in hexadecimal; a 3-byte file gives "3 "
    // followed by the hash's hex digits.
    value << bytes.size() << ' ' << std::hex << Fnv1a(bytes);
    return value.str();
}

std::map<std::string, std::string> ReadGoldenFixture(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    // Blank lines and lines starting with # are skipped; a later line with the same name replaces
    // an earlier one, and a file that cannot be opened gives an empty map.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto blank = line.find(' ');
        // The name ends at the first space and the value is everything after it, so a value can
        // hold spaces, as in the size and hash pair.
        entries[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return entries;
}

void WriteGoldenFixture(const std::string& path, const std::map<std::string, std::string>& values)
{
    std::ofstream out(path);
    // The header starts with #, so ReadGoldenFixture skips it; std::map iterates by name, so the
    // lines come out sorted whatever order the values were added in.
    out << "# file size fnv1a64, written by GoldenOutputsTest with DIPWB_WRITE_GOLDEN=1\n";
    for (const auto& [name, value] : values)
        out << name << ' ' << value << '\n';
}
