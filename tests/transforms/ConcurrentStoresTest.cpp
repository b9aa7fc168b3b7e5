// Stores share nothing an operation writes: every command run on two stores
// in two threads at once gives, field by field, what a run on one store
// gives. Built with ThreadSanitizer (./test.sh --tsan) this also catches the
// races that happen not to change a result. Workers report their failures to
// the caller instead of ending the program.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/core/Workspace.h"
#include "engine/transforms/StripPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

// Keeps the number of workers at `workers` for the life of the object.
class WorkersAt {
public:
    explicit WorkersAt(int workers) : saved_(TransformWorkers()) { SetTransformWorkers(workers); }
    ~WorkersAt() { SetTransformWorkers(saved_); }
    WorkersAt(const WorkersAt&) = delete;
    WorkersAt& operator=(const WorkersAt&) = delete;

private:
    int saved_;
};

TEST(Workers, AnExceptionInAWorkerReachesTheCaller)
{
    const WorkersAt workers(3);
    struct Case {
        const char* name;
        std::function<void(const std::function<void(int)>& visit)> run;
    };
    Workspace workspace;
    const std::vector<Case> cases{
        {"ranges", [](const auto& visit) { ForEachRange(300, [&](int begin, int) { visit(begin); }); }},
        {"chunks",
         [](const auto& visit) {
             ForEachRange(
                 300, [&](int begin, int) { visit(begin); }, 16);
         }},
        {"strips",
         [&](const auto& visit) { ForEachStrip(workspace, 300, [&](StripBuffers&, int line) { visit(line); }); }},
    };
    for (const Case& c : cases) {
        // Parts fail either on the calling thread or on the helpers.
        for (const bool onCaller : {false, true}) {
            const std::thread::id caller = std::this_thread::get_id();
            int failures = 0;
            try {
                c.run([&](int begin) {
                    if ((std::this_thread::get_id() == caller) == onCaller)
                        throw std::runtime_error(std::string(c.name) + " failed at " + std::to_string(begin));
                });
            } catch (const std::runtime_error& error) {
                ++failures;
                EXPECT_EQ(std::string_view(error.what()).substr(0, std::string_view(c.name).size()), c.name);
            }
            EXPECT_EQ(failures, 1) << c.name << (onCaller ? " on the calling thread" : " on a helper");
        }
    }
}

// Each call runs every worker number exactly once and returns after all of
// them, whatever the number of workers was on the call before, and also when
// a worker splits its own part again (the helpers are taken then).
TEST(Workers, EveryWorkerRunsOnceAndTheCallWaitsForAll)
{
    for (const int workers : {3, 2, 5, 1, 8, 2}) {
        std::array<std::atomic<int>, MaxWorkers> runs{};
        std::array<std::atomic<int>, MaxWorkers * MaxWorkers> nested{};
        RunWorkers(workers, [&](int worker) {
            std::this_thread::sleep_for(std::chrono::milliseconds(worker == 0 ? 0 : 2));
            ++runs[static_cast<std::size_t>(worker)];
            RunWorkers(workers, [&](int inner) { ++nested[static_cast<std::size_t>(worker * MaxWorkers + inner)]; });
        });
        for (int w = 0; w < MaxWorkers; ++w) {
            EXPECT_EQ(runs[static_cast<std::size_t>(w)], w < workers ? 1 : 0) << workers << " workers, worker " << w;
            for (int inner = 0; inner < MaxWorkers; ++inner)
                EXPECT_EQ(nested[static_cast<std::size_t>(w * MaxWorkers + inner)], w < workers && inner < workers ? 1 : 0)
                    << workers << " workers, worker " << w << " inner " << inner;
        }
    }
}

// The part of the large arrays a snapshot covers: well beyond what the
// 200 x 136 picture of the test reaches.
constexpr int CoveredRows = 256;
constexpr std::size_t CoveredSpectrum = 256 * 256;

// What one command left behind, field by field; the large arrays as hashes.
struct Snapshot {
    std::string command;
    CommandOutcome::Kind kind = CommandOutcome::Kind::Ok;
    std::string message;
    std::int32_t fftDone = 0, dctDone = 0, walshDone = 0;
    std::size_t srcPixels = 0, dstPixels = 0;
    std::array<std::size_t, ChannelCount> spectrum{};
    Bitmap workBitmap, sourcePicture, resultPicture;
    std::size_t file = 0; // the bytes the command wrote, if it wrote a file

    template <typename T> static std::size_t Hash(const T* values, std::size_t count)
    {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(values), count * sizeof(T)));
    }
};

