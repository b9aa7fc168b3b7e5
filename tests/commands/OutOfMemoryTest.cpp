// Commands and helper threads when memory cannot be had: under a limit of
// the address space a command fails with "out of memory (...)" and leaves the
// store exactly as it was, and the work of a helper thread that cannot be
// started is done all the same. The limits are set with setrlimit(RLIMIT_AS);
// the sanitizers reserve address space far beyond any such limit, so these
// tests are left out of their builds.
#include "StoreImage.h"
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/core/MemoryUse.h"
#include "engine/core/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <array>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Sets the soft limit of the address space for the life of the object.
class AddressSpaceLimitFor {
public:
    explicit AddressSpaceLimitFor(std::size_t bytes)
    {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimitFor() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimitFor(const AddressSpaceLimitFor&) = delete;
    AddressSpaceLimitFor& operator=(const AddressSpaceLimitFor&) = delete;

private:
    rlimit saved_{};
};

// What a child reports by its exit status.
enum ChildResult { Ran = 10, OutOfMemoryAsItWas = 11, OutOfMemoryChanged = 12, OutOfMemoryWrongly = 13, Threw = 14 };

// Runs `invocation` on `store` in a child process allowed `headroom` more
// address space than it has mapped. The child works on its own copy of the
// store, on one thread (the helpers of the pool are not in the child).
ChildResult RunShortOfMemory(PictureStore& store, const Invocation& invocation, const CommandContext& context,
                             std::size_t headroom)
{
    const StoreImage before = StoreImage::Of(store);
    const pid_t child = fork();
    if (child == 0) {
        int result = Threw;
        try {
            SetTransformWorkers(1);
            const AddressSpaceLimitFor limit(CurrentProcessMemory().mapped + headroom);
            const CommandOutcome outcome = Execute(store, invocation, context);
            if (!outcome.IsOutOfMemory())
                result = Ran;
            else if (outcome.kind != CommandOutcome::Kind::Failed || outcome.message.rfind("out of memory (", 0) != 0 ||
                     outcome.message.find("the address space is limited to ") == std::string::npos)
                result = OutOfMemoryWrongly;
            else
                result = StoreImage::Of(store) == before ? OutOfMemoryAsItWas : OutOfMemoryChanged;
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<ChildResult>(WEXITSTATUS(status)) : Threw;
}

TEST(OutOfMemory, ACommandThatCannotGetMemoryLeavesTheStoreAsItWas)
{
    SKIP_UNDER_SANITIZERS();
    SKIP_WITHOUT_PROCESS_LIMITS();
    // A full-size picture, every gate open, nothing of the transforms made
    // yet (their matrices, tables and buffers are what most of them ask for).
    PictureStore store;
    const Bitmap picture = PatternPicture(MaxSide, MaxSide);
    const Bitmap other = PatternPicture(MaxSide, MaxSide / 2);
    const CommandContext context{[&](const std::string&, OpenFit) { return Result<Bitmap>(other); }};
    store.AcceptOpenedPicture(picture);
    store.FftDone = store.DctDone = store.WalshDone = 1;
    using namespace commands;
    const Invocation cases[] = {
        Fft()({}),
        Ifft()({}),
        Dct()({}),
        Idct()({}),
        Walsh()({}),
        Iwalsh()({}),
        FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 60, 2}),
        FrequencyPseudoColour()({}),
        Desaturate()({}),
        Linear()({10, 200, 0, 255}),
        Equalize()({}),
        Smooth()({}),
        Laplacian()({}),
        Diffuse()({}),
        Resize()({300, 200}),
        Resize()({MaxSide, MaxSide}),
        UseResult()({}),
        Open()({"other.bmp"}),
    };
    int shortages = 0;
    for (const Invocation& invocation : cases) {
        for (const std::size_t headroom : {std::size_t{0}, 2 * MiB, 6 * MiB, 20 * MiB}) {
            const ChildResult result = RunShortOfMemory(store, invocation, context, headroom);
            EXPECT_TRUE(result == Ran || result == OutOfMemoryAsItWas)
                << invocation.Name() << " with " << (headroom >> 20) << " MiB to spare: " << result;
            shortages += result == OutOfMemoryAsItWas;
        }
    }
    // The transforms' matrices alone are 8 MiB each: they cannot have run on 0 MiB.
    EXPECT_EQ(RunShortOfMemory(store, Fft()({}), context, 0), OutOfMemoryAsItWas);
    EXPECT_GT(shortages, 10);
}

// Workers whose thread cannot be started (no address space for its stack)
// run on the calling thread: every worker's part is done, once.
TEST(OutOfMemory, WorkersWithoutAThreadRunOnTheCaller)
{
    SKIP_UNDER_SANITIZERS();
    SKIP_WITHOUT_PROCESS_LIMITS();
    std::array<std::atomic<int>, MaxWorkers> runs{};
    std::array<std::atomic<int>, MaxWorkers * MaxWorkers> nestedRuns{};
    {
        const AddressSpaceLimitFor limit(CurrentProcessMemory().mapped + MiB);
        // The pool grows to MaxWorkers - 1 helpers, and the workers of a call
        // made while it is taken get threads of their own: neither can start.
        RunWorkers(MaxWorkers, [&](int worker) {
            ++runs[static_cast<std::size_t>(worker)];
            RunWorkers(MaxWorkers,
                       [&](int nested) { ++nestedRuns[static_cast<std::size_t>(worker * MaxWorkers + nested)]; });
        });
    }
    for (const std::atomic<int>& count : runs)
        EXPECT_EQ(count, 1);
    for (const std::atomic<int>& count : nestedRuns)
        EXPECT_EQ(count, 1);
}

} // namespace
