// The engine's commands on a 1024 x 1024 picture, timed with a plain clock:
// one program built natively and as WebAssembly for Node, so that
// bench/web-bench.sh sets them side by side on the same number of workers
// (Google Benchmark has no WebAssembly build to link).
//
//   dipwb-engine-timings [--workers N] [--runs R]
//
// One line per command: its first run in the process (the tables and buffers
// it needs are made then), and the best and the median of R runs after it,
// in milliseconds.
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/core/Parallel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every channel spread over 0..255, as the native benchmarks' test picture.
Bitmap TestPicture(int side)
{
    Bitmap picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, Bitmap::Rgb((x * 3 + y) & 255, (x ^ y) & 255, (x * y) & 255));
    return picture;
}

double Milliseconds(PictureStore& store, const Invocation& command)
{
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = Execute(store, command, CommandContext{});
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.IsOk()) {
        std::fprintf(stderr, "dipwb-engine-timings: %s\n", outcome.message.c_str());
        std::exit(1);
    }
    return elapsed;
}

Invocation ParsedCommand(const char* line)
{
    const ScriptParseResult parsed = ParseScript(line);
    if (!parsed.ok || parsed.commands.size() != 1) {
        std::fprintf(stderr, "dipwb-engine-timings: %s: %s\n", line, parsed.error.c_str());
        std::exit(2);
    }
    return parsed.commands.front().invocation;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--workers")
            SetTransformWorkers(std::atoi(argv[k + 1]));
        else if (option == "--runs")
            runs = std::max(1, std::atoi(argv[k + 1]));
    }
    struct Case {
        const char* name;
        const char* command;
        const char* before; // what the command needs done first, or nullptr
    };
    const Case cases[] = {
        {"FFT", "fft", nullptr},
        {"IFFT", "ifft", "fft"},
        {"DCT", "dct", nullptr},
        {"IDCT", "idct", "dct"},
        {"point: linear", "linear a=30 b=200 c=10 d=240", nullptr},
        {"point: nonlinear log", "nonlinear curve=log a=10 b=100 c=3 d=255", nullptr},
        {"neighbourhood: smooth", "smooth", nullptr},
        {"neighbourhood: laplacian", "laplacian result=v2f", nullptr},
    };
    PictureStore store;
    store.AcceptOpenedPicture(TestPicture(1024));
    std::printf("%d workers, %d runs, 1024 x 1024\n", TransformWorkers(), runs);
    for (const Case& test : cases) {
        if (test.before)
            Milliseconds(store, ParsedCommand(test.before));
        const Invocation command = ParsedCommand(test.command);
        const double first = Milliseconds(store, command);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            if (test.before)
                Milliseconds(store, ParsedCommand(test.before));
            times.push_back(Milliseconds(store, command));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-26s first %8.2f  best %8.2f  median %8.2f\n", test.name, first, times.front(),
                    times[times.size() / 2]);
    }
}
