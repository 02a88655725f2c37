#include "render/dom/nesting_limit.h"

#include "render/dom/markup_scanner.h"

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

bool isListItem(std::string_view name)
{
    return name == "li" || name == "dd" || name == "dt";
}

// Start tags a run may hold: block elements, list items and paragraphs.
// Each closes an open <p> in button scope and, for list items, the open
// item it would end; all of them are "special" elements of the HTML parser.
bool isRunTag(std::string_view name)
{
    return opensOnly(name) || isListItem(name) || name == "p";
}

// Where the first run of kDeepNestingRun start tags of the run's kinds
// begins, if the markup before it leaves those tags doing only that.
std::optional<std::size_t> findDeepRun(std::string_view html)
{
    MarkupScanner scanner(html);
    int run = 0;
    std::size_t runBegin = 0;
    while (!scanner.atEnd()) {
        const Token token = scanner.next();
        if (token.kind == Token::Text || token.kind == Token::Other)
            continue;
        if (token.kind == Token::StartTag && isRunTag(token.name)) {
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

// Searches of the open elements longer than this give up the rewrite: the
// shapes it is for resolve them within a few elements.
constexpr std::size_t kMaxSearch = 64;

// The HTML parser's stack of open elements from the run's start on, as it
// would be without the rewrite. Kept elements (a prefix) are open in the
// rewritten markup as well; the others were closed where they opened.
class RunStack {
public:
    struct Open {
        std::string name;
        bool kept;
    };
    enum class Search { Found, Ignored, Below, TooLong };

    std::size_t size() const { return open_.size(); }
    bool empty() const { return open_.empty(); }
    const Open& top() const { return open_.back(); }
    std::size_t leftOut() const { return open_.size() - kept_; }
    std::size_t kept() const { return kept_; }

    void push(std::string name, bool kept)
    {
        open_.push_back({std::move(name), kept});
        kept_ += kept ? 1 : 0;
    }
    // Pops the elements from index `at` up.
    void popFrom(std::size_t at)
    {
        for (std::size_t i = at; i < open_.size(); ++i)
            kept_ -= open_[i].kept ? 1 : 0;
        open_.resize(at);
    }

    // The innermost element that `matches` among those from `bottom` up to
    // below `top`, searched downwards and stopped by an element that `stops`.
    template <typename Matches, typename Stops>
    Search find(Matches matches, Stops stops, std::size_t bottom, std::size_t top, std::size_t& at) const
    {
        for (std::size_t i = top, walked = 0; i > bottom; --i, ++walked) {
            if (walked == kMaxSearch)
                return Search::TooLong;
            if (matches(open_[i - 1].name)) {
                at = i - 1;
                return Search::Found;
            }
            if (stops(open_[i - 1].name))
                return Search::Ignored;
        }
        return Search::Below;
    }

private:
    std::vector<Open> open_;
    std::size_t kept_ = 0;
};

bool isDivAddressOrP(std::string_view name)
{
    return name == "div" || name == "address" || name == "p";
}

// The list item that a start tag of list item `name` closes: the HTML
// standard walks down the stack past <div>, <address> and <p> only.
RunStack::Search findClosedListItem(const RunStack& stack, std::string_view name, std::size_t top, std::size_t& at)
{
    const auto matches = [&](std::string_view open) {
        return name == "li" ? open == "li" : open == "dd" || open == "dt";
    };
    return stack.find(
        matches, [](std::string_view open) { return !isDivAddressOrP(open); }, 0, top, at);
}

// What an end tag of a run element closes: list items within list item
// scope, the others within scope (no element of a run bounds that).
RunStack::Search findEndTagTarget(const RunStack& stack, std::string_view name, std::size_t bottom, std::size_t& at)
{
    const bool listItem = name == "li";
    return stack.find([&](std::string_view open) { return open == name; },
                      [&](std::string_view open) { return listItem && (open == "ul" || open == "ol"); }, bottom,
                      stack.size(), at);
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
    // order all the same. The parser's stack is followed as it would be
    // without the rewrite; while elements are left out, only tags whose
    // effect on it is known here may follow, and each must act in the
    // rewritten markup as it would have in the original, or the markup is
    // parsed as it is.
    std::string out(html.substr(0, *runBegin));
    out.reserve(html.size() + html.size() / 8);
    MarkupScanner scanner(html.substr(*runBegin));
    RunStack stack;
    while (!scanner.atEnd()) {
        const Token token = scanner.next();
        const std::string_view text = html.substr(*runBegin + token.begin, token.end - token.begin);
        if (token.kind == Token::Text || token.kind == Token::Other) {
            out += text;
            continue;
        }
        const bool runTag = isRunTag(token.name);
        if (stack.leftOut() == 0 && !(runTag && token.kind == Token::StartTag)) {
            // Past the run: the parser's stack is the same as without the
            // rewrite from here on.
            out += html.substr(*runBegin + token.begin);
            return out;
        }
        if (!runTag)
            return std::nullopt;
        std::size_t at = 0;
        if (token.kind == Token::EndTag) {
            // Only while elements are left out (see above). A <p> can only
            // be open innermost: every tag of a run closes it. Without one,
            // "</p>" makes an empty paragraph, here and in the rewritten
            // markup alike, past the depth cap either way.
            if (token.name == "p") {
                if (stack.top().name == "p")
                    stack.popFrom(stack.size() - 1);
                else
                    out += text;
                continue;
            }
            switch (findEndTagTarget(stack, token.name, stack.kept(), at)) {
            case RunStack::Search::Found: stack.popFrom(at); continue;  // closes left-out elements only
            case RunStack::Search::Ignored: continue;
            case RunStack::Search::TooLong: return std::nullopt;
            case RunStack::Search::Below: break;
            }
            // It reaches the kept elements, where the rewritten markup finds
            // the same.
            out += text;
            switch (findEndTagTarget(stack, token.name, 0, at)) {
            case RunStack::Search::Found: stack.popFrom(at); break;
            case RunStack::Search::TooLong: return std::nullopt;
            default: break;
            }
            continue;
        }
        if (isListItem(token.name)) {
            switch (findClosedListItem(stack, token.name, stack.size(), at)) {
            case RunStack::Search::Found:
                if (stack.leftOut() > 0 && at < stack.kept())
                    return std::nullopt;  // the rewritten markup would not close it the same way
                stack.popFrom(at);
                break;
            case RunStack::Search::Ignored: break;
            case RunStack::Search::Below:
            case RunStack::Search::TooLong: return std::nullopt;  // it might close an element before the run
            }
            if (stack.leftOut() > 0) {
                // In the rewritten markup the walk starts at the innermost
                // kept element and must stop there as well.
                std::size_t keptAt = 0;
                if (findClosedListItem(stack, token.name, stack.kept(), keptAt) != RunStack::Search::Ignored)
                    return std::nullopt;
            }
        }
        if (!stack.empty() && stack.top().name == "p")
            stack.popFrom(stack.size() - 1);  // a run tag closes the <p> in button scope
        // Leaving out starts past kKeptRunDepth, where the innermost kept
        // element is not a list item a left-out one would close.
        const bool keep = stack.leftOut() == 0 && (stack.kept() < static_cast<std::size_t>(kKeptRunDepth) ||
                                                   (!stack.empty() && isListItem(stack.top().name)));
        out += text;
        if (!keep) {
            out += "</";
            out += token.name;
            out += '>';
        }
        stack.push(token.name, keep);
    }
    return out;
}

}  // namespace morvane::render::dom
