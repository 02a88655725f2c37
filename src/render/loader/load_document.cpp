#include "render/loader/load_document.h"

#include "render/css/style_resolver.h"
#include "render/html/parser.h"
#include "render/loader/document_file.h"
#include "render/loader/sheet_sources.h"
#include "render/mhtml/archive.h"
#include "render/text/inner_text.h"
#include "render/text/xml_tree_view.h"
#include "render/xml/error_display.h"
#include "render/xml/parser.h"

#include <algorithm>
#include <exception>
#include <new>

namespace morvane::render::loader {

namespace {

using Outcome = DocumentLoad::Outcome;

// A text document's body holds the text in one preformatted block; the
// parser's input stream preprocessing turns CR LF and lone CR into LF, and
// NUL into U+FFFD. The runs between them go to the sink as they are.
void writePreformattedText(std::string_view utf8, TextSink& sink)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t special = static_cast<std::size_t>(
            std::find_if(utf8.begin() + at, utf8.end(), [](char c) { return c == '\r' || c == '\0'; }) - utf8.begin());
        if (special > at)
            sink.write(utf8.substr(at, special - at));
        if (special == utf8.size())
            break;
        if (utf8[special] == '\r') {
            sink.write("\n");
            at = special + 1 < utf8.size() && utf8[special + 1] == '\n' ? special + 2 : special + 1;
        } else {
            sink.write("\xEF\xBF\xBD");
            at = special + 1;
        }
    }
}

// The body's innerText of a parsed document.
Outcome writeBodyText(const dom::Document& document, const std::string& encoding, const DocumentInput& input,
                      TextSink& sink)
{
    const dom::Element* body = document.body();
    if (!body)
        return Outcome::NoBody;
    const css::StyleResolver styles(document, input.sheets, input.url, encoding, input.sheetCache);
    text::innerText(body, document.shadowTrees(), styles, sink);
    return Outcome::Text;
}

// Where the XML parser stops reading a document decoded as UTF-8: where its
// text stops being its bytes (a BOM aside), at the first byte that was not
// UTF-8. npos when there is none, or for another encoding.
std::size_t xmlDecodedUntil(const encoding::DecodedText& decoded, std::string_view bytes)
{
    if (decoded.encoding != "UTF-8")
        return std::string_view::npos;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string_view text = decoded.utf8;
    if (text == bytes)
        return std::string_view::npos;
    return static_cast<std::size_t>(std::mismatch(text.begin(), text.end(), bytes.begin(), bytes.end()).first -
                                    text.begin());
}

Outcome writeXmlDocumentText(encoding::DecodedText decoded, std::size_t decodedUntil, XmlViews views,
                             const DocumentInput& input, TextSink& sink)
{
    xml::XmlDocument parsed = xml::parseXmlDocument(decoded.utf8, decodedUntil);
    std::string().swap(decoded.utf8);  // the tree holds copies of what it needs
    if (views == XmlViews::ErrorDisplayAndTreeView) {
        if (!parsed.wellFormed()) {
            xml::insertErrorDisplay(parsed.document, parsed.errors);
        } else if (const auto heading = text::treeViewHeading(parsed.document)) {
            text::writeTreeView(parsed.document, *heading, sink);
            return Outcome::Text;
        }
    }
    // Only an XHTML root gives an XML document a body (document.body is
    // null for RSS, SVG and other XML).
    if (!parsed.document.body())
        return Outcome::XmlWithoutBody;
    return writeBodyText(parsed.document, decoded.encoding, input, sink);
}

DocumentLoad loadShownDocument(const DocumentInput& input, DocumentBytes bytes, TextSink& sink);

// A single-file page shows its first part that may be its page, loaded as
// a document of its own, with the style sheets the other parts hold. An
// archive a browser cannot read shows an empty page.
DocumentLoad loadSingleFilePage(DocumentBytes bytes, TextSink& sink)
{
    const std::optional<mhtml::Archive> archive = mhtml::Archive::parse(bytes.take());
    if (!archive)
        return {};
    for (const mhtml::Part& part : archive->parts()) {
        const DocumentReader reader = readerForMimeType(part.type);
        if (documentKind(reader).asMhtmlMainPart != Admission::Shown)
            continue;
        std::optional<std::string> body = archive->body(part);
        if (!body)
            return {};
        const ArchiveSheets sheets(*archive);
        return loadShownDocument({Origin::MhtmlPart, reader, {}, {}, part.location, sheets},
                                 DocumentBytes(std::move(*body)), sink);
    }
    return {};
}

