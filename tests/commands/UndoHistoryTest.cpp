// Undo and redo: random sequences of every command with undo and redo
// interleaved, checking after each move that the store is, byte for byte,
// what it was at that step; what is and is not a step.
#include "StoreImage.h"
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/commands/SessionRecord.h"
#include "engine/commands/UndoHistory.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// Memory enough for any number of snapshots, within the address space (a
// WebAssembly build has 32 bits of it).
constexpr std::size_t AnyMemory = std::size_t{1} << (sizeof(std::size_t) > 4 ? 40 : 31);

#ifdef DIPWB_SANITIZED
constexpr unsigned long DefaultMoves = 120;
#else
constexpr unsigned long DefaultMoves = 400;
#endif

class UndoRun {
public:
    UndoRun(unsigned long seed, UndoHistory::Limits limits, int largest, std::vector<const Command*> pool,
            bool fullSize)
        : random_(seed), history_(store_, limits), limits_(limits), largest_(largest), pool_(std::move(pool)),
          fullSize_(fullSize)
    {
        SharedRandom().seed(std::minstd_rand::default_seed);
        states_.push_back(StoreImage::Of(store_));
        if (fullSize_)
            Open("first open");
    }

    void Move(const std::string& where)
    {
        const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
        if (kind < 0.25)
            Undo(where);
        else if (kind < 0.38)
            Redo(where);
        else if (kind < 0.46)
            Open(where);
        else
            RandomCommand(where);
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void Undo(const std::string& where)
    {
        const bool could = history_.CanUndo();
        // Levels go only beyond the ones promised, or for lack of memory.
        ASSERT_TRUE(could || position_ == 0 || levelsLost_ ||
                    history_.UndoLevels() >= std::min(position_, limits_.minimumLevels))
            << where;
        const CommandOutcome outcome = history_.Run(commands::Undo()({}), {});
        ASSERT_EQ(outcome.IsOk(), could) << where;
        if (!could)
            return;
        --position_;
        const StoreImage now = StoreImage::Of(store_);
        ASSERT_EQ(now, states_[static_cast<std::size_t>(position_)])
            << where << ": undo to step " << position_ << " differs in" << Differences(now, states_[static_cast<std::size_t>(position_)]);
    }

    void Redo(const std::string& where)
    {
        const bool could = position_ + 1 < static_cast<int>(states_.size());
        ASSERT_EQ(history_.CanRedo(), could) << where;
        const CommandOutcome outcome = history_.Run(commands::Redo()({}), {});
        ASSERT_EQ(outcome.IsOk(), could) << where;
        if (!could)
            return;
        ++position_;
        const StoreImage now = StoreImage::Of(store_);
        ASSERT_EQ(now, states_[static_cast<std::size_t>(position_)])
            << where << ": redo to step " << position_ << " differs in" << Differences(now, states_[static_cast<std::size_t>(position_)]);
    }

    void Open(const std::string& where)
    {
        // Pictures of the store's full size are the ones an FFT covers in full.
        const bool full = largest_ == MaxSide && (fullSize_ || Between(0, 2) == 0);
        const int width = full ? MaxSide : Between(1, Between(0, 9) == 0 ? largest_ : 48);
        const int height = full ? MaxSide : Between(1, Between(0, 9) == 0 ? largest_ : 48);
        const std::uint32_t salt = static_cast<std::uint32_t>(random_());
        const Bitmap picture = MakePicture(width, height, [&](int x, int y) {
            const std::uint32_t v =
                (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u) ^ salt;
            return 0xFF000000u | (v & 0xFFFFFF);
        });
        const CommandContext context{[&](const std::string&, OpenFit) { return Result<Bitmap>(picture); }};
        Stepped(history_.Run(commands::Open()({"random.bmp"}), context), where);
    }

    void RandomCommand(const std::string& where)
    {
        const std::vector<const Command*>& all = pool_.empty() ? AllCommands() : pool_;
        const Command& command = *all[static_cast<std::size_t>(Between(0, static_cast<int>(all.size()) - 1))];
        // Opens come with pictures of their own; the files written are left to other tests.
        if (&command == &commands::Open() || &command == &commands::Undo() || &command == &commands::Redo() ||
            command.TakesPath())
            return;
        Invocation invocation = command.Defaults();
        const std::vector<ParameterInfo> parameters = command.Parameters();
        for (std::size_t p = 0; p < parameters.size(); ++p)
            invocation.SetValue(p, Between(std::max(parameters[p].minimum, -300), std::min(parameters[p].maximum, 1100)));
        if (invocation.Validate())
            invocation = command.Defaults();
        const bool gated = !GateOpen(store_, command);
        const CommandOutcome outcome = history_.Run(invocation, {});
        // Explain, whether it explains or refuses, is no step and changes nothing.
        if (!MakesUndoStep(command)) {
            ASSERT_TRUE(outcome.IsOk() || outcome.reason.kind != CommandMessage::Kind::None)
                << where << ": " << command.Name() << ": " << outcome.message;
            ASSERT_EQ(StoreImage::Of(store_), states_[static_cast<std::size_t>(position_)])
                << where << ": " << command.Name() << " changed the store";
            return;
        }
        // Failed or changed nothing: no step, and what could be redone stays.
        if (gated || outcome.kind != CommandOutcome::Kind::Ok) {
            ASSERT_EQ(StoreImage::Of(store_), states_[static_cast<std::size_t>(position_)])
                << where << ": " << command.Name() << " failed or changed nothing, yet changed the store";
            return;
        }
        Stepped(outcome, where + " " + std::string(command.Name()));
    }

    void Stepped(const CommandOutcome& outcome, const std::string& where)
    {
        ASSERT_TRUE(outcome.IsOk()) << where << ": " << outcome.message;
        if (history_.TakeShortageNotice()) {
            ASSERT_FALSE(levelsLost_) << where << ": the history says it keeps fewer levels only once";
            levelsLost_ = true;
        }
        states_.resize(static_cast<std::size_t>(position_) + 1);
        states_.push_back(StoreImage::Of(store_));
        ++position_;
        ASSERT_FALSE(history_.CanRedo()) << where;
    }

    std::mt19937 random_;
    PictureStore store_;
    UndoHistory history_;
    UndoHistory::Limits limits_;
    int largest_;
    std::vector<const Command*> pool_;
    bool fullSize_;
    std::vector<StoreImage> states_;
    int position_ = 0;
    bool levelsLost_ = false;
};

struct LimitsCase {
    const char* name;
    UndoHistory::Limits limits;
    int largest;
    // The commands drawn from; every command when empty.
    std::vector<const Command*> pool;
    // Every picture opened is as large as the store holds.
    bool fullSize = false;
};

TEST(UndoHistory, RandomUndoAndRedoGiveBackEveryStepExactly)
{
    const unsigned long seed = EnvironmentNumber("DIPWB_SEED", 20261216);
    const unsigned long moves = EnvironmentNumber("DIPWB_UNDO_MOVES", DefaultMoves);
    const LimitsCase cases[] = {
        {"as the workbench keeps it", {}, 300},
        // A snapshot after every step, and so little memory that most go again.
        {"tight memory", {std::size_t{24} << 20, 6, 40, 0.0}, 300},
        // No snapshot but the first: every state is run again from it.
        {"replay only", {AnyMemory, 50, 1000, 1e12}, 300},
        // Whole 1024 x 1024 pictures now and then, with a few levels kept.
        {"large pictures", {std::size_t{160} << 20, 4, 12, 5.0}, MaxSide},
        // Memory refused beyond a few pictures: snapshots are left out, and
        // levels go when even the opened pictures cannot be kept.
        {"memory refused", {std::size_t{352} << 20, 50, 1000, 30.0, std::size_t{24} << 20}, MaxSide},
        {"memory refused now and then", {std::size_t{352} << 20, 50, 1000, 5.0, std::size_t{72} << 20}, MaxSide},
        // Mostly the frequency domain, where a rebuild runs some steps for
        // their change to the spectrum alone.
        {"frequency steps",
         {AnyMemory, 50, 1000, 1e12},
         300,
         {&commands::Fft(), &commands::Ifft(), &commands::FrequencyFilter(), &commands::FrequencyFilter(),
          &commands::FrequencyPseudoColour(), &commands::Walsh(), &commands::Smooth(), &commands::Resize()}},
        // The same on full-size pictures, where a rebuild starts at the last
        // FFT before the state, from whatever state the store is in; between
        // the FFTs, steps that change the flags, the generator, the drawing
        // surface's size and the source.
        {"full-size frequency steps",
         {AnyMemory, 50, 1000, 1e12},
         MaxSide,
         {&commands::Fft(), &commands::Fft(), &commands::FrequencyFilter(), &commands::FrequencyPseudoColour(),
          &commands::Ifft(), &commands::Dct(), &commands::Equalize(), &commands::Diffuse(), &commands::Resize(),
          &commands::UseResult()},
         true},
    };
    for (const LimitsCase& limits : cases) {
        UndoRun run(seed, limits.limits, limits.largest, limits.pool, limits.fullSize);
        const unsigned long count = limits.fullSize ? moves / 3 : limits.largest == MaxSide ? moves / 6 : moves;
        for (unsigned long i = 0; i < count && !HasFatalFailure(); ++i)
            run.Move(std::string(limits.name) + ", seed " + std::to_string(seed) + ", move " + std::to_string(i));
    }
}

// On a full-size picture a state is rebuilt from the last FFT before it,
// starting from whatever the store holds (after the open that gave the FFT
// its source, when the store holds another): these sequences undo across the
// steps that make that start wrong (a smaller drawing surface, another source)
// or that changed what the FFT keeps from before it (the flags, the equalised
// mark, the generator).
TEST(UndoHistory, RebuildingFromAFullSizeFftKeepsWhatItDoesNotWrite)
{
    const std::vector<std::string> sequences{
        "fft\nfrequency-filter\nresize width=512 height=512\nsmooth\n",
        "diffuse\nfft\nequalize\nfft\ndiffuse\ndct\n",
        "fft\nuse-result\nfft\nfrequency-filter\n",
        "resize width=512 height=512\nfft\nopen other.bmp\nfft\nfrequency-pseudo-colour\n",
        "fft\nfrequency-filter\nopen other.bmp\nsmooth\nopen small.bmp\n",
    };
    const Bitmap big = MakePicture(MaxSide, MaxSide, [](int x, int y) {
        return 0xFF000000u | (static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFF) << 8 | (static_cast<std::uint32_t>(x ^ y) & 0xFF);
    });
    const Bitmap other = MakePicture(MaxSide, MaxSide, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * y); });
    const Bitmap small = MakePicture(MaxSide, MaxSide / 2, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x + y); });
    const CommandContext context{[&](const std::string& path, OpenFit) {
        return Result<Bitmap>(path == "big.bmp" ? big : path == "other.bmp" ? other : small);
    }};
    const UndoHistory::Limits replayOnly{AnyMemory, 50, 1000, 1e12};
    for (const UndoHistory::Limits& limits : {replayOnly, UndoHistory::Limits{}}) {
        for (const std::string& sequence : sequences) {
            SCOPED_TRACE(sequence);
            SharedRandom().seed(std::minstd_rand::default_seed);
            PictureStore store;
            UndoHistory history(store, limits);
            ASSERT_TRUE(history.Run(commands::Open()({"big.bmp"}), context).IsOk());
            std::vector<StoreImage> states{StoreImage::Of(store)};
            const ScriptParseResult script = ParseScript(sequence);
            ASSERT_TRUE(script.ok) << script.error;
            for (const ScriptCommand& step : script.commands) {
                ASSERT_TRUE(history.Run(step.invocation, context).IsOk()) << step.line;
                states.push_back(StoreImage::Of(store));
            }
            for (int k = static_cast<int>(states.size()) - 2; k >= 0; --k) {
                ASSERT_TRUE(history.Undo().IsOk());
                const StoreImage now = StoreImage::Of(store);
                ASSERT_EQ(now, states[static_cast<std::size_t>(k)]) << "undo to " << k << Differences(now, states[static_cast<std::size_t>(k)]);
            }
            for (std::size_t k = 1; k < states.size(); ++k) {
                ASSERT_TRUE(history.Redo().IsOk());
                ASSERT_EQ(StoreImage::Of(store), states[k]) << "redo to " << k;
            }
        }
    }
}

