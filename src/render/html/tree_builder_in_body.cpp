// The "in body" insertion mode (HTML standard 13.2.6.4.7).

#include "render/ascii.h"
#include "render/html/tree_builder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace morvane::render::html {

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inbody
void TreeBuilder::inBodyMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters:
        if (token.data.front() == '\0')
            return;  // parse error: a run of NULs is dropped
        reconstructActiveFormattingElements();
        insertCharacters(token.data);
        if (leadingWhitespace(token.data).size() < token.data.size())
            framesetOk_ = false;
        return;
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag: inBodyStartTag(token); return;
    case TokenKind::EndTag: inBodyEndTag(token); return;
    case TokenKind::EndOfFile:
        if (!templateModes_.empty())
            inTemplateMode(token);
        // Otherwise parsing stops.
        return;
    }
}

namespace {

// The groups of start tags the "in body" mode treats alike, one step of the
// standard each.
enum class StartGroup : std::uint8_t {
    Ordinary,
    Html,
    Body,
    Frameset,
    BlockContainer,
    Heading,
    Preformatted,
    Form,
    ListItem,
    Plaintext,
    Button,
    Anchor,
    Formatting,
    Nobr,
    ScopeMarker,
    Table,
    Void,
    Input,
    Parameter,
    Rule,
    Image,
    Textarea,
    Xmp,
    Iframe,
    Noembed,
    Select,
    Option,
    RubyBase,
    RubyText,
    Foreign,
    Ignored,
};

struct TagInGroup {
    Tag tag;
    StartGroup group;
};

// clang-format off
constexpr TagInGroup kStartTagGroups[] = {
    {Tag::Html, StartGroup::Html}, {Tag::Body, StartGroup::Body}, {Tag::Frameset, StartGroup::Frameset},
    {Tag::Address, StartGroup::BlockContainer}, {Tag::Article, StartGroup::BlockContainer},
    {Tag::Aside, StartGroup::BlockContainer}, {Tag::Blockquote, StartGroup::BlockContainer},
    {Tag::Center, StartGroup::BlockContainer}, {Tag::Details, StartGroup::BlockContainer},
    {Tag::Dialog, StartGroup::BlockContainer}, {Tag::Dir, StartGroup::BlockContainer},
    {Tag::Div, StartGroup::BlockContainer}, {Tag::Dl, StartGroup::BlockContainer},
    {Tag::Fieldset, StartGroup::BlockContainer}, {Tag::Figcaption, StartGroup::BlockContainer},
    {Tag::Figure, StartGroup::BlockContainer}, {Tag::Footer, StartGroup::BlockContainer},
    {Tag::Header, StartGroup::BlockContainer}, {Tag::Hgroup, StartGroup::BlockContainer},
    {Tag::Main, StartGroup::BlockContainer}, {Tag::Menu, StartGroup::BlockContainer},
    {Tag::Nav, StartGroup::BlockContainer}, {Tag::Ol, StartGroup::BlockContainer},
    {Tag::P, StartGroup::BlockContainer}, {Tag::Search, StartGroup::BlockContainer},
    {Tag::Section, StartGroup::BlockContainer}, {Tag::Summary, StartGroup::BlockContainer},
    {Tag::Ul, StartGroup::BlockContainer},
    {Tag::H1, StartGroup::Heading}, {Tag::H2, StartGroup::Heading}, {Tag::H3, StartGroup::Heading},
    {Tag::H4, StartGroup::Heading}, {Tag::H5, StartGroup::Heading}, {Tag::H6, StartGroup::Heading},
    {Tag::Pre, StartGroup::Preformatted}, {Tag::Listing, StartGroup::Preformatted},
    {Tag::Form, StartGroup::Form},
    {Tag::Li, StartGroup::ListItem}, {Tag::Dd, StartGroup::ListItem}, {Tag::Dt, StartGroup::ListItem},
    {Tag::Plaintext, StartGroup::Plaintext}, {Tag::Button, StartGroup::Button}, {Tag::A, StartGroup::Anchor},
    {Tag::B, StartGroup::Formatting}, {Tag::Big, StartGroup::Formatting}, {Tag::Code, StartGroup::Formatting},
    {Tag::Em, StartGroup::Formatting}, {Tag::Font, StartGroup::Formatting}, {Tag::I, StartGroup::Formatting},
    {Tag::S, StartGroup::Formatting}, {Tag::Small, StartGroup::Formatting}, {Tag::Strike, StartGroup::Formatting},
    {Tag::Strong, StartGroup::Formatting}, {Tag::Tt, StartGroup::Formatting}, {Tag::U, StartGroup::Formatting},
    {Tag::Nobr, StartGroup::Nobr},
    {Tag::Applet, StartGroup::ScopeMarker}, {Tag::Marquee, StartGroup::ScopeMarker},
    {Tag::Object, StartGroup::ScopeMarker},
    {Tag::Table, StartGroup::Table},
    {Tag::Area, StartGroup::Void}, {Tag::Br, StartGroup::Void}, {Tag::Embed, StartGroup::Void},
    {Tag::Img, StartGroup::Void}, {Tag::Keygen, StartGroup::Void}, {Tag::Wbr, StartGroup::Void},
    {Tag::Input, StartGroup::Input},
    {Tag::Param, StartGroup::Parameter}, {Tag::Source, StartGroup::Parameter}, {Tag::Track, StartGroup::Parameter},
    {Tag::Hr, StartGroup::Rule}, {Tag::Image, StartGroup::Image}, {Tag::Textarea, StartGroup::Textarea},
    {Tag::Xmp, StartGroup::Xmp}, {Tag::Iframe, StartGroup::Iframe}, {Tag::Noembed, StartGroup::Noembed},
    {Tag::Select, StartGroup::Select}, {Tag::Option, StartGroup::Option}, {Tag::Optgroup, StartGroup::Option},
    {Tag::Rb, StartGroup::RubyBase}, {Tag::Rtc, StartGroup::RubyBase},
    {Tag::Rp, StartGroup::RubyText}, {Tag::Rt, StartGroup::RubyText},
    {Tag::Math, StartGroup::Foreign}, {Tag::Svg, StartGroup::Foreign},
    {Tag::Caption, StartGroup::Ignored}, {Tag::Col, StartGroup::Ignored}, {Tag::Colgroup, StartGroup::Ignored},
    {Tag::Frame, StartGroup::Ignored}, {Tag::Head, StartGroup::Ignored}, {Tag::Tbody, StartGroup::Ignored},
    {Tag::Td, StartGroup::Ignored}, {Tag::Tfoot, StartGroup::Ignored}, {Tag::Th, StartGroup::Ignored},
    {Tag::Thead, StartGroup::Ignored}, {Tag::Tr, StartGroup::Ignored},
};
// clang-format on

// One lookup per start tag instead of a walk through the list.
constexpr auto kStartGroupOf = [] {
    std::array<StartGroup, kKnownTagCount> groups{};
    for (const TagInGroup& entry : kStartTagGroups)
        groups[static_cast<std::uint32_t>(entry.tag)] = entry.group;
    return groups;
}();

StartGroup startGroupOf(Tag tag)
{
    return isKnown(tag) ? kStartGroupOf[static_cast<std::uint32_t>(tag)] : StartGroup::Ordinary;
}

}  // namespace

