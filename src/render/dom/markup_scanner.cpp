/*
 * Splits markup into rough tokens without building a tree: each next() returns the span from the
 * current position to the end of one start tag, end tag, comment-like construct or run of text,
 * and moves pos_ past it. Tags carry their lowercased name, their attribute count and, with a
 * nonzero attributeGroup_, the position after each group of that many attributes. After a raw text
 * start tag the scan skips its content to the closing end tag, and <plaintext> makes the rest of
 * the markup its token. A tag that the markup ends inside becomes an Other token.
 */
#include "render/dom/markup_scanner.h"

#include "render/ascii.h"

#include <algorithm>
#include <initializer_list>

namespace morvane::render::dom {

namespace {

// Elements whose text is not markup (scripting is disabled, so <noscript> is
// markup).
bool hasRawText(std::string_view name)
{
    for (const std::string_view raw : {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"})
        if (name == raw)
            return true;
    return false;
}

}  // namespace

Token MarkupScanner::next()
{
    Token token;
    token.begin = pos_;
    // Text, or a '<' as the last byte, runs to the next '<' or the end: from 0 in "ab<c" the token
    // is "ab".
    if (html_[pos_] != '<' || pos_ + 1 >= html_.size()) {
        pos_ = std::min(html_.find('<', pos_ + 1), html_.size());
        token.end = pos_;
        return token;
    }
    const char c = html_[pos_ + 1];
    // Other "<!" and "<?" forms end at the first '>'.
    if (c == '!' && html_.compare(pos_, 4, "<!--") == 0) {
        token.kind = Token::Other;
        skipComment();
    } else if (c == '!' || c == '?') {
        token.kind = Token::Other;
        skipTo('>', pos_ + 2);
    } else if (c == '/' && pos_ + 2 < html_.size() && isAsciiAlpha(html_[pos_ + 2])) {
        token.kind = Token::EndTag;
        pos_ += 2;
        token.name = tagName();
        if (!skipAttributes(token))
            token.kind = Token::Other;
    } else if (c == '/') {
        token.kind = Token::Other;  // "</>" is dropped, anything else is a comment
        skipTo('>', pos_ + 2);
    } else if (isAsciiAlpha(c)) {
        token.kind = Token::StartTag;
        pos_ += 1;
        token.name = tagName();
        if (!skipAttributes(token))
            token.kind = Token::Other;
        else if (token.name == "plaintext")
            pos_ = html_.size();
        else if (hasRawText(token.name))
            skipRawText(token.name);
    } else {
        // A '<' starting no tag is text up to the next '<'.
        pos_ = std::min(html_.find('<', pos_ + 1), html_.size());
    }
    token.end = pos_;
    return token;
}

void MarkupScanner::skipTo(char c, std::size_t from)
{
    // Past the end, or with `c` missing, the scan stops at the end; otherwise it stops just after
    // `c`.
    const std::size_t at = html_.find(c, std::min(from, html_.size()));
    pos_ = at == std::string_view::npos ? html_.size() : at + 1;
}

// "<!-->" and "<!--->" are whole comments; others end at "-->" or "--!>".
void MarkupScanner::skipComment()
{
    const std::size_t body = pos_ + 4;
    if (html_.compare(body, 1, ">") == 0) {
        pos_ = body + 1;
        return;
    }
    if (html_.compare(body, 2, "->") == 0) {
        pos_ = body + 2;
        return;
    }
    const std::size_t plain = html_.find("-->", body);
    const std::size_t bang = html_.find("--!>", body);
    // The earlier terminator wins; npos is the largest value, so a missing one never wins over one
    // found.
    if (plain == std::string_view::npos && bang == std::string_view::npos)
        pos_ = html_.size();
    else if (plain <= bang)
        pos_ = plain + 3;
    else
        pos_ = bang + 4;
}

std::string MarkupScanner::tagName()
{
    std::string name;
    // Lowercased, so "DIV" and "div" name the same tag.
    while (pos_ < html_.size() && !isAsciiWhitespace(html_[pos_]) && html_[pos_] != '/' && html_[pos_] != '>')
        name += toAsciiLower(html_[pos_++]);
    return name;
}

// Attributes up to the tag's closing ">": a quoted value may hold ">".
// False when the markup ends first (the tag is dropped).
bool MarkupScanner::skipAttributes(Token& token)
{
    while (pos_ < html_.size()) {
        // The end of each full group is noted at the next step: with a group of 2, "<a x=1 y=2 z>"
        // notes the position just after "y=2".
        if (attributeGroup_ != 0 && token.attributes == (token.attributeGroupEnds.size() + 1) * attributeGroup_)
            token.attributeGroupEnds.push_back(pos_);
        const char c = html_[pos_];
        if (c == '>') {
            ++pos_;
            token.tagEnd = pos_;
            return true;
        }
        // Whitespace and stray slashes between attributes are skipped.
        if (isAsciiWhitespace(c) || c == '/') {
            ++pos_;
            continue;
        }
        ++pos_;  // an attribute name's first character may be "="
        ++token.attributes;
        while (pos_ < html_.size() && !isAsciiWhitespace(html_[pos_]) && html_[pos_] != '/' && html_[pos_] != '>' &&
               html_[pos_] != '=')
            ++pos_;
        while (pos_ < html_.size() && isAsciiWhitespace(html_[pos_]))
            ++pos_;
        if (pos_ >= html_.size() || html_[pos_] != '=')
            continue;
        ++pos_;
        while (pos_ < html_.size() && isAsciiWhitespace(html_[pos_]))
            ++pos_;
        // A quoted value runs to its matching quote, so a '>' inside it does not end the tag; an
        // unclosed quote reaches the end and drops the tag.
        if (pos_ < html_.size() && (html_[pos_] == '"' || html_[pos_] == '\'')) {
            skipTo(html_[pos_], pos_ + 1);
            continue;
        }
        // An unquoted value ends at whitespace or '>'.
        while (pos_ < html_.size() && !isAsciiWhitespace(html_[pos_]) && html_[pos_] != '>')
            ++pos_;
    }
    return false;
}

// Up to the end tag that closes a raw text element.
void MarkupScanner::skipRawText(const std::string& name)
{
    while (pos_ < html_.size()) {
        const std::size_t at = html_.find("</", pos_);
        if (at == std::string_view::npos) {
            pos_ = html_.size();
            return;
        }
        std::size_t i = at + 2;
        std::size_t k = 0;
        // Matches "</" and the name case-insensitively, which must then be followed by whitespace,
        // '/' or '>', so "</scripts" does not close <script>, nor does "</script" at the very end.
        while (k < name.size() && i < html_.size() && toAsciiLower(html_[i]) == name[k]) {
            ++i;
            ++k;
        }
        if (k == name.size() && i < html_.size() &&
            (isAsciiWhitespace(html_[i]) || html_[i] == '/' || html_[i] == '>')) {
            pos_ = at;  // the end tag is the next token
            return;
        }
        // Not the closing tag: the search resumes after this "</".
        pos_ = at + 2;
    }
}

}  // namespace morvane::render::dom
