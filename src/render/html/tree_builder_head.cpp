// The insertion modes up to the body: "initial" to "after head" (HTML
// standard 13.2.6.4.1 to 13.2.6.4.6).

#include "render/ascii.h"
#include "render/html/quirks_mode.h"
#include "render/html/tree_builder.h"

namespace morvane::render::html {

// https://html.spec.whatwg.org/multipage/parsing.html#the-initial-insertion-mode
void TreeBuilder::initialMode(const TreeToken& token)
{
    // Any significant token before a DOCTYPE puts the document in quirks mode, then goes on to
    // BeforeHtml with that same token.
    const auto anythingElse = [this](const TreeToken& rest) {
        // A document without a DOCTYPE is in quirks mode.
        document_.setQuirksMode(dom::QuirksMode::Quirks);
        mode_ = Mode::BeforeHtml;
        processUsing(mode_, rest);
    };
    switch (token.kind) {
    case TokenKind::Characters: {
        // Leading whitespace before the DOCTYPE is dropped and never inserted.
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Ignore);
        if (!rest.empty())
            anythingElse(withData(token, rest));
        return;
    }
    case TokenKind::Comment: insertComment(token.data, document_.node()); return;
    case TokenKind::Doctype: {
        const Token& doctype = token;
        // A missing identifier becomes an empty view on the node. quirksModeOf is given the whole
        // token, so it still sees the has-identifier flags.
        document_.node()->appendChild(document_.createDocumentType(
            doctype.name, doctype.hasPublicIdentifier ? doctype.publicIdentifier : std::string_view(),
            doctype.hasSystemIdentifier ? doctype.systemIdentifier : std::string_view()));
        document_.setQuirksMode(quirksModeOf(doctype));
        mode_ = Mode::BeforeHtml;
        return;
    }
    default: anythingElse(token); return;
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#the-before-html-insertion-mode
void TreeBuilder::beforeHtmlMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Doctype: return;
    case TokenKind::Comment: insertComment(token.data, document_.node()); return;
    case TokenKind::Characters: {
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Ignore);
        if (rest.empty())
            return;
        dom::Element* root = document_.createElement(Namespace::Html, Tag::Html);
        document_.node()->appendChild(root);
        push(root);
        reprocessIn(Mode::BeforeHead, withData(token, rest));
        return;
    }
    case TokenKind::StartTag:
        if (token.tag == Tag::Html) {
            // An explicit <html> keeps its attributes because the element is built from the token.
            dom::Element* root = createElement(token, Namespace::Html);
            document_.node()->appendChild(root);
            push(root);
            mode_ = Mode::BeforeHead;
            return;
        }
        break;
    case TokenKind::EndTag:
        // Only </head>, </body>, </html> and </br> fall through to create the implied root; any
        // other end tag is ignored.
        if (token.tag != Tag::Head && token.tag != Tag::Body && token.tag != Tag::Html && token.tag != Tag::Br)
            return;
        break;
    case TokenKind::EndOfFile: break;
    }
    // The implied root has no attributes. The token is handled again in BeforeHead, so for "x" the
    // builder creates <html>, then <head>, then <body>, which gets the "x".
    dom::Element* root = document_.createElement(Namespace::Html, Tag::Html);
    document_.node()->appendChild(root);
    push(root);
    mode_ = Mode::BeforeHead;
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#the-before-head-insertion-mode
void TreeBuilder::beforeHeadMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters: {
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Ignore);
        if (rest.empty())
            return;
        // head_ is recorded even for the implied head, because afterHeadMode pushes it back onto
        // the stack later.
        head_ = insertHtmlElementNamed(Tag::Head);
        reprocessIn(Mode::InHead, withData(token, rest));
        return;
    }
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        if (token.tag == Tag::Html) {
            inBodyMode(token);
            return;
        }
        if (token.tag == Tag::Head) {
            head_ = insertHtmlElement(token);
            mode_ = Mode::InHead;
            return;
        }
        break;
    case TokenKind::EndTag:
        // This is the same end-tag set as in BeforeHtml: only these four create the implied head.
        if (token.tag != Tag::Head && token.tag != Tag::Body && token.tag != Tag::Html && token.tag != Tag::Br)
            return;
        break;
    case TokenKind::EndOfFile: break;
    }
    head_ = insertHtmlElementNamed(Tag::Head);
    mode_ = Mode::InHead;
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inhead
void TreeBuilder::inHeadMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters: {
        // Leading whitespace is inserted into the head. Any other character closes the head and is
        // reprocessed in AfterHead.
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Insert);
        if (rest.empty())
            return;
        open_.pop();  // the <head>
        reprocessIn(Mode::AfterHead, withData(token, rest));
        return;
    }
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        switch (token.tag) {
        case Tag::Html: inBodyMode(token); return;
        case Tag::Base:
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta:
            // These elements have no contents, so each is popped right after it is inserted.
            insertHtmlElement(token);
            open_.pop();
            return;
        // parseRawText opens the element and records the tokenizer state to switch to, which the
        // driver reads through takeTokenizerState. RCDATA still decodes character references,
        // while the raw-text and script-data states do not.
        case Tag::Title: parseRawText(token, TokenizerState::Rcdata); return;
        case Tag::Noframes:
        case Tag::Style: parseRawText(token, TokenizerState::Rawtext); return;
        case Tag::Noscript:
            // Scripting is disabled: its contents are markup.
            insertHtmlElement(token);
            mode_ = Mode::InHeadNoscript;
            return;
        case Tag::Script: parseRawText(token, TokenizerState::ScriptData); return;
        case Tag::Template: insertTemplate(token); return;
        case Tag::Head: return;  // parse error
        default: break;
        }
        break;
    case TokenKind::EndTag:
        switch (token.tag) {
        case Tag::Head:
            open_.pop();
            mode_ = Mode::AfterHead;
            return;
        case Tag::Body:
        case Tag::Html:
        // These end tags act like anything else: the head closes and the token is reprocessed in
        // AfterHead.
        case Tag::Br: break;
        case Tag::Template:
            if (!hasTemplateOnStack())
                return;
            // The order matters: elements left open inside the template are closed first, then the
            // template itself. After that, the formatting marker and the templateModes_ entry
            // pushed by insertTemplate are removed, and the mode is recomputed from the stack.
            generateImpliedEndTagsThoroughly();
            popUntil(Tag::Template);
            formatting_.clearToLastMarker();
            templateModes_.pop_back();
            resetInsertionMode();
            return;
        default: return;  // parse error
        }
        break;
    case TokenKind::EndOfFile: break;
    }
    // Any other token closes the head, so a <div> met in the head goes on to AfterHead and from
    // there to the body.
    open_.pop();  // the <head>
    mode_ = Mode::AfterHead;
    processUsing(mode_, token);
}

