#include "render/dom/raw_text.h"

#include "render/ascii.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace morvane::render::dom {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool endsTagName(char c)
{
    return isAsciiWhitespace(c) || c == '/' || c == '>';
}

// Whether `html` holds at `at` a tag named `name` (lowercase) that the
// tokenizer takes for one: "<name" or "</name", then whitespace, '/' or '>'.
bool isTagAt(std::string_view html, std::size_t at, std::string_view name, bool endTag)
{
    const std::size_t nameAt = at + (endTag ? 2 : 1);
    if (nameAt + name.size() >= html.size() || html[at] != '<' || (endTag && html[at + 1] != '/'))
        return false;
    return equalsIgnoringAsciiCase(html.substr(nameAt, name.size()), name) && endsTagName(html[nameAt + name.size()]);
}

// Where a RAWTEXT body from `from` ends: the first end tag of its element
// (https://html.spec.whatwg.org/multipage/parsing.html#rawtext-state).
std::size_t endOfRawText(std::string_view html, std::size_t from, std::string_view name)
{
    for (std::size_t i = html.find("</", from); i != npos; i = html.find("</", i + 1)) {
        if (isTagAt(html, i, name, true))
            return i;
    }
    return npos;
}

// Where a script's body from `from` ends, through the script data escaped
// and double escaped states: "<!--" hides "<script>...</script>" pairs.
// `escaped` tells whether the body went through them.
std::size_t endOfScript(std::string_view html, std::size_t from, bool& escaped)
{
    escaped = false;
    enum class State { Data, Escaped, DoubleEscaped } state = State::Data;
    int dashes = 0;  // the '-' just read, for "-->"
    std::size_t i = from;
    while (i < html.size()) {
        if (state == State::Data) {
            i = html.find('<', i);
            if (i == npos)
                return npos;
            if (isTagAt(html, i, "script", true))
                return i;
            if (html.compare(i, 4, "<!--") == 0) {
                state = State::Escaped;
                escaped = true;
                dashes = 2;
                i += 4;
            } else {
                ++i;
            }
            continue;
        }
        const char c = html[i];
        if (c == '-') {
            ++dashes;
            ++i;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = State::Data;
        } else if (c == '<' && state == State::Escaped) {
            if (isTagAt(html, i, "script", true))
                return i;
            if (isTagAt(html, i, "script", false)) {
                state = State::DoubleEscaped;
                i += 7;  // the name; what follows it ends it
            }
        } else if (c == '<' && isTagAt(html, i, "script", true)) {
            state = State::Escaped;
            i += 8;
        }
        dashes = 0;
        ++i;
    }
    return npos;
}

// Just past the '>' that ends a tag whose name ends before `i`, through the
// tokenizer's attribute states (quoted values may hold '>'); npos when the
// markup ends first.
std::size_t endOfTag(std::string_view html, std::size_t i)
{
    enum class State { BeforeName, Name, AfterName, BeforeValue, UnquotedValue } state = State::BeforeName;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '>')
            return i + 1;
        switch (state) {
        case State::BeforeName:
            if (!isAsciiWhitespace(c) && c != '/')
                state = State::Name;
            break;
        case State::Name:
            if (isAsciiWhitespace(c))
                state = State::AfterName;
            else if (c == '/')
                state = State::BeforeName;
            else if (c == '=')
                state = State::BeforeValue;
            break;
        case State::AfterName:
            if (c == '/')
                state = State::BeforeName;
            else if (c == '=')
                state = State::BeforeValue;
            else if (!isAsciiWhitespace(c))
                state = State::Name;
            break;
        case State::BeforeValue:
            if (c == '"' || c == '\'') {
                i = html.find(c, i + 1);
                if (i == npos)
                    return npos;
                state = State::BeforeName;  // after the value, as before the next name
            } else if (!isAsciiWhitespace(c)) {
                state = State::UnquotedValue;
            }
            break;
        case State::UnquotedValue:
            if (isAsciiWhitespace(c))
                state = State::BeforeName;
            break;
        }
        ++i;
    }
    return npos;
}

