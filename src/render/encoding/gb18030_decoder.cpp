// https://encoding.spec.whatwg.org/#gb18030-decoder (GBK uses the same decoder)
#include <algorithm>
#include <iterator>
#include <optional>

#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {

// https://encoding.spec.whatwg.org/#index-gb18030-ranges-code-point
std::optional<char32_t> rangesCodePoint(std::uint32_t pointer)
{
    // Pointers 39420 to 188999 and those above 1237575 have no code point; 84 31 A4 39 gives
    // 39419, the last one below the gap.
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575)
        return std::nullopt;
    // 7457 is the one pointer answered outside the range table.
    if (pointer == 7457)
        return 0xE7C7;
    const auto* end = std::end(tables::kGb18030Ranges);
    const auto* after =
        std::upper_bound(std::begin(tables::kGb18030Ranges), end, pointer,
                         [](std::uint32_t p, const tables::Gb18030Range& range) { return p < range.pointer; });
    // The last range starting at or below the pointer; the code point is the pointer's offset from
    // that range's start.
    const auto& range = *(after - 1);  // the first range starts at pointer 0
    return range.codePoint + pointer - range.pointer;
}

constexpr bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

}  // namespace

void decodeGb18030(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // These hold an unfinished sequence's bytes, 0 meaning empty; no valid first, second or third
    // byte is 0.
    unsigned char first = 0;
    unsigned char second = 0;
    unsigned char third = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = p[i];
        if (third) {
            if (!inRange(byte, 0x30, 0x39)) {
                // Not a four-byte sequence: one error, then second, third and this byte again.
                sink.put(kReplacementCharacter);
                first = second = third = 0;
                i -= 3;  // the loop's increment lands on `second`
                continue;
            }
            const std::uint32_t pointer =
                (((first - 0x81) * 10 + (second - 0x30)) * 126 + (third - 0x81)) * 10 + (byte - 0x30);
            first = second = third = 0;
            // A pointer without a code point gives one error, and all four bytes are consumed.
            sink.put(rangesCodePoint(pointer).value_or(kReplacementCharacter));
            continue;
        }
        if (second) {
            if (inRange(byte, 0x81, 0xFE)) {
                third = byte;
                continue;
            }
            sink.put(kReplacementCharacter);
            first = second = 0;
            i -= 2;  // second and this byte again
            continue;
        }
        if (first) {
            // A digit 30–39 after the lead starts a four-byte sequence rather than a pair.
            if (inRange(byte, 0x30, 0x39)) {
                second = byte;
                continue;
            }
            const unsigned char lead = first;
            first = 0;
            char32_t codePoint = 0;
            if (inRange(byte, 0x40, 0x7E) || inRange(byte, 0x80, 0xFE)) {
                // Trail 7F is skipped, giving 190 trails per lead: lead 81 with trail 80 gives
                // pointer 0x80 − 0x41 = 63.
                const unsigned offset = byte < 0x7F ? 0x40 : 0x41;
                codePoint = tables::kGb18030[(lead - 0x81) * 190 + (byte - offset)];
            }
            appendPairResult(sink, codePoint, byte);
            continue;
        }
        if (byte < 0x80)
            sink.putAscii(byte);
        else if (byte == 0x80)
            sink.put(0x20AC);
        else if (byte != 0xFF)
            first = byte;
        else
            sink.put(kReplacementCharacter);
    }
    // Input ending inside any sequence gives one error, however many bytes it had.
    if (first || second || third)
        sink.put(kReplacementCharacter);
}

}  // namespace morvane::render::encoding::decoders
