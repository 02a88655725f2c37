#include "render/dom/parser_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace morvane::render::dom {

namespace {

// Every block is preceded by one word that holds its size class; class 0
// marks a large block of its own.
constexpr std::size_t kHeader = sizeof(std::uint64_t);

// Classes 1..64 step by 16 bytes up to 1 KiB (nodes, attributes, short
// strings); classes 65..70 are powers of two up to 64 KiB (grown buffers).
constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kSmallLimit = 1024;
constexpr std::size_t kLargeLimit = 64 * 1024;

constexpr std::size_t kFirstChunk = 32 * 1024;
constexpr std::size_t kLargestChunk = 1024 * 1024;

std::uint64_t classOf(std::size_t size)
{
    if (size <= kSmallLimit)
        return std::max<std::size_t>(1, (size + kSmallStep - 1) / kSmallStep);
    std::uint64_t result = kSmallLimit / kSmallStep + 1;
    for (std::size_t capacity = 2 * kSmallLimit; capacity < size; capacity *= 2)
        ++result;
    return result;
}

std::size_t classCapacity(std::uint64_t sizeClass)
{
    constexpr std::uint64_t smallClasses = kSmallLimit / kSmallStep;
    if (sizeClass <= smallClasses)
        return sizeClass * kSmallStep;
    return kSmallLimit << (sizeClass - smallClasses);
}

std::uint64_t& headerOf(void* block)
{
    return *reinterpret_cast<std::uint64_t*>(static_cast<char*>(block) - kHeader);
}

void* allocateFromArena(void* arena, std::size_t size)
{
    return static_cast<ParserArena*>(arena)->allocate(size);
}

void deallocateToArena(void* arena, void* block)
{
    static_cast<ParserArena*>(arena)->deallocate(block);
}

}  // namespace

struct ParserArena::LargeBlock {
    LargeBlock* previous;
    LargeBlock* next;
    std::size_t size;
    std::uint64_t header;  // always 0, right before the block handed out
};

ParserArena::~ParserArena()
{
    releaseAll();
}

void ParserArena::releaseAll()
{
    for (char* chunk : chunks_)
        std::free(chunk);
    chunks_.clear();
    next_ = end_ = nullptr;
    freeLists_.fill(nullptr);
    while (largeBlocks_) {
        LargeBlock* next = largeBlocks_->next;
        std::free(largeBlocks_);
        largeBlocks_ = next;
    }
    reserved_ = 0;
}

void ParserArena::serve(GumboOptions& options)
{
    options.allocator = allocateFromArena;
    options.deallocator = deallocateToArena;
    options.userdata = this;
}

void* ParserArena::allocate(std::size_t size)
{
    if (size > kLargeLimit)
        return allocateLarge(size);
    const std::uint64_t sizeClass = classOf(size);
    if (void* reused = freeLists_[sizeClass]) {
        freeLists_[sizeClass] = *static_cast<void**>(reused);
        return reused;
    }
    char* block = carve(kHeader + classCapacity(sizeClass)) + kHeader;
    headerOf(block) = sizeClass;
    return block;
}

void ParserArena::deallocate(void* block)
{
    if (!block)
        return;
    const std::uint64_t sizeClass = headerOf(block);
    if (sizeClass != 0) {
        *static_cast<void**>(block) = freeLists_[sizeClass];
        freeLists_[sizeClass] = block;
        return;
    }
    auto* large = reinterpret_cast<LargeBlock*>(static_cast<char*>(block) - sizeof(LargeBlock));
    (large->previous ? large->previous->next : largeBlocks_) = large->next;
    if (large->next)
        large->next->previous = large->previous;
    reserved_ -= large->size;
    std::free(large);
}

void* ParserArena::allocateLarge(std::size_t size)
{
    if (size > SIZE_MAX - sizeof(LargeBlock))
        throw std::bad_alloc();
    auto* large = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + size));
    if (!large)
        throw std::bad_alloc();
    *large = {nullptr, largeBlocks_, size, 0};
    if (largeBlocks_)
        largeBlocks_->previous = large;
    largeBlocks_ = large;
    reserved_ += size;
    return large + 1;
}

char* ParserArena::carve(std::size_t bytes)
{
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        const std::size_t lastChunk = chunks_.empty() ? 0 : static_cast<std::size_t>(end_ - chunks_.back());
        const std::size_t chunkSize =
            std::max(bytes, lastChunk == 0 ? kFirstChunk : std::min(2 * lastChunk, kLargestChunk));
        chunks_.reserve(chunks_.size() + 1);
        char* chunk = static_cast<char*>(std::malloc(chunkSize));
        if (!chunk)
            throw std::bad_alloc();
        chunks_.push_back(chunk);
        next_ = chunk;
        end_ = chunk + chunkSize;
        reserved_ += chunkSize;
    }
    char* block = next_;
    next_ += bytes;
    return block;
}

}  // namespace morvane::render::dom
