#pragma once
// A link from one object of a document's arena to another, in 32 bits: the
// distance from the link itself to its target. The arena is one region
// smaller than 2 GiB, so every distance in it fits; a link never names
// itself, so 0 stands for none. It is only meaningful where it lies, so it
// is never copied.

#include <cassert>
#include <cstdint>

namespace morvane::render::dom {

template <typename T>
class ArenaLink {
public:
    ArenaLink() = default;
    explicit ArenaLink(T* target) { set(target); }
    ArenaLink(const ArenaLink&) = delete;
    ArenaLink& operator=(const ArenaLink&) = delete;

    T* get() const
    {
        return offset_ ? reinterpret_cast<T*>(here() + static_cast<std::intptr_t>(offset_)) : nullptr;
    }
    void set(T* target)
    {
        const std::intptr_t distance = target ? reinterpret_cast<std::intptr_t>(target) - here() : 0;
        assert(distance == static_cast<std::int32_t>(distance) && "a link's target lies in its arena");
        offset_ = static_cast<std::int32_t>(distance);
    }
    explicit operator bool() const { return offset_ != 0; }

private:
    std::intptr_t here() const { return reinterpret_cast<std::intptr_t>(this); }

    std::int32_t offset_ = 0;
};

}  // namespace morvane::render::dom
