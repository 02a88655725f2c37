// Which reader a file gets, by its name or its MIME type, and the text that
// follows; each text as Chromium gives it for the same file opened from disk.

#include "render/loader/document_kinds.h"
#include "render/loader/mime_sniffing.h"
#include "render/page_text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using morvane::render::loader::DocumentReader;
using morvane::render::loader::readerForFileName;
using morvane::render::loader::readerForMimeType;

constexpr const char* kMarkup = "<p>Hello <b>x</b></p>\n";

struct KindCase {
    const char* name;
    const char* text;  // the body's text for kMarkup saved under `name`
};

// Chromium's own list decides .shtml and .xhtm, the desktop's MIME database
// .ts (text before video), .opml (a text type, though it ends in "+xml") and
// the rest; what neither knows is text, never sniffed.
const KindCase kFileCases[] = {
    {"page.HTM", "Hello x"},
    {"page.shtml", "Hello x"},
    {"page.ehtml", "Hello x"},
    {"page.phtml", kMarkup},
    {"page.jsp", kMarkup},
    {"page.aspx", kMarkup},
    {"page.cgi", kMarkup},
    {"page.utf8", kMarkup},
    {"page.md", kMarkup},
    {"page.json", kMarkup},
    {"page.jsonld", kMarkup},
    {"page.ts", kMarkup},
    {"page.vhd", kMarkup},
    {"page.opml", kMarkup},
    {"page.wsdl", kMarkup},
    {"README", kMarkup},
    {"photo.png", ""},
    {"photo.jxl", ""},
    {"film.mkv", ""},
    {"list.m3u", ""},
    {"paper.pdf", ""},
    // Kinds the browser downloads: sniffed, and this markup looks like HTML.
    {"page.php", "Hello x"},
    {"page.asp", "Hello x"},
    {"page.pl", "Hello x"},
    {"page.csv", "Hello x"},
    {"page.dot", "Hello x"},
    {"page.xsl", "Hello x"},
    {"page.rdf", "Hello x"},
};

// Every kind whose text is shown can be decoded from anywhere, and a local
// file is always shown, as text if nothing else. (Checked here rather than at
// compile time: sanitized builds cannot compare function addresses there.)
TEST(DocumentKinds, EveryRowIsComplete)
{
    using namespace morvane::render::loader;
    for (int i = 0; i <= static_cast<int>(DocumentReader::Sniffed); ++i) {
        const DocumentKind& kind = documentKind(static_cast<DocumentReader>(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(kind.reader, static_cast<DocumentReader>(i));
        const bool decoded = kind.presentation == Presentation::HtmlParser ||
                             kind.presentation == Presentation::XmlParser ||
                             kind.presentation == Presentation::Preformatted ||
                             kind.presentation == Presentation::AsItStands;
        if (decoded) {
            EXPECT_NE(kind.localEncoding, nullptr);
            EXPECT_NE(kind.receivedEncoding, nullptr);
        }
        EXPECT_NE(kind.asFile, Admission::Refused);
    }
}

TEST(DocumentKinds, FileNamePicksTheReader)
{
    TempFolder folder;
    for (const KindCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        const auto page = morvane::render::renderBodyText(folder.write(c.name, kMarkup));
        ASSERT_TRUE(page.loaded) << page.error;
        EXPECT_EQ(page.text, c.text);
    }
}

TEST(DocumentKinds, NamesWithoutAKnownTypeAreTextUnlessBinary)
{
    EXPECT_EQ(readerForFileName("/a.b/README"), std::nullopt);
    EXPECT_EQ(readerForFileName("notes.zzq"), std::nullopt);
    EXPECT_EQ(readerForFileName("/a/page.XHTML"), DocumentReader::Xml);
    EXPECT_EQ(readerForFileName("page.mhtml"), DocumentReader::Mhtml);
    EXPECT_EQ(readerForFileName("mail.eml"), DocumentReader::Mhtml);
    TempFolder folder;
    // A text type is shown whatever it holds; an untyped name with binary
    // data is what the browser downloads, and binary data is no document.
    const auto text = morvane::render::renderBodyText(folder.write("data.txt", std::string("ab\0\x01", 4)));
    EXPECT_EQ(text.text, "ab\xEF\xBF\xBD\x01");
    const auto binary = morvane::render::renderBodyText(folder.write("data.zzq", std::string("ab\0\x01", 4)));
    EXPECT_FALSE(binary.loaded);
    EXPECT_NE(binary.error.find("binary"), std::string::npos) << binary.error;
}

TEST(DocumentKinds, ContentTypePicksTheReader)
{
    const struct {
        const char* contentType;
        DocumentReader reader;
    } cases[] = {
        {"text/html; charset=utf-8", DocumentReader::Html},
        {" TEXT/HTML ", DocumentReader::Html},
        {"application/xhtml+xml", DocumentReader::Xml},
        {"text/xml", DocumentReader::Xml},
        {"application/xml", DocumentReader::Xml},
        {"image/svg+xml", DocumentReader::Xml},
        {"application/rss+xml", DocumentReader::Xml},
        {"application/rdf+xml", DocumentReader::Download},
        {"text/x-opml+xml", DocumentReader::PlainText},
        {"text/plain;charset=windows-1251", DocumentReader::PlainText},
        {"text/css", DocumentReader::SourceText},
        {"application/javascript", DocumentReader::SourceText},
        {"application/ld+json", DocumentReader::Json},
        {"text/json", DocumentReader::Json},
        {"text/x-json", DocumentReader::PlainText},
        {"application/x-json", DocumentReader::Download},
        {"text/event-stream", DocumentReader::PlainText},
        {"text/csv", DocumentReader::Download},
        {"multipart/related; boundary=x", DocumentReader::Mhtml},
        {"message/rfc822", DocumentReader::Mhtml},
        {"image/png", DocumentReader::NoText},
        {"video/mp4", DocumentReader::NoText},
        {"image/tiff", DocumentReader::Download},
        {"application/octet-stream", DocumentReader::Download},
        {"application/x-php", DocumentReader::Download},
        {"", DocumentReader::Sniffed},
        {"unknown/unknown", DocumentReader::Sniffed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readerForMimeType(c.contentType), c.reader) << c.contentType;
}

TEST(DocumentKinds, SniffingAResourceOfUnknownType)
{
    using morvane::render::loader::sniffDocumentType;
    EXPECT_EQ(sniffDocumentType("  <!-- x --><p>"), DocumentReader::Html);
    EXPECT_EQ(sniffDocumentType("<html>"), DocumentReader::Html);
    EXPECT_EQ(sniffDocumentType("<htmlx"), DocumentReader::PlainText);
    EXPECT_EQ(sniffDocumentType("GIF89a...."), DocumentReader::NoText);
    EXPECT_EQ(sniffDocumentType(std::string("\x1F\x8B\x08", 3)), std::nullopt);
    EXPECT_EQ(sniffDocumentType("\xFF\xFE<\0h\0"), DocumentReader::PlainText);
}

}  // namespace
