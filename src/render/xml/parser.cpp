#include "render/xml/parser.h"

#include "render/xml/large_start_tags.h"
#include "render/xml/tree_builder.h"
#include "render/xml/xhtml_entities.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace morvane::render::xml {

namespace {

std::string_view view(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view view(const xmlChar* text, int length)
{
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::max(length, 0))};
}

// What one parse keeps beside libxml2's context, reached from every
// callback through the context's _private (entity contents are parsed by
// nested contexts that share it).
struct ParseState {
    ParseState(dom::Document& document, std::size_t inputSize)
        : builder(document), expansionAllowance(std::max<std::size_t>(kMinimumExpansion, kAmplification * inputSize))
    {
    }

    // Entities may add to the tree at most this many times the document's
    // own size (and always a little): past that, the document is an
    // expansion bomb, and ends in an error as a browser ends it.
    static constexpr std::size_t kAmplification = 5;
    static constexpr std::size_t kMinimumExpansion = 1 << 20;
    static constexpr std::size_t kReferenceCost = 20;  // what a reference counts besides the entity's text

    TreeBuilder builder;
    std::vector<XmlError> errors;
    xmlParserCtxtPtr parser = nullptr;    // the document's own context; entities are parsed in others
    LargeStartTags* largeTags = nullptr;  // the items taken out of the parsed text, if any
    // Each open element's local name (in libxml2's dictionary) and the line
    // its start tag began on, for the message of a document cut short.
    std::vector<std::pair<const xmlChar*, int>> openElements;
    bool finishing = false;  // the end of the input has been given
    std::size_t expanded = 0;
    std::size_t expansionAllowance;
    bool xhtmlEntities = false;
    // The entity handed back for an XHTML named reference or in place of
    // an external one: predefined, so that libxml2 inserts its text as it
    // stands and parses nothing of it; but in an attribute value, where
    // libxml2 copies only the first byte of a predefined entity's text (its
    // own five are one byte each), internal, whose text it copies whole.
    xmlEntity substitute{};
    std::array<xmlChar, 16> substituteText{};
    std::array<xmlChar, 64> substituteName{};

    xmlEntityPtr substituteFor(xmlParserCtxtPtr context, std::string_view name, std::string_view text);
    // The column libxml2 gives for where `context` stands, in the
    // document's own characters.
    int columnOf(xmlParserCtxtPtr context) const;
    // The document ends where its own parser stands.
    void stop();
    // Counts a reference, in `context`, to an entity of `length` bytes;
    // false once the document has grown past its allowance and ended.
    bool mayExpand(void* context, std::size_t length);
};

int ParseState::columnOf(xmlParserCtxtPtr context) const
{
    const int column = context->input ? context->input->col : 0;
    if (!largeTags || context != parser || !context->input)
        return column;
    return largeTags->originalColumn(static_cast<std::size_t>(xmlByteConsumed(context)), column);
}

void ParseState::stop()
{
    if (largeTags && !builder.stopped())
        largeTags->stoppedAt(static_cast<std::size_t>(xmlByteConsumed(parser)));
    builder.stop();
}

bool ParseState::mayExpand(void* context, std::size_t length)
{
    expanded += length + kReferenceCost;
    if (expanded <= expansionAllowance)
        return true;
    const xmlParserInputPtr input = parser->input;
    errors.push_back({XmlError::Severity::Fatal, input ? input->line : 0, columnOf(parser),
                      "Maximum entity amplification factor exceeded\n"});
    stop();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    xmlStopParser(parser);
    return false;
}

xmlEntityPtr ParseState::substituteFor(xmlParserCtxtPtr context, std::string_view name, std::string_view text)
{
    if (name.size() >= substituteName.size() || text.size() >= substituteText.size())
        return nullptr;
    std::fill(substituteName.begin(), substituteName.end(), 0);
    std::fill(substituteText.begin(), substituteText.end(), 0);
    std::copy(name.begin(), name.end(), substituteName.begin());
    std::copy(text.begin(), text.end(), substituteText.begin());
    substitute = xmlEntity{};
    substitute.type = XML_ENTITY_DECL;
    substitute.etype =
        context->instate == XML_PARSER_ATTRIBUTE_VALUE ? XML_INTERNAL_GENERAL_ENTITY : XML_INTERNAL_PREDEFINED_ENTITY;
    substitute.name = substituteName.data();
    substitute.content = substituteText.data();
    substitute.orig = substituteText.data();
    substitute.length = static_cast<int>(text.size());
    return &substitute;
}

