#include "engine/core/SnapshotMemory.h"

#include "engine/core/BigArray.h"
#include "engine/core/Parallel.h"

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

class SnapshotMemory::Pool {
public:
    // Keeps no more than `cap` bytes mapped ahead of need (a huge page freed
    // beyond it goes back at once), and maps no more than `mappingLimit`
    // bytes in all (beyond it, memory counts as refused).
    Pool(std::size_t cap, std::size_t mappingLimit)
        : cap_(cap), mappingLimit_(mappingLimit), addressLimit_(AddressSpaceLimit())
    {
        ready_.reserve(Reserve);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (filler_.joinable())
            filler_.join();
        for (const auto& [data, bytes] : maps_)
            ReleaseMapping(data, bytes);
    }

    // A block of at least `bytes`, and the size it really has; an
    // OutOfMemory when the memory cannot be had.
    std::pair<std::uint8_t*, std::size_t> Allocate(std::size_t bytes)
    {
        const std::size_t size = SizeFor(bytes);
        const std::lock_guard lock(mutex_);
        if (size > Slab) {
            std::vector<std::uint8_t*>& kept = largeKept_[size];
            if (!kept.empty()) {
                std::uint8_t* block = kept.back();
                kept.pop_back();
                largeKeptBytes_ -= size;
                return {block, size};
            }
            return {MapOrThrow(size), size};
        }
        std::vector<std::uint8_t*>& partial = classes_[size].partial;
        if (partial.empty()) {
            std::uint8_t* data = nullptr;
            if (!ready_.empty()) {
                data = ready_.back();
                ready_.pop_back();
                wake_.notify_one();
            } else {
                data = MapOrThrow(Slab);
            }
            Carve(data, size);
        }
        SlabUse& slab = slabs_.at(partial.back());
        std::uint8_t* block = slab.free.back();
        slab.free.pop_back();
        ++slab.used;
        if (slab.free.empty())
            partial.pop_back();
        return {block, size};
    }

    void Free(std::uint8_t* block, std::size_t size)
    {
        const std::lock_guard lock(mutex_);
        if (size > Slab) {
            if (largeKeptBytes_ + size <= LargeKept) {
                try {
                    largeKept_[size].push_back(block);
                    largeKeptBytes_ += size;
                    return;
                } catch (const std::bad_alloc&) {
                }
            }
            Unmap(block, size);
            return;
        }
        std::uint8_t* const base = SlabOf(block);
        SlabUse& slab = slabs_.at(base);
        // Room for every block was taken when the slab was carved.
        slab.free.push_back(block);
        --slab.used;
        SizeClass& sizeClass = classes_[size];
        std::vector<std::uint8_t*>& partial = sizeClass.partial;
        if (slab.used == 0) {
            if (slab.free.size() > 1)
                partial.erase(std::find(partial.begin(), partial.end(), base));
            slabs_.erase(base);
            --sizeClass.slabs;
            // Backed and free: the reserve takes it while it has room.
            if (filling_ && ready_.size() < Reserve && footprint_ <= cap_)
                ready_.push_back(base);
            else
                Unmap(base, Slab);
        } else if (slab.free.size() == 1) {
            // Room for every slab of the size was taken when it was carved.
            partial.push_back(base);
        }
    }

    // While on, blocks are what the history cannot do without.
    void SetUrgent(bool urgent)
    {
        const std::lock_guard lock(mutex_);
        urgent_ = urgent;
    }

