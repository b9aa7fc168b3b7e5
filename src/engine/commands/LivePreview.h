#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/StoreSnapshot.h"
#include "engine/core/BigArray.h"
#include "engine/core/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>

class UndoHistory;

// A live preview of one command while its dialog is open. Each look shows the
// command's result for the parameters of the moment, computed from the state
// the store had before the first look, so a look never builds on the one
// before it. A look is no step of the undo history, no line of the session
// record and no change of the kept spectrum (the frequency operations look
// at a filtered copy of its lines); the flags stay as they were.
//
// Cancel (or the end of the preview) puts back exactly the state before the
// first look, writing only what the looks write: the channel values of the
// result, the lower box's picture with the drawing surface, and the flags.
// Confirm puts it back and then runs the command through the undo history, so
// the step, its result and its line are those of the same command run without
// a preview.
//
// While a look is shown the history takes no snapshot (a due one waits until
// the look is taken back), and a command, undo or redo run through the history
// takes the look back first; the next look starts from where that left the
// store. One preview at a time per history.
//
//   LivePreview preview(history);
//   preview.Show(commands::Linear()({10, 200, 0, 255}), context);  // the lower box shows it
//   preview.Show(commands::Linear()({20, 200, 0, 255}), context);  // from the same state again
//   preview.Confirm(commands::Linear()({20, 200, 0, 255}), context); // one step
class LivePreview {
public:
    explicit LivePreview(UndoHistory& history);
    LivePreview(const LivePreview&) = delete;
    LivePreview& operator=(const LivePreview&) = delete;
    // Takes back a look still shown.
    ~LivePreview();

    // Whether a command can be looked at: one whose look writes neither the
    // source picture nor the kept spectrum (every command with a parameter
    // dialog; not open, fft or use-result).
    static bool CanPreview(const Command& command);

    // Shows the result of `invocation` (a command CanPreview accepts): puts back
    // the state before the first look, then runs the command's look. A closed
    // gate, a command that changes nothing for these parameters, a failure or
    // a lack of memory leave the store in the state before the first look, and
    // the outcome says why. The state is kept at the first look: when the
    // memory for it cannot be had, the outcome says so and nothing changes.
    CommandOutcome Show(const Invocation& invocation, const CommandContext& context);
    // Puts back exactly the state before the first look; nothing to do when no
    // look is shown.
    void Cancel();
    // Cancel, then the command through the undo history, exactly as without a
    // preview.
    CommandOutcome Confirm(const Invocation& invocation, const CommandContext& context);
    // Cancel, and keep the state afresh at the next look: the store has moved
    // on (the history runs it when a command, undo or redo runs through it).
    void Reset();

    // A look is shown: the store differs from the state before the first look.
    bool Showing() const { return shown_.has_value(); }
    // The command of the look shown (null when none is): what the lower box
    // shows instead of the history's result.
    const Invocation* Shown() const { return shown_ ? &*shown_ : nullptr; }
    // The parts of the store the looks shown so far have written.
    StorePart Written() const { return written_; }

private:
    void Keep();

    UndoHistory& history_;
    PictureStore& store_;
    bool kept_ = false;
    std::optional<Invocation> shown_;
    StorePart written_ = StorePart::Nothing;
    // The state before the first look.
    StoreFlags flags_;
    bool workIsFresh_ = true;
    Bitmap result_;
    std::unique_ptr<ZeroedArray<std::int32_t>> values_;
};