TEST(UndoHistory, OnlyCommandsThatChangeTheStoreAreSteps)
{
    for (const Command* command : AllCommands()) {
        const bool reads = command->Name() == "save" || command->Name().starts_with("export") ||
                           command->Name().starts_with("histogram") || command->Name() == "undo" ||
                           command->Name() == "redo" || command->Name() == "explain";
        EXPECT_EQ(MakesUndoStep(*command), !reads) << command->Name();
    }
    // After "fft, ifft, save" one undo goes back to the state before ifft.
    TemporaryFolder folder;
    PictureStore store;
    UndoHistory history(store);
    ASSERT_TRUE(history.Run(commands::Fft()({}), {}).IsOk());
    const StoreImage afterFft = StoreImage::Of(store);
    ASSERT_TRUE(history.Run(commands::Ifft()({}), {}).IsOk());
    ASSERT_TRUE(history.Run(commands::Save()({folder.File("a.bmp")}), {}).IsOk());
    EXPECT_EQ(history.UndoLevels(), 2);
    ASSERT_TRUE(history.Run(commands::Undo()({}), {}).IsOk());
    EXPECT_EQ(StoreImage::Of(store), afterFft);
    EXPECT_EQ(history.CurrentStep()->Name(), "fft");
    // Out of steps: a failure, and the store stays.
    ASSERT_TRUE(history.Run(commands::Undo()({}), {}).IsOk());
    const CommandOutcome none = history.Run(commands::Undo()({}), {});
    EXPECT_EQ(none.message, "undo: nothing to undo");
    EXPECT_EQ(none.reason.kind, CommandMessage::Kind::NothingToUndo);
    ASSERT_TRUE(history.Run(commands::Redo()({}), {}).IsOk());
    ASSERT_TRUE(history.Run(commands::Redo()({}), {}).IsOk());
    EXPECT_EQ(history.Run(commands::Redo()({}), {}).message, "redo: nothing to redo");
}