    // Starts (or starts again, after ReleaseIdle) backing the reserve.
    void StartFilling()
    {
        const std::lock_guard lock(mutex_);
        filling_ = true;
        starved_ = false;
        // Without threads snapshots map their memory as they go.
        if (ThreadsAvailable && !filler_.joinable()) {
            try {
                filler_ = std::thread([this] {
                    // Nothing it does throws; should anything, the reserve
                    // stays as it is and snapshots map what they need.
                    try {
                        Fill();
                    } catch (...) {
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: snapshots map their memory as they go.
            }
        }
        wake_.notify_one();
    }

    // Gives back to the system the reserve, the large blocks kept for reuse
    // and every huge page with no block in use; the reserve stays empty
    // until the next StartFilling.
    void ReleaseIdle()
    {
        const std::lock_guard lock(mutex_);
        filling_ = false;
        UnmapHeldAhead();
    }

    // Gives back the slabs backed ahead of need and the large blocks kept for
    // reuse; the caller holds the mutex.
    void UnmapHeldAhead()
    {
        for (std::uint8_t* slab : ready_)
            Unmap(slab, Slab);
        ready_.clear();
        for (auto& [size, kept] : largeKept_) {
            for (std::uint8_t* block : kept)
                Unmap(block, size);
            kept.clear();
        }
        largeKeptBytes_ = 0;
    }

    void AddRanges(std::vector<MemoryRange>& ranges) const
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [data, bytes] : maps_)
            ranges.push_back({"undo history", data, bytes});
    }

    // Every byte mapped: in use, free, or in the reserve.
    std::size_t Footprint() const
    {
        const std::lock_guard lock(mutex_);
        return footprint_;
    }

private:
    // A huge page carved into blocks of one size; the blocks not in use.
    struct SlabUse {
        std::size_t used = 0;
        std::vector<std::uint8_t*> free;
    };

    // Powers of two and one and a half times them from 16 KiB up to a huge
    // page (a 16-row chunk of channel values takes 48, 96 or 192 KiB), whole
    // huge pages above.
    static std::size_t SizeFor(std::size_t bytes)
    {
        if (bytes > Slab)
            return (bytes + Slab - 1) / Slab * Slab;
        std::size_t size = std::size_t{16} << 10;
        while (size < bytes) {
            if (size + size / 2 >= bytes && size <= (std::size_t{256} << 10))
                return size + size / 2;
            size *= 2;
        }
        return size;
    }

    static std::uint8_t* SlabOf(std::uint8_t* block)
    {
        return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(block) / Slab * Slab);
    }

    // Whether `bytes` more may be mapped, leaving `room` of a limited
    // address space unmapped.
    bool MayMap(std::size_t bytes, std::size_t room) const
    {
        if (footprint_ + bytes > mappingLimit_)
            return false;
        if (!addressLimit_)
            return true;
        const std::optional<std::size_t> left = AddressSpaceLeft();
        return !left || *left >= bytes + room;
    }

    // Maps `bytes` (a multiple of a huge page) on a huge page's boundary;
    // null when the system refuses.
    std::uint8_t* Map(std::size_t bytes)
    {
#if defined(__EMSCRIPTEN__)
        // WebAssembly's memory is one heap, and its mmap cannot give back part
        // of a mapping: the slabs are aligned blocks of that heap.
        auto* data = static_cast<std::uint8_t*>(std::aligned_alloc(Slab, bytes));
        if (data == nullptr)
            return nullptr;
#else
        // Mapped a huge page larger, then cut to a huge page's boundary.
        const std::size_t span = bytes + Slab;
        void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (begin + Slab - 1) / Slab * Slab;
        if (aligned > begin)
            munmap(mapped, aligned - begin);
        if (aligned + bytes < begin + span)
            munmap(reinterpret_cast<void*>(aligned + bytes), begin + span - aligned - bytes);
        auto* data = reinterpret_cast<std::uint8_t*>(aligned);
        madvise(data, bytes, MADV_HUGEPAGE);
#endif
        try {
            maps_.emplace(data, bytes);
        } catch (const std::bad_alloc&) {
            ReleaseMapping(data, bytes);
            return nullptr;
        }
        footprint_ += bytes;
        return data;
    }

    // Maps for a block, giving back what is kept ahead of need when the
    // memory is short; throws OutOfMemory when it cannot be had.
    std::uint8_t* MapOrThrow(std::size_t bytes)
    {
        const std::size_t room = urgent_ ? 0 : CommandRoom;
        std::uint8_t* data = MayMap(bytes, room) ? Map(bytes) : nullptr;
        if (data == nullptr && (!ready_.empty() || largeKeptBytes_ > 0)) {
            UnmapHeldAhead();
            data = MayMap(bytes, room) ? Map(bytes) : nullptr;
        }
        if (data == nullptr) {
            // Nothing more ahead of need until memory has gone back.
            starved_ = true;
            throw OutOfMemory(bytes);
        }
        return data;
    }