void TreeBuilder::inBodyStartTag(const TreeToken& token)
{
    if (is(Namespace::Html, token.tag, HeadContent)) {
        inHeadMode(token);
        return;
    }
    switch (startGroupOf(token.tag)) {
    case StartGroup::Ordinary: startOrdinaryElement(token); return;
    case StartGroup::Html: startHtml(token); return;
    case StartGroup::Body: startBody(token); return;
    case StartGroup::Frameset: startFrameset(token); return;
    case StartGroup::BlockContainer: startBlockContainer(token); return;
    case StartGroup::Heading: startHeading(token); return;
    case StartGroup::Preformatted: startPreformatted(token); return;
    case StartGroup::Form: startForm(token); return;
    case StartGroup::ListItem: startListItem(token); return;
    case StartGroup::Plaintext: startPlaintext(token); return;
    case StartGroup::Button: startButton(token); return;
    case StartGroup::Anchor: startAnchor(token); return;
    case StartGroup::Formatting: startFormattingElement(token); return;
    case StartGroup::Nobr: startNobr(token); return;
    case StartGroup::ScopeMarker: startScopeMarkerElement(token); return;
    case StartGroup::Table: startTable(token); return;
    case StartGroup::Void: startVoidElement(token); return;
    case StartGroup::Input: startInput(token); return;
    case StartGroup::Parameter: startParameterElement(token); return;
    case StartGroup::Rule: startRule(token); return;
    case StartGroup::Image: startImage(token); return;
    case StartGroup::Textarea: startTextarea(token); return;
    case StartGroup::Xmp: startXmp(token); return;
    case StartGroup::Iframe: startIframe(token); return;
    case StartGroup::Noembed: parseRawText(token, TokenizerState::Rawtext); return;
    case StartGroup::Select: startSelect(token); return;
    case StartGroup::Option: startOption(token); return;
    case StartGroup::RubyBase: startRubyBase(token); return;
    case StartGroup::RubyText: startRubyText(token); return;
    case StartGroup::Foreign: startForeignRoot(token); return;
    case StartGroup::Ignored: return;  // parse error: table parts, <frame> and <head>
    }
}