// The nonlinear map with parameters that leave the picture as it is: no
// step, so undo takes back the step before it, and what could be redone stays.
TEST(UndoHistory, ACommandThatChangesNothingIsNoStep)
{
    PictureStore store;
    UndoHistory history(store);
    const StoreImage start = StoreImage::Of(store);
    ASSERT_EQ(history.Run(commands::Smooth()({}), {}).kind, CommandOutcome::Kind::Ok);
    const StoreImage smoothed = StoreImage::Of(store);
    const CommandOutcome unchanged = history.Run(commands::Nonlinear()({}), {});
    EXPECT_EQ(unchanged.kind, CommandOutcome::Kind::Unchanged);
    EXPECT_TRUE(unchanged.IsOk()) << "a script goes on after it";
    EXPECT_EQ(history.UndoLevels(), 1);
    EXPECT_EQ(history.CurrentStep()->Name(), "smooth");
    ASSERT_TRUE(history.Undo().IsOk());
    EXPECT_EQ(StoreImage::Of(store), start);
    ASSERT_EQ(history.Run(commands::Nonlinear()({}), {}).kind, CommandOutcome::Kind::Unchanged);
    EXPECT_TRUE(history.CanRedo()) << "no new step dropped the one to redo";
    ASSERT_TRUE(history.Redo().IsOk());
    EXPECT_EQ(StoreImage::Of(store), smoothed);
}

