#include "engine/commands/UndoHistory.h"

#include "engine/commands/Commands.h"
#include "engine/commands/LivePreview.h"
#include "engine/core/BigArray.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

UndoHistory::UndoHistory(PictureStore& store) : UndoHistory(store, Limits{}) {}

UndoHistory::UndoHistory(PictureStore& store, Limits limits)
    : arena_(std::make_unique<SnapshotMemory>(limits.memoryBytes + SnapshotMemory::BeyondBound, limits.mappedBytes)),
      store_(store), limits_(limits), dirty_(AllFields), bound_(limits.memoryBytes)
{
}

UndoHistory::~UndoHistory() = default;

bool UndoHistory::CanRedo() const { return position_ < static_cast<int>(steps_.size()); }

int UndoHistory::RedoLevels() const { return static_cast<int>(steps_.size()) - position_; }

const Invocation* UndoHistory::CurrentStep() const { return StepBack(0); }

const Invocation* UndoHistory::StepBack(int k) const
{
    const int index = position_ - 1 - k;
    return index >= 0 && index < static_cast<int>(steps_.size()) ? &steps_[static_cast<std::size_t>(index)].invocation
                                                                  : nullptr;
}

const UndoHistory::State* UndoHistory::SnapshotOf(int state) const
{
    return state == 0 ? base_.get() : steps_[static_cast<std::size_t>(state - 1)].after.get();
}

double UndoHistory::ReplayCost(int state) const
{
    double cost = 0.0;
    for (int k = state; k > 0 && !SnapshotOf(k); --k)
        cost += steps_[static_cast<std::size_t>(k - 1)].milliseconds;
    return cost;
}

CommandOutcome UndoHistory::Run(const Invocation& invocation, const CommandContext& context)
{
    if (look_)
        look_->Reset();
    const Command& command = invocation.command();
    if (command.Move() == HistoryMove::Back)
        return Undo();
    if (command.Move() == HistoryMove::Forward)
        return Redo();
    if (command.ReadsHistory()) {
        CommandContext withHistory = context;
        withHistory.history = this;
        return RunMakingRoom([&] { return Execute(store_, invocation, withHistory); });
    }
    auto run = [&] { return Execute(store_, invocation, context); };
    if (!MakesUndoStep(command))
        return RunMakingRoom(run);
    CaptureDue();
    // Without a state to start from, no step can be kept.
    bool keeping = base_ != nullptr;
    arena_->StartFilling();
    const unsigned fields = static_cast<unsigned>(command.Writes());
    // Marked before it runs: a command that fails half-way may have changed them.
    dirty_ |= fields;
    const StoreFlags flagsBefore = StoreFlags::Of(store_);
    const bool rebuildsAll = &command == &commands::Fft() && FullSize(store_);
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = RunMakingRoom(run);
    // The levels may have made way for it.
    keeping = keeping && base_ != nullptr;
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A command that failed, or left the store as it was, is no step: an
    // undo after it takes back the step before, and redo stays possible.
    if (outcome.kind != CommandOutcome::Kind::Ok)
        return outcome;
    if (!keeping) {
        Forget();
        return outcome;
    }
    try {
        std::shared_ptr<const KeptPicture> opened;
        if (&command == &commands::Open()) {
            const UrgentMemory urgent(*arena_);
            try {
                opened = std::make_shared<const KeptPicture>(*arena_, store_.SourcePicture());
            } catch (const std::bad_alloc&) {
                MakeRoom();
                opened = std::make_shared<const KeptPicture>(*arena_, store_.SourcePicture());
            }
        }
        steps_.reserve(steps_.size() + 1);
        steps_.erase(steps_.begin() + position_, steps_.end());
        steps_.push_back(Step{invocation, milliseconds, fields, std::move(opened), nullptr, flagsBefore, rebuildsAll});
    } catch (const std::bad_alloc&) {
        // The step cannot be run again from the states before it.
        Forget();
        return outcome;
    }
    ++position_;
    captureDue_ = ReplayCost(position_) > limits_.replayMilliseconds;
    if (!DeferCapture)
        CaptureDue();
    Trim();
    return outcome;
}