namespace {

// The shadowrootmode attribute's state: absent or of an unknown value is none.
std::optional<dom::ShadowRootMode> declaredShadowRootMode(const TreeBuilder::TreeToken& token)
{
    // Only the first shadowrootmode attribute counts, because the loop returns on it. Its value is
    // compared without regard to ASCII case, so "OPEN" gives Open, and any other value gives no
    // mode even if a later attribute has a valid one.
    for (const TokenAttribute& attribute : token.attributes) {
        if (attribute.name != "shadowrootmode")
            continue;
        if (equalsIgnoringAsciiCase(attribute.value, "open"))
            return dom::ShadowRootMode::Open;
        if (equalsIgnoringAsciiCase(attribute.value, "closed"))
            return dom::ShadowRootMode::Closed;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// "In head", a start tag whose tag name is "template": a template, or the
// declaration of its parent's shadow root, whose children it then holds.
// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inhead
void TreeBuilder::insertTemplate(const TreeToken& token)
{
    // Steps 2 to 5.
    formatting_.pushMarker();
    framesetOk_ = false;
    mode_ = Mode::InTemplate;
    // One entry per open template; inTemplateMode replaces it and the closing steps pop it.
    templateModes_.push_back(Mode::InTemplate);
    // Step 9: a plain template, unless it declares a mode for an element
    // other than the root where the document allows it; steps 10.7 and
    // 10.8.2: a plain one too when the element has a shadow root already or
    // cannot have one.
    dom::Element* host = adjustedCurrentNode();
    const std::optional<dom::ShadowRootMode> mode = declaredShadowRootMode(token);
    // A plain template is also made when the host is the element at the bottom of the stack,
    // already has a shadow root, or cannot host one.
    if (!mode || shadowRoots_ == DeclarativeShadowRoots::Ignored || host == open_.bottom()->element ||
        host->shadowRoot() || !host->canHostShadowRoot()) {
        insertHtmlElement(token);
        return;
    }
    // Steps 10.2 and 10.8: the template is only open, not inserted; its
    // contents are the host's new shadow root.
    push(createElement(token, Namespace::Html, document_.attachShadowRoot(host, *mode)));
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inheadnoscript
void TreeBuilder::inHeadNoscriptMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Doctype: return;
    case TokenKind::Comment: inHeadMode(token); return;
    case TokenKind::Characters: {
        // Leading whitespace goes through the in-head rules and so into the <noscript>. For "x",
        // the <noscript> closes, then in head closes the head, and "x" lands in the body.
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::InHead);
        if (rest.empty())
            return;
        open_.pop();  // the <noscript>
        reprocessIn(Mode::InHead, withData(token, rest));
        return;
    }
    case TokenKind::StartTag:
        switch (token.tag) {
        case Tag::Html: inBodyMode(token); return;
        case Tag::Basefont:
        case Tag::Bgsound:
        case Tag::Link:
        case Tag::Meta:
        case Tag::Noframes:
        // These elements are handled by the in-head rules while the <noscript> is still current,
        // so they become its children.
        case Tag::Style: inHeadMode(token); return;
        case Tag::Head:
        case Tag::Noscript: return;  // parse error
        default: break;
        }
        break;
    case TokenKind::EndTag:
        if (token.tag == Tag::Noscript) {
            open_.pop();
            mode_ = Mode::InHead;
            return;
        }
        // Other end tags are ignored; </br> falls through and closes the <noscript>.
        if (token.tag != Tag::Br)
            return;  // parse error
        break;
    case TokenKind::EndOfFile: break;
    }
    // Any other token closes the <noscript> and is reprocessed in InHead, which may close the head
    // in turn.
    open_.pop();  // the <noscript>
    mode_ = Mode::InHead;
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#the-after-head-insertion-mode
void TreeBuilder::afterHeadMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters: {
        // The current node is <html> at this point, so whitespace between </head> and <body>
        // becomes its child.
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Insert);
        if (rest.empty())
            return;
        // An implied body leaves framesetOk_ unchanged, whereas an explicit <body> clears it.
        insertHtmlElementNamed(Tag::Body);
        reprocessIn(Mode::InBody, withData(token, rest));
        return;
    }
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        if (is(Namespace::Html, token.tag, HeadContent)) {
            // Parse error: the element goes into the head after all.
            push(head_);
            inHeadMode(token);
            if (const OpenElements::Entry* head = open_.find(head_))
                open_.remove(head);
            return;
        }
        switch (token.tag) {
        case Tag::Html: inBodyMode(token); return;
        case Tag::Body:
            insertHtmlElement(token);
            framesetOk_ = false;
            mode_ = Mode::InBody;
            return;
        case Tag::Frameset:
            insertHtmlElement(token);
            mode_ = Mode::InFrameset;
            return;
        case Tag::Head: return;  // parse error
        default: break;
        }
        break;
    case TokenKind::EndTag:
        // </template> is handled by the in-head rules even after the head has closed.
        if (token.tag == Tag::Template) {
            inHeadMode(token);
            return;
        }
        if (token.tag != Tag::Body && token.tag != Tag::Html && token.tag != Tag::Br)
            return;  // parse error
        break;
    case TokenKind::EndOfFile: break;
    }
    // Any other token gets an implied <body> and is handled again in InBody.
    insertHtmlElementNamed(Tag::Body);
    mode_ = Mode::InBody;
    processUsing(mode_, token);
}

}  // namespace morvane::render::html