ParseState& stateOf(void* context)
{
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void onInternalSubset(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId)
{
    ParseState& state = stateOf(context);
    state.builder.doctype(view(name), view(publicId), view(systemId));
    state.xhtmlEntities = declaresXhtmlEntities(view(publicId));
    // libxml2 keeps the entities the internal subset declares in the DTD
    // this makes.
    xmlSAX2InternalSubset(context, name, publicId, systemId);
}

// The predefined entities, those the internal subset declares (an external
// one reads as empty: nothing outside the document is ever loaded), then
// under an XHTML doctype the HTML named references.
xmlEntityPtr onGetEntity(void* context, const xmlChar* name)
{
    ParseState& state = stateOf(context);
    // Once the document has ended, every context still expanding an entity
    // ends at its next reference (each nesting level has one).
    if (state.builder.stopped()) {
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return nullptr;
    }
    if (xmlEntityPtr predefined = xmlGetPredefinedEntity(name))
        return predefined;
    if (xmlEntityPtr declared = xmlSAX2GetEntity(context, name)) {
        // In an attribute value, libxml2 reports an external entity as the
        // error it is there, before it would read anything.
        if (declared->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
            declared->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
            return static_cast<xmlParserCtxtPtr>(context)->instate == XML_PARSER_ATTRIBUTE_VALUE
                       ? declared
                       : state.substituteFor(static_cast<xmlParserCtxtPtr>(context), view(name), {});
        return state.mayExpand(context, static_cast<std::size_t>(std::max(declared->length, 0))) ? declared : nullptr;
    }
    if (state.xhtmlEntities)
        if (const std::optional<std::string_view> text = xhtmlEntityText(view(name)))
            return state.substituteFor(static_cast<xmlParserCtxtPtr>(context), view(name), *text);
    return nullptr;
}

// An external parameter entity is never loaded.
xmlEntityPtr onGetParameterEntity(void* context, const xmlChar* name)
{
    xmlEntityPtr entity = xmlSAX2GetParameterEntity(context, name);
    return entity && entity->etype == XML_EXTERNAL_PARAMETER_ENTITY ? nullptr : entity;
}

xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*)
{
    return nullptr;
}

// The line a start tag that has just been read began on: the parser stands
// after its ">", and no "<" comes between (attribute values cannot hold one).
int startTagLine(xmlParserCtxtPtr parser)
{
    const xmlParserInputPtr input = parser->input;
    if (!input || !input->cur || !input->base)
        return 0;
    int line = input->line;
    for (const xmlChar* at = input->cur; at > input->base && *(at - 1) != '<'; --at)
        line -= *(at - 1) == '\n';
    return line;
}

// libxml2's message, in the words Chromium's newer libxml2 uses where they
// differ: for a document with no root element, and for one that ends
// inside elements.
std::string messageOf(const xmlError& error, const ParseState& state)
{
    if (error.code == XML_ERR_DOCUMENT_EMPTY)
        return state.finishing ? "Start tag expected, '<' not found\n" : "Start tag expected, '<' not found";
    if (error.code == XML_ERR_DOCUMENT_END && state.finishing) {
        if (state.openElements.empty())
            return "Start tag expected, '<' not found\n";
        const auto& [name, line] = state.openElements.back();
        return "Premature end of data in tag " + std::string(view(name)) + " line " + std::to_string(line) + "\n";
    }
    return error.message ? error.message : "";
}

// Adds what the scan took from a large start tag to what libxml2 read of
// it, each where it stands in the tag: declarations, then attributes.
void addTakenItems(const LargeStartTag& tag, std::vector<NamespaceDeclaration>& declarations,
                   std::vector<XmlAttribute>& attributes)
{
    std::vector<NamespaceDeclaration> allDeclarations;
    std::vector<XmlAttribute> allAttributes;
    allAttributes.reserve(tag.items.size());
    std::size_t nextDeclaration = 0;
    std::size_t nextAttribute = 0;
    for (const StartTagItem& item : tag.items) {
        const bool taken = item.owner == StartTagItem::Owner::Scan;
        if (item.kind == StartTagItem::Kind::Declaration) {
            // libxml2 reports no declaration it rejected.
            if (taken)
                allDeclarations.push_back({item.name.localName, item.value});
            else if (nextDeclaration < declarations.size() &&
                     declarations[nextDeclaration].prefix == item.name.localName)
                allDeclarations.push_back(declarations[nextDeclaration++]);
        } else if (taken) {
            allAttributes.push_back({item.name, item.value});
        } else if (nextAttribute < attributes.size()) {
            allAttributes.push_back(attributes[nextAttribute++]);
        }
    }
    allDeclarations.insert(allDeclarations.end(), declarations.begin() + static_cast<std::ptrdiff_t>(nextDeclaration),
                           declarations.end());
    allAttributes.insert(allAttributes.end(), attributes.begin() + static_cast<std::ptrdiff_t>(nextAttribute),
                         attributes.end());
    declarations = std::move(allDeclarations);
    attributes = std::move(allAttributes);
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int, const xmlChar** attributes)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    state.openElements.emplace_back(localName, startTagLine(parser));
    std::vector<NamespaceDeclaration> declarations(static_cast<std::size_t>(std::max(namespaceCount, 0)));
    for (std::size_t i = 0; i < declarations.size(); ++i)
        declarations[i] = {view(namespaces[2 * i]), view(namespaces[2 * i + 1])};
    // Five pointers an attribute: local name, prefix, URI, value, value's end.
    std::vector<XmlAttribute> parsed(static_cast<std::size_t>(std::max(attributeCount, 0)));
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const xmlChar* const* at = attributes + 5 * i;
        parsed[i] = {{view(at[0]), view(at[1]), view(at[2])}, view(at[3], static_cast<int>(at[4] - at[3]))};
    }
    std::string_view namespaceUri = view(uri);
    if (state.largeTags && parser == state.parser) {
        if (const LargeStartTag* tag =
                state.largeTags->tagEndingAt(static_cast<std::size_t>(xmlByteConsumed(parser)))) {
            addTakenItems(*tag, declarations, parsed);
            namespaceUri = tag->elementNamespace.value_or(namespaceUri);
        } else if (state.largeTags->mismatched()) {
            // The document is parsed again as it stands.
            state.builder.stop();
            xmlStopParser(parser);
            return;
        }
    }
    if (state.builder.startElement({view(localName), view(prefix), namespaceUri}, declarations, parsed) ==
        TreeBuilder::ElementOutcome::EndsDocument) {
        state.stop();
        xmlStopParser(parser);
    }
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    ParseState& state = stateOf(context);
    if (!state.openElements.empty())
        state.openElements.pop_back();
    state.builder.endElement();
}

