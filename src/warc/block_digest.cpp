#include "warc/block_digest.h"

#include "render/ascii.h"
#include "warc/header_fields.h"

#include <openssl/evp.h>

#include <array>
#include <charconv>
#include <cstdint>

namespace morvane::warc {

namespace {

constexpr std::size_t kSha1Size = 20;
using Sha1 = std::array<unsigned char, kSha1Size>;

// RFC 4648 base32 (either case), or hex.
std::optional<Sha1> decodeDigest(std::string_view text)
{
    Sha1 out{};
    if (text.size() == 32) {
        std::uint32_t bits = 0;
        int held = 0;
        std::size_t at = 0;
        for (const char c : text) {
            const char letter = render::toAsciiLower(c);
            if (!(letter >= 'a' && letter <= 'z') && !(c >= '2' && c <= '7'))
                return std::nullopt;
            bits = bits << 5 | std::uint32_t(letter >= 'a' ? letter - 'a' : c - '2' + 26);
            held += 5;
            if (held >= 8) {
                held -= 8;
                out[at++] = static_cast<unsigned char>(bits >> held);
            }
        }
        return out;
    }
    if (text.size() != 2 * kSha1Size)
        return std::nullopt;
    for (std::size_t i = 0; i < kSha1Size; ++i) {
        const char* from = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(from, from + 2, out[i], 16);
        if (error != std::errc() || end != from + 2)
            return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<bool> matchesBlockDigest(std::string_view field, std::string_view block)
{
    field = trimOptionalWhitespace(field);
    constexpr std::string_view kSha1 = "sha1:";
    if (!render::startsWithIgnoringAsciiCase(field, kSha1))
        return std::nullopt;
    const std::optional<Sha1> expected = decodeDigest(trimOptionalWhitespace(field.substr(kSha1.size())));
    if (!expected)
        return std::nullopt;
    Sha1 actual{};
    unsigned int size = 0;
    if (EVP_Digest(block.data(), block.size(), actual.data(), &size, EVP_sha1(), nullptr) != 1 || size != kSha1Size)
        return std::nullopt;
    return actual == *expected;
}

}  // namespace morvane::warc