// Every command with its starting values, then all of them again with the
// spectrum, the flags and the results the first round left, and a few other
// parameters.
std::vector<Invocation> Steps(const std::string& folder)
{
    using namespace commands;
    std::vector<Invocation> steps;
    for (int round = 0; round < 2; ++round)
        for (const Command* command : AllCommands()) {
            std::string name(command->Name());
            std::replace(name.begin(), name.end(), ' ', '-');
            steps.push_back(command->Defaults(folder + "/" + name + std::to_string(round)));
        }
    steps.push_back(Fft()({}));
    steps.push_back(FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 20, 60, 2}));
    steps.push_back(Fft()({}));
    steps.push_back(FrequencyFilter()({FilterKind::Exponential, FilterOperation::Sharpen, 10, 40, 3}));
    steps.push_back(Fft()({}));
    steps.push_back(FrequencyPseudoColour()(
        {{PseudoColourMask::HighPass, PseudoColourMask::LowPass, PseudoColourMask::BandPass}}));
    steps.push_back(Gradient()({GradientOperator::Roberts, 3, 30, 250, 10}));
    steps.push_back(Linear()({30, 200, 10, 240}));
    steps.push_back(Nonlinear()({NonlinearCurve::Exponential, 20, 2, 7, 1}));
    steps.push_back(Diffuse()({}));
    steps.push_back(Resize()({177, 93}));
    steps.push_back(Smooth()({}));
    return steps;
}

// Runs the steps on a store of its own, on a thread of its own (so the
// diffuse generator starts afresh for each run).
std::vector<Snapshot> RunSteps(const Bitmap& picture, const std::string& folder)
{
    std::vector<Snapshot> snapshots;
    std::filesystem::create_directories(folder);
    std::thread([&] {
        PictureStore store;
        CommandContext context;
        context.loadPicture = [&](const std::string&, OpenFit) { return Result<Bitmap>(picture); };
        for (const Invocation& step : Steps(folder)) {
            const CommandOutcome outcome = Execute(store, step, context);
            Snapshot s;
            s.command = std::string(step.Name());
            s.kind = outcome.kind;
            s.message = outcome.message;
            if (const auto at = s.message.find(folder); at != std::string::npos)
                s.message.replace(at, folder.size(), "<folder>");
            s.fftDone = store.FftDone;
            s.dctDone = store.DctDone;
            s.walshDone = store.WalshDone;
            s.srcPixels = Snapshot::Hash(store.SrcPixels.Data(), CoveredRows * ChannelArray::RowStride);
            s.dstPixels = Snapshot::Hash(store.DstPixels.Data(), CoveredRows * ChannelArray::RowStride);
            for (int c = 0; c < ChannelCount; ++c)
                s.spectrum[c] = Snapshot::Hash(store.SpectrumBuf[c].Data(), CoveredSpectrum);
            s.workBitmap = store.WorkBitmap;
            s.sourcePicture = store.SourcePicture();
            s.resultPicture = store.ResultPicture();
            if (step.Name() != "open" && step.command().TakesPath() && FileExists(step.Path())) {
                const std::vector<std::uint8_t> bytes = ReadBytes(step.Path());
                s.file = Snapshot::Hash(bytes.data(), bytes.size());
            }
            snapshots.push_back(std::move(s));
        }
    }).join();
    return snapshots;
}

void ExpectSame(const std::vector<Snapshot>& expected, const std::vector<Snapshot>& actual, const char* which)
{
    ASSERT_EQ(actual.size(), expected.size()) << which;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Snapshot& e = expected[i];
        const Snapshot& a = actual[i];
        const std::string where = std::string(which) + ", step " + std::to_string(i) + " (" + e.command + ")";
        EXPECT_EQ(a.kind, e.kind) << where;
        EXPECT_EQ(a.message, e.message) << where;
        EXPECT_EQ(a.fftDone, e.fftDone) << where;
        EXPECT_EQ(a.dctDone, e.dctDone) << where;
        EXPECT_EQ(a.walshDone, e.walshDone) << where;
        EXPECT_EQ(a.srcPixels, e.srcPixels) << where << ": SrcPixels";
        EXPECT_EQ(a.dstPixels, e.dstPixels) << where << ": DstPixels";
        for (int c = 0; c < ChannelCount; ++c)
            EXPECT_EQ(a.spectrum[c], e.spectrum[c]) << where << ": SpectrumBuf[" << c << "]";
        EXPECT_TRUE(a.workBitmap == e.workBitmap) << where << ": WorkBitmap";
        EXPECT_TRUE(a.sourcePicture == e.sourcePicture) << where << ": source picture";
        EXPECT_TRUE(a.resultPicture == e.resultPicture) << where << ": result picture";
        EXPECT_EQ(a.file, e.file) << where << ": the file written";
    }
}

TEST(ConcurrentStores, EveryCommandOnTwoStoresInTwoThreadsGivesWhatOneStoreGives)
{
    // Enough rows and columns that every pass splits between both workers.
    const WorkersAt workers(2);
    const Bitmap picture = PatternPicture(200, 136);
    TemporaryFolder folder;
    const std::vector<Snapshot> alone = RunSteps(picture, folder.File("alone"));
    ASSERT_GT(alone.size(), AllCommands().size());
    std::vector<Snapshot> first, second;
    std::thread one([&] { first = RunSteps(picture, folder.File("first")); });
    std::thread two([&] { second = RunSteps(picture, folder.File("second")); });
    one.join();
    two.join();
    ExpectSame(alone, first, "first store");
    ExpectSame(alone, second, "second store");
}

} // namespace
