// The "in body" insertion mode (HTML standard 13.2.6.4.7).

#include "render/ascii.h"
#include "render/html/tree_builder.h"

#include <algorithm>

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

void TreeBuilder::inBodyStartTag(const TreeToken& token)
{
    if (is(Namespace::Html, token.tag, HeadContent)) {
        inHeadMode(token);
        return;
    }
    switch (token.tag) {
    case Tag::Html:
        // Parse error: its attributes go to the root element.
        if (!hasTemplateOnStack())
            addMissingAttributes(open_.bottom()->element, token);
        return;
    case Tag::Body:
        // Parse error: its attributes go to the <body>.
        if (open_.size() < 2 || !open_.second()->is(Tag::Body) || hasTemplateOnStack())
            return;
        framesetOk_ = false;
        addMissingAttributes(open_.second(), token);
        return;
    case Tag::Frameset:
        if (open_.size() < 2 || !open_.second()->is(Tag::Body) || !framesetOk_)
            return;
        open_.second()->remove();
        while (open_.size() > 1)
            open_.pop();
        insertHtmlElement(token);
        mode_ = Mode::InFrameset;
        return;
    case Tag::Address:
    case Tag::Article:
    case Tag::Aside:
    case Tag::Blockquote:
    case Tag::Center:
    case Tag::Details:
    case Tag::Dialog:
    case Tag::Dir:
    case Tag::Div:
    case Tag::Dl:
    case Tag::Fieldset:
    case Tag::Figcaption:
    case Tag::Figure:
    case Tag::Footer:
    case Tag::Header:
    case Tag::Hgroup:
    case Tag::Main:
    case Tag::Menu:
    case Tag::Nav:
    case Tag::Ol:
    case Tag::P:
    case Tag::Search:
    case Tag::Section:
    case Tag::Summary:
    case Tag::Ul:
        closePInButtonScope();
        insertHtmlElement(token);
        return;
    case Tag::H1:
    case Tag::H2:
    case Tag::H3:
    case Tag::H4:
    case Tag::H5:
    case Tag::H6:
        closePInButtonScope();
        if (open_.current()->isHtml() && is(Namespace::Html, open_.current()->tag(), Heading))
            open_.pop();  // parse error
        insertHtmlElement(token);
        return;
    case Tag::Pre:
    case Tag::Listing:
        closePInButtonScope();
        insertHtmlElement(token);
        ignoreLineFeed_ = true;
        framesetOk_ = false;
        return;
    case Tag::Form:
        if (form_ && !hasTemplateOnStack())
            return;  // parse error
        closePInButtonScope();
        {
            dom::Element* form = insertHtmlElement(token);
            if (!hasTemplateOnStack())
                form_ = form;
        }
        return;
    case Tag::Li:
    case Tag::Dd:
    case Tag::Dt: {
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
        return;
    }
    case Tag::Plaintext:
        closePInButtonScope();
        insertHtmlElement(token);
        switchTokenizer(TokenizerState::Plaintext);
        return;
    case Tag::Button:
        if (open_.hasInScope(Tag::Button, Scope::Default)) {
            generateImpliedEndTags();
            popUntil(Tag::Button);
        }
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        framesetOk_ = false;
        return;
    case Tag::A:
        if (ActiveFormattingElements::Entry* entry = formatting_.lastAfterMarker(Tag::A)) {
            // Parse error: the open <a> ends first.
            dom::Element* element = entry->element;
            adoptionAgency(token);
            if (ActiveFormattingElements::Entry* left = formatting_.find(element))
                formatting_.remove(left);
            if (const OpenElements::Entry* left = open_.find(element))
                open_.remove(left);
        }
        reconstructActiveFormattingElements();
        formatting_.push(insertHtmlElement(token));
        return;
    case Tag::B:
    case Tag::Big:
    case Tag::Code:
    case Tag::Em:
    case Tag::Font:
    case Tag::I:
    case Tag::S:
    case Tag::Small:
    case Tag::Strike:
    case Tag::Strong:
    case Tag::Tt:
    case Tag::U:
        reconstructActiveFormattingElements();
        formatting_.push(insertHtmlElement(token));
        return;
    case Tag::Nobr:
        reconstructActiveFormattingElements();
        if (open_.hasInScope(Tag::Nobr, Scope::Default)) {
            adoptionAgency(token);  // parse error
            reconstructActiveFormattingElements();
        }
        formatting_.push(insertHtmlElement(token));
        return;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        formatting_.pushMarker();
        framesetOk_ = false;
        return;
    case Tag::Table:
        if (document_.quirksMode() != dom::QuirksMode::Quirks)
            closePInButtonScope();
        insertHtmlElement(token);
        framesetOk_ = false;
        mode_ = Mode::InTable;
        return;
    case Tag::Area:
    case Tag::Br:
    case Tag::Embed:
    case Tag::Img:
    case Tag::Keygen:
    case Tag::Wbr:
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        open_.pop();
        framesetOk_ = false;
        return;
    case Tag::Input:
        if (isFragmentSelectContext())
            return;  // parse error
        if (open_.hasInScope(Tag::Select, Scope::Default))
            popUntil(Tag::Select);  // parse error
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        open_.pop();
        if (!isHiddenInput(token))
            framesetOk_ = false;
        return;
    case Tag::Param:
    case Tag::Source:
    case Tag::Track:
        insertHtmlElement(token);
        open_.pop();
        return;
    case Tag::Hr:
        closePInButtonScope();
        if (open_.hasInScope(Tag::Select, Scope::Default))
            generateImpliedEndTags();
        insertHtmlElement(token);
        open_.pop();
        framesetOk_ = false;
        return;
    case Tag::Image: {
        // Parse error: read as <img>.
        TreeToken img = token;
        img.tag = Tag::Img;
        img.name = nameOf(Tag::Img);
        inBodyStartTag(img);
        return;
    }
    case Tag::Textarea:
        insertHtmlElement(token);
        ignoreLineFeed_ = true;
        switchTokenizer(TokenizerState::Rcdata);
        originalMode_ = mode_;
        framesetOk_ = false;
        mode_ = Mode::Text;
        return;
    case Tag::Xmp:
        closePInButtonScope();
        reconstructActiveFormattingElements();
        framesetOk_ = false;
        parseRawText(token, TokenizerState::Rawtext);
        return;
    case Tag::Iframe:
        framesetOk_ = false;
        parseRawText(token, TokenizerState::Rawtext);
        return;
    case Tag::Noembed: parseRawText(token, TokenizerState::Rawtext); return;
    case Tag::Select:
        if (isFragmentSelectContext())
            return;  // parse error
        if (open_.hasInScope(Tag::Select, Scope::Default)) {
            popUntil(Tag::Select);  // parse error: the nested select is dropped
            return;
        }
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        framesetOk_ = false;
        return;
    case Tag::Option:
        if (open_.hasInScope(Tag::Select, Scope::Default))
            generateImpliedEndTagsExcept(Tag::Optgroup);
        else if (isCurrent(Tag::Option))
            open_.pop();
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        return;
    case Tag::Optgroup:
        if (open_.hasInScope(Tag::Select, Scope::Default))
            generateImpliedEndTags();
        else if (isCurrent(Tag::Option))
            open_.pop();
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        return;
    case Tag::Rb:
    case Tag::Rtc:
        if (open_.hasInScope(Tag::Ruby, Scope::Default))
            generateImpliedEndTags();
        insertHtmlElement(token);
        return;
    case Tag::Rp:
    case Tag::Rt:
        if (open_.hasInScope(Tag::Ruby, Scope::Default))
            generateImpliedEndTagsExcept(Tag::Rtc);
        insertHtmlElement(token);
        return;
    case Tag::Math:
    case Tag::Svg: {
        reconstructActiveFormattingElements();
        insertForeignElement(token, token.tag == Tag::Math ? Namespace::MathMl : Namespace::Svg);
        if (token.selfClosing)
            open_.pop();
        return;
    }
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Frame:
    case Tag::Head:
    case Tag::Tbody:
    case Tag::Td:
    case Tag::Tfoot:
    case Tag::Th:
    case Tag::Thead:
    case Tag::Tr: return;  // parse error
    default:
        reconstructActiveFormattingElements();
        insertHtmlElement(token);
        return;
    }
}

