#include "core/BigArray.h"

#include <sys/mman.h>

#include <cstdint>

namespace {
constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t SmallPage = 4096;
} // namespace

BigBlock::BigBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    const std::size_t rounded = (bytes + SmallPage - 1) / SmallPage * SmallPage;
    // Map a huge page more than needed and give back the ends, so the block
    // starts on a 2 MiB boundary.
    const std::size_t mapped = rounded + HugePage;
    void* whole = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (whole == MAP_FAILED)
        throw std::bad_alloc();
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
}

BigBlock::~BigBlock()
{
    if (data_)
        munmap(data_, bytes_);
}

void BigBlock::Populate() const
{
    if (!data_)
        return;
#ifdef MADV_POPULATE_WRITE
    // Kernels before 5.14 refuse it; the first write then pays as before.
    madvise(data_, bytes_, MADV_POPULATE_WRITE);
#endif
}
