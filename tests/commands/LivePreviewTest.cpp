// The live preview of the parameter dialogs' commands: a look shows what the
// command gives, from the state before the first look, and leaves the kept
// spectrum alone; Cancel puts back that state byte for byte; Confirm gives
// the step a run without a preview gives; the history keeps no look.
#include "StoreImage.h"
#include "TestSupport.h"
#include "engine/commands/Commands.h"
#include "engine/commands/LivePreview.h"
#include "engine/commands/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The command of each parameter dialog, with parameters for a few looks: the
// last one is the one confirmed. Each set differs from the one before it in
// what it writes where (a resize to another size, a filter that keeps
// nothing, a nonlinear map that changes nothing).
struct DialogCase {
    const char* name;
    std::vector<Invocation> looks;
};

std::vector<DialogCase> DialogCases()
{
    using namespace commands;
    FrequencyPseudoColourParams allLow;
    allLow.masks = {PseudoColourMask::LowPass, PseudoColourMask::LowPass, PseudoColourMask::LowPass};
    FrequencyPseudoColourParams centred;
    centred.distance = FilterDistance::Centred;
    return {
        {"linear", {Linear()({10, 200, 30, 220}), Linear()({0, 0, 0, 0}), Linear()({100, 120, 255, 0})}},
        {"nonlinear",
         {Nonlinear()({NonlinearCurve::Logarithmic, 5, 2, 3, 40}),
          Nonlinear()({NonlinearCurve::Logarithmic, 0, 1, 1, 0}),
          Nonlinear()({NonlinearCurve::Exponential, 100, 2, 2, 1})}},
        {"frequency-filter",
         {FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 10, 11, 2, FilterDistance::Centred}),
          FrequencyFilter()({FilterKind::Ideal, FilterOperation::Smooth, 0, 1, 0, FilterDistance::Corner}),
          FrequencyFilter()({FilterKind::Trapezoid, FilterOperation::Sharpen, 9, 3, 0, FilterDistance::Corner})}},
        {"frequency-pseudo-colour",
         {FrequencyPseudoColour()(allLow), FrequencyPseudoColour()(centred), FrequencyPseudoColour()({})}},
        {"gradient",
         {Gradient()({GradientOperator::Roberts, 3, 20, 200, 10}),
          Gradient()({GradientOperator::HorizontalVertical, 5, 0, 0, 255}),
          Gradient()({GradientOperator::HorizontalVertical, 2, 40, 0, 0})}},
        {"laplacian", {Laplacian()({LaplacianResult::Laplacian}), Laplacian()({LaplacianResult::Sharpened})}},
        {"resize", {Resize()({50, 20}), Resize()({0, 7}), Resize()({5, 70})}},
    };
}

// A store with a picture opened, transformed and smoothed (a result traded
// into the lower box), with its undo history; `sides` the picture's size.
class PreviewedStore {
public:
    // No snapshot but the first unless the test asks for them: every state
    // is rebuilt from there, as the history does for the states between its
    // snapshots.
    PreviewedStore(int width, int height, bool snapshots = false)
        : history_(store_, {.replayMilliseconds = snapshots ? 30.0 : 1e9})
    {
        SharedRandom().seed(std::minstd_rand::default_seed);
        const Bitmap picture = PatternPicture(width, height);
        context_.loadPicture = [picture](const std::string&, OpenFit) -> Result<Bitmap> { return picture; };
        for (const Invocation& step : {commands::Open()({"pattern.bmp"}), commands::Fft()({}), commands::Smooth()({})})
            EXPECT_TRUE(history_.Run(step, context_).IsOk());
    }

    PictureStore& Store() { return store_; }
    UndoHistory& History() { return history_; }
    const CommandContext& Context() const { return context_; }

private:
    PictureStore store_;
    UndoHistory history_;
    CommandContext context_;
};

const int Sizes[][2] = {{37, 23}, {2, 1}, {1, 1}};

