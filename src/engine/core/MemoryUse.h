#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What the process holds, as the kernel counts it: the pages in memory, the
// address space mapped (what `ulimit -v` limits), and the most ever resident.
struct ProcessMemory {
    std::size_t resident = 0;
    std::size_t mapped = 0;
    std::size_t peakResident = 0;
};
ProcessMemory CurrentProcessMemory();

// A named range of memory the program maps, for the memory benchmark.
struct MemoryRange {
    std::string name;
    const void* data = nullptr;
    std::size_t bytes = 0;
};
// How many bytes of the range are in memory now.
std::size_t ResidentBytes(const MemoryRange& range);

// The address space the process may map (`ulimit -v`), or nothing when it
// is not limited.
std::optional<std::size_t> AddressSpaceLimit();
// How much more the process may map before it reaches that limit (nothing
// when it is not limited).
std::optional<std::size_t> AddressSpaceLeft();
