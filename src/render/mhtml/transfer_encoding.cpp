#include "render/mhtml/transfer_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace morvane::render::mhtml {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr std::array<std::int8_t, 256> kBase64Values = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

}  // namespace

std::string decodeQuotedPrintable(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        // OPTIMIZATION: the run up to the next "=" is copied whole.
        const std::size_t equals = std::min(body.find('=', i), body.size());
        out.append(body.substr(i, equals - i));
        if (equals == body.size())
            break;
        i = equals + 1;
        if (body.substr(i, 2) == "\r\n") {
            i += 2;
            continue;
        }
        const int high = i + 1 < body.size() ? hexValue(body[i]) : -1;
        const int low = high >= 0 ? hexValue(body[i + 1]) : -1;
        if (low < 0) {
            out += '=';
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> decodeBase64(std::string_view body)
{
    std::string out;
    out.reserve(body.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;      // sextets held in `bits`
    int padding = 0;    // "=" seen: only more of them may follow
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::int8_t value = kBase64Values[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0)
            return std::nullopt;
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>(bits >> 8);
            out += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    // The forgiving decoder's rules for the end: a lone sextet is no byte,
    // and padding only completes the last group.
    if (count == 1 || (padding > 0 && (count + padding) % 4 != 0) || padding > 2)
        return std::nullopt;
    if (count == 2)
        out += static_cast<char>(bits >> 4);
    else if (count == 3) {
        out += static_cast<char>(bits >> 10);
        out += static_cast<char>(bits >> 2);
    }
    return out;
}

}  // namespace morvane::render::mhtml
