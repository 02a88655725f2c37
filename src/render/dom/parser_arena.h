#pragma once
// The memory of one parse. gumbo asks for a block for every node, attribute,
// string and growing buffer, and frees most buffers one at a time as they
// grow; through malloc that is a large share of the parse. The arena hands
// blocks out of large chunks, keeps freed blocks for the next request of
// their size (so a growing buffer does not make the arena grow without
// bound), and lets the whole tree go at once when it is destroyed.

#include <gumbo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::render::dom {

class ParserArena {
public:
    ParserArena() = default;
    ~ParserArena();
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;

    // A block of at least `size` bytes, aligned for gumbo's structures.
    // Throws std::bad_alloc when memory runs out (gumbo does not check).
    void* allocate(std::size_t size);

    // Takes back a block from allocate() for reuse; nullptr is ignored.
    void deallocate(void* block);

    // Makes `options` allocate from this arena. The tree parsed with them is
    // released with the arena: gumbo_destroy_output must not be called.
    void serve(GumboOptions& options);

    // Gives back every block at once: what was parsed with it is gone.
    void releaseAll();

    // Bytes held from the system now.
    std::size_t reservedBytes() const { return reserved_; }

private:
    struct LargeBlock;
    static constexpr std::size_t kSizeClasses = 71;

    void* allocateLarge(std::size_t size);
    char* carve(std::size_t bytes);

    std::vector<char*> chunks_;
    char* next_ = nullptr;  // free space in the newest chunk
    char* end_ = nullptr;
    std::array<void*, kSizeClasses> freeLists_{};  // a singly linked list of freed blocks per size class
    LargeBlock* largeBlocks_ = nullptr;            // blocks too large for a chunk, each from malloc
    std::size_t reserved_ = 0;
};

}  // namespace morvane::render::dom