// A start tag "html": parse error, its attributes go to the root element.
void TreeBuilder::startHtml(const TreeToken& token)
{
    if (!hasTemplateOnStack())
        addMissingAttributes(open_.bottom()->element, token);
}

// A start tag "body": parse error, its attributes go to the <body>.
void TreeBuilder::startBody(const TreeToken& token)
{
    if (open_.size() < 2 || !open_.second()->is(Tag::Body) || hasTemplateOnStack())
        return;
    framesetOk_ = false;
    addMissingAttributes(open_.second(), token);
}

// A start tag "frameset": replaces the <body> while the frameset-ok flag allows.
void TreeBuilder::startFrameset(const TreeToken& token)
{
    if (open_.size() < 2 || !open_.second()->is(Tag::Body) || !framesetOk_)
        return;
    open_.second()->remove();
    while (open_.size() > 1)
        open_.pop();
    insertHtmlElement(token);
    mode_ = Mode::InFrameset;
}

// A start tag "address", "article", ... "ul": closes an open <p> first.
void TreeBuilder::startBlockContainer(const TreeToken& token)
{
    closePInButtonScope();
    insertHtmlElement(token);
}

// A start tag "h1" to "h6": a heading never nests directly in another.
void TreeBuilder::startHeading(const TreeToken& token)
{
    closePInButtonScope();
    if (open_.current()->isHtml() && is(Namespace::Html, open_.current()->tag(), Heading))
        open_.pop();  // parse error
    insertHtmlElement(token);
}

// A start tag "pre" or "listing": a line feed right after it is dropped.
void TreeBuilder::startPreformatted(const TreeToken& token)
{
    closePInButtonScope();
    insertHtmlElement(token);
    ignoreLineFeed_ = true;
    framesetOk_ = false;
}

// A start tag "form": one form element pointer outside templates.
void TreeBuilder::startForm(const TreeToken& token)
{
    if (form_ && !hasTemplateOnStack())
        return;  // parse error
    closePInButtonScope();
    dom::Element* form = insertHtmlElement(token);
    if (!hasTemplateOnStack())
        form_ = form;
}

