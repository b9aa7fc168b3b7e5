#include "engine/core/BigArray.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/MemoryUse.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {
[[maybe_unused]] constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t SmallPage = 4096;
// Room for the file and the picture of a first 1024 x 1024 open.
[[maybe_unused]] constexpr std::size_t FirstOpen = std::size_t{16} << 20;
// The room PrepareHeapForPictures keeps, reachable so that it is kept, not leaked.
[[maybe_unused]] void* keptRoom = nullptr;

#if defined(__EMSCRIPTEN__)
// WebAssembly's memory is one heap that only grows, every byte of it zero
// until first written, and beyond the heap's end (sbrk, which the C
// library's allocator never moves back) nothing has been written yet. The
// big blocks are taken from there: zero without a write, so that no page is
// touched before an operation uses it, as with the kernel's zero pages
// natively (zeroing them cost the first press hundreds of milliseconds). That
// memory is never given back: a block that goes is kept for the next block it
// can hold, which is zeroed then (memory.fill, over memory already in use).
class FreshMemory {
public:
    static void* Take(std::size_t bytes)
    {
        {
            const std::lock_guard lock(mutex_);
            const auto kept = kept_.lower_bound(bytes);
            if (kept != kept_.end()) {
                void* block = kept->second;
                kept_.erase(kept);
                std::memset(block, 0, bytes);
                return block;
            }
        }
        void* end = sbrk(static_cast<intptr_t>(bytes + SmallPage));
        if (end == reinterpret_cast<void*>(-1))
            return nullptr;
        const auto at = (reinterpret_cast<std::uintptr_t>(end) + SmallPage - 1) / SmallPage * SmallPage;
        void* block = reinterpret_cast<void*>(at);
        const std::lock_guard lock(mutex_);
        sizes_[block] = bytes;
        return block;
    }

    static void Give(void* block)
    {
        const std::lock_guard lock(mutex_);
        kept_.emplace(sizes_.at(block), block);
    }

private:
    static inline std::mutex mutex_;
    static inline std::map<void*, std::size_t> sizes_;
    static inline std::multimap<std::size_t, void*> kept_;
};
#endif
} // namespace

BigBlock::BigBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    const std::size_t rounded = (bytes + SmallPage - 1) / SmallPage * SmallPage;
#if defined(__EMSCRIPTEN__)
    data_ = FreshMemory::Take(rounded);
    if (data_ == nullptr)
        throw OutOfMemory(rounded);
    bytes_ = rounded;
#else
    // Map a huge page more than needed and give back the ends, so the block
    // starts on a 2 MiB boundary.
    const std::size_t mapped = rounded + HugePage;
    void* whole = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (whole == MAP_FAILED)
        throw OutOfMemory(rounded);
    const auto start = reinterpret_cast<std::uintptr_t>(whole);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        munmap(whole, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + rounded)
        munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    data_ = reinterpret_cast<void*>(aligned);
    bytes_ = rounded;
    // Advice only: where huge pages are not offered, small pages serve.
    madvise(data_, bytes_, MADV_HUGEPAGE);
#endif
}

BigBlock::~BigBlock()
{
#if defined(__EMSCRIPTEN__)
    if (data_)
        FreshMemory::Give(data_);
#else
    if (data_)
        munmap(data_, bytes_);
#endif
}

void BigBlock::Populate() const { PopulatePages(data_, bytes_); }

void PopulatePages(const void* data, std::size_t bytes)
{
    if (data == nullptr)
        return;
#ifdef MADV_POPULATE_WRITE
    // Kernels before 5.14 refuse it; the first write then pays as before. A
    // huge page at a time, so a command that faults pages of its own, or maps
    // memory, never waits long behind it.
    auto* at = static_cast<char*>(const_cast<void*>(data));
    for (std::size_t done = 0; done < bytes; done += HugePage)
        if (madvise(at + done, std::min(HugePage, bytes - done), MADV_POPULATE_WRITE) != 0)
            return;
#else
    (void)bytes;
#endif
}

void PrepareHeapForPictures()
{
#if defined(__GLIBC__)
    // Every thread that allocates would otherwise get an area of its own,
    // each reserving 64 MiB of address space and keeping its own free
    // memory; the few threads here allocate little and rarely at once.
    mallopt(M_ARENA_MAX, 1);
    // Under a limit of the address space, room reserved ahead would be
    // address space the big arrays and the undo history cannot have.
    if (AddressSpaceLimit())
        return;
    constexpr std::size_t Pad = std::size_t{64} << 20;
    // Buffers up to 64 MiB come from the heap, and the heap keeps up to
    // 512 MiB of freed memory instead of handing it back.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(Pad));
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // The heap grows 64 MiB beyond each request, so the buffers of the first
    // opens find room at its top; that room is marked for huge pages.
    mallopt(M_TOP_PAD, static_cast<int>(Pad));
    void* probe = std::malloc(HugePage);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    // Only when the probe came from the break-grown heap just below the top:
    // elsewhere (a heap that could not grow) the range could span other
    // mappings.
    if (probe != nullptr && at < top && top - at <= Pad + 2 * HugePage) {
        const std::uintptr_t low = (at + HugePage - 1) / HugePage * HugePage;
        const std::uintptr_t high = top / HugePage * HugePage;
        if (high > low) {
            madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
            // The first open's room backed now: a handful of huge pages,
            // about a millisecond.
            madvise(reinterpret_cast<void*>(low), std::min(FirstOpen, high - low), MADV_POPULATE_WRITE);
#endif
            // The probe keeps the room below the first huge page, so that
            // the buffers of the first open start at it, in what was just
            // backed, and not below it on small pages backed one by one. It
            // is never touched beyond its first page and never freed.
            if (low - at >= 64) {
                void* shrunk = std::realloc(probe, low - at);
                keptRoom = shrunk != nullptr ? shrunk : probe;
                return;
            }
        }
    }
    std::free(probe);
#endif
}

void ReleaseIdleHeapMemory()
{
#if defined(__GLIBC__)
    // The free pages inside the heap go back too; the first open's room
    // stays at its top.
    malloc_trim(FirstOpen);
#endif
}
