// https://encoding.spec.whatwg.org/#utf-8-decoder
#include <cstring>

#include "render/encoding/decoders.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {

struct Utf8Step {
    std::size_t length;  // bytes taken: a whole code point, or the bytes that make one error
    bool valid;
};

// One step of the standard's decoder from a non-ASCII lead byte: the bytes
// needed and the allowed range of the first continuation byte come from the
// lead; a byte outside the range ends the sequence as one error and is itself
// looked at again (the "maximal subpart" rule).
inline Utf8Step scanSequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0)
            lower = 0xA0;  // overlong
        else if (lead == 0xED)
            upper = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0)
            lower = 0x90;  // overlong
        else if (lead == 0xF4)
            upper = 0x8F;  // above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i <= needed; ++i) {
        if (p + i >= end || p[i] < lower || p[i] > upper)
            return {i, false};
        lower = 0x80;
        upper = 0xBF;
    }
    return {needed + 1, true};
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

}  // namespace

std::size_t validUtf8PrefixLength(std::string_view bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto* p = begin;
    while (p < end) {
        // OPTIMIZATION: ASCII runs sixteen bytes at a time.
        while (end - p >= 16) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            if ((a | b) & kHighBits)
                break;
            p += 16;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Step step = scanSequence(p, end);
        if (!step.valid)
            return static_cast<std::size_t>(p - begin);
        p += step.length;
    }
    return bytes.size();
}

void decodeUtf8(std::string_view bytes, std::string& out)
{
    out.reserve(out.size() + bytes.size());
    while (!bytes.empty()) {
        const std::size_t valid = validUtf8PrefixLength(bytes);
        out.append(bytes.data(), valid);
        bytes.remove_prefix(valid);
        if (bytes.empty())
            break;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const Utf8Step error = scanSequence(p, p + bytes.size());
        appendUtf8(out, kReplacementCharacter);
        bytes.remove_prefix(error.length);
    }
}

}  // namespace morvane::render::encoding::decoders