// A start tag "li", "dd" or "dt".
void TreeBuilder::startListItem(const TreeToken& token)
{
    framesetOk_ = false;
    // The walk down the stack closes the nearest item of the kind unless
    // a special element other than <address>, <div> or <p> comes first.
    const OpenElements::Entry* item =
        token.tag == Tag::Li ? open_.topmost(Tag::Li) : open_.topmostOf({Tag::Dd, Tag::Dt});
    if (OpenElements::atOrAbove(item, open_.topmostListItemStop())) {
        generateImpliedEndTagsExcept(item->element->tag());
        open_.popThrough(item);
    }
    closePInButtonScope();
    insertHtmlElement(token);
}

// A start tag "plaintext": the rest of the input is text.
void TreeBuilder::startPlaintext(const TreeToken& token)
{
    closePInButtonScope();
    insertHtmlElement(token);
    switchTokenizer(TokenizerState::Plaintext);
}

// A start tag "button": an open button closes first.
void TreeBuilder::startButton(const TreeToken& token)
{
    if (open_.hasInScope(Tag::Button, Scope::Default)) {
        generateImpliedEndTags();
        popUntil(Tag::Button);
    }
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
    framesetOk_ = false;
}

// A start tag "a": an open <a> since the last marker ends first.
void TreeBuilder::startAnchor(const TreeToken& token)
{
    if (ActiveFormattingElements::Entry* entry = formatting_.lastAfterMarker(Tag::A)) {
        // Parse error: the open <a> ends first.
        dom::Element* element = entry->element;
        adoptionAgency(token);
        if (ActiveFormattingElements::Entry* left = formatting_.find(element))
            formatting_.remove(left);
        if (const OpenElements::Entry* left = open_.find(element))
            open_.remove(left);
    }
    startFormattingElement(token);
}

// A start tag "b", "big", ... "u": pushed onto the active formatting elements.
void TreeBuilder::startFormattingElement(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    formatting_.push(insertHtmlElement(token));
}

// A start tag "nobr": an open <nobr> in scope ends first.
void TreeBuilder::startNobr(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    if (open_.hasInScope(Tag::Nobr, Scope::Default)) {
        adoptionAgency(token);  // parse error
        reconstructActiveFormattingElements();
    }
    formatting_.push(insertHtmlElement(token));
}

// A start tag "applet", "marquee" or "object": a marker bounds the
// formatting elements inside.
void TreeBuilder::startScopeMarkerElement(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
    formatting_.pushMarker();
    framesetOk_ = false;
}

// A start tag "table": outside quirks mode it closes an open <p>.
void TreeBuilder::startTable(const TreeToken& token)
{
    if (document_.quirksMode() != dom::QuirksMode::Quirks)
        closePInButtonScope();
    insertHtmlElement(token);
    framesetOk_ = false;
    mode_ = Mode::InTable;
}

// A start tag "area", "br", "embed", "img", "keygen" or "wbr".
void TreeBuilder::startVoidElement(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
    open_.pop();
    framesetOk_ = false;
}

// A start tag "input": a hidden input leaves the frameset-ok flag alone.
void TreeBuilder::startInput(const TreeToken& token)
{
    if (isFragmentSelectContext())
        return;  // parse error
    if (open_.hasInScope(Tag::Select, Scope::Default))
        popUntil(Tag::Select);  // parse error
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
    open_.pop();
    if (!isHiddenInput(token))
        framesetOk_ = false;
}

// A start tag "param", "source" or "track".
void TreeBuilder::startParameterElement(const TreeToken& token)
{
    insertHtmlElement(token);
    open_.pop();
}

// A start tag "hr".
void TreeBuilder::startRule(const TreeToken& token)
{
    closePInButtonScope();
    if (open_.hasInScope(Tag::Select, Scope::Default))
        generateImpliedEndTags();
    insertHtmlElement(token);
    open_.pop();
    framesetOk_ = false;
}

