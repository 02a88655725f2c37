#include "render/dom/node_arena.h"

#include <sys/mman.h>
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_ADDRESS_SANITIZER
#endif
#endif
#ifdef MORVANE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace morvane::render::dom {

namespace {

// The region is made usable in steps of whole pages (of any page size Linux
// has), growing with the tree up to kLargestCommit at a time.
constexpr std::size_t kCommitUnit = 64 * 1024;
constexpr std::size_t kLargestCommit = 4 * 1024 * 1024;
static_assert(NodeArena::kKeptBytes % kCommitUnit == 0);

std::size_t roundUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// A kept region is out of bounds for AddressSanitizer until it is used
// again.
void keep(const NodeArena::Region& region)
{
#ifdef MORVANE_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(region.base, region.committed);
#else
    (void)region;
#endif
}

void reuse(const NodeArena::Region& region)
{
#ifdef MORVANE_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(region.base, region.committed);
#else
    (void)region;
#endif
}

void unmap(const NodeArena::Region& region)
{
    reuse(region);  // in bounds again, for whatever the system maps there next
    munmap(region.base, region.size);
}

// OPTIMIZATION: the region a thread's last document let go, for its next
// document: a batch run then asks the system for no fresh region (nor
// faults in its first pages) for every document. Under AddressSanitizer it
// is poisoned while kept, so that a node read after its document is gone
// is still caught.
struct KeptRegion {
    KeptRegion() = default;
    KeptRegion(const KeptRegion&) = delete;
    KeptRegion& operator=(const KeptRegion&) = delete;
    ~KeptRegion()
    {
        if (region.base)
            unmap(region);
    }

    NodeArena::Region region;
};
thread_local KeptRegion keptRegion;

// The least region reserved where address space is limited.
constexpr std::size_t kSmallestRegion = 16 * 1024 * 1024;

NodeArena::Region reserve(std::size_t size)
{
    NodeArena::Region& kept = keptRegion.region;
    if (kept.base && kept.size == size) {
        reuse(kept);
        return std::exchange(kept, {});
    }
    if (kept.base)
        unmap(std::exchange(kept, {}));
    // Address space only: nothing counts against memory until committed.
    // Where a limit on it (ulimit -v, a cluster's job limits) leaves less,
    // the region is as large as it allows, and so is the tree.
    for (;;) {
        void* base = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base != MAP_FAILED)
            return {static_cast<char*>(base), size, 0};
        if (size <= kSmallestRegion)
            throw std::bad_alloc();
        size = std::max(kSmallestRegion, roundUp(size / 2, kCommitUnit));
    }
}

}  // namespace

const char* TreeTooLarge::what() const noexcept
{
    return "the document's tree would take more than its bound";
}

NodeArena::NodeArena(std::size_t maxBytes) : maxBytes_(maxBytes)
{
    assert(maxBytes <= kMaxBytes);
}

NodeArena::~NodeArena()
{
    release();
}

NodeArena::NodeArena(NodeArena&& other) noexcept
    : maxBytes_(other.maxBytes_), region_(std::exchange(other.region_, {})), used_(std::exchange(other.used_, 0))
{
}

NodeArena& NodeArena::operator=(NodeArena&& other) noexcept
{
    if (this != &other) {
        release();
        maxBytes_ = other.maxBytes_;
        region_ = std::exchange(other.region_, {});
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

void NodeArena::release()
{
    if (!region_.base)
        return;
    Region region = std::exchange(region_, {});
    used_ = 0;
    NodeArena::Region& kept = keptRegion.region;
    if (kept.base)
        unmap(std::exchange(kept, {}));
    if (region.committed > kKeptBytes) {
        char* const past = region.base + kKeptBytes;
        const std::size_t size = region.committed - kKeptBytes;
        madvise(past, size, MADV_DONTNEED);
        mprotect(past, size, PROT_NONE);
        region.committed = kKeptBytes;
    }
    keep(region);
    kept = region;
}

void NodeArena::commit(std::size_t end)
{
    if (end > maxBytes_)
        throw TreeTooLarge();
    if (!region_.base)
        region_ = reserve(roundUp(maxBytes_, kCommitUnit));
    if (end > region_.size)
        throw TreeTooLarge();
    if (end <= region_.committed)
        return;
    const std::size_t step = std::clamp(region_.committed, kCommitUnit, kLargestCommit);
    const std::size_t target =
        std::min(region_.size, roundUp(std::max(end, region_.committed + step), kCommitUnit));
    if (mprotect(region_.base + region_.committed, target - region_.committed, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
    region_.committed = target;
}

void* NodeArena::allocate(std::size_t size, std::size_t alignment)
{
    // The region's base is aligned for anything, so an offset aligned is an
    // address aligned.
    const std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
    if (start > maxBytes_ || size > maxBytes_ - start)
        throw TreeTooLarge();
    if (start + size > region_.committed)
        commit(start + size);
    used_ = start + size;
    return region_.base + start;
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
    if (block && extendNewest(block + capacity, used + extra - capacity)) {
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

bool NodeArena::extendNewest(char* end, std::size_t more)
{
    if (end != region_.base + used_)
        return false;
    if (more > maxBytes_ - used_)
        throw TreeTooLarge();
    commit(used_ + more);
    used_ += more;
    return true;
}

}  // namespace morvane::render::dom
