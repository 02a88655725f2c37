#include "render/dom/nesting_limit.h"

#include "render/ascii.h"

#include <algorithm>
#include <array>
#include <vector>

namespace morvane::render::dom {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Block elements whose start tag, in body, closes at most a <p> and opens the
// element; their end tag closes down to the element when it is in scope.
bool opensOnly(std::string_view name)
{
    return isOneOf(name, {"address", "article", "aside", "blockquote", "center", "div", "dl", "fieldset", "figcaption",
                          "figure", "footer", "header", "nav", "ol", "section", "ul"});
}

// Start tags after which the run's tags might not simply open elements
// (select, frameset, foreign content, templates), or text might reopen
// formatting elements in between.
bool changesTreeBuilding(std::string_view name)
{
    return isOneOf(
        name, {"select", "frameset", "frame", "svg",  "math", "template", "plaintext", "a",      "b",  "big", "code",
               "em",     "font",     "i",     "nobr", "s",    "small",    "strike",    "strong", "tt", "u"});
}

// Elements whose text is not markup (scripting is disabled, so <noscript> is
// markup).
bool hasRawText(std::string_view name)
{
    return isOneOf(name, {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"});
}

// A tag, comment or run of text in the HTML tokenizer's data state, found
// far enough to tell one from another.
struct Token {
    enum Kind { Text, StartTag, EndTag, Other } kind = Text;
    std::string name;  // tags: the ASCII-lowercased name
    std::size_t begin = 0;
    std::size_t end = 0;
};

class MarkupScanner {
public:
    explicit MarkupScanner(std::string_view html) : html_(html) {}

    bool atEnd() const { return pos_ >= html_.size(); }

    Token next()
    {
        Token token;
        token.begin = pos_;
        if (html_[pos_] != '<' || pos_ + 1 >= html_.size()) {
            pos_ = std::min(html_.find('<', pos_ + 1), html_.size());
            token.end = pos_;
            return token;
        }
        const char c = html_[pos_ + 1];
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
            if (!skipAttributes())
                token.kind = Token::Other;
        } else if (c == '/') {
            token.kind = Token::Other;  // "</>" is dropped, anything else is a comment
            skipTo('>', pos_ + 2);
        } else if (isAsciiAlpha(c)) {
            token.kind = Token::StartTag;
            pos_ += 1;
            token.name = tagName();
            if (!skipAttributes())
                token.kind = Token::Other;
            else if (token.name == "plaintext")
                pos_ = html_.size();
            else if (hasRawText(token.name))
                skipRawText(token.name);
        } else {
            pos_ = std::min(html_.find('<', pos_ + 1), html_.size());
        }
        token.end = pos_;
        return token;
    }

private:
    void skipTo(char c, std::size_t from)
    {
        const std::size_t at = html_.find(c, std::min(from, html_.size()));
        pos_ = at == std::string_view::npos ? html_.size() : at + 1;
    }

    // "<!-->" and "<!--->" are whole comments; others end at "-->" or "--!>".
    void skipComment()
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
        if (plain == std::string_view::npos && bang == std::string_view::npos)
            pos_ = html_.size();
        else if (plain <= bang)
            pos_ = plain + 3;
        else
            pos_ = bang + 4;
    }

    std::string tagName()
    {
        std::string name;
        while (pos_ < html_.size() && !isAsciiWhitespace(html_[pos_]) && html_[pos_] != '/' && html_[pos_] != '>')
            name += toAsciiLower(html_[pos_++]);
        return name;
    }

    // Attributes up to the tag's closing ">": a quoted value may hold ">".
    // False when the markup ends first (the tag is dropped).
    bool skipAttributes()
    {
        while (pos_ < html_.size()) {
            const char c = html_[pos_];
            if (c == '>') {
                ++pos_;
                return true;
            }
            if (isAsciiWhitespace(c) || c == '/') {
                ++pos_;
                continue;
            }
            ++pos_;  // an attribute name's first character may be "="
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
            if (pos_ < html_.size() && (html_[pos_] == '"' || html_[pos_] == '\'')) {
                skipTo(html_[pos_], pos_ + 1);
                continue;
            }
            while (pos_ < html_.size() && !isAsciiWhitespace(html_[pos_]) && html_[pos_] != '>')
                ++pos_;
        }
        return false;
    }

    // Up to the end tag that closes a raw text element.
    void skipRawText(const std::string& name)
    {
        while (pos_ < html_.size()) {
            const std::size_t at = html_.find("</", pos_);
            if (at == std::string_view::npos) {
                pos_ = html_.size();
                return;
            }
            std::size_t i = at + 2;
            std::size_t k = 0;
            while (k < name.size() && i < html_.size() && toAsciiLower(html_[i]) == name[k]) {
                ++i;
                ++k;
            }
            if (k == name.size() && i < html_.size() &&
                (isAsciiWhitespace(html_[i]) || html_[i] == '/' || html_[i] == '>')) {
                pos_ = at;  // the end tag is the next token
                return;
            }
            pos_ = at + 2;
        }
    }

    std::string_view html_;
    std::size_t pos_ = 0;
};

// Where the first run of kDeepNestingRun block start tags begins, if the
// markup before it leaves those tags simply opening elements.
std::optional<std::size_t> findDeepRun(std::string_view html)
{
    MarkupScanner scanner(html);
    int run = 0;
    std::size_t runBegin = 0;
    while (!scanner.atEnd()) {
        const Token token = scanner.next();
        if (token.kind == Token::Text || token.kind == Token::Other)
            continue;
        if (token.kind == Token::StartTag && opensOnly(token.name)) {
            if (run++ == 0)
                runBegin = token.begin;
            if (run == kDeepNestingRun)
                return runBegin;
            continue;
        }
        if (token.kind == Token::StartTag && changesTreeBuilding(token.name))
            return std::nullopt;
        run = 0;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> boundDeepNesting(std::string_view html)
{
    // OPTIMIZATION: almost every document has a few thousand tags at most.
    if (std::count(html.begin(), html.end(), '<') < kDeepNestingRun)
        return std::nullopt;
    const std::optional<std::size_t> runBegin = findDeepRun(html);
    if (!runBegin)
        return std::nullopt;

    // Up to kKeptRunDepth of the run's elements stay open; past that, each
    // element closes where it opens and its end tag goes. Its text and
    // children would have been re-attached at the depth cap in document
    // order all the same. While elements are left out of the stack, only
    // tags whose effect on the stack is known here may follow: more of the
    // run's kind, and end tags of those left out.
    std::string out(html.substr(0, *runBegin));
    out.reserve(html.size() + html.size() / 8);
    MarkupScanner scanner(html.substr(*runBegin));
    int kept = 0;
    std::vector<std::string> leftOut;  // names of the elements closed early, innermost last
    while (!scanner.atEnd()) {
        const Token token = scanner.next();
        const std::string_view text = html.substr(*runBegin + token.begin, token.end - token.begin);
        if (token.kind == Token::Text || token.kind == Token::Other) {
            out += text;
            continue;
        }
        if (token.kind == Token::StartTag && opensOnly(token.name)) {
            out += text;
            if (kept < kKeptRunDepth) {
                ++kept;
            } else {
                out += "</" + token.name + ">";
                leftOut.push_back(token.name);
            }
            continue;
        }
        if (leftOut.empty()) {
            // Past the run: the parser's stack is the same as without the
            // rewrite from here on.
            out += html.substr(*runBegin + token.begin);
            return out;
        }
        if (token.kind == Token::EndTag && opensOnly(token.name)) {
            const auto open = std::find(leftOut.rbegin(), leftOut.rend(), token.name);
            if (open == leftOut.rend())
                return std::nullopt;  // it closes an element below those left out
            leftOut.erase(std::prev(open.base()), leftOut.end());
            continue;
        }
        return std::nullopt;
    }
    return out;
}

}  // namespace morvane::render::dom