void onCharacters(void* context, const xmlChar* text, int length)
{
    stateOf(context).builder.characters(view(text, length));
}

void onCdataBlock(void* context, const xmlChar* text, int length)
{
    stateOf(context).builder.cdataSection(view(text, length));
}

void onComment(void* context, const xmlChar* data)
{
    stateOf(context).builder.comment(view(data));
}

void onProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data)
{
    stateOf(context).builder.processingInstruction(view(target), view(data));
}

// Errors are placed where the parser's input stands when it reports them,
// which is what the error display shows.
void onError(void* context, xmlErrorPtr error)
{
    if (!error || error->domain == XML_FROM_IO)
        return;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    ParseState& state = stateOf(context);
    // Only the first errors are ever shown: a file of a million errors
    // keeps a few.
    constexpr std::size_t kKeptErrors = 100;
    if (state.builder.stopped() || (state.errors.size() >= kKeptErrors && error->level != XML_ERR_FATAL))
        return;
    // The element's prefix is bound by a declaration taken out of libxml2's
    // text: the reader resolves it.
    if (error->code == XML_NS_ERR_UNDEFINED_NAMESPACE && !error->str3 && state.largeTags && parser == state.parser)
        if (const LargeStartTag* tag = state.largeTags->tagBeingRead(static_cast<std::size_t>(xmlByteConsumed(parser))))
            if (tag->elementNamespace)
                return;
    XmlError reported;
    reported.severity = error->level == XML_ERR_WARNING ? XmlError::Severity::Warning
                        : error->level == XML_ERR_FATAL ? XmlError::Severity::Fatal
                                                        : XmlError::Severity::Error;
    reported.line = parser->input ? parser->input->line : error->line;
    reported.column = parser->input ? state.columnOf(parser) : error->int2;
    reported.message = messageOf(*error, state);
    state.errors.push_back(std::move(reported));
    if (state.errors.back().severity == XmlError::Severity::Fatal) {
        state.stop();
        xmlStopParser(parser);
    }
}

