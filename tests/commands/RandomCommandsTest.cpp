// Random sequences of every command on random pictures, checking after each
// command what must always hold. Seeded: DIPWB_SEED=<n> replays a run, and
// DIPWB_SEQUENCES=<n> runs more or fewer sequences.
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/core/TransformBlock.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

#ifdef DIPWB_SANITIZED
constexpr unsigned long DefaultSequences = 600;
#else
constexpr unsigned long DefaultSequences = 3000;
#endif

class RandomRun {
public:
    explicit RandomRun(unsigned long seed) : random_(seed)
    {
        store_.OnResultPublished = [this] { published_ = true; };
        copying_.TradeOnPublish = false;
    }

    // One sequence: a picture opened, then up to eight commands, each
    // followed by the checks; now and then another picture in between.
    void Sequence(const std::string& where)
    {
        Open(where);
        const int commands = Between(1, 8);
        for (int i = 0; i < commands && !::testing::Test::HasFatalFailure(); ++i) {
            if (Chance(0.08))
                Open(where);
            else
                RunRandomCommand(where);
        }
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    int Side()
    {
        const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
        if (kind < 0.08)
            return 1;
        if (kind < 0.75)
            return Between(1, 40);
        if (kind < 0.97)
            return Between(1, 300);
        return Between(500, MaxSide);
    }

    void Open(const std::string& where)
    {
        const int width = Side();
        const int height = Side();
        const std::uint32_t salt = static_cast<std::uint32_t>(random_());
        Bitmap picture = MakePicture(width, height, [&](int x, int y) {
            const std::uint32_t v =
                (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u) ^ salt;
            return 0xFF000000u | (v & 0xFFFFFF);
        });
        const CommandContext context{[&](const std::string&, OpenFit) { return Result<Bitmap>(picture); }};
        const CommandOutcome outcome = Execute(store_, commands::Open()({"random.bmp"}), context);
        ASSERT_EQ(outcome.kind, CommandOutcome::Kind::Ok) << where;
        ASSERT_TRUE(Execute(copying_, commands::Open()({"random.bmp"}), context).IsOk()) << where;
        ASSERT_EQ(store_.SourcePicture(), picture) << where;
        ASSERT_EQ(store_.WorkBitmap.Width(), width) << where;
        CheckSourcePixels(where + " after open");
    }

    // A value for a parameter: its ends, the values around 0 and 255, or any.
    int Value(const ParameterInfo& parameter)
    {
        if (!parameter.choices.empty() || parameter.maximum - static_cast<long long>(parameter.minimum) < 2048)
            return Chance(0.2) ? (Chance(0.5) ? parameter.minimum : parameter.maximum)
                               : Between(parameter.minimum, parameter.maximum);
        const int telling[] = {parameter.minimum, parameter.maximum, -1, 0, 1, 2, 30, 255, 256, 100000};
        const int value = Chance(0.7) ? telling[Between(0, 9)] : Between(parameter.minimum, parameter.maximum);
        return std::clamp(value, parameter.minimum, parameter.maximum);
    }

    void RunRandomCommand(const std::string& where)
    {
        const std::vector<const Command*>& all = AllCommands();
        const Command& command = *all[static_cast<std::size_t>(Between(0, static_cast<int>(all.size()) - 1))];
        // Undo, redo and explain need a history, which another test runs them with.
        if (&command == &commands::Open() || &command == &commands::Save() || &command == &commands::Undo() ||
            &command == &commands::Redo() || command.ReadsHistory())
            return;
        Invocation invocation = command.Defaults();
        const std::vector<ParameterInfo> parameters = command.Parameters();
        for (std::size_t p = 0; p < parameters.size(); ++p)
            invocation.SetValue(p, Value(parameters[p]));
        if (invocation.Validate())
            invocation = command.Defaults();
        if (command.TakesPath()) {
            // Listings are written for small pictures only, to keep the run short.
            if (store_.WorkBitmap.Width() * store_.WorkBitmap.Height() > 300 * 300 ||
                store_.Width() * store_.Height() > 300 * 300)
                return;
            invocation.SetPath(folder_.File("listing.csv"));
        }

        const std::string step = where + " command " + std::string(command.Name());
        const bool gateOpen = GateOpen(store_, command);
        // An empty result cannot become the opened picture.
        const bool emptyResult = store_.ResultPicture().IsEmpty();
        published_ = false;
        // The same command on a store whose publishes copy, drawing the same
        // random numbers: the shown pictures must agree after every step.
        const std::minstd_rand random = SharedRandom();
        const CommandOutcome outcome = Execute(store_, invocation, CommandContext{});
        const std::minstd_rand afterwards = SharedRandom();
        SharedRandom() = random;
        Execute(copying_, invocation, CommandContext{});
        SharedRandom() = afterwards;
        ASSERT_EQ(store_.ResultPicture(), copying_.ResultPicture()) << step << ": the lower box differs from a copy's";
        if (!gateOpen) {
            ASSERT_EQ(outcome.kind, CommandOutcome::Kind::GateClosed) << step;
            ASSERT_FALSE(published_) << step << ": a gated command changed the result";
        } else if (!command.TakesPath() && !(&command == &commands::UseResult() && emptyResult) &&
                   // A random rectangle may lie off the picture, which crop refuses.
                   &command != &commands::Crop()) {
            ASSERT_TRUE(outcome.IsOk()) << step << ": " << outcome.message;
        }
        if (published_) {
            ASSERT_EQ(store_.ResultPicture().Width(), store_.WorkBitmap.Width()) << step;
            ASSERT_EQ(store_.ResultPicture().Height(), store_.WorkBitmap.Height()) << step;
        }
        CheckSourcePixels(step);
        CheckSpectrum(step);
    }

    // SrcPixels holds the opened picture and 0 around it, whatever ran.
    void CheckSourcePixels(const std::string& step)
    {
        const Bitmap& picture = store_.SourcePicture();
        const int rows = std::min(MaxSide, picture.Height() + 1);
        const int columns = std::min(MaxSide, picture.Width() + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const bool inside = r < picture.Height() && c < picture.Width();
                const std::uint32_t pixel = inside ? picture.Pixel(c, r) : 0;
                const int expected[3] = {inside ? Bitmap::Red(pixel) : 0, inside ? Bitmap::Green(pixel) : 0,
                                         inside ? Bitmap::Blue(pixel) : 0};
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(store_.SrcPixels(r, c, k), expected[k]) << step << " at " << r << "," << c;
            }
    }

    // Every spectrum value any transform of the run could have written is finite.
    void CheckSpectrum(const std::string& step)
    {
        const TransformBlock block = TransformBlockOf(store_.Width(), store_.Height());
        const std::size_t count = static_cast<std::size_t>(block.w) * static_cast<std::size_t>(block.h);
        reach_ = std::max(reach_, count);
        for (const SpectrumBuffer& buffer : store_.SpectrumBuf)
            for (std::size_t i = 0; i < reach_; ++i)
                ASSERT_TRUE(std::isfinite(buffer[i].re) && std::isfinite(buffer[i].im)) << step << " entry " << i;
    }

    std::mt19937 random_;
    PictureStore store_;
    PictureStore copying_;
    TemporaryFolder folder_;
    bool published_ = false;
    std::size_t reach_ = 0;
};

TEST(RandomCommands, EverySequenceKeepsTheStoreSound)
{
    const unsigned long seed = EnvironmentNumber("DIPWB_SEED", 20261216);
    const unsigned long sequences = EnvironmentNumber("DIPWB_SEQUENCES", DefaultSequences);
    RandomRun run(seed);
    for (unsigned long i = 0; i < sequences && !HasFatalFailure(); ++i)
        run.Sequence("seed " + std::to_string(seed) + " sequence " + std::to_string(i));
}

} // namespace