void UndoHistory::CaptureDue()
{
    // A look is no state of the history.
    if (look_ && look_->Showing())
        return;
    if (!base_ && position_ == 0 && steps_.empty()) {
        const UrgentMemory urgent(*arena_);
        base_ = TryCapture();
    }
    if (!captureDue_)
        return;
    captureDue_ = false;
    if (position_ > 0 && !steps_[static_cast<std::size_t>(position_ - 1)].after) {
        steps_[static_cast<std::size_t>(position_ - 1)].after = TryCapture();
        Trim();
    }
}

CommandOutcome UndoHistory::RunMakingRoom(const std::function<CommandOutcome()>& run)
{
    CommandOutcome outcome = run();
    if (outcome.IsOutOfMemory()) {
        // The store is as it was: the command runs again with what the
        // snapshots held, and then with what the levels held. A command
        // comes before its undo.
        MakeRoom();
        outcome = run();
        if (outcome.IsOutOfMemory() && (base_ || !steps_.empty())) {
            DropLevels();
            outcome = run();
        }
    }
    return outcome;
}

CommandOutcome UndoHistory::Undo()
{
    if (look_)
        look_->Reset();
    if (!CanUndo())
        return CommandOutcome::Failed({CommandMessage::Kind::NothingToUndo, {}, {"undo"}});
    CaptureDue();
    return GoTo(position_ - 1);
}

CommandOutcome UndoHistory::Redo()
{
    if (look_)
        look_->Reset();
    if (!CanRedo())
        return CommandOutcome::Failed({CommandMessage::Kind::NothingToRedo, {}, {"redo"}});
    CaptureDue();
    return GoTo(position_ + 1);
}

bool UndoHistory::SourceKeptBetween(int first, int second) const
{
    for (int k = std::min(first, second); k < std::max(first, second); ++k)
        if (steps_[static_cast<std::size_t>(k)].fields & SourceField)
            return false;
    return true;
}

int UndoHistory::RebuildStart(int rebuild) const
{
    if (FullSize(store_) && SourceKeptBetween(position_, rebuild))
        return rebuild;
    // Another source: the open that gave the one the step read runs first,
    // on the picture it read (as large as the store, or the step would not
    // rebuild all). No step between changed the source, and the open leaves
    // a fresh drawing surface as large as the one the step found.
    int open = rebuild - 1;
    while (open >= 0 && !(steps_[static_cast<std::size_t>(open)].fields & SourceField))
        --open;
    if (open < 0)
        return -1;
    return steps_[static_cast<std::size_t>(open)].opened ? open : -1;
}

