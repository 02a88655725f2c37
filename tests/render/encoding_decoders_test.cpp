// The decoders of the WHATWG Encoding standard, one table of cases per family;
// malformed and unmapped input must give U+FFFD exactly where browsers put it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "render/encoding/decode.h"
#include "render/encoding/decoders.h"

namespace morvane::render::encoding {
namespace {

using namespace std::string_view_literals;

// One decoding case: the raw input bytes, the encoding to read them with, and the exact UTF-8 text
// the decoder must return. The name only labels failures. Both byte fields are string_view, so
// literals built with the sv suffix keep their embedded NUL bytes. A plain const char* would be
// cut at the first zero.
struct DecoderCase {
    const char* name;
    Encoding encoding;
    // Input handed to the decoder as it stands; many cases are deliberately invalid in their
    // encoding.
    std::string_view bytes;
    // Compared byte for byte, so each U+FFFD must sit exactly where the decoder emits it and
    // nowhere else.
    std::string_view expected;  // UTF-8
};

// Runs every case through both decoding entry points. decodeWithoutBom returns a fresh string, and
// appendDecoded writes after existing text. Both must yield the same characters.
void expectDecodes(const std::vector<DecoderCase>& cases)
{
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure in this iteration with the case name and the canonical
        // encoding name, since one test holds many cases.
        SCOPED_TRACE(std::string(c.name) + " (" + std::string(encodingName(c.encoding)) + ")");
        // No BOM sniffing happens on this path, which is why cases below expect a leading BOM to
        // come out as U+FEFF rather than be removed.
        EXPECT_EQ(decodeWithoutBom(c.bytes, c.encoding), c.expected);
        // Appending must give the same text after what is already there.
        std::string appended = "x";
        appendDecoded(c.bytes, c.encoding, appended);
        EXPECT_EQ(appended, "x" + std::string(c.expected));
    }
}

// Each invalid byte, or each maximal prefix of a valid sequence, becomes one U+FFFD. For
// "\xE0\x80\xAF", E0 needs a second byte from A0 to BF, so E0 alone is one error, and 80 and AF
// are two lone continuations: three replacements. A valid but truncated prefix such as F0 9F 98
// counts once. Several literals are split into adjacent pieces because a following A–F or a–f
// would otherwise extend the hex escape.
TEST(EncodingDecoders, Utf8DecodesWellFormedAndReplacesEachMaximalSubpart)
{
    // Forty-byte ASCII runs put the bad byte and the two-byte é deep inside the input, not at its
    // start.
    const std::string longAscii(40, 'a');
    const std::string longMixed = longAscii + "\xFF" + longAscii + "\xC3\xA9" + longAscii;
    // The expected text is built from the same pieces, with U+FFFD in place of the lone FF byte.
    const std::string longMixedExpected = longAscii + "\uFFFD" + longAscii + "é" + longAscii;
    expectDecodes({
        {"empty", Encoding::Utf8, "", ""},
        {"two, three and four bytes", Encoding::Utf8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "é€😀"},
        {"NUL is text", Encoding::Utf8, "a\0b"sv, "a\0b"sv},
        {"BOM is text without BOM sniffing", Encoding::Utf8, "\xEF\xBB\xBF", "\uFEFF"},
        {"lone continuation bytes", Encoding::Utf8, "\x80\xBF", "\uFFFD\uFFFD"},
        {"C0 and C1 leads are always invalid", Encoding::Utf8, "\xC0\xAF\xC1\x81", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5 and FF leads", Encoding::Utf8, "\xF5\x80\xFF", "\uFFFD\uFFFD\uFFFD"},
        {"three-byte overlong", Encoding::Utf8, "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"four-byte overlong", Encoding::Utf8, "\xF0\x8F\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", Encoding::Utf8, "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"last before surrogates", Encoding::Utf8, "\xED\x9F\xBF", "\uD7FF"},
        {"above U+10FFFF", Encoding::Utf8, "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"U+10FFFF", Encoding::Utf8, "\xF4\x8F\xBF\xBF", "\U0010FFFF"},
        {"truncated at the end is one error", Encoding::Utf8, "a\xF0\x9F\x98", "a\uFFFD"},
        {"truncated before ASCII", Encoding::Utf8,
         "\xE2\x82"
         "A",
         "\uFFFD"
         "A"},
        {"truncated before a new sequence", Encoding::Utf8, "\xF0\x9F\x98\xE2\x82\xAC", "\uFFFD€"},
        {"errors after long ASCII runs", Encoding::Utf8, longMixed, longMixedExpected},
    });
}

// Single-byte encodings map every byte through a 128-entry table for the upper half. Bytes the
// table leaves empty give U+FFFD, as ISO-8859-3's A5 and windows-874's DB show. x-user-defined
// maps each high byte to U+F700 plus the byte, so 80 becomes U+F780 and FF becomes U+F7FF.
TEST(EncodingDecoders, SingleByteEncodingsMapEveryByteThroughTheirIndex)
{
    // All 128 ASCII bytes, NUL included; std::string keeps the zero, so the equality covers every
    // byte.
    std::string allAscii;
    for (int byte = 0; byte < 0x80; ++byte)
        allAscii.push_back(static_cast<char>(byte));
    // 20 'x', then "caf" with E9, a space, 20 'y', and a final 0x80, which windows-1252 maps to
    // the euro sign.
    const std::string longLatin = std::string(20, 'x') + "caf\xE9 " + std::string(20, 'y') + "\x80";
    expectDecodes({
        {"ASCII unchanged", Encoding::Windows1252, allAscii, allAscii},
        {"windows-1252 C1 range", Encoding::Windows1252, "\x80\x81\x9F", "€\u0081Ÿ"},
        {"windows-1252 upper half", Encoding::Windows1252, "\xA0\xE9\xFF", "\u00A0éÿ"},
        {"ASCII runs around bytes above 0x7F", Encoding::Windows1252, longLatin,
         std::string(20, 'x') + "café " + std::string(20, 'y') + "€"},
        {"windows-1251", Encoding::Windows1251, "\xC0\xFF", "Ая"},
        {"ISO-8859-3 unmapped byte", Encoding::Iso8859_3,
         "\xA5"
         "a\xA1",
         "\uFFFD"
         "aĦ"},
        {"ISO-8859-8-I shares ISO-8859-8", Encoding::Iso8859_8I, "\xE0\xFA", "את"},
        {"windows-874 unmapped", Encoding::Windows874, "\xDB\xA1", "\uFFFDก"},
        {"KOI8-U", Encoding::Koi8U, "\xA4\xC1", "єа"},
        {"x-mac-cyrillic", Encoding::XMacCyrillic, "\x80\xFF", "А€"},
        {"x-user-defined", Encoding::XUserDefined, "a\x80\xFF", "a\uF780\uF7FF"},
    });
}

// Code units are read two bytes at a time in the named byte order. A lead surrogate followed by a
// trail combines: LE bytes 3D D8 00 DE give D83D and DE00, which is U+1F600. A lead followed by
// anything else gives U+FFFD, and the following unit is decoded on its own. A lone trail gives
// U+FFFD. The end-of-input cases expect a trailing odd byte or lead surrogate to produce no output
// at all.
TEST(EncodingDecoders, Utf16PairsSurrogatesAndReplacesLoneOnes)
{
    expectDecodes({
        {"LE", Encoding::Utf16Le, "a\0\xE9\0"sv, "aé"},
        {"BE", Encoding::Utf16Be, "\0a\x20\xAC"sv, "a€"},
        {"surrogate pair", Encoding::Utf16Le, "\x3D\xD8\x00\xDE"sv, "😀"},
        {"surrogate pair BE", Encoding::Utf16Be, "\xD8\x3D\xDE\x00"sv, "😀"},
        {"lead surrogate before a BMP unit", Encoding::Utf16Le,
         "\x3D\xD8"
         "a\0"sv,
         "\uFFFD"
         "a"},
        {"lead surrogate before another lead", Encoding::Utf16Le, "\x3D\xD8\x3D\xD8\x00\xDE"sv, "\uFFFD😀"},
        {"lone trail surrogate", Encoding::Utf16Le,
         "\x00\xDE"
         "a\0"sv,
         "\uFFFD"
         "a"},
        {"odd byte at the end is dropped", Encoding::Utf16Le, "a\0b"sv, "a"},
        {"lead surrogate at the end is dropped", Encoding::Utf16Le, "a\0\x3D\xD8"sv, "a"},
        {"lead surrogate and odd byte at the end", Encoding::Utf16Le, "a\0\x3D\xD8\x00"sv, "a"},
        {"BOM is text without BOM sniffing", Encoding::Utf16Be, "\xFE\xFF"sv, "\uFEFF"},
    });
}

// The four-byte pointer is ((b1−0x81)×10 + (b2−0x30))×126 + (b3−0x81), times 10, plus (b4−0x30).
// For 81 35 F4 37 that gives (0×10+5)×126 = 630, plus 115 = 745, then 7450 + 7 = 7457. For E3 32
// 9A 35 it gives 1237575, which minus 189000 and plus 0x10000 is U+10FFFF; one more past that is
// out of range. On a bad third or fourth byte, the bytes after the lead are decoded again: 81 30
// 81 'A' yields U+FFFD, then "0", then 81 41 as 丄.
TEST(EncodingDecoders, Gb18030TwoAndFourByteSequences)
{
    expectDecodes({
        {"euro sign byte", Encoding::Gb18030, "\x80", "€"},
        {"two bytes", Encoding::Gb18030,
         "\xC4\xE3"
         "a",
         "你a"},
        {"GBK is the same decoder", Encoding::Gbk, "\x80\xC4\xE3", "€你"},
        {"first two-byte pointer after 0", Encoding::Gb18030, "\x81\x41", "丄"},
        {"four bytes: first range", Encoding::Gb18030, "\x81\x30\x81\x30", "\u0080"},
        {"four bytes: last BMP pointer", Encoding::Gb18030, "\x84\x31\xA4\x39", "\uFFFF"},
        {"four bytes: gap above the BMP", Encoding::Gb18030, "\x84\x31\xA5\x30", "\uFFFD"},
        {"four bytes: pointer 7457", Encoding::Gb18030, "\x81\x35\xF4\x37", "\uE7C7"},
        {"four bytes: U+10000", Encoding::Gb18030, "\x90\x30\x81\x30", "\U00010000"},
        {"four bytes: U+10FFFF", Encoding::Gb18030, "\xE3\x32\x9A\x35", "\U0010FFFF"},
        {"four bytes: past U+10FFFF", Encoding::Gb18030, "\xE3\x32\x9A\x36", "\uFFFD"},
        {"bad third byte: second and third again", Encoding::Gb18030,
         "\x81\x30"
         "A",
         "\uFFFD"
         "0A"},
        {"bad fourth byte: last three again", Encoding::Gb18030,
         "\x81\x30\x81"
         "A",
         "\uFFFD"
         "0丄"},
        {"ASCII trail byte is kept", Encoding::Gb18030, "\x81 ", "\uFFFD "},
        {"trail byte 7F is ASCII and kept", Encoding::Gb18030, "\x81\x7F", "\uFFFD\x7F"},
        {"FF is never a lead", Encoding::Gb18030,
         "\xFF"
         "a",
         "\uFFFD"
         "a"},
        {"truncated after one byte", Encoding::Gb18030, "a\xC4", "a\uFFFD"},
        {"truncated after two bytes", Encoding::Gb18030, "\x81\x30", "\uFFFD"},
        {"truncated after three bytes", Encoding::Gb18030, "\x81\x30\x81", "\uFFFD"},
    });
}

// The pointer is (lead−0x81)×157 plus the trail minus 0x40 below 0x7F, or minus 0x62 from there
// up. For 88 62 that is 7×157 + 34 = 1133, and for 88 A3 it is 1099 + 65 = 1164. An unmapped
// pointer re-emits an ASCII trail byte, as 81 40 gives U+FFFD then "@". A non-ASCII trail such as
// 80 is consumed into the one error.
TEST(EncodingDecoders, Big5IncludingPlaneTwoAndChromiumsPairs)
{
    expectDecodes({
        {"two bytes", Encoding::Big5,
         "\xA4\x40"
         "a",
         "一a"},
        {"plane 2 code point", Encoding::Big5, "\x87\x45", "\U00027267"},
        // Chromium's answer for the four pointers that stand for two code points.
        {"pointer 1133", Encoding::Big5, "\x88\x62x", "\u0093\uFFFDx"},
        {"pointer 1135", Encoding::Big5, "\x88\x64", "\u0093\uFFFD"},
        {"pointer 1164", Encoding::Big5, "\x88\xA3", "\u00B3\uFFFD"},
        {"pointer 1166", Encoding::Big5, "\x88\xA5", "\u00B3\uFFFD"},
        {"unmapped pointer with ASCII trail keeps it", Encoding::Big5, "\x81\x40", "\uFFFD@"},
        {"trail byte out of range", Encoding::Big5, "\xA4\x80", "\uFFFD"},
        {"invalid single bytes", Encoding::Big5, "\x80\xFF", "\uFFFD\uFFFD"},
        {"truncated", Encoding::Big5, "a\xA4", "a\uFFFD"},
    });
}

TEST(EncodingDecoders, JapaneseEncodings)
{
    expectDecodes({
        {"EUC-JP JIS X 0208", Encoding::EucJp,
         "\xA4\xA2"
         "a",
         "あa"},
        {"EUC-JP half-width katakana", Encoding::EucJp, "\x8E\xB1", "ｱ"},
        {"EUC-JP JIS X 0212", Encoding::EucJp, "\x8F\xB0\xA1", "丂"},
        {"EUC-JP ASCII trail byte kept", Encoding::EucJp,
         "\xA4"
         "A",
         "\uFFFD"
         "A"},
        {"EUC-JP 8E with a non-katakana trail eats it", Encoding::EucJp,
         "\x8E\xE0"
         "a",
         "\uFFFD"
         "a"},
        {"EUC-JP truncated 0212", Encoding::EucJp, "\x8F\xB0", "\uFFFD"},
        {"EUC-JP invalid byte", Encoding::EucJp, "\xFF", "\uFFFD"},
        {"Shift_JIS two bytes", Encoding::ShiftJis,
         "\x82\xA0"
         "a",
         "あa"},
        {"Shift_JIS single bytes", Encoding::ShiftJis, "\\~\x80\xB1", "\\~\u0080ｱ"},
        {"Shift_JIS user-defined area", Encoding::ShiftJis, "\xF0\x40\xF9\xFC", "\uE000\uE757"},
        {"Shift_JIS invalid single bytes", Encoding::ShiftJis, "\xA0\xFD", "\uFFFD\uFFFD"},
        {"Shift_JIS ASCII trail byte kept", Encoding::ShiftJis, "\x82 ", "\uFFFD "},
        {"Shift_JIS pointer past the index", Encoding::ShiftJis, "\xFC\xFC", "\uFFFD"},
        {"Shift_JIS truncated", Encoding::ShiftJis, "\x82", "\uFFFD"},
        {"ISO-2022-JP JIS X 0208", Encoding::Iso2022Jp,
         "\x1B$B\x24\x22\x1B(B"
         "a",
         "あa"},
        {"ISO-2022-JP JIS X 0208-1978 escape", Encoding::Iso2022Jp, "\x1B$@\x24\x22", "あ"},
        {"ISO-2022-JP Roman", Encoding::Iso2022Jp, "\x1B(J\\~a", "¥‾a"},
        {"ISO-2022-JP katakana is half-width", Encoding::Iso2022Jp, "\x1B(I\x21\x31\x5F", "｡ｱﾟ"},
        {"ISO-2022-JP two escapes in a row", Encoding::Iso2022Jp,
         "\x1B(J\x1B(B"
         "a",
         "\uFFFD"
         "a"},
        {"ISO-2022-JP escape at the start is fine", Encoding::Iso2022Jp,
         "\x1B(B"
         "a",
         "a"},
        {"ISO-2022-JP unknown escape", Encoding::Iso2022Jp,
         "\x1B(X"
         "a",
         "\uFFFD(Xa"},
        {"ISO-2022-JP ESC before text", Encoding::Iso2022Jp,
         "\x1B"
         "a",
         "\uFFFD"
         "a"},
        {"ISO-2022-JP ESC at the end", Encoding::Iso2022Jp, "a\x1B", "a\uFFFD"},
        {"ISO-2022-JP ESC and lead at the end", Encoding::Iso2022Jp, "a\x1B(", "a\uFFFD("},
        {"ISO-2022-JP escape inside a pair", Encoding::Iso2022Jp,
         "\x1B$B\x24\x1B(B"
         "a",
         "\uFFFD"
         "a"},
        {"ISO-2022-JP truncated pair", Encoding::Iso2022Jp, "\x1B$B\x24", "\uFFFD"},
        {"ISO-2022-JP control byte in a pair", Encoding::Iso2022Jp, "\x1B$B\n", "\uFFFD"},
        {"ISO-2022-JP shift bytes and high bytes", Encoding::Iso2022Jp, "\x0E\x0F\x80", "\uFFFD\uFFFD\uFFFD"},
        {"ISO-2022-JP katakana range", Encoding::Iso2022Jp, "\x1B(I\x60", "\uFFFD"},
    });
}

// The EUC-KR pointer is (lead−0x81)×190 + (trail−0x41), so 81 41 is pointer 0. The replacement
// encoding turns any non-empty input into a single U+FFFD and leaves empty input empty.
TEST(EncodingDecoders, EucKrAndReplacement)
{
    expectDecodes({
        {"EUC-KR two bytes", Encoding::EucKr,
         "\xB0\xA1"
         "a",
         "가a"},
        {"EUC-KR first pointer", Encoding::EucKr, "\x81\x41", "갂"},
        {"EUC-KR ASCII trail byte kept", Encoding::EucKr, "\xB0 ", "\uFFFD "},
        {"EUC-KR pointer past the index", Encoding::EucKr, "\xFE\xFE", "\uFFFD"},
        {"EUC-KR invalid single bytes", Encoding::EucKr, "\x80\xFF", "\uFFFD\uFFFD"},
        {"EUC-KR truncated", Encoding::EucKr, "\xB0", "\uFFFD"},
        {"replacement: any input is one error", Encoding::Replacement, "abc\xFF", "\uFFFD"},
        {"replacement: empty input is empty", Encoding::Replacement, "", ""},
    });
}

// A property test rather than a table: no encoding may let any input byte sequence through as
// malformed UTF-8.
TEST(EncodingDecoders, AnyBytesDecodeToWellFormedUtf8InEveryEncoding)
{
    // Random bytes, drawn half from the bytes that start or escape sequences.
    std::mt19937 random(2016);
    // Escape bytes, lead bytes, surrogate halves and ASCII digits used by the multi-byte and
    // stateful decoders, to reach their error paths more often than uniform bytes would.
    constexpr unsigned char interesting[] = {0x1B, 0x24, 0x28, 0x30, 0x39, 0x40, 0x42, 0x7E, 0x80, 0x81,
                                             0x8E, 0x8F, 0xA1, 0xD8, 0xDC, 0xE0, 0xED, 0xF0, 0xF4, 0xFE};
    std::vector<std::string> inputs;
    for (int n = 0; n < 3000; ++n) {
        std::string bytes;
        // Each input is 0 to 15 bytes long, so empty input and truncation right after a lead byte
        // are both common.
        for (std::size_t i = random() % 16; i > 0; --i)
            bytes.push_back(
                static_cast<char>(random() % 2 ? interesting[random() % std::size(interesting)] : random() % 256));
        inputs.push_back(bytes);
    }
    // Walks the enumerator values 0 through XUserDefined in turn, converting each integer back to
    // an Encoding.
    for (int i = 0; i <= static_cast<int>(Encoding::XUserDefined); ++i) {
        const auto encoding = static_cast<Encoding>(i);
        SCOPED_TRACE(std::string(encodingName(encoding)));
        for (const auto& bytes : inputs) {
            const std::string text = decodeWithoutBom(bytes, encoding);
            // ASSERT stops at the first bad output instead of reporting thousands of failures. A
            // valid prefix as long as the text means the whole string is well-formed.
            ASSERT_EQ(decoders::validUtf8PrefixLength(text), text.size());
        }
    }
}

}  // namespace
}  // namespace morvane::render::encoding