// A start tag "image": parse error, read as <img>.
void TreeBuilder::startImage(const TreeToken& token)
{
    TreeToken img = token;
    img.tag = Tag::Img;
    img.name = nameOf(Tag::Img);
    startVoidElement(img);
}

// A start tag "textarea": RCDATA, a leading line feed dropped.
void TreeBuilder::startTextarea(const TreeToken& token)
{
    insertHtmlElement(token);
    ignoreLineFeed_ = true;
    switchTokenizer(TokenizerState::Rcdata);
    originalMode_ = mode_;
    framesetOk_ = false;
    mode_ = Mode::Text;
}

// A start tag "xmp".
void TreeBuilder::startXmp(const TreeToken& token)
{
    closePInButtonScope();
    reconstructActiveFormattingElements();
    framesetOk_ = false;
    parseRawText(token, TokenizerState::Rawtext);
}

// A start tag "iframe".
void TreeBuilder::startIframe(const TreeToken& token)
{
    framesetOk_ = false;
    parseRawText(token, TokenizerState::Rawtext);
}

// A start tag "select": one inside another closes it and is dropped.
void TreeBuilder::startSelect(const TreeToken& token)
{
    if (isFragmentSelectContext())
        return;  // parse error
    if (open_.hasInScope(Tag::Select, Scope::Default)) {
        popUntil(Tag::Select);  // parse error: the nested select is dropped
        return;
    }
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
    framesetOk_ = false;
}

// A start tag "option" or "optgroup".
void TreeBuilder::startOption(const TreeToken& token)
{
    if (open_.hasInScope(Tag::Select, Scope::Default)) {
        if (token.tag == Tag::Option)
            generateImpliedEndTagsExcept(Tag::Optgroup);
        else
            generateImpliedEndTags();
    } else if (isCurrent(Tag::Option)) {
        open_.pop();
    }
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
}

// A start tag "rb" or "rtc".
void TreeBuilder::startRubyBase(const TreeToken& token)
{
    if (open_.hasInScope(Tag::Ruby, Scope::Default))
        generateImpliedEndTags();
    insertHtmlElement(token);
}

// A start tag "rp" or "rt".
void TreeBuilder::startRubyText(const TreeToken& token)
{
    if (open_.hasInScope(Tag::Ruby, Scope::Default))
        generateImpliedEndTagsExcept(Tag::Rtc);
    insertHtmlElement(token);
}

// A start tag "math" or "svg": the root of foreign content.
void TreeBuilder::startForeignRoot(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    insertForeignElement(token, token.tag == Tag::Math ? Namespace::MathMl : Namespace::Svg);
    if (token.selfClosing)
        open_.pop();
}

// Any other start tag: an ordinary element.
void TreeBuilder::startOrdinaryElement(const TreeToken& token)
{
    reconstructActiveFormattingElements();
    insertHtmlElement(token);
}

