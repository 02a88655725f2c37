#include "render/loader/document_kinds.h"

#include "render/ascii.h"
#include "render/loader/mime_sniffing.h"

#include <algorithm>
#include <array>
#include <string>

namespace morvane::render::loader {

namespace {

struct ExtensionType {
    std::string_view extension;
    std::string_view mimeType;
};

#include "render/loader/extension_types.inc"

// Images a browser shows as an image document.
constexpr std::array<std::string_view, 15> kImageTypes = {
    "image/apng",   "image/avif",  "image/bmp",  "image/gif",  "image/jpeg",       "image/jpg",
    "image/jxl",    "image/pjpeg", "image/png",  "image/webp", "image/x-ms-bmp",   "image/x-icon",
    "image/x-png",  "image/x-xbitmap", "image/vnd.microsoft.icon"};

// Audio, video and playlists a browser plays in a media document.
constexpr std::array<std::string_view, 25> kMediaTypes = {
    "application/ogg",  "application/vnd.apple.mpegurl", "application/x-mpegurl", "audio/aac",
    "audio/flac",       "audio/mp3",                     "audio/mp4",             "audio/mpeg",
    "audio/mpegurl",    "audio/ogg",                     "audio/vnd.wave",        "audio/wav",
    "audio/webm",       "audio/x-flac",                  "audio/x-m4a",           "audio/x-matroska",
    "audio/x-mp3",      "audio/x-mpegurl",               "audio/x-wav",           "video/mp4",
    "video/ogg",        "video/webm",                    "video/x-m4v",           "video/x-matroska",
    "application/pdf"};  // the PDF viewer's page has no text either

// Text types a browser downloads rather than shows.
constexpr std::array<std::string_view, 23> kDownloadedTextTypes = {
    "text/calendar",    "text/comma-separated-values", "text/csv",        "text/directory", "text/ldif",
    "text/ofx",         "text/qif",                    "text/rtf",        "text/tab-separated-values",
    "text/tsv",         "text/vcalendar",              "text/vcard",      "text/vnd.sun.j2me.app-descriptor",
    "text/x-calendar",  "text/x-csv",                  "text/x-ms-contact", "text/x-ms-iqy",
    "text/x-ms-odc",    "text/x-ms-rqy",               "text/x-qif",      "text/x-vcalendar",
    "text/x-vcard",     "text/x-vcf"};

// Types the XML parser reads. Other "+xml" types (RDF, KML, XSLT, ...) are
// downloaded, and a "text/...+xml" type is shown as text.
constexpr std::array<std::string_view, 7> kXmlTypes = {
    "application/atom+xml", "application/rss+xml", "application/xhtml+xml", "application/xml",
    "image/svg+xml",        "text/xml",            "text/xsl"};

// Script types a browser shows as text though they are not "text/...".
constexpr std::array<std::string_view, 4> kScriptTypes = {"application/ecmascript", "application/javascript",
                                                          "application/x-ecmascript", "application/x-javascript"};

// Style sheets and scripts, shown as text on their own.
constexpr std::array<std::string_view, 3> kSourceTextTypes = {"text/css", "text/javascript", "text/ecmascript"};

// https://mimesniff.spec.whatwg.org/#json-mime-type
bool isJsonMimeType(std::string_view type)
{
    const std::string_view subtype = type.substr(type.find('/') + 1);
    return type == "application/json" || type == "text/json" || subtype.ends_with("+json");
}

template <std::size_t N>
bool isOneOf(std::string_view type, const std::array<std::string_view, N>& types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A Content-Type value's essence: the type and subtype, trimmed, lower case.
std::string mimeTypeEssence(std::string_view contentType)
{
    const std::size_t semicolon = contentType.find(';');
    return asciiLowercase(trimAsciiWhitespace(contentType.substr(0, semicolon)));
}

std::string_view lastExtension(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

encoding::DocumentEncoding localJsonEncoding(std::string_view bytes)
{
    return encoding::jsonDocumentEncoding(bytes, {});
}

using enum Admission;
using enum Presentation;
using enum XmlViews;

// One row per reader, in the order of DocumentReader.
constexpr DocumentKind kDocumentKinds[] = {
    // reader                      read from disk as                      read from the network as
    //      presentation    XML views                as a file  from the network  as a single-file page's page
    {DocumentReader::Html,        encoding::htmlDocumentEncoding,        encoding::htmlResponseEncoding,
         HtmlParser,     None,                    Shown,     Shown,    Shown},
    {DocumentReader::Xml,         encoding::xmlDocumentEncoding,         encoding::xmlResponseEncoding,
         XmlParser,      ErrorDisplayAndTreeView, Shown,     Shown,    Shown},
    // A single-file page is only read from disk, never from the network.
    {DocumentReader::Mhtml,       nullptr,                               nullptr,
         SingleFilePage, None,                    Shown,     Refused,  Refused},
    {DocumentReader::PlainText,   encoding::plainTextDocumentEncoding,   encoding::plainTextResponseEncoding,
         Preformatted,   None,                    Shown,     Shown,    Shown},
    {DocumentReader::SourceText,  encoding::plainTextDocumentEncoding,   encoding::plainTextResponseEncoding,
         Preformatted,   None,                    Shown,     Shown,    Refused},
    {DocumentReader::Json,        localJsonEncoding,                     encoding::jsonDocumentEncoding,
         AsItStands,     None,                    Shown,     Shown,    Shown},
    // An image or a video has a page of its own when opened from disk; a
    // crawl's record of one is no page.
    {DocumentReader::NoText,      nullptr,                               nullptr,
         Empty,          None,                    Shown,     Refused,  Refused},
    // What a browser would download is read from disk as a resource of
    // unknown type: a user who lists a mirrored site's .php pages wants
    // their text.
    {DocumentReader::Download,    nullptr,                               nullptr,
         NotShown,       None,                    Sniffed,   Refused,  Refused},
    {DocumentReader::Sniffed,     nullptr,                               nullptr,
         NotShown,       None,                    Sniffed,   Sniffed,  Refused},
};

constexpr bool rowsFollowTheReaders()
{
    for (std::size_t i = 0; i < std::size(kDocumentKinds); ++i)
        if (static_cast<std::size_t>(kDocumentKinds[i].reader) != i)
            return false;
    return std::size(kDocumentKinds) == static_cast<std::size_t>(DocumentReader::Sniffed) + 1;
}
static_assert(rowsFollowTheReaders());

// Chromium sniffs a text/plain response (what servers send for anything
// unknown) for binary data, which it downloads.
bool isBinaryClaimingText(std::string_view mimeType, std::string_view bytes)
{
    return mimeType == "text/plain" && looksBinary(bytes);
}

}  // namespace

std::string_view mimeTypeForExtension(std::string_view extension)
{
    const std::string key = asciiLowercase(extension);
    const auto* found = std::lower_bound(std::begin(kExtensionTypes), std::end(kExtensionTypes), key,
                                         [](const ExtensionType& row, const std::string& k) { return row.extension < k; });
    if (found == std::end(kExtensionTypes) || found->extension != key)
        return {};
    return found->mimeType;
}

// The order is the browser's: a "text/..." type is text before it is XML.
DocumentReader readerForMimeType(std::string_view contentType)
{
    const std::string type = mimeTypeEssence(contentType);
    if (type.empty() || type == "unknown/unknown" || type == "application/unknown")
        return DocumentReader::Sniffed;
    if (type == "text/html")
        return DocumentReader::Html;
    if (type == "multipart/related" || type == "message/rfc822")
        return DocumentReader::Mhtml;
    if (isOneOf(type, kImageTypes) || isOneOf(type, kMediaTypes))
        return DocumentReader::NoText;
    if (isJsonMimeType(type))
        return DocumentReader::Json;
    if (isOneOf(type, kSourceTextTypes) || isOneOf(type, kScriptTypes))
        return DocumentReader::SourceText;
    if (type.starts_with("text/") && type != "text/xml" && type != "text/xsl")
        return isOneOf(type, kDownloadedTextTypes) ? DocumentReader::Download : DocumentReader::PlainText;
    if (isOneOf(type, kXmlTypes))
        return DocumentReader::Xml;
    return DocumentReader::Download;
}

std::optional<DocumentReader> readerForFileName(std::string_view path)
{
    const std::string_view extension = lastExtension(path);
    if (extension.empty())
        return std::nullopt;
    const std::string_view type = mimeTypeForExtension(extension);
    if (type.empty())
        return std::nullopt;
    return readerForMimeType(type);
}


Admission DocumentKind::from(Origin origin) const
{
    switch (origin) {
    case Origin::File: return asFile;
    case Origin::Network: return fromNetwork;
    case Origin::MhtmlPart: return asMhtmlMainPart;
    }
    return Refused;
}

const DocumentKind& documentKind(DocumentReader reader)
{
    return kDocumentKinds[static_cast<std::size_t>(reader)];
}

DocumentReader readerForFile(std::string_view path, std::string_view bytes)
{
    if (const std::optional<DocumentReader> reader = readerForFileName(path))
        return *reader;
    return looksBinary(bytes) ? DocumentReader::Download : DocumentReader::PlainText;
}

std::optional<DocumentReader> admittedReader(DocumentReader reader, Origin origin, std::string_view mimeType,
                                             std::string_view bytes)
{
    switch (documentKind(reader).from(origin)) {
    case Shown:
        if (origin == Origin::Network && isBinaryClaimingText(mimeType, bytes))
            return std::nullopt;
        return reader;
    case Sniffed: {
        const std::optional<DocumentReader> sniffed = sniffDocumentType(bytes);
        if (!sniffed || documentKind(*sniffed).from(origin) != Shown)
            return std::nullopt;
        return sniffed;
    }
    case Refused: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace morvane::render::loader
