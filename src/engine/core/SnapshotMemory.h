#pragma once

#include "engine/core/MemoryUse.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// The memory of the snapshots: 2 MiB huge pages of its own, carved into
// blocks of a few sizes; a block larger than a huge page has whole huge pages
// of its own. Not the heap: new small pages cost a fault each, and here a
// snapshot writes tens of megabytes at once. A thread of its own backs a
// reserve of huge pages ahead of need, on a core that nothing else wants, so
// that a snapshot mostly writes to memory that is backed already. A huge page
// whose blocks are all free again goes back to the reserve, or to the system
// when the reserve is full; the reserve itself goes back when the program
// has been idle a while (ReleaseIdle) and is backed again at the next step.
//
// Memory that cannot be had (the system refuses it, or it would leave the
// commands too little of a limited address space) is an OutOfMemory from
// Allocate, never an end of the program: its user then keeps less.
class SnapshotMemory {
public:
    static constexpr std::size_t Slab = std::size_t{2} << 20;
    // Huge pages backed ahead of need: the larger snapshots write 16 to 64 MiB.
    static constexpr std::size_t Reserve = 24;
    // What may be mapped beyond the snapshots' bound: near it, the reserve
    // is fed by the snapshots that make room for the next.
    static constexpr std::size_t BeyondBound = std::size_t{16} << 20;
    // Freed blocks larger than a huge page (whole pictures) kept for the
    // next ones, at most this much; the rest goes back at once.
    static constexpr std::size_t LargeKept = std::size_t{8} << 20;
    // Under a limit of the address space, what the snapshots leave unmapped
    // for the commands: their buffers, the heap, and for the thread that
    // backs ahead of need, twice that. What the history cannot do without
    // (the state it starts from, the pictures opens read) takes what there is.
    static constexpr std::size_t CommandRoom = std::size_t{32} << 20;

    // Keeps no more than `cap` bytes mapped ahead of need (a huge page freed
    // beyond it goes back at once), and maps no more than `mappingLimit`
    // bytes in all (beyond it, memory counts as refused).
    SnapshotMemory(std::size_t cap, std::size_t mappingLimit);
    SnapshotMemory(const SnapshotMemory&) = delete;
    SnapshotMemory& operator=(const SnapshotMemory&) = delete;
    ~SnapshotMemory();

    // A block of at least `bytes`, and the size it really has; an
    // OutOfMemory when the memory cannot be had.
    std::pair<std::uint8_t*, std::size_t> Allocate(std::size_t bytes);
    void Free(std::uint8_t* block, std::size_t size);
    // While on, blocks are what the user cannot do without: they may take
    // the room otherwise left to the commands.
    void SetUrgent(bool urgent);
    // Starts (or starts again, after ReleaseIdle) backing the reserve.
    void StartFilling();
    // Gives back to the system the reserve, the large blocks kept for reuse
    // and every huge page with no block in use; the reserve stays empty
    // until the next StartFilling.
    void ReleaseIdle();
    // The ranges mapped, for the memory benchmark.
    void AddRanges(std::vector<MemoryRange>& ranges) const;
    // Every byte mapped: in use, free, or in the reserve.
    std::size_t Footprint() const;

private:
    class Pool;
    std::unique_ptr<Pool> pool_;
};

// Blocks made while one lives are what the user cannot do without.
class UrgentMemory {
public:
    explicit UrgentMemory(SnapshotMemory& memory) : memory_(memory) { memory_.SetUrgent(true); }
    ~UrgentMemory() { memory_.SetUrgent(false); }
    UrgentMemory(const UrgentMemory&) = delete;
    UrgentMemory& operator=(const UrgentMemory&) = delete;

private:
    SnapshotMemory& memory_;
};

// A block of snapshot memory, given back when the last snapshot that shares
// it goes.
class SnapshotBlock {
public:
    SnapshotBlock() = default;
    SnapshotBlock(SnapshotMemory& memory, std::size_t bytes) : memory_(&memory), bytes_(bytes)
    {
        if (bytes_ > 0)
            std::tie(data_, size_) = memory.Allocate(bytes_);
    }
    SnapshotBlock(const SnapshotBlock&) = delete;
    SnapshotBlock& operator=(const SnapshotBlock&) = delete;
    ~SnapshotBlock()
    {
        if (data_ != nullptr)
            memory_->Free(data_, size_);
    }
    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return bytes_; }
    // What the block takes from the memory.
    std::size_t Taken() const { return size_; }

private:
    SnapshotMemory* memory_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
