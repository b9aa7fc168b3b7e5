#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/StoreSnapshot.h"
#include "engine/core/SnapshotMemory.h"
#include "engine/core/MemoryUse.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class LivePreview;

// Undo and redo over one store. Every command that changed the store is a
// step; the history can bring the store back to the state before or after
// any step it keeps, exactly as it was (both pictures, the channel values,
// the kept spectrum, the flags and the diffuse generator's state).
//
// A state is kept as a snapshot only now and then: what a snapshot holds is
// shared with the snapshot before it where the store did not change, and
// the channel values are kept in the fewest bytes their range needs. Any
// other state is rebuilt from the nearest snapshot before it by running the
// steps in between again (an open runs on the picture it read, never on the
// file again). A snapshot is taken once the steps since the last one took
// longer than `replayMilliseconds`, so that no state takes longer than that
// to rebuild; when the snapshots outgrow `memoryBytes`, the oldest steps
// beyond `minimumLevels` go first, then the snapshots that free the most
// memory for the least time added to rebuilding.
//
// Memory that cannot be had never ends the program. A snapshot that cannot
// be taken is left out (its states are rebuilt from an earlier one), and the
// history keeps its snapshots within what it last had from then on; a
// command that cannot get memory gets what the snapshots held and runs
// again. Only when even the state the history starts from, or the picture an
// open read, cannot be kept does it keep fewer levels (it says so once).
class UndoHistory {
public:
    struct Limits {
        std::size_t memoryBytes = std::size_t{352} << 20;
        int minimumLevels = 50;
        int maximumLevels = 1000;
        double replayMilliseconds = 30.0;
        // The most the history maps; beyond it, memory counts as refused
        // (tests stand it for a system that has no more to give).
        std::size_t mappedBytes = std::numeric_limits<std::size_t>::max();
    };

    explicit UndoHistory(PictureStore& store);
    UndoHistory(PictureStore& store, Limits limits);
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Runs a command: undo and redo here, every other command through
    // Execute; one that changed the store becomes the newest step, and the
    // steps that could be redone are dropped. A command that failed or left
    // the store unchanged (CommandOutcome::Kind::Unchanged) is no step. A
    // live preview's look still shown is taken back first (see LivePreview).
    CommandOutcome Run(const Invocation& invocation, const CommandContext& context);
    // Brings the store back to the state before the last step (after the
    // next one): a failed outcome when there is none.
    CommandOutcome Undo();
    CommandOutcome Redo();
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const;
    int UndoLevels() const { return position_; }
    int RedoLevels() const;
    // The step that led to the current state, or null at the oldest state kept.
    const Invocation* CurrentStep() const;
    // The k-th step before the current one (0 is CurrentStep), or null.
    const Invocation* StepBack(int k) const;

    // What reads the states before the current one (the explanation of a
    // result): step `index` (0 .. UndoLevels() - 1) leads from state `index`
    // to state `index` + 1, the current state being UndoLevels().
    const Invocation& StepAt(int index) const { return steps_[static_cast<std::size_t>(index)].invocation; }
    // The small fields as step `index` found them (the diffuse generator's state).
    const StoreFlags& FlagsBefore(int index) const { return steps_[static_cast<std::size_t>(index)].flagsBefore; }
    // The picture step `index` opened, or null when it is no open.
    const KeptPicture* OpenedBy(int index) const { return steps_[static_cast<std::size_t>(index)].opened.get(); }

    // On: a snapshot that falls due is taken only by the next call of
    // CaptureDue or Run, so that a window can show the result first. While a
    // live preview shows a look, CaptureDue leaves the snapshot due.
    bool DeferCapture = false;
    void CaptureDue();

    // True once, after the history had to keep fewer levels than it would
    // for lack of memory: the caller tells the user.
    bool TakeShortageNotice();
    // Gives back the memory kept ahead of need (its reserve of backed pages,
    // blocks kept for reuse), for a program that has been idle a while; the
    // next step backs the reserve again.
    void ReleaseIdleMemory();

    // The memory the snapshots and the kept pictures hold.
    std::size_t MemoryBytes() const;
    int SnapshotCount() const;