    static void ReleaseMapping(std::uint8_t* data, std::size_t bytes)
    {
#if defined(__EMSCRIPTEN__)
        (void)bytes;
        std::free(data);
#else
        munmap(data, bytes);
#endif
    }

    void Unmap(std::uint8_t* data, std::size_t bytes)
    {
        ReleaseMapping(data, bytes);
        maps_.erase(data);
        footprint_ -= bytes;
        starved_ = false;
    }

    // Makes a free huge page a slab of blocks of `size`, all free.
    void Carve(std::uint8_t* data, std::size_t size)
    {
        try {
            SlabUse slab;
            slab.free.reserve(Slab / size);
            // Handed out from the lowest address up.
            for (std::size_t at = Slab / size * size; at >= size; at -= size)
                slab.free.push_back(data + at - size);
            SizeClass& sizeClass = classes_[size];
            sizeClass.partial.reserve(sizeClass.slabs + 1);
            slabs_.emplace(data, std::move(slab));
            sizeClass.partial.push_back(data);
            ++sizeClass.slabs;
        } catch (const std::bad_alloc&) {
            slabs_.erase(data);
            Unmap(data, Slab);
            throw OutOfMemory(Slab);
        }
    }

    void Fill()
    {
#if !defined(__EMSCRIPTEN__)
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!filling_ || starved_ || ready_.size() >= Reserve || footprint_ + Slab > cap_ ||
                !MayMap(Slab, 2 * CommandRoom)) {
                wake_.wait(lock);
                continue;
            }
            std::uint8_t* data = Map(Slab);
            if (data == nullptr) {
                starved_ = true;
                continue;
            }
            lock.unlock();
#ifdef MADV_POPULATE_WRITE
            if (madvise(data, Slab, MADV_POPULATE_WRITE) != 0)
#endif
                for (std::size_t at = 0; at < Slab; at += 4096)
                    data[at] = 0;
            lock.lock();
            // Released meanwhile: the program went idle.
            if (!filling_ || ready_.size() >= Reserve)
                Unmap(data, Slab);
            else
                ready_.push_back(data);
        }
    }

    const std::size_t cap_;
    const std::size_t mappingLimit_;
    const std::optional<std::size_t> addressLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool filling_ = false;
    bool urgent_ = false;
    // The last mapping was refused: wait until memory has gone back.
    bool starved_ = false;
    std::unordered_map<std::uint8_t*, SlabUse> slabs_;
    // For each block size, the slabs carved for it and those with a free block.
    struct SizeClass {
        std::vector<std::uint8_t*> partial;
        std::size_t slabs = 0;
    };
    std::map<std::size_t, SizeClass> classes_;
    std::vector<std::uint8_t*> ready_;
    std::map<std::size_t, std::vector<std::uint8_t*>> largeKept_;
    std::size_t largeKeptBytes_ = 0;
    std::map<std::uint8_t*, std::size_t> maps_;
    std::size_t footprint_ = 0;
    std::thread filler_;
};

SnapshotMemory::SnapshotMemory(std::size_t cap, std::size_t mappingLimit)
    : pool_(std::make_unique<Pool>(cap, mappingLimit))
{
}

SnapshotMemory::~SnapshotMemory() = default;

std::pair<std::uint8_t*, std::size_t> SnapshotMemory::Allocate(std::size_t bytes) { return pool_->Allocate(bytes); }

void SnapshotMemory::Free(std::uint8_t* block, std::size_t size) { pool_->Free(block, size); }

void SnapshotMemory::SetUrgent(bool urgent) { pool_->SetUrgent(urgent); }

void SnapshotMemory::StartFilling() { pool_->StartFilling(); }

void SnapshotMemory::ReleaseIdle() { pool_->ReleaseIdle(); }

void SnapshotMemory::AddRanges(std::vector<MemoryRange>& ranges) const { pool_->AddRanges(ranges); }

std::size_t SnapshotMemory::Footprint() const { return pool_->Footprint(); }