// Whether decoding may take the bytes themselves as the text, when they are.
enum class BytesAfterDecoding : std::uint8_t { Kept, MayBeTaken };

// The document once its row has admitted it from where it came.
DocumentLoad loadShownDocument(const DocumentInput& input, DocumentBytes bytes, TextSink& sink)
{
    const DocumentKind& kind = documentKind(input.reader);
    if (bytes.view().size() > MaxPageBytes)
        return {Outcome::TooLarge, {}, {}};
    DocumentLoad load;
    const auto decode = [&](BytesAfterDecoding afterwards) {
        const encoding::DocumentEncoding chosen =
            input.decoding == Decoding::Utf8Text ? encoding::DocumentEncoding{encoding::Encoding::Utf8}
            : input.origin == Origin::Network    ? kind.receivedEncoding(bytes.view(), input.charset)
                                                 : kind.localEncoding(bytes.view());
        encoding::DecodedText decoded = afterwards == BytesAfterDecoding::MayBeTaken && bytes.owned()
                                            ? encoding::decodeAs(bytes.take(), chosen)
                                            : encoding::decodeAs(bytes.view(), chosen);
        load.charset = decoded.encoding;
        return decoded;
    };
    try {
        switch (kind.presentation) {
        case Presentation::SingleFilePage: return loadSingleFilePage(std::move(bytes), sink);
        case Presentation::Empty: break;
        case Presentation::NotShown: load.outcome = Outcome::NotShown; break;
        case Presentation::Preformatted:
            writePreformattedText(decode(BytesAfterDecoding::MayBeTaken).utf8, sink);
            break;
        case Presentation::AsItStands: sink.write(decode(BytesAfterDecoding::MayBeTaken).utf8); break;
        case Presentation::XmlParser: {
            encoding::DecodedText decoded = decode(BytesAfterDecoding::Kept);
            const std::size_t decodedUntil = xmlDecodedUntil(decoded, bytes.view());
            bytes.release();  // the raw bytes are not needed past decoding
            sink.expect(decoded.utf8.size());
            load.outcome = writeXmlDocumentText(std::move(decoded), decodedUntil, kind.xmlViews, input, sink);
            break;
        }
        case Presentation::HtmlParser: {
            encoding::DecodedText decoded = decode(BytesAfterDecoding::MayBeTaken);
            bytes.release();
            const std::size_t pageSize = decoded.utf8.size();
            const dom::Document document = html::parseDocumentReleasingText(std::move(decoded.utf8));
            sink.expect(pageSize);  // where the page was
            load.outcome = writeBodyText(document, decoded.encoding, input, sink);
            break;
        }
        }
    } catch (const std::bad_alloc&) {
        load.outcome = Outcome::OutOfMemory;
    } catch (const std::exception& e) {
        load.outcome = Outcome::Failed;
        load.error = e.what();
    }
    return load;
}

}  // namespace

std::string DocumentBytes::take()
{
    if (!owned_)
        return std::string(borrowed_);
    std::string bytes = std::move(*owned_);
    owned_.reset();
    return bytes;
}

void DocumentBytes::release()
{
    if (owned_)
        std::string().swap(*owned_);
    borrowed_ = {};
}

DocumentLoad loadDocument(const DocumentInput& input, DocumentBytes bytes, TextSink& sink)
{
    try {
        const std::optional<DocumentReader> reader =
            admittedReader(input.reader, input.origin, input.mimeType, bytes.view());
        if (!reader)
            return {Outcome::NotShown, {}, {}};
        DocumentInput admitted = input;
        admitted.reader = *reader;
        return loadShownDocument(admitted, std::move(bytes), sink);
    } catch (const std::bad_alloc&) {
        return {Outcome::OutOfMemory, {}, {}};
    } catch (const std::exception& e) {
        return {Outcome::Failed, {}, e.what()};
    }
}

}  // namespace morvane::render::loader