bool SameArrays(const void* a, const void* b, std::size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

bool SameSpectrum(const PictureStore& a, const PictureStore& b)
{
    for (int c = 0; c < ChannelCount; ++c)
        if (!SameArrays(a.SpectrumBuf[static_cast<std::size_t>(c)].Data(),
                        b.SpectrumBuf[static_cast<std::size_t>(c)].Data(), SpectrumCapacity * sizeof(Complex)))
            return false;
    return true;
}

// Each look shows exactly what the command itself shows run from the state
// before the dialog; the kept spectrum and the flags stay as they were.
TEST(LivePreview, ALookShowsWhatTheCommandGivesAndKeepsTheSpectrum)
{
    for (const auto& [width, height] : Sizes) {
        // One preview after another on the same store, each from where the one before left it.
        PreviewedStore previewed(width, height);
        PreviewedStore plain(width, height);
        const StoreFlags flags = StoreFlags::Of(previewed.Store());
        for (const DialogCase& dialog : DialogCases()) {
            LivePreview preview(previewed.History());
            for (const Invocation& look : dialog.looks) {
                const std::string where =
                    std::string(dialog.name) + " at " + std::to_string(width) + " x " + std::to_string(height);
                const CommandOutcome outcome = preview.Show(look, previewed.Context());
                ASSERT_TRUE(outcome.IsOk()) << where << ": " << outcome.message;
                EXPECT_EQ(preview.Showing(), outcome.kind == CommandOutcome::Kind::Ok) << where;
                // The command itself from the same state, taken back after.
                const CommandOutcome ran = plain.History().Run(look, plain.Context());
                ASSERT_EQ(ran.kind, outcome.kind) << where;
                PictureStore& shown = previewed.Store();
                PictureStore& expected = plain.Store();
                shown.SettleWork();
                expected.SettleWork();
                EXPECT_TRUE(SameArrays(shown.DstPixels.Data(), expected.DstPixels.Data(),
                                       ChannelArray::Count * sizeof(std::int32_t)))
                    << where;
                EXPECT_TRUE(shown.ResultPicture() == expected.ResultPicture()) << where;
                EXPECT_TRUE(shown.WorkBitmap == expected.WorkBitmap) << where;
                EXPECT_EQ(shown.CoefficientsHeld, expected.CoefficientsHeld) << where;
                EXPECT_EQ(shown.FftDone, flags.fftDone) << where;
                EXPECT_TRUE(shown.SpectrumBlock == flags.spectrumBlock) << where;
                if (ran.kind == CommandOutcome::Kind::Ok) {
                    ASSERT_TRUE(plain.History().Run(commands::Undo()({}), {}).IsOk()) << where;
                }
                EXPECT_TRUE(SameSpectrum(shown, expected)) << where << ": a look leaves the kept spectrum alone";
            }
        }
    }
}

// After several looks, Cancel (or the end of the preview) leaves every byte
// of the store as it was, and the history as it was.
TEST(LivePreview, CancelPutsBackTheStateBeforeTheFirstLookExactly)
{
    for (const auto& [width, height] : Sizes) {
        PreviewedStore previewed(width, height);
        const StoreImage before = StoreImage::Of(previewed.Store());
        for (const DialogCase& dialog : DialogCases()) {
            // Taken back by the end of the preview too, at one size.
            for (const bool byEnd : {false, width == 37}) {
                const std::string where = std::string(dialog.name) + " at " + std::to_string(width) + " x " +
                                          std::to_string(height) + (byEnd ? ", by the end of the preview" : "");
                const int levels = previewed.History().UndoLevels();
                {
                    LivePreview preview(previewed.History());
                    for (const Invocation& look : dialog.looks)
                        ASSERT_TRUE(preview.Show(look, previewed.Context()).IsOk()) << where;
                    if (!byEnd) {
                        preview.Cancel();
                        EXPECT_FALSE(preview.Showing()) << where;
                    }
                }
                const StoreImage after = StoreImage::Of(previewed.Store());
                EXPECT_EQ(after, before) << where << " differs in" << Differences(after, before);
                EXPECT_EQ(previewed.History().UndoLevels(), levels) << where;
                EXPECT_FALSE(previewed.History().CanRedo()) << where;
            }
        }
    }
}

// Confirm after looks is one step, the same as the command run without a
// preview: the same store, the same step, and the same state after an undo
// and a redo.
TEST(LivePreview, ConfirmIsTheOneStepARunWithoutPreviewMakes)
{
    PreviewedStore previewed(37, 23);
    PreviewedStore plain(37, 23);
    for (const DialogCase& dialog : DialogCases()) {
        const std::string where = dialog.name;
        const Invocation& confirmed = dialog.looks.back();
        {
            LivePreview preview(previewed.History());
            for (const Invocation& look : dialog.looks)
                preview.Show(look, previewed.Context());
            ASSERT_TRUE(preview.Confirm(confirmed, previewed.Context()).IsOk()) << where;
            EXPECT_FALSE(preview.Showing()) << where;
        }
        ASSERT_TRUE(plain.History().Run(confirmed, plain.Context()).IsOk()) << where;
        EXPECT_EQ(previewed.History().UndoLevels(), plain.History().UndoLevels()) << where;
        ASSERT_NE(previewed.History().CurrentStep(), nullptr);
        EXPECT_TRUE(*previewed.History().CurrentStep() == confirmed) << where;
        const StoreImage expected = StoreImage::Of(plain.Store());
        EXPECT_EQ(StoreImage::Of(previewed.Store()), expected) << where;
        for (const Invocation& move : {commands::Undo()({}), commands::Redo()({})}) {
            ASSERT_TRUE(previewed.History().Run(move, {}).IsOk()) << where;
            ASSERT_TRUE(plain.History().Run(move, {}).IsOk()) << where;
            const StoreImage now = StoreImage::Of(previewed.Store());
            const StoreImage wanted = StoreImage::Of(plain.Store());
            EXPECT_EQ(now, wanted) << where << " after " << move.Name() << " differs in" << Differences(now, wanted);
        }
        // Back to the state the next dialog starts from.
        ASSERT_TRUE(previewed.History().Run(commands::Undo()({}), {}).IsOk()) << where;
        ASSERT_TRUE(plain.History().Run(commands::Undo()({}), {}).IsOk()) << where;
    }
}

// The history keeps no look: a snapshot that falls due waits until the look
// is taken back, and a command, undo or redo run while a look is shown
// starts from the state before the look.
TEST(LivePreview, TheHistoryNeverKeepsALook)
{
    const Invocation look = commands::Linear()({10, 200, 30, 220});
    for (const Invocation& next : {commands::Emboss()({}), commands::Undo()({})}) {
        const std::string where(next.Name());
        PreviewedStore previewed(37, 23, true);
        PreviewedStore plain(37, 23, true);
        previewed.History().DeferCapture = true;
        // The step before: its snapshot falls due and is asked for while the look is shown.
        ASSERT_TRUE(previewed.History().Run(commands::Sharpen()({}), previewed.Context()).IsOk());
        ASSERT_TRUE(plain.History().Run(commands::Sharpen()({}), plain.Context()).IsOk());
        LivePreview preview(previewed.History());
        ASSERT_TRUE(preview.Show(look, previewed.Context()).IsOk());
        previewed.History().CaptureDue();
        ASSERT_TRUE(previewed.History().Run(next, previewed.Context()).IsOk()) << where;
        EXPECT_FALSE(preview.Showing()) << where;
        ASSERT_TRUE(plain.History().Run(next, plain.Context()).IsOk()) << where;
        EXPECT_EQ(StoreImage::Of(previewed.Store()), StoreImage::Of(plain.Store())) << where;
        // A look after it starts from, and goes back to, where the step left the store.
        ASSERT_TRUE(preview.Show(look, previewed.Context()).IsOk()) << where;
        preview.Cancel();
        EXPECT_EQ(StoreImage::Of(previewed.Store()), StoreImage::Of(plain.Store())) << where;
        // Back through every step: no state of the history holds the look.
        while (plain.History().CanUndo()) {
            ASSERT_TRUE(previewed.History().Run(commands::Undo()({}), {}).IsOk()) << where;
            ASSERT_TRUE(plain.History().Run(commands::Undo()({}), {}).IsOk()) << where;
            EXPECT_EQ(StoreImage::Of(previewed.Store()), StoreImage::Of(plain.Store()))
                << where << " at level " << plain.History().UndoLevels();
        }
    }
}

// A look the command refuses or that changes nothing shows the state before
// the dialog; commands that write the source or the kept spectrum have no look.
TEST(LivePreview, WhatCanBeLookedAt)
{
    PreviewedStore previewed(37, 23);
    const StoreImage before = StoreImage::Of(previewed.Store());
    LivePreview preview(previewed.History());
    ASSERT_EQ(preview.Show(commands::Linear()({10, 200, 30, 220}), previewed.Context()).kind, CommandOutcome::Kind::Ok);
    const CommandOutcome unchanged =
        preview.Show(commands::Nonlinear()({NonlinearCurve::Logarithmic, 0, 1, 1, 0}), previewed.Context());
    EXPECT_EQ(unchanged.kind, CommandOutcome::Kind::Unchanged);
    EXPECT_FALSE(preview.Showing());
    EXPECT_EQ(StoreImage::Of(previewed.Store()), before);

    for (const DialogCase& dialog : DialogCases())
        EXPECT_TRUE(LivePreview::CanPreview(dialog.looks.front().command())) << dialog.name;
    for (const Command* command :
         {static_cast<const Command*>(&commands::Open()), static_cast<const Command*>(&commands::Fft()),
          static_cast<const Command*>(&commands::UseResult()), static_cast<const Command*>(&commands::Save()),
          static_cast<const Command*>(&commands::Undo())})
        EXPECT_FALSE(LivePreview::CanPreview(*command)) << command->Name();
    EXPECT_THROW(preview.Show(commands::Fft()({}), previewed.Context()), std::invalid_argument);
    EXPECT_THROW(LivePreview(previewed.History()), std::logic_error) << "one preview at a time";
}

// A frequency operation's look is its result without the spectrum change:
// the gate is the command's, so a store without a spectrum shows nothing.
TEST(LivePreview, AFrequencyLookNeedsTheTransformFirst)
{
    PictureStore store;
    UndoHistory history(store);
    const StoreImage before = StoreImage::Of(store);
    LivePreview preview(history);
    EXPECT_EQ(preview.Show(commands::FrequencyFilter()({}), {}).kind, CommandOutcome::Kind::GateClosed);
    EXPECT_FALSE(preview.Showing());
    EXPECT_EQ(StoreImage::Of(store), before);
}

} // namespace