void TreeBuilder::inBodyEndTag(const TreeToken& token)
{
    switch (token.tag) {
    case Tag::Template: inHeadMode(token); return;
    case Tag::Body:
        if (open_.hasInScope(Tag::Body, Scope::Default))
            mode_ = Mode::AfterBody;
        return;
    case Tag::Html:
        if (!open_.hasInScope(Tag::Body, Scope::Default))
            return;
        mode_ = Mode::AfterBody;
        processUsing(mode_, token);
        return;
    case Tag::Address:
    case Tag::Article:
    case Tag::Aside:
    case Tag::Blockquote:
    case Tag::Button:
    case Tag::Center:
    case Tag::Details:
    case Tag::Dialog:
    case Tag::Dir:
    case Tag::Div:
    case Tag::Dl:
    case Tag::Fieldset:
    case Tag::Figcaption:
    case Tag::Figure:
    case Tag::Footer:
    case Tag::Header:
    case Tag::Hgroup:
    case Tag::Listing:
    case Tag::Main:
    case Tag::Menu:
    case Tag::Nav:
    case Tag::Ol:
    case Tag::Pre:
    case Tag::Search:
    case Tag::Section:
    case Tag::Select:
    case Tag::Summary:
    case Tag::Ul:
        if (!open_.hasInScope(token.tag, Scope::Default))
            return;  // parse error
        generateImpliedEndTags();
        popUntil(token.tag);
        return;
    case Tag::Form:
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
        return;
    case Tag::P:
        if (!open_.hasInScope(Tag::P, Scope::Button))
            insertHtmlElementNamed(Tag::P);  // parse error: an empty paragraph
        closePElement();
        return;
    case Tag::Li:
        if (!open_.hasInScope(Tag::Li, Scope::ListItem))
            return;
        generateImpliedEndTagsExcept(Tag::Li);
        popUntil(Tag::Li);
        return;
    case Tag::Dd:
    case Tag::Dt:
        if (!open_.hasInScope(token.tag, Scope::Default))
            return;
        generateImpliedEndTagsExcept(token.tag);
        popUntil(token.tag);
        return;
    case Tag::H1:
    case Tag::H2:
    case Tag::H3:
    case Tag::H4:
    case Tag::H5:
    case Tag::H6:
        if (!open_.hasAnyInScope(kHtmlTagsOf<Heading>, Scope::Default))
            return;
        generateImpliedEndTags();
        popUntilAny(kHtmlTagsOf<Heading>);
        return;
    case Tag::A:
    case Tag::B:
    case Tag::Big:
    case Tag::Code:
    case Tag::Em:
    case Tag::Font:
    case Tag::I:
    case Tag::Nobr:
    case Tag::S:
    case Tag::Small:
    case Tag::Strike:
    case Tag::Strong:
    case Tag::Tt:
    case Tag::U: adoptionAgency(token); return;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        if (!open_.hasInScope(token.tag, Scope::Default))
            return;
        generateImpliedEndTags();
        popUntil(token.tag);
        formatting_.clearToLastMarker();
        return;
    case Tag::Br: {
        // Parse error: read as <br>, without attributes.
        TreeToken br = token;
        br.kind = TokenKind::StartTag;
        br.attributes = {};
        inBodyStartTag(br);
        return;
    }
    default: inBodyAnyOtherEndTag(token); return;
    }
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