TEST(SessionRecord, CurrentLinesLeaveOutWhatWasUndone)
{
    SessionRecord record;
    auto run = [&](const Invocation& invocation) { record.Record(invocation, 1.0); };
    run(commands::Save()({"/p/first.bmp"}));
    run(commands::Fft()({}));
    run(commands::Ifft()({}));
    run(commands::Save()({"/p/a.bmp"}));
    run(commands::Undo()({}));
    run(commands::Save()({"/p/b.bmp"}));
    EXPECT_EQ(record.ScriptText(), "save /p/first.bmp quality=95\nfft\nsave /p/b.bmp quality=95\n");
    ASSERT_EQ(record.RedoLines().size(), 2u);
    EXPECT_EQ(record.RedoLines()[0].text, "ifft");
    run(commands::Redo()({}));
    EXPECT_EQ(record.ScriptText(),
              "save /p/first.bmp quality=95\nfft\nsave /p/b.bmp quality=95\nifft\nsave /p/a.bmp quality=95\n");
    run(commands::Undo()({}));
    run(commands::Desaturate()({}));
    EXPECT_EQ(record.ScriptText(), "save /p/first.bmp quality=95\nfft\nsave /p/b.bmp quality=95\ndesaturate\n");
    EXPECT_TRUE(record.RedoLines().empty()) << "a new step drops what could be redone";
    EXPECT_EQ(record.Lines().size(), 9u) << "the log keeps every line";
}

} // namespace
