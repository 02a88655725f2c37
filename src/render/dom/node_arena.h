#pragma once
// The memory of one document's tree: nodes, names, attribute lists and text
// are handed out of one region of address space, reserved whole and made
// usable as the tree grows, and let go all at once with the document, so
// that building a node costs a pointer bump and no node is freed alone. As
// the region is smaller than 2 GiB, a link within it takes 32 bits
// (ArenaLink). A thread keeps the region of its last document for its next
// one (with at most kKeptBytes of it in memory), as a batch converts one
// document after another.
//
// A tree takes at most kMaxBytes: a page that would build a larger one is
// refused (TreeTooLarge) as soon as it passes that, rather than built whole
// (markup can make far more nodes than it has bytes: a formatting element
// is made again in every paragraph after it). Documents take about 28
// bytes an element, 20 a text node and its text rounded up to 4 bytes,
// 20 an attribute.

#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace morvane::render::dom {

// Thrown when a document's tree would take more than its arena allows:
// NodeArena::kMaxBytes, or less where address space is limited.
class TreeTooLarge : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

class NodeArena {
public:
    // The most a document's tree takes, so that with the page's text, its
    // innerText and a caller's copy of the page (Python's bytes) a page
    // stays within the 2 GB it may take in all.
    static constexpr std::size_t kMaxBytes = std::size_t{1280} * 1024 * 1024;
    static_assert(kMaxBytes < std::size_t{2} * 1024 * 1024 * 1024, "an ArenaLink spans the region");
    // The most of its region a thread keeps in memory between documents.
    static constexpr std::size_t kKeptBytes = 32 * 1024 * 1024;

    // A reserved region of address space, usable up to `committed` bytes.
    struct Region {
        char* base = nullptr;
        std::size_t size = 0;
        std::size_t committed = 0;
    };

    NodeArena() = default;
    // One whose tree takes at most `maxBytes` (at most kMaxBytes).
    explicit NodeArena(std::size_t maxBytes);
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    NodeArena(NodeArena&& other) noexcept;
    NodeArena& operator=(NodeArena&& other) noexcept;

    // `size` bytes aligned for any node; throws std::bad_alloc when memory
    // runs out, TreeTooLarge past its bound.
    void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t));

    // Objects here are never destroyed one by one: they must not need it.
    template <typename T, typename... Args>
    T* make(Args&&... args)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    std::string_view copy(std::string_view text);

    // Grows the block of `used` bytes at `block` (nullptr for none yet) so
    // that `extra` more bytes fit: in place when it has room or is the
    // newest block, else by moving it to a block twice as large. Returns
    // the block. A block keeps its capacity just before it, below 4 GiB.
    char* grow(char* block, std::size_t used, std::size_t extra);

    // Makes the newest allocation, which ends at `end`, `more` bytes longer;
    // false, changing nothing, when another came after it.
    bool extendNewest(char* end, std::size_t more);

private:
    // Makes the region usable up to `end` bytes from its base, reserving
    // the region first if need be.
    void commit(std::size_t end);
    // Gives the region to the thread's keeping, or back to the system.
    void release();

    std::size_t maxBytes_ = kMaxBytes;
    Region region_;
    std::size_t used_ = 0;
};

}  // namespace morvane::render::dom