namespace {

// The groups of end tags the "in body" mode treats alike.
enum class EndGroup : std::uint8_t {
    Other,
    Template,
    Body,
    Html,
    BlockContainer,
    Form,
    P,
    Li,
    DefinitionItem,
    Heading,
    Formatting,
    ScopeMarker,
    Br,
};

struct TagInEndGroup {
    Tag tag;
    EndGroup group;
};

// clang-format off
constexpr TagInEndGroup kEndTagGroups[] = {
    {Tag::Template, EndGroup::Template}, {Tag::Body, EndGroup::Body}, {Tag::Html, EndGroup::Html},
    {Tag::Address, EndGroup::BlockContainer}, {Tag::Article, EndGroup::BlockContainer},
    {Tag::Aside, EndGroup::BlockContainer}, {Tag::Blockquote, EndGroup::BlockContainer},
    {Tag::Button, EndGroup::BlockContainer}, {Tag::Center, EndGroup::BlockContainer},
    {Tag::Details, EndGroup::BlockContainer}, {Tag::Dialog, EndGroup::BlockContainer},
    {Tag::Dir, EndGroup::BlockContainer}, {Tag::Div, EndGroup::BlockContainer},
    {Tag::Dl, EndGroup::BlockContainer}, {Tag::Fieldset, EndGroup::BlockContainer},
    {Tag::Figcaption, EndGroup::BlockContainer}, {Tag::Figure, EndGroup::BlockContainer},
    {Tag::Footer, EndGroup::BlockContainer}, {Tag::Header, EndGroup::BlockContainer},
    {Tag::Hgroup, EndGroup::BlockContainer}, {Tag::Listing, EndGroup::BlockContainer},
    {Tag::Main, EndGroup::BlockContainer}, {Tag::Menu, EndGroup::BlockContainer},
    {Tag::Nav, EndGroup::BlockContainer}, {Tag::Ol, EndGroup::BlockContainer},
    {Tag::Pre, EndGroup::BlockContainer}, {Tag::Search, EndGroup::BlockContainer},
    {Tag::Section, EndGroup::BlockContainer}, {Tag::Select, EndGroup::BlockContainer},
    {Tag::Summary, EndGroup::BlockContainer}, {Tag::Ul, EndGroup::BlockContainer},
    {Tag::Form, EndGroup::Form}, {Tag::P, EndGroup::P}, {Tag::Li, EndGroup::Li},
    {Tag::Dd, EndGroup::DefinitionItem}, {Tag::Dt, EndGroup::DefinitionItem},
    {Tag::H1, EndGroup::Heading}, {Tag::H2, EndGroup::Heading}, {Tag::H3, EndGroup::Heading},
    {Tag::H4, EndGroup::Heading}, {Tag::H5, EndGroup::Heading}, {Tag::H6, EndGroup::Heading},
    {Tag::A, EndGroup::Formatting}, {Tag::B, EndGroup::Formatting}, {Tag::Big, EndGroup::Formatting},
    {Tag::Code, EndGroup::Formatting}, {Tag::Em, EndGroup::Formatting}, {Tag::Font, EndGroup::Formatting},
    {Tag::I, EndGroup::Formatting}, {Tag::Nobr, EndGroup::Formatting}, {Tag::S, EndGroup::Formatting},
    {Tag::Small, EndGroup::Formatting}, {Tag::Strike, EndGroup::Formatting}, {Tag::Strong, EndGroup::Formatting},
    {Tag::Tt, EndGroup::Formatting}, {Tag::U, EndGroup::Formatting},
    {Tag::Applet, EndGroup::ScopeMarker}, {Tag::Marquee, EndGroup::ScopeMarker}, {Tag::Object, EndGroup::ScopeMarker},
    {Tag::Br, EndGroup::Br},
};
// clang-format on

constexpr auto kEndGroupOf = [] {
    std::array<EndGroup, kKnownTagCount> groups{};
    for (const TagInEndGroup& entry : kEndTagGroups)
        groups[static_cast<std::uint32_t>(entry.tag)] = entry.group;
    return groups;
}();

EndGroup endGroupOf(Tag tag)
{
    return isKnown(tag) ? kEndGroupOf[static_cast<std::uint32_t>(tag)] : EndGroup::Other;
}

}  // namespace

void TreeBuilder::inBodyEndTag(const TreeToken& token)
{
    switch (endGroupOf(token.tag)) {
    case EndGroup::Other: inBodyAnyOtherEndTag(token); return;
    case EndGroup::Template: inHeadMode(token); return;
    case EndGroup::Body: endBody(); return;
    case EndGroup::Html: endHtml(token); return;
    case EndGroup::BlockContainer: endBlockContainer(token); return;
    case EndGroup::Form: endForm(); return;
    case EndGroup::P: endParagraph(); return;
    case EndGroup::Li: endListItem(); return;
    case EndGroup::DefinitionItem: endDefinitionItem(token); return;
    case EndGroup::Heading: endHeading(); return;
    case EndGroup::Formatting: adoptionAgency(token); return;
    case EndGroup::ScopeMarker: endScopeMarkerElement(token); return;
    case EndGroup::Br: endBr(token); return;
    }
}

