#include "engine/commands/UndoHistory.h"

#include "engine/core/BigArray.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

// Which snapshots and levels the history keeps within its memory, and what
// it lets go when memory runs short.

bool UndoHistory::TakeShortageNotice()
{
    if (!levelsLost_ || noticeGiven_)
        return false;
    noticeGiven_ = true;
    return true;
}

void UndoHistory::ReleaseIdleMemory() { arena_->ReleaseIdle(); }

std::shared_ptr<const UndoHistory::State> UndoHistory::TryCapture()
{
    try {
        return Capture();
    } catch (const std::bad_alloc&) {
        Shortage();
        return nullptr;
    }
}

void UndoHistory::Shortage()
{
    // What the snapshots held when the memory ran out is what they may hold
    // from now on, less a quarter, so that the next snapshots find room.
    // The callers trim.
    bound_ = std::min(bound_, MemoryBytes() / 4 * 3);
}

void UndoHistory::MakeRoom()
{
    const std::size_t held = MemoryBytes();
    for (Step& step : steps_)
        step.after.reset();
    ReleaseKeptAhead();
    bound_ = std::min(bound_, held / 4 * 3);
}

void UndoHistory::DropLevels()
{
    levelsLost_ = levelsLost_ || position_ > 0;
    steps_.clear();
    position_ = 0;
    base_.reset();
    held_.reset();
    dirty_ = AllFields;
    captureDue_ = false;
    arena_->ReleaseIdle();
}

void UndoHistory::Forget()
{
    DropLevels();
    // The step that ran last cannot be undone.
    levelsLost_ = true;
    const UrgentMemory urgent(*arena_);
    base_ = TryCapture();
}

void UndoHistory::ReleaseKeptAhead()
{
    // The store's last known state is let go too: the next restore writes
    // every field, the next snapshot encodes them afresh.
    held_.reset();
    dirty_ = AllFields;
    arena_->ReleaseIdle();
    ReleaseIdleHeapMemory();
}

void UndoHistory::EachHeldBlock(const std::function<void(const void* block, std::size_t bytes)>& visit) const
{
    if (base_)
        base_->EachBlock(visit);
    // What the store holds stays while it does.
    if (held_)
        held_->EachBlock(visit);
    for (const Step& step : steps_) {
        if (step.after)
            step.after->EachBlock(visit);
        if (step.opened)
            visit(step.opened.get(), step.opened->Bytes());
    }
}

std::size_t UndoHistory::MemoryBytes() const
{
    std::unordered_map<const void*, std::size_t> blocks;
    EachHeldBlock([&](const void* block, std::size_t bytes) { blocks.emplace(block, bytes); });
    std::size_t total = 0;
    for (const auto& [block, bytes] : blocks)
        total += bytes;
    return total;
}

int UndoHistory::SnapshotCount() const
{
    int count = base_ ? 1 : 0;
    for (const Step& step : steps_)
        count += step.after ? 1 : 0;
    return count;
}

bool UndoHistory::DropOldest(int count)
{
    std::shared_ptr<const State> base = steps_[static_cast<std::size_t>(count - 1)].after;
    if (!base) {
        if (count != position_)
            return false;
        const UrgentMemory urgent(*arena_);
        base = TryCapture();
        if (!base)
            return false;
    }
    base_ = std::move(base);
    steps_.erase(steps_.begin(), steps_.begin() + count);
    position_ -= count;
    // Levels a lack of memory took, not the usual bound.
    if (bound_ < limits_.memoryBytes)
        levelsLost_ = true;
    return true;
}

void UndoHistory::Trim()
{
    auto snapshotAt = [&](int state) { return SnapshotOf(state) != nullptr; };
    // Too many steps: the oldest go, down to a state that has a snapshot.
    if (static_cast<int>(steps_.size()) > limits_.maximumLevels) {
        for (int j = static_cast<int>(steps_.size()) - limits_.maximumLevels; j <= position_; ++j)
            if (snapshotAt(j) || j == position_) {
                DropOldest(j);
                break;
            }
    }
    for (int round = 0; round < 1000 && MemoryBytes() > bound_; ++round) {
        // First the oldest steps beyond the levels promised.
        bool dropped = false;
        for (int j = 1; j <= position_ - limits_.minimumLevels && !dropped; ++j)
            if (snapshotAt(j))
                dropped = DropOldest(j);
        if (dropped)
            continue;
        // Then the snapshot whose memory costs the least rebuilding time.
        std::unordered_map<const void*, int> holders;
        EachHeldBlock([&](const void* block, std::size_t) { ++holders[block]; });
        int best = 0;
        double bestScore = 0.0;
        const int last = static_cast<int>(steps_.size());
        for (int j = 1; j <= last; ++j) {
            const State* snapshot = SnapshotOf(j);
            if (!snapshot)
                continue;
            std::size_t freed = 0;
            snapshot->EachBlock([&](const void* block, std::size_t bytes) {
                if (holders[block] == 1)
                    freed += bytes;
            });
            // Rebuilding the states after j then starts from the snapshot before it.
            int next = j + 1;
            while (next <= last && !snapshotAt(next))
                ++next;
            double cost = ReplayCost(j - 1);
            for (int k = j - 1; k < next - 1; ++k)
                cost += steps_[static_cast<std::size_t>(k)].milliseconds;
            const double score = static_cast<double>(freed) / (1.0 + cost);
            if (freed > 0 && score > bestScore) {
                best = j;
                bestScore = score;
            }
        }
        if (best > 0) {
            steps_[static_cast<std::size_t>(best - 1)].after.reset();
            continue;
        }
        // Nothing left to free but the levels promised.
        break;
    }
}

std::size_t UndoHistory::MappedBytes() const { return arena_->Footprint(); }

std::vector<MemoryRange> UndoHistory::MappedRanges() const
{
    std::vector<MemoryRange> ranges;
    arena_->AddRanges(ranges);
    return ranges;
}