// Just past a comment, DOCTYPE or bogus comment starting with "<!" at `at`.
std::size_t endOfMarkupDeclaration(std::string_view html, std::size_t at)
{
    if (html.compare(at, 4, "<!--") != 0) {
        const std::size_t close = html.find('>', at);
        return close == npos ? npos : close + 1;
    }
    if (html.compare(at + 4, 1, ">") == 0)
        return at + 5;
    if (html.compare(at + 4, 2, "->") == 0)
        return at + 6;
    const std::size_t close = html.find("-->", at + 4);
    const std::size_t bang = html.substr(0, close).find("--!>", at + 4);
    if (bang != npos)
        return bang + 4;
    return close == npos ? npos : close + 3;
}

// The one of `names` (lowercase) that `name` is, ignoring case, or "".
std::string_view oneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    const auto found =
        std::find_if(names.begin(), names.end(), [&](std::string_view n) { return equalsIgnoringAsciiCase(name, n); });
    return found == names.end() ? std::string_view() : *found;
}

// The text gumbo gives a raw text body: CR LF and lone CR become LF (input
// stream preprocessing), NUL becomes U+FFFD; NUL-terminated, in the arena.
const char* gumboText(std::string_view body, ParserArena& arena, bool& whitespaceOnly)
{
    const std::size_t nuls = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\0'));
    char* text = static_cast<char*>(arena.allocate(body.size() + 2 * nuls + 1));
    whitespaceOnly = body.find_first_not_of(" \t\n\f\r") == npos;
    if (nuls == 0 && body.find('\r') == npos) {
        std::memcpy(text, body.data(), body.size());
        text[body.size()] = '\0';
        return text;
    }
    char* out = text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r') {
            *out++ = '\n';
            if (i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
        } else if (c == '\0') {
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3;
        } else {
            *out++ = c;
        }
    }
    *out = '\0';
    return text;
}

void giveText(GumboNode* element, const RawTextCut& cut, ParserArena& arena)
{
    auto* node = static_cast<GumboNode*>(arena.allocate(sizeof(GumboNode)));
    std::memset(static_cast<void*>(node), 0, sizeof(GumboNode));
    bool whitespaceOnly = true;
    node->v.text.text = gumboText(cut.text, arena, whitespaceOnly);
    node->v.text.original_text = {cut.text.data(), cut.text.size()};
    node->type = whitespaceOnly ? GUMBO_NODE_WHITESPACE : GUMBO_NODE_TEXT;
    node->parent = element;
    node->index_within_parent = 0;
    node->parse_flags = GUMBO_INSERTION_NORMAL;
    GumboVector& children = element->v.element.children;
    if (children.capacity < 1) {
        children.data = static_cast<void**>(arena.allocate(sizeof(void*)));
        children.capacity = 1;
    }
    children.data[0] = node;
    children.length = 1;
}

}  // namespace

