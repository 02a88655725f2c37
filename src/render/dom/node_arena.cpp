#include "render/dom/node_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace morvane::render::dom {

namespace {

char* alignUp(char* p, std::size_t alignment)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<char*>((address + alignment - 1) & ~(alignment - 1));
}

}  // namespace

char* NodeArena::newChunk(std::size_t atLeast)
{
    // Chunks double up to kLargestChunk; a larger request gets a chunk of
    // its own size.
    const std::size_t size = std::max(nextChunkSize_, atLeast);
    nextChunkSize_ = std::min(nextChunkSize_ * 2, kLargestChunk);
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = chunks_.back().get();
    end_ = next_ + size;
    return next_;
}

void* NodeArena::allocate(std::size_t size, std::size_t alignment)
{
    // Aligning may step past the end of the chunk.
    char* start = next_ ? alignUp(next_, alignment) : nullptr;
    if (!start || start > end_ || static_cast<std::size_t>(end_ - start) < size)
        start = alignUp(newChunk(size + alignment), alignment);
    next_ = start + size;
    return start;
}

std::string_view NodeArena::copy(std::string_view text)
{
    if (text.empty())
        return {};
    char* bytes = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(bytes, text.data(), text.size());
    return {bytes, text.size()};
}

char* NodeArena::grow(char* block, std::size_t used, std::size_t extra)
{
    using Capacity = std::uint32_t;
    const auto capacityOf = [](char* b) -> Capacity& { return *reinterpret_cast<Capacity*>(b - sizeof(Capacity)); };
    const std::size_t capacity = block ? capacityOf(block) : 0;
    if (used + extra <= capacity)
        return block;
    // OPTIMIZATION: text that grows while nothing else is allocated (a run
    // of character tokens) stays where it is.
    if (block && block + capacity == next_ && static_cast<std::size_t>(end_ - next_) >= used + extra - capacity) {
        next_ = block + used + extra;
        capacityOf(block) = static_cast<Capacity>(used + extra);
        return block;
    }
    const std::size_t newCapacity = std::max(used + extra, capacity * 2);
    char* moved = static_cast<char*>(allocate(sizeof(Capacity) + newCapacity, alignof(Capacity))) + sizeof(Capacity);
    capacityOf(moved) = static_cast<Capacity>(newCapacity);
    if (used)
        std::memcpy(moved, block, used);
    return moved;
}

}  // namespace morvane::render::dom
