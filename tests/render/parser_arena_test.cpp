// The arena that holds a parsed tree: freed blocks serve later requests, so
// gumbo's habit of growing a buffer by allocating a larger one and freeing
// the old does not make the arena grow with every step.

#include "render/dom/parser_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using morvane::render::dom::ParserArena;

// Grows a buffer from 10 bytes to `limit` by doubling, as gumbo's string
// buffers do, keeping its contents; returns the final block.
char* growBuffer(ParserArena& arena, std::size_t limit)
{
    std::size_t capacity = 10;
    auto* data = static_cast<char*>(arena.allocate(capacity));
    std::memset(data, 'x', capacity);
    while (capacity < limit) {
        auto* larger = static_cast<char*>(arena.allocate(capacity * 2));
        std::memcpy(larger, data, capacity);
        std::memset(larger + capacity, 'y', capacity);
        arena.deallocate(data);
        data = larger;
        capacity *= 2;
    }
    return data;
}

TEST(ParserArena, RepeatedlyGrownBuffersReuseFreedBlocks)
{
    // Buffers of every class, up to blocks that come from the system one by one.
    for (const std::size_t limit : {std::size_t{1000}, std::size_t{40000}, std::size_t{3000000}}) {
        ParserArena arena;
        arena.deallocate(growBuffer(arena, limit));
        const std::size_t afterFirst = arena.reservedBytes();
        for (int i = 0; i < 200; ++i)
            arena.deallocate(growBuffer(arena, limit));
        EXPECT_EQ(arena.reservedBytes(), afterFirst) << limit;
    }
}

TEST(ParserArena, LiveBlocksNeverOverlap)
{
    ParserArena arena;
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (std::size_t size : {0, 1, 8, 15, 16, 17, 100, 1024, 1025, 5000, 65536, 65537, 200000}) {
        for (int i = 0; i < 3; ++i) {
            auto* block = static_cast<char*>(arena.allocate(size));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void*), 0u) << size;
            std::memset(block, static_cast<int>(blocks.size()), size);
            blocks.emplace_back(block, size);
        }
    }
    arena.deallocate(blocks[4].first);  // a freed block is handed out again, and only once
    auto* reused = static_cast<char*>(arena.allocate(blocks[4].second));
    std::memset(reused, 4, blocks[4].second);
    blocks[4].first = reused;
    std::set<char*> starts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        EXPECT_TRUE(starts.insert(block).second);
        for (std::size_t k = 0; k < size; ++k)
            ASSERT_EQ(block[k], static_cast<char>(i)) << "block " << i << " byte " << k;
    }
}

}  // namespace