std::optional<EmptiedMarkup> emptyRawTextElements(std::string_view html)
{
    EmptiedMarkup result;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != npos && i + 1 < html.size()) {
        const char next = html[i + 1];
        if (next == '!' || next == '?') {
            i = next == '!' ? endOfMarkupDeclaration(html, i) : html.find('>', i);
            if (i == npos)
                break;
            continue;
        }
        const bool endTag = next == '/';
        const std::size_t nameAt = i + (endTag ? 2 : 1);
        if (nameAt >= html.size() || !isAsciiAlpha(html[nameAt])) {
            ++i;  // text, or a bogus comment that holds no '<'
            continue;
        }
        std::size_t nameEnd = nameAt;
        while (nameEnd < html.size() && !endsTagName(html[nameEnd]))
            ++nameEnd;
        const std::string_view name = html.substr(nameAt, nameEnd - nameAt);
        const std::size_t tagEnd = endOfTag(html, nameEnd);
        if (tagEnd == npos)
            break;
        i = tagEnd;
        if (endTag)
            continue;
        const bool script = equalsIgnoringAsciiCase(name, "script");
        if (script || equalsIgnoringAsciiCase(name, "style")) {
            bool escaped = false;
            const std::size_t close = script ? endOfScript(html, tagEnd, escaped) : endOfRawText(html, tagEnd, "style");
            if (close == npos)
                break;
            const std::string_view body = html.substr(tagEnd, close - tagEnd);
            // An escaped script's end depends on more than its first end
            // tag; gumbo reads those.
            if (!body.empty() && !escaped)
                result.cuts.push_back({script ? RawTextElement::Script : RawTextElement::Style, tagEnd, body});
            i = close;
        } else if (const std::string_view skipped =
                       oneOf(name, {"title", "textarea", "xmp", "iframe", "noembed", "noframes", "svg", "math"});
                   !skipped.empty()) {
            // Text that is not markup, and foreign content (where <script>
            // and <style> are not raw text): nothing to cut in there.
            i = endOfRawText(html, tagEnd, skipped);
            if (i == npos)
                break;
        } else if (equalsIgnoringAsciiCase(name, "plaintext")) {
            break;
        }
    }
    if (result.cuts.empty())
        return std::nullopt;
    std::size_t cutBytes = 0;
    for (const RawTextCut& cut : result.cuts)
        cutBytes += cut.text.size();
    result.markup.reserve(html.size() - cutBytes);
    std::size_t copied = 0;  // html up to here is in the markup, but for the cuts
    for (RawTextCut& cut : result.cuts) {
        result.markup.append(html.substr(copied, cut.at - copied));
        cut.at = result.markup.size();
        copied = static_cast<std::size_t>(cut.text.data() - html.data()) + cut.text.size();
    }
    result.markup.append(html.substr(copied));
    return result;
}

bool restoreRawText(GumboNode* document, std::string_view parsedMarkup, const std::vector<RawTextCut>& cuts,
                    ParserArena& arena)
{
    std::vector<GumboNode*> owners(cuts.size(), nullptr);
    const char* markup = parsedMarkup.data();
    std::vector<GumboNode*> stack{document};
    while (!stack.empty()) {
        GumboNode* parent = stack.back();
        stack.pop_back();
        const GumboVector& children =
            parent->type == GUMBO_NODE_DOCUMENT ? parent->v.document.children : parent->v.element.children;
        for (unsigned c = 0; c < children.length; ++c) {
            auto* node = static_cast<GumboNode*>(children.data[c]);
            if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
                continue;
            stack.push_back(node);
            const GumboElement& e = node->v.element;
            if ((e.tag != GUMBO_TAG_SCRIPT && e.tag != GUMBO_TAG_STYLE) || e.tag_namespace != GUMBO_NAMESPACE_HTML)
                continue;
            const char* tagEnd = e.original_tag.data + e.original_tag.length;
            if (!e.original_tag.data || tagEnd < markup || tagEnd > markup + parsedMarkup.size())
                continue;
            const auto at = static_cast<std::size_t>(tagEnd - markup);
            const auto cut = std::lower_bound(cuts.begin(), cuts.end(), at,
                                              [](const RawTextCut& c, std::size_t offset) { return c.at < offset; });
            if (cut == cuts.end() || cut->at != at)
                continue;
            const RawTextElement kind = e.tag == GUMBO_TAG_SCRIPT ? RawTextElement::Script : RawTextElement::Style;
            GumboNode*& owner = owners[static_cast<std::size_t>(cut - cuts.begin())];
            if (owner || cut->element != kind || e.children.length != 0)
                return false;
            owner = node;
        }
    }
    if (std::find(owners.begin(), owners.end(), nullptr) != owners.end())
        return false;
    for (std::size_t k = 0; k < cuts.size(); ++k)
        giveText(owners[k], cuts[k], arena);
    return true;
}

}  // namespace morvane::render::dom