    using State = StoreState;
    // State `state` (0 .. UndoLevels()) when a snapshot keeps it, or null.
    const State* KeptState(int state) const
    {
        return state >= 0 && state <= position_ && state <= static_cast<int>(steps_.size()) ? SnapshotOf(state)
                                                                                            : nullptr;
    }
    // The memory mapped for the snapshots, in use or kept for the next ones.
    std::size_t MappedBytes() const;
    // The same as ranges of memory, for the memory benchmark.
    std::vector<MemoryRange> MappedRanges() const;

private:
    // A live preview writes the store between steps and puts it back.
    friend class LivePreview;

    struct Step {
        Invocation invocation;
        double milliseconds = 0.0;
        unsigned fields = AllFields;
        // The picture an open read, for running it again without the file.
        std::shared_ptr<const KeptPicture> opened;
        // The state after the step, when it is kept.
        std::shared_ptr<const State> after;
        // The flags as the step found them.
        StoreFlags flagsBefore;
        // The step writes every value of the fields it changes from the source
        // picture and the flags alone: an FFT of a picture as large as the store
        // holds, which fills all of DstPixels, the spectrum and the drawing
        // surface. The state after it can then be rebuilt from any state with
        // the same source and a drawing surface of that size, without the
        // steps before it.
        bool rebuildsAll = false;
    };

    std::shared_ptr<const State> Capture();
    // Capture, or null when the memory for it cannot be had (the history
    // then keeps its snapshots within what they hold).
    std::shared_ptr<const State> TryCapture();
    void Shortage();
    // Frees all the snapshots hold beyond the state the history starts
    // from, and what is kept ahead of need, for a command short of memory.
    void MakeRoom();
    // Gives back what is kept ahead of need (the reserve, the store's last
    // known state), for a step short of memory.
    void ReleaseKeptAhead();
    // After a step of an undo or redo could not get memory: the history's
    // position becomes the state the store holds (`exact`, or, when it holds
    // none, the snapshot before step `reached`).
    void Strand(int exact, int reached);
    // Runs a command; when it cannot get memory, again after MakeRoom, and
    // again after DropLevels.
    CommandOutcome RunMakingRoom(const std::function<CommandOutcome()>& run);
    // Drops every level and the state the history starts from.
    void DropLevels();
    // Drops every level: the history starts again from the store as it is.
    void Forget();
    void Restore(const std::shared_ptr<const State>& state);
    CommandOutcome Replay(const Step& step);
    // A step whose drawing the next step draws over is run again for its
    // change to the spectrum alone.
    static bool DrawnOverBy(const Step& step, const Step& next);
    CommandOutcome ReplaySpectrum(const Step& step);
    CommandOutcome GoTo(int target);
    // No step between states `first` and `second` changes the source picture.
    bool SourceKeptBetween(int first, int second) const;
    // Where running step `rebuild` (one that rebuilds all it changes) on the
    // store as it is, at the current state, can start: the step itself when
    // the store holds the source it read, the open that gave that source
    // when it can run again, else -1. The steps between the two are left
    // out, and the flags the step found are put back before it runs.
    int RebuildStart(int rebuild) const;
    const State* SnapshotOf(int state) const;
    double ReplayCost(int state) const;
    void Trim();
    // Every block of memory a snapshot, the store's last known state or a
    // kept picture holds, once for each holder.
    void EachHeldBlock(const std::function<void(const void* block, std::size_t bytes)>& visit) const;
    bool DropOldest(int count);

    // First, so that it outlives every snapshot whose memory it holds.
    std::unique_ptr<SnapshotMemory> arena_;
    PictureStore& store_;
    Limits limits_;
    std::vector<Step> steps_; // steps_[k] leads from state k to state k + 1
    std::shared_ptr<const State> base_;
    int position_ = 0;
    bool captureDue_ = false;
    // What the store holds, in the fields not marked dirty since.
    std::shared_ptr<const State> held_;
    unsigned dirty_;
    // The bound the snapshots keep within: lowered when memory ran short.
    std::size_t bound_;
    bool levelsLost_ = false;
    bool noticeGiven_ = false;
    // The live preview of a dialog open on this history, if any.
    LivePreview* look_ = nullptr;
};