// An end tag "body": the body stays open, only the mode changes.
void TreeBuilder::endBody()
{
    if (open_.hasInScope(Tag::Body, Scope::Default))
        mode_ = Mode::AfterBody;
}

// An end tag "html": as "body", then reprocessed after body.
void TreeBuilder::endHtml(const TreeToken& token)
{
    if (!open_.hasInScope(Tag::Body, Scope::Default))
        return;
    mode_ = Mode::AfterBody;
    processUsing(mode_, token);
}

// An end tag "address", "article", ... "ul": pops through the element.
void TreeBuilder::endBlockContainer(const TreeToken& token)
{
    if (!open_.hasInScope(token.tag, Scope::Default))
        return;  // parse error
    generateImpliedEndTags();
    popUntil(token.tag);
}

// An end tag "form": outside templates the form element pointer names the
// element to remove, wherever it is on the stack.
void TreeBuilder::endForm()
{
    if (!hasTemplateOnStack()) {
        dom::Element* form = std::exchange(form_, nullptr);
        if (!form || !open_.inScope(open_.find(form), Scope::Default))
            return;  // parse error
        generateImpliedEndTags();
        open_.remove(open_.find(form));
        return;
    }
    if (!open_.hasInScope(Tag::Form, Scope::Default))
        return;
    generateImpliedEndTags();
    popUntil(Tag::Form);
}

// An end tag "p".
void TreeBuilder::endParagraph()
{
    if (!open_.hasInScope(Tag::P, Scope::Button))
        insertHtmlElementNamed(Tag::P);  // parse error: an empty paragraph
    closePElement();
}

// An end tag "li".
void TreeBuilder::endListItem()
{
    if (!open_.hasInScope(Tag::Li, Scope::ListItem))
        return;
    generateImpliedEndTagsExcept(Tag::Li);
    popUntil(Tag::Li);
}

// An end tag "dd" or "dt".
void TreeBuilder::endDefinitionItem(const TreeToken& token)
{
    if (!open_.hasInScope(token.tag, Scope::Default))
        return;
    generateImpliedEndTagsExcept(token.tag);
    popUntil(token.tag);
}

// An end tag "h1" to "h6": closes whichever heading is open.
void TreeBuilder::endHeading()
{
    if (!open_.hasAnyInScope(kHtmlTagsOf<Heading>, Scope::Default))
        return;
    generateImpliedEndTags();
    popUntilAny(kHtmlTagsOf<Heading>);
}

// An end tag "applet", "marquee" or "object": clears the formatting
// elements back to its marker.
void TreeBuilder::endScopeMarkerElement(const TreeToken& token)
{
    if (!open_.hasInScope(token.tag, Scope::Default))
        return;
    generateImpliedEndTags();
    popUntil(token.tag);
    formatting_.clearToLastMarker();
}

// An end tag "br": parse error, read as <br> without attributes.
void TreeBuilder::endBr(const TreeToken& token)
{
    TreeToken br = token;
    br.kind = TokenKind::StartTag;
    br.attributes = {};
    inBodyStartTag(br);
}

// The walk down the stack for an end tag: the topmost HTML element of its
// name closes, unless a special element lies above it.
void TreeBuilder::inBodyAnyOtherEndTag(const TreeToken& token)
{
    const OpenElements::Entry* node = open_.topmost(token.tag);
    if (!OpenElements::atOrAbove(node, open_.topmostSpecial()))
        return;  // parse error
    generateImpliedEndTagsExcept(token.tag);
    open_.popThrough(node);
}

}  // namespace morvane::render::html
