#pragma once
// A quick hash of the short strings the engine keys its own tables by
// (class lists, attribute values): a few multiplications, however short the
// string, where std::hash runs a general loop. The tables it serves keep one
// entry a slot or compare what the hash matched, so a poor spread costs
// time, never a wrong answer.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace morvane::render {

namespace string_hash_detail {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

inline std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    hash = (hash ^ value) * kMultiplier;
    return hash ^ (hash >> 29);
}

template <typename Word>
Word load(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace string_hash_detail

inline std::uint64_t hashString(std::string_view text)
{
    using namespace string_hash_detail;
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = mix(0, size);
    if (size >= 8) {
        std::size_t at = 0;
        for (; at + 8 < size; at += 8)
            hash = mix(hash, load<std::uint64_t>(bytes + at));
        // The last eight bytes, which may overlap the word before.
        return mix(hash, load<std::uint64_t>(bytes + size - 8));
    }
    if (size >= 4)
        return mix(hash, std::uint64_t{load<std::uint32_t>(bytes)} << 32 | load<std::uint32_t>(bytes + size - 4));
    if (size > 0) {
        const auto byte = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(bytes[at])}; };
        return mix(hash, byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
    }
    return hash;
}

}  // namespace morvane::render
