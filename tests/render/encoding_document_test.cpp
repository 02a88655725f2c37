// Choosing a document's encoding: BOM, <meta> prescan, detection of undeclared
// encodings; plain-text documents; style sheets with @charset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "render/encoding/decode_document.h"
#include "render/encoding/decoders.h"
#include "render/encoding/detect.h"
#include "render/encoding/meta_prescan.h"
#include "test_files.h"

namespace morvane::render::encoding {
namespace {

std::string padding(std::size_t bytes)
{
    return "<!--" + std::string(bytes, 'x') + "-->";
}

TEST(EncodingPrescan, FindsTheDeclaredEncodingAsBrowsersDo)
{
    struct Case {
        const char* name;
        std::string html;
        const char* expected;  // the encoding's name; "" when nothing is declared
    };
    const std::string longHead = "<html><head><title>t</title>" + padding(2000);
    const Case cases[] = {
        {"charset, double quotes", R"(<meta charset="windows-1251">)", "windows-1251"},
        {"charset, single quotes", R"(<meta charset='koi8-r'>)", "KOI8-R"},
        {"charset, unquoted, upper case", R"(<META CHARSET=ISO-8859-2>)", "ISO-8859-2"},
        {"charset with spaces around the label", R"(<meta charset=" shift_jis ">)", "Shift_JIS"},
        {"slash before the attribute", R"(<meta/charset="euc-kr"/>)", "EUC-KR"},
        {"http-equiv with content", R"(<meta http-equiv="Content-Type" content="text/html; charset=gb2312" />)", "GBK"},
        {"content before http-equiv", R"(<meta content="text/html;charset=big5" http-equiv=content-type>)", "Big5"},
        {"quoted label inside content", R"(<meta http-equiv="content-type" content="text/html; charset='euc-jp'">)",
         "EUC-JP"},
        {"spaces around the '=' in content", R"(<meta http-equiv=content-type content="text/html; charset = koi8-u">)",
         "KOI8-U"},
        {"content needs http-equiv", R"(<meta content="text/html; charset=koi8-r">)", ""},
        {"http-equiv of another kind", R"(<meta http-equiv="refresh" content="0; charset=koi8-r">)", ""},
        {"unclosed quote in content", R"(<meta http-equiv=content-type content="text/html; charset='koi8-r">)", ""},
        {"charset wins over a later content",
         R"(<meta charset="koi8-r" http-equiv=content-type content="charset=big5">)", "KOI8-R"},
        {"a repeated attribute is ignored", R"(<meta charset="koi8-r" charset="windows-1251">)", "KOI8-R"},
        {"unknown label, then a good meta", R"(<meta charset="bogus"><meta charset="windows-1253">)", "windows-1253"},
        {"UTF-16 label means UTF-8", R"(<meta charset="utf-16le">)", "UTF-8"},
        {"x-user-defined means windows-1252", R"(<meta charset="x-user-defined">)", "windows-1252"},
        {"latin1 is windows-1252", R"(<meta charset="iso-8859-1">)", "windows-1252"},
        {"meta in a comment is skipped", R"(<!-- <meta charset="koi8-r"> --><meta charset="windows-1250">)",
         "windows-1250"},
        {"shortest comment", R"(<!--><meta charset="windows-1250">)", "windows-1250"},
        {"bogus comment and processing instruction", R"(<?xml version="1.0"?><!DOCTYPE html><meta charset="ibm866">)",
         "IBM866"},
        {"'>' inside a quoted attribute of another tag",
         R"(<html lang="a>b<meta charset=koi8-r>"><meta charset="windows-1250">)", "windows-1250"},
        {"metadata is not meta", R"(<metadata charset="koi8-r">)", ""},
        {"meta without attributes", R"(<meta>)", ""},
        {"meta in a script is text", R"(<script>w('<meta charset="koi8-r">')</script><meta charset="windows-1250">)",
         "windows-1250"},
        {"meta in a title is text", R"(<title><meta charset="koi8-r"></title>)", ""},
        {"meta late in the head", longHead + R"(<meta charset="windows-1251">)", "windows-1251"},
        {"meta early in the body", R"(<body><p>text</p><meta charset="windows-1251">)", "windows-1251"},
        {"meta late in the body", "<body>" + padding(2000) + R"(<meta charset="windows-1251">)", ""},
        {"meta after a late end of the head", longHead + R"(</head><meta charset="windows-1251">)", ""},
        {"unterminated meta", R"(<meta charset="windows-1251)", ""},
        {"nothing", "plain text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = prescanForEncoding(c.html);
        EXPECT_EQ(found ? std::string(encodingName(*found)) : "", c.expected);
    }
}

TEST(EncodingPrescan, ExtractsTheLabelFromAContentAttribute)
{
    struct Case {
        const char* content;
        const char* expected;  // nullptr for nothing
    };
    const Case cases[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;charset=\"big5\"", "big5"},
        {"text/html; CHARSET=koi8-r; x=y", "koi8-r"},
        {"charset x charset=euc-kr", "euc-kr"},
        {"text/html; charset=", nullptr},
        {"text/html; charset=\"utf-8", nullptr},
        {"text/html", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto label = extractEncodingFromMetaContent(c.content);
        if (c.expected)
            EXPECT_EQ(label, std::string_view(c.expected));
        else
            EXPECT_EQ(label, std::nullopt);
    }
}

TEST(EncodingHtmlDocument, BomThenDeclarationThenDetection)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedText;
        const char* expectedEncoding;
    };
    const Case cases[] = {
        {"UTF-8 BOM beats the declaration", "\xEF\xBB\xBF<meta charset=windows-1251>\xD0\x90",
         "<meta charset=windows-1251>А", "UTF-8"},
        {"UTF-16LE BOM", std::string("\xFF\xFE<\0p\0>\0\x10\x04", 10), "<p>А", "UTF-16LE"},
        {"UTF-16BE BOM", std::string("\xFE\xFF\0<\0p\0>\x04\x10", 10), "<p>А", "UTF-16BE"},
        {"declared windows-1251", "<meta charset=windows-1251>\xC0", "<meta charset=windows-1251>А", "windows-1251"},
        {"declared latin1 is windows-1252", "<meta charset=iso-8859-1>\x80", "<meta charset=iso-8859-1>€",
         "windows-1252"},
        {"declared UTF-8 with a bad byte", "<meta charset=utf-8>\xFF", "<meta charset=utf-8>\uFFFD", "UTF-8"},
        {"undeclared valid UTF-8", "<p>caf\xC3\xA9</p>", "<p>café</p>", "UTF-8"},
        {"undeclared ASCII", "<p>cafe</p>", "<p>cafe</p>", "windows-1252"},
        {"empty", "", "", "windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = decodeHtmlDocument(c.bytes);
        EXPECT_EQ(decoded.utf8, c.expectedText);
        EXPECT_EQ(decoded.encoding, c.expectedEncoding);
    }
}

// Chromium reads the encoding of an XML declaration at the very start of an
// HTML document, after the <meta> prescan found none.
TEST(EncodingHtmlDocument, XmlDeclarationAsChromiumReadsIt)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* expectedEncoding;
    } cases[] = {
        {"double quotes", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>\xC1", "windows-1251"},
        {"single quotes, spaces around =", "<?xml version='1.0' encoding = 'koi8-r' ?><p>\xC1", "KOI8-R"},
        {"ends at the first >", "<?xml encoding=\"windows-1251\"><p>\xC1", "windows-1251"},
        {"UTF-16 means UTF-8", "<?xml encoding=\"utf-16\"?><p>\xC3\xA9", "UTF-8"},
        {"a <meta> wins", "<?xml encoding=\"iso-8859-2\"?><meta charset=koi8-r><p>\xC1", "KOI8-R"},
        {"a BOM wins", "\xEF\xBB\xBF<?xml encoding=\"iso-8859-2\"?><p>", "UTF-8"},
        {"unquoted label", "<?xml encoding=windows-1251?><p>\xC1", "windows-1252"},
        {"space inside the quotes", "<?xml encoding=\"windows-1251 \"?><p>\xC1", "windows-1252"},
        {"not at the first byte", " <?xml encoding=\"windows-1251\"?><p>\xC1", "windows-1252"},
        {"after a doctype", "<!DOCTYPE html><?xml encoding=\"windows-1251\"?><p>\xC1", "windows-1252"},
        {"unknown label", "<?xml encoding=\"bogus\"?><p>\xC1", "windows-1252"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeHtmlDocument(c.bytes).encoding, c.expectedEncoding) << c.name;
}

TEST(EncodingHtmlDocument, UndeclaredLegacyBytesAreGuessed)
{
    // Latin text with accents: not UTF-8, so windows-1252 (uchardet's ISO-8859-1 or windows-1252).
    std::string french;
    for (int i = 0; i < 20; ++i)
        french += "<p>Le c\xF4t\xE9 \xE9t\xE9 de la for\xEAt, o\xF9 l'\xE9l\xE8ve a d\xE9j\xE0 vu la r\xE9gion.</p>\n";
    const DecodedText latin = decodeHtmlDocument(french);
    EXPECT_EQ(latin.encoding, "windows-1252");
    EXPECT_NE(latin.utf8.find("Le côté été de la forêt"), std::string::npos);

    // Japanese in Shift_JIS: "これは日本語の文章です。" repeated.
    std::string japanese;
    for (int i = 0; i < 30; ++i)
        japanese +=
            "<p>\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xC5\x82\xB7\x81\x42</p>\n";
    const DecodedText shiftJis = decodeHtmlDocument(japanese);
    EXPECT_EQ(shiftJis.encoding, "Shift_JIS");
    EXPECT_NE(shiftJis.utf8.find("<p>これは日本語の文章です。</p>"), std::string::npos);

    // Ukrainian in KOI8-U: Chromium keeps the letters KOI8-R lacks (є, і, ї).
    std::string ukrainian;
    for (int i = 0; i < 10; ++i)
        ukrainian +=
            "<p>\xE3\xC5\xCA \xC4\xCF\xCB\xD5\xCD\xC5\xCE\xD4 \xCF\xD0\xC9\xD3\xD5\xA4 "
            "\xCE\xC1\xCC\xC1\xDB\xD4\xD5\xD7\xC1\xCE\xCE\xD1 \xD3\xC9\xD3\xD4\xC5\xCD\xC9. "
            "\xF3\xD0\xCF\xDE\xC1\xD4\xCB\xD5 \xD7\xA6\xC4\xCB\xD2\xC9\xCA\xD4\xC5 "
            "\xC6\xC1\xCA\xCC \xCB\xCF\xCE\xC6\xA6\xC7\xD5\xD2\xC1\xC3\xA6\xA7.</p>\n";
    const DecodedText koi8 = decodeHtmlDocument(ukrainian);
    EXPECT_EQ(koi8.encoding, "KOI8-U");
    EXPECT_NE(koi8.utf8.find("Цей документ описує налаштування системи. Спочатку відкрийте файл конфігурації."),
              std::string::npos);
}

TEST(EncodingHtmlDocument, DetectorAnswersMapToBrowserEncodings)
{
    struct Case {
        const char* name;
        Encoding expected;
    };
    const Case cases[] = {
        {"WINDOWS-1252", Encoding::Windows1252},
        {"ISO-8859-1", Encoding::Windows1252},
        {"ASCII", Encoding::Windows1252},
        {"GB18030", Encoding::Gb18030},
        {"SHIFT_JIS", Encoding::ShiftJis},
        {"EUC-KR", Encoding::EucKr},
        {"UHC", Encoding::EucKr},
        {"MAC-CYRILLIC", Encoding::XMacCyrillic},
        {"KOI8-R", Encoding::Koi8U},
        {"TIS-620", Encoding::Windows874},
        {"ISO-8859-9", Encoding::Windows1254},
        {"ISO-2022-KR", Encoding::Windows1252},
        {"UTF-16", Encoding::Windows1252},
        {"EUC-TW", Encoding::Windows1252},
        {"", Encoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodingForDetectorName(c.name), c.expected);
    }
}

TEST(EncodingPlainTextDocument, NoMetaPrescanForText)
{
    const DecodedText declared = decodePlainTextDocument("<meta charset=\"koi8-r\">caf\xC3\xA9");
    EXPECT_EQ(declared.encoding, "UTF-8");
    EXPECT_EQ(declared.utf8, "<meta charset=\"koi8-r\">café");

    const DecodedText bom =
        decodePlainTextDocument(std::string("\xFF\xFE"
                                            "a\0",
                                            4));
    EXPECT_EQ(bom.encoding, "UTF-16LE");
    EXPECT_EQ(bom.utf8, "a");

    const DecodedText ascii = decodePlainTextDocument("plain");
    EXPECT_EQ(ascii.encoding, "windows-1252");
    EXPECT_EQ(ascii.utf8, "plain");
}

TEST(EncodingStyleSheet, BomThenCharsetRuleThenTheDocumentsEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* documentEncoding;
        std::string expected;
    };
    const Case cases[] = {
        {"@charset", "@charset \"windows-1251\"; a{content:'\xC0'}", "UTF-8",
         "@charset \"windows-1251\"; a{content:'А'}"},
        {"BOM beats @charset", "\xEF\xBB\xBF@charset \"windows-1251\"; \xC3\xA9", "windows-1252",
         "@charset \"windows-1251\"; é"},
        {"UTF-16 BOM",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         "windows-1252", "a"},
        {"@charset UTF-16 means UTF-8", "@charset \"utf-16\"; \xC3\xA9", "windows-1252", "@charset \"utf-16\"; é"},
        {"single quotes are not the pattern", "@charset 'windows-1251'; \xC0", "windows-1252",
         "@charset 'windows-1251'; À"},
        {"upper case is not the pattern", "@CHARSET \"windows-1251\"; \xC0", "windows-1252",
         "@CHARSET \"windows-1251\"; À"},
        {"two spaces are not the pattern", "@charset  \"windows-1251\"; \xC0", "windows-1252",
         "@charset  \"windows-1251\"; À"},
        {"unknown label falls back", "@charset \"bogus\"; \xC0", "windows-1252", "@charset \"bogus\"; À"},
        {"missing semicolon falls back", "@charset \"windows-1251\" \xC0", "windows-1252",
         "@charset \"windows-1251\" À"},
        {"the document's encoding", "a{content:'\x82\xA0'}", "Shift_JIS", "a{content:'あ'}"},
        {"no document encoding: UTF-8", "a{content:'\xC3\xA9'}", "", "a{content:'é'}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeStyleSheet(c.bytes, c.documentEncoding), c.expected);
    }
}

// Chromium guesses an undeclared encoding from the first 256 KiB alone
// (corpus repro undeclared-late-utf8): a character there decides, one cut by
// the window's end does not, and what lies beyond is decoded with the guess.
TEST(EncodingHtmlDocument, DetectionReadsTheFirst256KiB)
{
    constexpr std::size_t window = 256 * 1024;
    const std::string e = "\xC3\xA9";              // é, two bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    const auto at = [](std::size_t offset, const std::string& bytes) { return std::string(offset, 'x') + bytes; };
    struct Case {
        const char* name;
        std::string bytes;
        const char* expectedEncoding;
    };
    const Case cases[] = {
        {"two bytes ending the window", at(window - 2, e), "UTF-8"},
        {"two bytes cut by the window", at(window - 1, e), "windows-1252"},
        {"four bytes ending the window", at(window - 4, emoji), "UTF-8"},
        {"four bytes cut by the window", at(window - 3, emoji), "windows-1252"},
        {"first non-ASCII far beyond", at(window + 100, e), "windows-1252"},
        {"UTF-8 early, a bad byte beyond", e + at(window, "\xFF"), "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeHtmlDocument(c.bytes).encoding, c.expectedEncoding);
        EXPECT_EQ(decodePlainTextDocument(c.bytes).encoding, c.expectedEncoding);
    }
    EXPECT_TRUE(decodeHtmlDocument(e + at(window, "\xFF")).utf8.ends_with("x\uFFFD"));
}

// Whatever the bytes and whichever way the encoding is chosen, the decoded
// text is well-formed UTF-8: malformed input gives U+FFFD as the WHATWG
// decoders do, never the bytes as they were.
TEST(EncodingHtmlDocument, EveryPathGivesWellFormedUtf8)
{
    // Mostly UTF-8 Japanese with stray bytes: a detector may well answer
    // UTF-8 for it, and that answer is no proof that every byte is well-formed.
    std::string japanese;
    for (int i = 0; i < 40; ++i)
        japanese += "<p>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0</p>\n";
    japanese.insert(100, "\xFF\xC3(\xE6\x97");
    const std::string hostile[] = {
        japanese, "caf\xC3\xA9 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xF0\x9F\x98",
        "\x81\x82\xFE\xFF\x8E\x8F\xA1\x1B$B\x1B(J\x1B\x80\xFD\xA0\x84\x31\xA4",
        std::string("\xFF\xFE\x00\xD8\x41", 5),  // UTF-16LE BOM, a lone surrogate, an odd byte
    };
    const auto wellFormed = [](const std::string& text) {
        return decoders::validUtf8PrefixLength(text) == text.size();
    };
    for (const std::string& bytes : hostile) {
        EXPECT_TRUE(wellFormed(decodeHtmlDocument(bytes).utf8));
        EXPECT_TRUE(wellFormed(decodePlainTextDocument(bytes).utf8));
        EXPECT_TRUE(wellFormed(decodeStyleSheet(bytes, "")));
        for (int i = 0; i <= static_cast<int>(Encoding::XUserDefined); ++i) {
            const std::string_view name = encodingName(static_cast<Encoding>(i));
            SCOPED_TRACE(name);
            EXPECT_TRUE(wellFormed(decodeHtmlDocument("<meta charset=\"" + std::string(name) + "\">" + bytes).utf8));
            EXPECT_TRUE(wellFormed(decodeStyleSheet(bytes, name)));
        }
    }
    const DecodedText text = decodePlainTextDocument(japanese);
    EXPECT_EQ(text.encoding, "UTF-8");
    EXPECT_NE(text.utf8.find("\uFFFD\uFFFD(\uFFFD"), std::string::npos);
}

// Markup removed and white space collapsed, to compare a page's text loosely.
std::string textWithoutTags(const std::string& html)
{
    std::string text;
    bool inTag = false;
    bool pendingSpace = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag && (c == ' ' || c == '\n' || c == '\t' || c == '\r'))
            pendingSpace = true;
        else if (!inTag) {
            if (pendingSpace && !text.empty())
                text.push_back(' ');
            pendingSpace = false;
            text.push_back(c);
        }
    }
    return text;
}

// The corpus page "qq" declares gb2312; Chromium read it as GBK, its text
// (mojibake where the page embeds UTF-8 included) must come out of our decoder.
TEST(EncodingHtmlDocument, GbkCorpusPageGivesChromiumsText)
{
    const char* corpus = std::getenv("MORVANE_CORPUS");
    const std::filesystem::path page = corpus ? std::filesystem::path(corpus) / "pages" / "qq" : "";
    if (!corpus || !std::filesystem::exists(page / "source.html"))
        GTEST_SKIP() << "the corpus is not here";

    const DecodedText decoded = decodeHtmlDocument(morvane::render::test::readBytes(page / "source.html"));
    EXPECT_EQ(decoded.encoding, "GBK");
    const std::string text = textWithoutTags(decoded.utf8);

    std::istringstream expected(morvane::render::test::readBytes(page / "expected.txt"));
    int lines = 0;
    for (std::string line; std::getline(expected, line);) {
        line = textWithoutTags(line);  // collapses the line's white space the same way
        if (line.empty())
            continue;
        ++lines;
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_GT(lines, 20);
}

}  // namespace
}  // namespace morvane::render::encoding
