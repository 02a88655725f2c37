// Tree construction's dispatch and the building blocks its insertion modes
// share (HTML standard 13.2.6.1 to 13.2.6.3); the modes themselves are in
// tree_builder_*.cpp.

#include "render/html/tree_builder.h"

#include "render/ascii.h"
#include "render/dom/tree_depth.h"
#include "render/html/foreign_attributes.h"

#include <algorithm>
#include <cassert>

namespace morvane::render::html {

TreeBuilder::TreeBuilder(dom::Document& document, DeclarativeShadowRoots shadowRoots)
    : document_(document), shadowRoots_(shadowRoots)
{
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-html-fragments
TreeBuilder::TreeBuilder(dom::Document& document, const FragmentContext& context) : document_(document)
{
    // Steps 6 to 8: a root <html> element holds the fragment; the context
    // element stands apart from the tree.
    context_ = document_.createElement(context.ns, document_.intern(context.localName));
    dom::Element* root = document_.createElement(Namespace::Html, Tag::Html);
    document_.node()->appendChild(root);
    push(root);
    // Step 11: a <template> context starts in template contents.
    if (context_->is(Tag::Template))
        templateModes_.push_back(Mode::InTemplate);
    resetInsertionMode();
    // Step 13: the form element pointer would be the context's nearest
    // <form> ancestor; the context here has none.
}

std::optional<TokenizerState> TreeBuilder::contextTokenizerState() const
{
    if (!context_ || !context_->isHtml())
        return std::nullopt;
    switch (textKindOf(context_->tag())) {
    case TextKind::Rcdata: return TokenizerState::Rcdata;
    case TextKind::Rawtext: return TokenizerState::Rawtext;
    case TextKind::ScriptData: return TokenizerState::ScriptData;
    case TextKind::Plaintext: return TokenizerState::Plaintext;
    case TextKind::Data: return std::nullopt;
    }
    return std::nullopt;
}

void TreeBuilder::process(const Token& token)
{
    const bool tag = token.kind == TokenKind::StartTag || token.kind == TokenKind::EndTag;
    TreeToken treeToken(token, tag ? document_.intern(token.name) : Tag{});
    // <pre>, <listing> and <textarea> drop a line feed right after their
    // start tag.
    if (std::exchange(ignoreLineFeed_, false) && token.kind == TokenKind::Characters &&
        treeToken.data.starts_with('\n')) {
        treeToken.data.remove_prefix(1);
        if (treeToken.data.empty())
            return;
    }
    dispatch(treeToken);
}

// https://html.spec.whatwg.org/multipage/parsing.html#tree-construction-dispatcher
void TreeBuilder::dispatch(const TreeToken& token)
{
    if (usesHtmlRules(token))
        processUsing(mode_, token);
    else
        foreignContent(token);
}

bool TreeBuilder::usesHtmlRules(const TreeToken& token) const
{
    const dom::Element* node = adjustedCurrentNode();
    return !node || node->isHtml() || token.kind == TokenKind::EndOfFile || foreignNodeTakesHtml(node, token);
}

// Whether the token goes by the HTML rules with a foreign element as the
// adjusted current node: at an integration point.
bool TreeBuilder::foreignNodeTakesHtml(const dom::Element* node, const TreeToken& token) const
{
    const bool startTag = token.kind == TokenKind::StartTag;
    const bool characters = token.kind == TokenKind::Characters;
    if (isMathTextIntegrationPoint(node)) {
        if (characters || (startTag && token.tag != Tag::Mglyph && token.tag != Tag::Malignmark))
            return true;
    }
    if (node->is(Namespace::MathMl, Tag::AnnotationXml) && token.isStart(Tag::Svg))
        return true;
    return isHtmlIntegrationPoint(node) && (startTag || characters);
}

void TreeBuilder::processUsing(Mode mode, const TreeToken& token)
{
    switch (mode) {
    case Mode::Initial: initialMode(token); return;
    case Mode::BeforeHtml: beforeHtmlMode(token); return;
    case Mode::BeforeHead: beforeHeadMode(token); return;
    case Mode::InHead: inHeadMode(token); return;
    case Mode::InHeadNoscript: inHeadNoscriptMode(token); return;
    case Mode::AfterHead: afterHeadMode(token); return;
    case Mode::InBody: inBodyMode(token); return;
    case Mode::Text: textMode(token); return;
    case Mode::InTable: inTableMode(token); return;
    case Mode::InTableText: inTableTextMode(token); return;
    case Mode::InCaption: inCaptionMode(token); return;
    case Mode::InColumnGroup: inColumnGroupMode(token); return;
    case Mode::InTableBody: inTableBodyMode(token); return;
    case Mode::InRow: inRowMode(token); return;
    case Mode::InCell: inCellMode(token); return;
    case Mode::InTemplate: inTemplateMode(token); return;
    case Mode::AfterBody: afterBodyMode(token); return;
    case Mode::InFrameset: inFramesetMode(token); return;
    case Mode::AfterFrameset: afterFramesetMode(token); return;
    case Mode::AfterAfterBody: afterAfterBodyMode(token); return;
    case Mode::AfterAfterFrameset: afterAfterFramesetMode(token); return;
    }
}

bool TreeBuilder::isCurrent(Tag tag) const
{
    const dom::Element* current = open_.current();
    return current && current->is(tag);
}

bool TreeBuilder::isFragmentSelectContext() const
{
    return context_ && context_->is(Tag::Select);
}

// https://html.spec.whatwg.org/multipage/parsing.html#html-integration-point
bool TreeBuilder::isHtmlIntegrationPoint(const dom::Element* element) const
{
    if (element->is(Namespace::MathMl, Tag::AnnotationXml)) {
        const std::string_view encoding = element->attributeValue(names::AttributeId::Encoding);
        return equalsIgnoringAsciiCase(encoding, "text/html") ||
               equalsIgnoringAsciiCase(encoding, "application/xhtml+xml");
    }
    return element->hasKind(HtmlIntegrationPoint);
}

bool TreeBuilder::isMathTextIntegrationPoint(const dom::Element* element) const
{
    return element->hasKind(MathTextIntegrationPoint);
}

// https://html.spec.whatwg.org/multipage/parsing.html#appropriate-place-for-inserting-a-node
TreeBuilder::Place TreeBuilder::appropriatePlace(dom::Element* overrideTarget)
{
    dom::Element* target = overrideTarget ? overrideTarget : open_.current();
    Place place{target};
    // Step 2: foster parenting.
    if (fosterParenting_ && causesFosterParenting(target)) {
        const OpenElements::Entry* lastTemplate = open_.topmost(Tag::Template);
        const OpenElements::Entry* lastTable = open_.topmost(Tag::Table);
        if (lastTemplate && OpenElements::atOrAbove(lastTemplate, lastTable)) {
            place = {lastTemplate->element};
        } else if (!lastTable) {
            place = {open_.bottom()->element};  // the fragment case
        } else if (dom::Element* table = lastTable->element; table->parent()) {
            place = {table->parent(), table};
        } else {
            place = {lastTable->below->element};
        }
    }
    // Step 4: into a template's contents.
    if (dom::Element* element = place.parent->asElement(); element && element->templateContent())
        place.parent = element->templateContent();
    return place;
}

// Where an element or comment goes: the appropriate place, but past
// kMaximumTreeDepth open elements the current node's parent, so that deeper
// elements become its siblings.
// Chromium: HTMLConstructionSite attaches so (the hostile pages of nested
// elements show it); text stays in the current node.
TreeBuilder::Place TreeBuilder::placeForElement()
{
    dom::Element* current = open_.current();
    if (open_.size() <= static_cast<std::size_t>(dom::kMaximumTreeDepth) || !current->parent() ||
        (fosterParenting_ && causesFosterParenting(current)))
        return appropriatePlace();
    Place place{current->parent()};
    if (dom::Element* element = place.parent->asElement(); element && element->templateContent())
        place.parent = element->templateContent();
    return place;
}

bool TreeBuilder::causesFosterParenting(const dom::Element* element) const
{
    return element->hasKind(FosterParenting);
}

void TreeBuilder::insertAt(const Place& place, dom::Node* node)
{
    place.parent->insertBefore(node, place.before);
}

void TreeBuilder::push(dom::Element* element)
{
    // End tags in foreign content match the lowercase of an element's name.
    Tag lowerName = element->tag();
    const std::string_view name = element->localName();
    if (element->ns() == Namespace::Svg &&
        std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        lowerName = document_.intern(asciiLowercase(name));
    open_.push(element, lowerName);
}

// https://html.spec.whatwg.org/multipage/parsing.html#create-an-element-for-the-token
// A <template> gets `templateContent` as its contents, or else a new
// document fragment.
dom::Element* TreeBuilder::createElement(const TreeToken& token, Namespace ns, dom::Node* templateContent)
{
    Tag tag = token.tag;
    if (ns == Namespace::Svg) {
        if (const std::optional<Tag> adjusted = adjustedSvgTag(token.name))
            tag = *adjusted;
    }
    dom::Element* element = document_.createElement(ns, tag, token.attributes.size());
    for (const TokenAttribute& attribute : token.attributes)
        document_.addAttribute(element, adjustAttribute(ns, attribute));
    if (element->is(Tag::Template))
        document_.setTemplateContent(element, templateContent ? templateContent : document_.createDocumentFragment());
    return element;
}

// A new element for the token another element was made for (the adoption
// agency and reconstruction): the same name and attributes.
dom::Element* TreeBuilder::cloneElement(const dom::Element* element)
{
    dom::Element* clone = document_.createElement(element->ns(), element->tag());
    // The attributes of a formatting element never change: the copy may
    // share them.
    document_.shareAttributes(clone, const_cast<dom::Element*>(element));
    return clone;
}

dom::Element* TreeBuilder::insertForeignElement(const TreeToken& token, Namespace ns)
{
    const Place place = placeForElement();
    dom::Element* element = createElement(token, ns);
    insertAt(place, element);
    push(element);
    return element;
}

dom::Element* TreeBuilder::insertHtmlElement(const TreeToken& token)
{
    return insertForeignElement(token, Namespace::Html);
}

// For a start tag the parser makes up ("insert an HTML element for a 'tbody'
// start tag token with no attributes").
dom::Element* TreeBuilder::insertHtmlElementNamed(Tag tag)
{
    TreeToken token;
    token.kind = TokenKind::StartTag;
    token.tag = tag;
    token.name = nameOf(tag);
    return insertHtmlElement(token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#insert-a-character
void TreeBuilder::insertCharacters(std::string_view text)
{
    if (text.empty())
        return;
    const Place place = appropriatePlace();
    // A document node takes no text.
    if (place.parent->type() == dom::NodeType::Document)
        return;
    dom::Node* previous = place.before ? place.before->previousSibling() : place.parent->lastChild();
    if (dom::Text* adjacent = previous ? previous->asText() : nullptr) {
        document_.appendText(adjacent, text);
        return;
    }
    insertAt(place, document_.createText(text));
}

// https://html.spec.whatwg.org/multipage/parsing.html#insert-a-comment
void TreeBuilder::insertComment(std::string_view data, dom::Node* parent)
{
    dom::Comment* comment = document_.createComment(data);
    if (parent)
        parent->appendChild(comment);
    else
        insertAt(placeForElement(), comment);
}

// https://html.spec.whatwg.org/multipage/parsing.html#generic-raw-text-element-parsing-algorithm
void TreeBuilder::parseRawText(const TreeToken& token, TokenizerState state)
{
    insertHtmlElement(token);
    switchTokenizer(state);
    originalMode_ = mode_;
    mode_ = Mode::Text;
}

// For a second <html> or <body> start tag: its attributes that the element
// lacks are added to it.
void TreeBuilder::addMissingAttributes(dom::Element* element, const TreeToken& token)
{
    if (token.attributes.empty())
        return;
    // OPTIMIZATION: many attributes are looked up through a set of the names
    // the element has, so that two long lists do not cost their product.
    if (token.attributes.size() * element->attributes().size() > 4096) {
        std::unordered_map<std::string_view, bool> present;
        for (const dom::Attribute& attribute : element->attributes())
            present.emplace(attribute.localName(), true);
        for (const TokenAttribute& attribute : token.attributes)
            if (present.emplace(attribute.name, true).second)
                document_.addAttribute(element, {attribute.name, attribute.value});
        return;
    }
    for (const TokenAttribute& attribute : token.attributes)
        if (!element->hasAttribute(attribute.name))
            document_.addAttribute(element, {attribute.name, attribute.value});
}

// https://html.spec.whatwg.org/multipage/parsing.html#generate-implied-end-tags
// Pops HTML elements of `kinds` but for those of tag `except`, if any.
void TreeBuilder::popImpliedEndTags(std::uint32_t kinds, std::optional<Tag> except)
{
    for (dom::Element* current = open_.current();
         current && current->isHtml() && (current->kinds() & kinds) && current->tag() != except;
         current = open_.current())
        open_.pop();
}

void TreeBuilder::generateImpliedEndTags()
{
    popImpliedEndTags(ImpliedEnd, std::nullopt);
}

void TreeBuilder::generateImpliedEndTagsExcept(Tag tag)
{
    popImpliedEndTags(ImpliedEnd, tag);
}

void TreeBuilder::generateImpliedEndTagsThoroughly()
{
    popImpliedEndTags(ImpliedEnd | ImpliedEndThoroughly, std::nullopt);
}

void TreeBuilder::popUntil(Tag tag)
{
    open_.popThrough(open_.topmost(tag));
}

void TreeBuilder::popUntilAny(std::span<const Tag> tags)
{
    open_.popThrough(open_.topmostOf(tags));
}

// https://html.spec.whatwg.org/multipage/parsing.html#close-a-p-element
void TreeBuilder::closePElement()
{
    generateImpliedEndTagsExcept(Tag::P);
    popUntil(Tag::P);
}

void TreeBuilder::closePInButtonScope()
{
    if (open_.hasInScope(Tag::P, Scope::Button))
        closePElement();
}

// https://html.spec.whatwg.org/multipage/parsing.html#clear-the-stack-back-to-a-table-context
// and its kin for a table body and a table row: pops until the current node
// is one of `tags` (an <html> element ends it in any case).
void TreeBuilder::clearStackBackTo(std::initializer_list<Tag> tags)
{
    for (dom::Element* current = open_.current(); current; current = open_.current()) {
        if (current->is(Tag::Html) ||
            (current->isHtml() && std::find(tags.begin(), tags.end(), current->tag()) != tags.end()))
            return;
        open_.pop();
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#reconstruct-the-active-formatting-elements
void TreeBuilder::reconstructActiveFormattingElements()
{
    // Steps 1 and 2.
    ActiveFormattingElements::Entry* entry = formatting_.last();
    if (!entry || !entry->element || open_.contains(entry->element))
        return;
    // Steps 3 to 6 (rewind): back to the entry after the last marker or
    // element still open.
    while (entry->previous && entry->previous->element && !open_.contains(entry->previous->element))
        entry = entry->previous;
    // Steps 7 to 10 (advance and create).
    for (; entry; entry = entry->next) {
        const Place place = placeForElement();
        dom::Element* element = cloneElement(entry->element);
        insertAt(place, element);
        push(element);
        formatting_.replace(entry, element);
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#reset-the-insertion-mode-appropriately
void TreeBuilder::resetInsertionMode()
{
    // The walk down the stack stops at the first element that decides the
    // mode; the stack keeps where that is.
    const OpenElements::Entry* decider = open_.topmostModeDecider();
    const bool last = !decider || decider == open_.bottom();
    const dom::Element* node = last && context_ ? context_ : last ? open_.bottom()->element : decider->element;
    if (node->isHtml()) {
        switch (node->tag()) {
        case Tag::Td:
        case Tag::Th:
            if (!last) {
                mode_ = Mode::InCell;
                return;
            }
            break;
        case Tag::Tr: mode_ = Mode::InRow; return;
        case Tag::Tbody:
        case Tag::Thead:
        case Tag::Tfoot: mode_ = Mode::InTableBody; return;
        case Tag::Caption: mode_ = Mode::InCaption; return;
        case Tag::Colgroup: mode_ = Mode::InColumnGroup; return;
        case Tag::Table: mode_ = Mode::InTable; return;
        case Tag::Template: mode_ = templateModes_.empty() ? Mode::InBody : templateModes_.back(); return;
        case Tag::Head:
            if (!last) {
                mode_ = Mode::InHead;
                return;
            }
            break;
        case Tag::Body: mode_ = Mode::InBody; return;
        case Tag::Frameset: mode_ = Mode::InFrameset; return;
        case Tag::Html: mode_ = head_ ? Mode::AfterHead : Mode::BeforeHead; return;
        default: break;
        }
    }
    mode_ = Mode::InBody;
}

// https://html.spec.whatwg.org/multipage/parsing.html#close-the-cell
void TreeBuilder::closeCell()
{
    generateImpliedEndTags();
    popUntilAny({Tag::Td, Tag::Th});
    formatting_.clearToLastMarker();
    mode_ = Mode::InRow;
}

std::string_view TreeBuilder::leadingWhitespace(std::string_view text)
{
    return text.substr(0, asciiWhitespacePrefixLength(text));
}

std::string_view TreeBuilder::takeLeadingWhitespace(const TreeToken& token, LeadingWhitespace use)
{
    const std::string_view whitespace = leadingWhitespace(token.data);
    switch (use) {
    case LeadingWhitespace::Ignore: break;
    case LeadingWhitespace::Insert: insertCharacters(whitespace); break;
    case LeadingWhitespace::InBody:
        if (!whitespace.empty())
            inBodyMode(withData(token, whitespace));
        break;
    case LeadingWhitespace::InHead:
        if (!whitespace.empty())
            inHeadMode(withData(token, whitespace));
        break;
    }
    return token.data.substr(whitespace.size());
}

void TreeBuilder::reprocessIn(Mode mode, const TreeToken& token)
{
    mode_ = mode;
    processUsing(mode_, token);
}

TreeBuilder::TreeToken TreeBuilder::withData(const TreeToken& token, std::string_view data)
{
    TreeToken part = token;
    part.data = data;
    return part;
}

bool TreeBuilder::isHiddenInput(const TreeToken& token)
{
    const auto type = std::find_if(token.attributes.begin(), token.attributes.end(),
                                   [](const TokenAttribute& attribute) { return attribute.name == "type"; });
    return type != token.attributes.end() && equalsIgnoringAsciiCase(type->value, "hidden");
}

}  // namespace morvane::render::html
