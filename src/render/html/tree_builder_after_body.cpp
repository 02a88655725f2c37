// The insertion modes for text, templates and what follows the body:
// "text", "in template", "after body" and the frameset modes (HTML standard
// 13.2.6.4.8 and 13.2.6.4.18 to 13.2.6.4.23).

#include "render/ascii.h"
#include "render/html/tree_builder.h"

namespace morvane::render::html {

namespace {

// The whitespace characters of a run, in order (the frameset modes drop
// the others one by one).
std::string whitespaceOf(std::string_view text)
{
    // The kept characters are copied into a new string because they need not sit side by side in
    // the input: for "a b\tc" the result is " \t", and for a run with no whitespace it is empty.
    std::string kept;
    for (const char c : text)
        if (isAsciiWhitespace(c))
            kept += c;
    return kept;
}

}  // namespace

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-incdata
void TreeBuilder::textMode(const TreeToken& token)
{
    // The current node is the raw-text element whose contents are being read, so character data
    // goes straight into it.
    switch (token.kind) {
    case TokenKind::Characters: insertCharacters(token.data); return;
    case TokenKind::EndOfFile:
        // Parse error: the element ends with the file.
        open_.pop();
        mode_ = originalMode_;
        processUsing(mode_, token);
        return;
    case TokenKind::EndTag:
        // In the raw-text tokenizer states an end tag is only emitted when it closes this element,
        // so popping the current node is enough.
        open_.pop();
        mode_ = originalMode_;
        return;
    default: return;  // the tokenizer makes no other token here
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-intemplate
void TreeBuilder::inTemplateMode(const TreeToken& token)
{
    // Replaces the top entry of templateModes_ rather than pushing one, so the stack keeps one
    // entry per open template; mode_ and that entry agree, and the token is reprocessed in the new
    // mode. For <template><td>, the entry becomes InRow and InRow takes the <td>.
    const auto switchTo = [this, &token](Mode mode) {
        templateModes_.pop_back();
        templateModes_.push_back(mode);
        mode_ = mode;
        processUsing(mode_, token);
    };
    switch (token.kind) {
    case TokenKind::Characters:
    case TokenKind::Comment:
    case TokenKind::Doctype: inBodyMode(token); return;
    case TokenKind::StartTag:
        // Head content is handled by the in-head rules, and the template's entry stays InTemplate.
        if (is(Namespace::Html, token.tag, HeadContent)) {
            inHeadMode(token);
            return;
        }
        switch (token.tag) {
        case Tag::Caption:
        case Tag::Colgroup:
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead: switchTo(Mode::InTable); return;
        case Tag::Col: switchTo(Mode::InColumnGroup); return;
        case Tag::Tr: switchTo(Mode::InTableBody); return;
        case Tag::Td:
        case Tag::Th: switchTo(Mode::InRow); return;
        // The first start tag that is not head content and not a table part sets the entry to
        // InBody.
        default: switchTo(Mode::InBody); return;
        }
    case TokenKind::EndTag:
        // Only </template> is acted on, through the in-head rules, which close the template.
        if (token.tag == Tag::Template)
            inHeadMode(token);
        return;  // otherwise a parse error
    case TokenKind::EndOfFile:
        if (!hasTemplateOnStack())
            return;  // the fragment case: parsing stops
        // Parse error: the template ends with the file.
        popUntil(Tag::Template);
        formatting_.clearToLastMarker();
        templateModes_.pop_back();
        resetInsertionMode();
        processUsing(mode_, token);
        return;
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-afterbody
void TreeBuilder::afterBodyMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters: {
        // The leading whitespace goes through the in-body rules. Anything after it switches to
        // InBody and is reprocessed there: for "\n x", "\n " goes to in body and "x" is handled in
        // InBody.
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::InBody);
        if (!rest.empty())
            reprocessIn(Mode::InBody, withData(token, rest));  // parse error
        return;
    }
    // The comment is appended to the element at the bottom of the stack, not to the current node.
    case TokenKind::Comment: insertComment(token.data, open_.bottom()->element); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        if (token.tag == Tag::Html) {
            inBodyMode(token);
            return;
        }
        break;
    case TokenKind::EndTag:
        if (token.tag == Tag::Html) {
            // In the fragment case the mode stays AfterBody.
            if (!isFragmentCase())
                mode_ = Mode::AfterAfterBody;
            return;
        }
        break;
    case TokenKind::EndOfFile: return;
    }
    // Any other start or end tag reopens the body: the mode returns to InBody and the token is
    // handled there, so content after </body> still ends up in the body.
    mode_ = Mode::InBody;  // parse error
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inframeset
void TreeBuilder::inFramesetMode(const TreeToken& token)
{
    switch (token.kind) {
    // Only the whitespace of the run is inserted: "a b" inserts " ".
    case TokenKind::Characters: insertCharacters(whitespaceOf(token.data)); return;
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        switch (token.tag) {
        case Tag::Html: inBodyMode(token); return;
        // The frameset is pushed and stays open, so framesets can nest.
        case Tag::Frameset: insertHtmlElement(token); return;
        case Tag::Frame:
            // A frame has no end tag, so it is popped as soon as it is inserted.
            insertHtmlElement(token);
            open_.pop();
            return;
        case Tag::Noframes: inHeadMode(token); return;
        default: return;  // parse error
        }
    case TokenKind::EndTag:
        if (token.tag == Tag::Frameset) {
            if (open_.size() == 1)
                return;  // parse error: the fragment case
            open_.pop();
            // The mode moves to AfterFrameset only once the outermost frameset has closed, that
            // is, when the new current node is not another frameset.
            if (!isFragmentCase() && !isCurrent(Tag::Frameset))
                mode_ = Mode::AfterFrameset;
        }
        return;
    case TokenKind::EndOfFile: return;
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-afterframeset
void TreeBuilder::afterFramesetMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters: insertCharacters(whitespaceOf(token.data)); return;
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        if (token.tag == Tag::Html)
            inBodyMode(token);
        else if (token.tag == Tag::Noframes)
            inHeadMode(token);
        return;
    case TokenKind::EndTag:
        // Only </html> changes the mode; every other end tag is ignored.
        if (token.tag == Tag::Html)
            mode_ = Mode::AfterAfterFrameset;
        return;
    case TokenKind::EndOfFile: return;
    }
}

// https://html.spec.whatwg.org/multipage/parsing.html#the-after-after-body-insertion-mode
void TreeBuilder::afterAfterBodyMode(const TreeToken& token)
{
    switch (token.kind) {
    // Comments after </html> become children of the Document node itself.
    case TokenKind::Comment: insertComment(token.data, document_.node()); return;
    case TokenKind::Doctype: inBodyMode(token); return;
    case TokenKind::Characters: {
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::InBody);
        if (!rest.empty())
            reprocessIn(Mode::InBody, withData(token, rest));  // parse error
        return;
    }
    case TokenKind::StartTag:
        if (token.tag == Tag::Html) {
            inBodyMode(token);
            return;
        }
        break;
    case TokenKind::EndOfFile: return;
    case TokenKind::EndTag: break;
    }
    // Any other tag reopens the body, so a <p> after </html> is still placed in the body.
    mode_ = Mode::InBody;  // parse error
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#the-after-after-frameset-insertion-mode
void TreeBuilder::afterAfterFramesetMode(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Comment: insertComment(token.data, document_.node()); return;
    case TokenKind::Doctype: inBodyMode(token); return;
    case TokenKind::Characters: {
        // All the whitespace of the run is gathered and handed to the in-body rules without
        // changing the mode; the other characters are dropped, and a run with no whitespace
        // inserts nothing.
        const std::string whitespace = whitespaceOf(token.data);
        if (!whitespace.empty())
            inBodyMode(withData(token, whitespace));
        return;
    }
    case TokenKind::StartTag:
        if (token.tag == Tag::Html)
            inBodyMode(token);
        else if (token.tag == Tag::Noframes)
            inHeadMode(token);
        return;
    case TokenKind::EndTag:
    case TokenKind::EndOfFile: return;
    }
}

}  // namespace morvane::render::html