CommandOutcome UndoHistory::GoTo(int target)
{
    int from = target;
    while (!SnapshotOf(from))
        --from;
    // The last step before the target that rebuilds all it changes, if any
    // lies after the snapshot: the state after it is rebuilt from the store
    // as it is, without the steps before it.
    int rebuild = target - 1;
    while (rebuild >= from && !steps_[static_cast<std::size_t>(rebuild)].rebuildsAll)
        --rebuild;
    const bool forward = from <= position_ && position_ <= target;
    int start = rebuild >= from && (!forward || rebuild > position_) ? RebuildStart(rebuild) : -1;
    if (start < 0) {
        if (forward) {
            // Forward from where the store is: no snapshot lies nearer.
            from = position_;
        } else {
            const std::shared_ptr<const State> snapshot =
                from == 0 ? base_ : steps_[static_cast<std::size_t>(from - 1)].after;
            try {
                Restore(snapshot);
            } catch (const std::bad_alloc& error) {
                // Restore takes its memory before it changes anything.
                return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
            }
            position_ = from;
            if (rebuild > from)
                start = RebuildStart(rebuild);
        }
    }
    // The state the store holds exactly: none while a rebuild leaves steps
    // out, or a step has run for its change to the spectrum alone.
    int exact = position_;
    // A rebuild that starts at an open leaves out the steps between the open
    // and the step that rebuilds all.
    for (int k = start < 0 ? from : start; k < target; ++k) {
        if (start >= 0 && k > start && k < rebuild)
            continue;
        if (k == rebuild && start >= 0) {
            steps_[static_cast<std::size_t>(rebuild)].flagsBefore.PutInto(store_);
            exact = -1;
        }
        position_ = k;
        const Step& step = steps_[static_cast<std::size_t>(k)];
        const bool spectrumOnly = k + 1 < target && DrawnOverBy(step, steps_[static_cast<std::size_t>(k + 1)]);
        auto replay = [&] { return spectrumOnly ? ReplaySpectrum(step) : Replay(step); };
        CommandOutcome outcome = replay();
        if (outcome.IsOutOfMemory()) {
            // The store is as it was: the step runs again with what is kept
            // ahead of need given back.
            ReleaseKeptAhead();
            outcome = replay();
        }
        if (outcome.IsOk()) {
            exact = spectrumOnly || (start >= 0 && k >= start && k < rebuild) ? -1 : k + 1;
            continue;
        }
        if (outcome.IsOutOfMemory()) {
            Strand(exact, k);
            return outcome;
        }
        // Cannot happen for a step that ran once; the store is then in
        // no known state, so the steps after it go.
        const std::string name(step.invocation.Name());
        steps_.erase(steps_.begin() + k, steps_.end());
        dirty_ = AllFields;
        return CommandOutcome::FailedBecause({CommandMessage::Kind::StepNotRunAgain, {}, {"undo", name}},
                                             std::move(outcome));
    }
    position_ = target;
    return CommandOutcome::Ok();
}

void UndoHistory::Strand(int exact, int reached)
{
    if (exact >= 0) {
        position_ = exact;
        return;
    }
    // Half-way through a rebuild: back to the snapshot before the step
    // that could not run, or, without the memory even for that, the history
    // starts again from the store as it is.
    int from = reached;
    while (!SnapshotOf(from))
        --from;
    try {
        Restore(from == 0 ? base_ : steps_[static_cast<std::size_t>(from - 1)].after);
        position_ = from;
    } catch (const std::bad_alloc&) {
        Forget();
    }
}

bool UndoHistory::DrawnOverBy(const Step& step, const Step& next)
{
    // Both on the same picture, so on the same block: what the first drew
    // the second draws again, and only its change to the spectrum stays.
    return step.invocation.command().EndsInInverse() && next.invocation.command().EndsInInverse();
}

CommandOutcome UndoHistory::ReplaySpectrum(const Step& step)
{
    dirty_ |= step.fields;
    // The same factors on the same entries as the step's own inverse applies;
    // the factors are made before the spectrum is touched.
    try {
        step.invocation.ChangeSpectrum(store_);
    } catch (const std::bad_alloc& error) {
        return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
    }
    return CommandOutcome::Ok();
}

CommandOutcome UndoHistory::Replay(const Step& step)
{
    CommandContext context;
    // The picture kept is the one the open gave the store, reduced already
    // when it was opened to fit, so the step's fit= has nothing left to do.
    if (step.opened)
        context.loadPicture = [picture = step.opened](const std::string&, OpenFit) -> Result<Bitmap> {
            return picture->Copy();
        };
    dirty_ |= step.fields;
    return Execute(store_, step.invocation, context);
}

std::shared_ptr<const UndoHistory::State> UndoHistory::Capture()
{
    // An open's picture is kept with its step already.
    const std::shared_ptr<const KeptPicture> opened =
        position_ > 0 ? steps_[static_cast<std::size_t>(position_ - 1)].opened : nullptr;
    held_ = CaptureState(*arena_, store_, held_.get(), dirty_, opened);
    dirty_ = 0;
    return held_;
}

void UndoHistory::Restore(const std::shared_ptr<const State>& state)
{
    RestoreState(store_, *state, held_.get(), dirty_);
    held_ = state;
    dirty_ = 0;
}