xmlSAXHandler saxHandler()
{
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startDocument = xmlSAX2StartDocument;  // makes the DTD that holds the declared entities
    sax.internalSubset = onInternalSubset;
    sax.entityDecl = xmlSAX2EntityDecl;
    sax.getEntity = onGetEntity;
    sax.getParameterEntity = onGetParameterEntity;
    sax.resolveEntity = onResolveEntity;
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onCdataBlock;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    sax.serror = onError;
    return sax;
}

struct ContextDeleter {
    void operator()(xmlParserCtxtPtr context) const
    {
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

// libxml2 sets up its tables once, before any thread parses.
void initializeLibxml()
{
    [[maybe_unused]] static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
}

}  // namespace

bool XmlDocument::wellFormed() const
{
    return std::none_of(errors.begin(), errors.end(),
                        [](const XmlError& error) { return error.severity != XmlError::Severity::Warning; });
}

namespace {

// Parses `text`, the decoded part of `utf8`, without the items
// `largeTags` takes from it, if any.
XmlDocument parseText(std::string_view utf8, std::string_view text, LargeStartTags* largeTags)
{
    XmlDocument result;
    result.document.setLanguage(dom::DocumentLanguage::Xml);
    ParseState state(result.document, utf8.size());
    xmlSAXHandler sax = saxHandler();
    const std::unique_ptr<xmlParserCtxt, ContextDeleter> parser(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!parser)
        throw std::bad_alloc();
    parser->_private = &state;
    state.parser = parser.get();
    state.largeTags = largeTags;
    // No DTD is loaded and nothing from the network; the text is UTF-8
    // whatever the declaration says; entities are replaced by their
    // contents (libxml2's limits on entity expansion stay on).
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    parser->replaceEntities = 1;
    xmlSwitchEncoding(parser.get(), XML_CHAR_ENCODING_UTF8);

    // OPTIMIZATION: fed in pieces, so libxml2's buffer stays small. The
    // end comes apart from the text, as a browser's network stack gives it.
    constexpr std::size_t kPiece = 1 << 20;
    std::string scratch;
    for (std::size_t at = 0; at < text.size() && !state.builder.stopped(); at += kPiece) {
        const std::size_t length = std::min(kPiece, text.size() - at);
        const std::string_view piece = largeTags ? largeTags->piece(at, length, scratch) : text.substr(at, length);
        xmlParseChunk(parser.get(), piece.data(), static_cast<int>(piece.size()), 0);
    }
    if (!state.builder.stopped() && text.size() < utf8.size()) {
        // Chromium: the decoder's error ends the document where the parser
        // stands, in its own words.
        const xmlParserInputPtr input = parser->input;
        state.errors.push_back({XmlError::Severity::Fatal, input ? input->line : 1,
                                input ? state.columnOf(parser.get()) : 1, "Encoding error"});
        state.stop();
    }
    state.finishing = true;
    if (!state.builder.stopped())
        xmlParseChunk(parser.get(), nullptr, 0, 1);
    if (largeTags && !state.builder.stopped())
        largeTags->stoppedAt(text.size() + 1);
    result.errors = std::move(state.errors);
    result.hasKnownNamespaceElement = state.builder.sawKnownNamespace();
    result.document.finishParsing();
    return result;
}

}  // namespace

XmlDocument parseXmlDocument(std::string_view utf8, std::size_t decodedUntil, ManyAttributes manyAttributes)
{
    initializeLibxml();
    // A browser parses nothing when no text came: the document is empty,
    // without an error.
    if (utf8.empty())
        return {};
    const std::string_view text = utf8.substr(0, decodedUntil);
    std::optional<LargeStartTags> largeTags;
    if (manyAttributes == ManyAttributes::ReadByScan)
        largeTags = LargeStartTags::find(text);
    if (largeTags) {
        XmlDocument result = parseText(utf8, text, &*largeTags);
        if (!largeTags->mismatched())
            return result;
    }
    return parseText(utf8, text, nullptr);
}

}  // namespace morvane::render::xml
