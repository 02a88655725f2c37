// Label resolution ("get an encoding") and the BOM.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/encoding/decode.h"
#include "render/encoding/encoding.h"

namespace morvane::render::encoding {
namespace {

// Each case feeds one raw label to encodingForLabel, and nullopt means the label must not resolve.
// The cases check that case is ignored, that surrounding tab, LF, FF, CR and space are trimmed,
// and that many aliases reach one encoding, such as ISO-8859-1, latin1 and US-ASCII all giving
// Windows1252. The rejected labels have an inner space, are unknown, start with a vertical tab,
// end in non-ASCII bytes, or are over-long.
TEST(EncodingLabels, ResolveIgnoringCaseAndSurroundingWhitespace)
{
    struct Case {
        const char* label;
        std::optional<Encoding> expected;
    };
    const Case cases[] = {
        {"utf-8", Encoding::Utf8},
        {" UTF8 ", Encoding::Utf8},
        {"\t\n\f\rUnicode-1-1-UTF-8\r\n", Encoding::Utf8},
        {"ISO-8859-1", Encoding::Windows1252},
        {"latin1", Encoding::Windows1252},
        {"US-ASCII", Encoding::Windows1252},
        {"iso_8859-1:1987", Encoding::Windows1252},
        {"gb2312", Encoding::Gbk},
        {"GB18030", Encoding::Gb18030},
        {"x-sjis", Encoding::ShiftJis},
        {"ms_kanji", Encoding::ShiftJis},
        {"big5-hkscs", Encoding::Big5},
        {"ks_c_5601-1987", Encoding::EucKr},
        {"csiso2022jp", Encoding::Iso2022Jp},
        {"iso-2022-kr", Encoding::Replacement},
        {"hz-gb-2312", Encoding::Replacement},
        {"unicode", Encoding::Utf16Le},
        {"utf-16", Encoding::Utf16Le},
        {"utf-16be", Encoding::Utf16Be},
        {"iso-8859-8-i", Encoding::Iso8859_8I},
        {"visual", Encoding::Iso8859_8},
        {"tis-620", Encoding::Windows874},
        {"x-cp1251", Encoding::Windows1251},
        {"x-user-defined", Encoding::XUserDefined},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"utf-8 x", std::nullopt},
        {"utf-7", std::nullopt},
        {"\vutf-8", std::nullopt},  // vertical tab is no ASCII whitespace
        {"utf-8\xC2\xA0", std::nullopt},
        {"a-label-far-too-long-to-be-any-label", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the failing label in the test output, since all cases share one EXPECT line.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(encodingForLabel(c.label), c.expected);
    }
}

// Casts every integer from 0 to XUserDefined back to Encoding, so this relies on the enumerators
// being contiguous with XUserDefined last. An enumerator added after it would go unchecked.
TEST(EncodingLabels, EveryEncodingNameIsOneOfItsLabels)
{
    for (int i = 0; i <= static_cast<int>(Encoding::XUserDefined); ++i) {
        const auto encoding = static_cast<Encoding>(i);
        SCOPED_TRACE(std::string(encodingName(encoding)));
        // Round trip: the name encodingName gives must itself be a label that resolves to the same
        // encoding.
        EXPECT_EQ(encodingForLabel(encodingName(encoding)), encoding);
    }
}

// decode must let a leading BOM override the fallback, strip it, and report the encoding it chose.
// For example, FE FF 00 61 with fallback Utf8 yields "a" and Utf16Be. A doubled UTF-8 BOM loses
// only the first one, so the second survives as U+FEFF. The two-byte prefix EF BB is not a BOM and
// decodes as Windows-1252 text.
TEST(EncodingBom, BomDecidesTheEncodingAndIsDropped)
{
    struct Case {
        const char* name;
        std::string bytes;
        Encoding fallback;
        std::string expected;
        Encoding expectedEncoding;
    };
    const Case cases[] = {
        {"UTF-8 BOM",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         Encoding::Windows1252, "café", Encoding::Utf8},
        {"UTF-16BE BOM", std::string("\xFE\xFF\0a", 4), Encoding::Utf8, "a", Encoding::Utf16Be},
        {"UTF-16LE BOM",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         Encoding::Utf8, "a", Encoding::Utf16Le},
        {"only the first BOM goes", "\xEF\xBB\xBF\xEF\xBB\xBF", Encoding::Utf8, "\uFEFF", Encoding::Utf8},
        {"no BOM: the fallback", "caf\xE9", Encoding::Windows1252, "café", Encoding::Windows1252},
        {"partial BOM is text", "\xEF\xBB", Encoding::Windows1252, "ï»", Encoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decode(c.bytes, c.fallback);
        EXPECT_EQ(decoded.utf8, c.expected);
        EXPECT_EQ(decoded.encoding, c.expectedEncoding);
    }
}

}  // namespace
}  // namespace morvane::render::encoding
