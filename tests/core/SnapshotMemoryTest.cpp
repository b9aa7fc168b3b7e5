#include "engine/core/BigArray.h"
#include "engine/core/SnapshotMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();
constexpr std::size_t Slab = SnapshotMemory::Slab;

// Small blocks share huge pages by size, and a page with no block in use
// goes back to the system while no reserve is being backed.
TEST(SnapshotMemory, SmallBlocksShareAHugePageThatGoesBackWhenAllAreFree)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    const auto [first, firstSize] = memory.Allocate(1);
    const auto [second, secondSize] = memory.Allocate(16 << 10);
    EXPECT_EQ(firstSize, std::size_t{16} << 10);
    EXPECT_EQ(secondSize, std::size_t{16} << 10);
    EXPECT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) / Slab, reinterpret_cast<std::uintptr_t>(second) / Slab);
    EXPECT_EQ(memory.Footprint(), Slab);
    // Another size class takes a page of its own.
    const auto [third, thirdSize] = memory.Allocate(20000);
    EXPECT_EQ(thirdSize, std::size_t{24} << 10);
    EXPECT_EQ(memory.Footprint(), 2 * Slab);
    memory.Free(first, firstSize);
    EXPECT_EQ(memory.Footprint(), 2 * Slab);
    memory.Free(second, secondSize);
    EXPECT_EQ(memory.Footprint(), Slab);
    memory.Free(third, thirdSize);
    EXPECT_EQ(memory.Footprint(), 0u);
}

TEST(SnapshotMemory, TheBlocksOfAPageAreWritableAndDistinct)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    // More than one page holds: the second page of the class is carved too.
    const std::size_t count = Slab / (96 << 10) + 2;
    for (std::size_t k = 0; k < count; ++k) {
        blocks.push_back(memory.Allocate(96 << 10));
        std::fill(blocks.back().first, blocks.back().first + blocks.back().second, static_cast<std::uint8_t>(k));
    }
    for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(blocks[k].first[0], static_cast<std::uint8_t>(k));
        EXPECT_EQ(blocks[k].first[blocks[k].second - 1], static_cast<std::uint8_t>(k));
    }
    EXPECT_EQ(memory.Footprint(), 2 * Slab);
    for (const auto& [block, size] : blocks)
        memory.Free(block, size);
    EXPECT_EQ(memory.Footprint(), 0u);
}

// A block larger than a huge page takes whole pages; freed, it is kept for
// the next one of its size until the memory is released as idle.
TEST(SnapshotMemory, LargeBlocksAreKeptForReuseUntilReleased)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    const auto [block, size] = memory.Allocate(3 << 20);
    EXPECT_EQ(size, 2 * Slab);
    memory.Free(block, size);
    EXPECT_EQ(memory.Footprint(), 2 * Slab);
    const auto [again, againSize] = memory.Allocate(4 << 20);
    EXPECT_EQ(again, block);
    EXPECT_EQ(againSize, size);
    memory.Free(again, againSize);
    memory.ReleaseIdle();
    EXPECT_EQ(memory.Footprint(), 0u);
}

// Beyond the mapping limit memory counts as refused: an OutOfMemory that
// names what was asked, and the memory stays usable.
TEST(SnapshotMemory, MemoryBeyondTheLimitIsRefusedWithTheBytesAsked)
{
    SnapshotMemory memory(Unlimited, Slab);
    const auto [block, size] = memory.Allocate(16 << 10);
    try {
        (void)memory.Allocate(32 << 10);
        FAIL() << "a second huge page was mapped beyond the limit";
    } catch (const OutOfMemory& error) {
        EXPECT_EQ(error.Bytes(), Slab);
    }
    EXPECT_THROW((void)memory.Allocate(3 << 20), OutOfMemory);
    // The page already mapped still serves its size.
    const auto [other, otherSize] = memory.Allocate(16 << 10);
    EXPECT_NE(other, block);
    memory.Free(other, otherSize);
    memory.Free(block, size);
    EXPECT_EQ(memory.Footprint(), 0u);
}

TEST(SnapshotMemory, BlocksGiveTheirMemoryBackWhenTheyGo)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    {
        const SnapshotBlock empty(memory, 0);
        EXPECT_EQ(empty.Data(), nullptr);
        const SnapshotBlock block(memory, 1000);
        EXPECT_EQ(block.Size(), 1000u);
        EXPECT_EQ(block.Taken(), std::size_t{16} << 10);
        EXPECT_EQ(memory.Footprint(), Slab);
    }
    EXPECT_EQ(memory.Footprint(), 0u);
}

} // namespace
