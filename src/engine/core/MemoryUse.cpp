/*
 * Reads the kernel's accounting of this process on Linux: totals from /proc/self/status, per-page
 * residency of one range through mincore, and the RLIMIT_AS limit with the mapped size from
 * /proc/self/statm to tell how much may still be mapped. Where a file or call fails, the result is
 * 0 or zeros, except that no limit gives an empty optional.
 */
#include "engine/core/MemoryUse.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

ProcessMemory CurrentProcessMemory()
{
    ProcessMemory memory;
    // Read with stdio, not streams: this runs where memory is short.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return memory;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned long long kibibytes = 0;
        // A field absent from the file leaves its member 0; the kB values become bytes by a shift
        // of 10.
        if (std::sscanf(line, "VmRSS: %llu kB", &kibibytes) == 1)
            memory.resident = static_cast<std::size_t>(kibibytes) << 10;
        else if (std::sscanf(line, "VmSize: %llu kB", &kibibytes) == 1)
            memory.mapped = static_cast<std::size_t>(kibibytes) << 10;
        else if (std::sscanf(line, "VmHWM: %llu kB", &kibibytes) == 1)
            memory.peakResident = static_cast<std::size_t>(kibibytes) << 10;
    }
    std::fclose(status);
    return memory;
}

std::size_t ResidentBytes(const MemoryRange& range)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The range is widened to whole pages: with 4096-byte pages, data at 5000 and 100 bytes give
    // begin 4096, end 8192 and one page to ask about.
    const auto begin = reinterpret_cast<std::uintptr_t>(range.data) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(range.data) + range.bytes + page - 1) / page * page;
    if (range.data == nullptr || end <= begin)
        return 0;
    std::vector<unsigned char> pages((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    // Only bit 0 of each byte mincore fills tells whether that page is resident.
    for (const unsigned char in : pages)
        resident += (in & 1) ? page : 0;
    return resident;
}

std::optional<std::size_t> AddressSpaceLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::optional<std::size_t> AddressSpaceLeft()
{
    const std::optional<std::size_t> limit = AddressSpaceLimit();
    if (!limit)
        return std::nullopt;
    // statm's first field is the mapped size in pages, without the parsing of status.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    const bool read = statm != nullptr && std::fscanf(statm, "%llu", &pages) == 1;
    if (statm != nullptr)
        std::fclose(statm);
    // Under a limit, an unreadable statm counts as no room left rather than as unlimited.
    if (!read)
        return std::size_t{0};
    const std::size_t mapped = static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return mapped < *limit ? *limit - mapped : 0;
}
