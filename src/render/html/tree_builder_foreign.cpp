// The rules for parsing tokens in foreign content (HTML standard 13.2.6.5).

#include "render/html/tree_builder.h"

#include <algorithm>

namespace morvane::render::html {

namespace {

// A <font> start tag ends foreign content only with one of these.
bool isHtmlFont(const TreeBuilder::TreeToken& token)
{
    return std::any_of(token.attributes.begin(), token.attributes.end(), [](const TokenAttribute& attribute) {
        return attribute.name == "color" || attribute.name == "face" || attribute.name == "size";
    });
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

void TreeBuilder::popUntilHtmlOrIntegrationPoint()
{
    for (dom::Element* current = open_.current();
         current && !current->isHtml() && !isMathTextIntegrationPoint(current) && !isHtmlIntegrationPoint(current);
         current = open_.current())
        open_.pop();
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-inforeign
void TreeBuilder::foreignContent(const TreeToken& token)
{
    switch (token.kind) {
    case TokenKind::Characters:
        if (token.data.front() == '\0') {
            // Parse error: each NULL reads as U+FFFD.
            std::string replaced;
            for (std::size_t i = 0; i < token.data.size(); ++i)
                replaced += kReplacementCharacter;
            insertCharacters(replaced);
            return;
        }
        insertCharacters(token.data);
        if (leadingWhitespace(token.data).size() < token.data.size())
            framesetOk_ = false;
        return;
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag: {
        if (is(Namespace::Html, token.tag, BreaksOutOfForeign) || (token.tag == Tag::Font && isHtmlFont(token))) {
            // Parse error: the HTML element ends the foreign content.
            popUntilHtmlOrIntegrationPoint();
            processUsing(mode_, token);
            return;
        }
        const Namespace ns = adjustedCurrentNode()->ns();
        insertForeignElement(token, ns);
        if (token.selfClosing)
            open_.pop();  // an SVG <script> would run here
        return;
    }
    case TokenKind::EndTag: {
        if (token.tag == Tag::Br || token.tag == Tag::P) {
            // Parse error: as a start tag that breaks out.
            popUntilHtmlOrIntegrationPoint();
            processUsing(mode_, token);
            return;
        }
        // The walk down the stack ends at the topmost foreign element of the
        // tag's name, unless an HTML element comes first: then the HTML
        // rules take the token. The current node itself is matched whatever
        // its namespace.
        if (open_.size() == 1)
            return;  // the fragment case
        const OpenElements::Entry* top = open_.top();
        if (top->lowerName == token.tag) {
            open_.pop();
            return;
        }
        const OpenElements::Entry* foreign = open_.topmostForeign(token.tag);
        if (foreign && !OpenElements::atOrAbove(top->htmlAtOrBelow, foreign)) {
            open_.popThrough(foreign);
            return;
        }
        processUsing(mode_, token);
        return;
    }
    case TokenKind::EndOfFile: return;  // the dispatch gives it to the HTML rules
    }
}

}  // namespace morvane::render::html
