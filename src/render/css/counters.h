#pragma once
// CSS counters (https://www.w3.org/TR/css-lists-3/#auto-numbering): the
// values of counter-reset, counter-increment and counter-set, and the
// counters in scope as the boxes are walked in tree order.

#include "render/css/token_stream.h"
#include "render/dom/node.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::render::css {

enum class Display : std::uint8_t;

// Chromium keeps counters in 32-bit integers, saturating.
long long clampToCounterRange(long long value);
long long clampToCounterRange(double value);

// One counter a property names, with its integer.
struct CounterDirective {
    std::string name;
    long long value = 0;
    bool reversed = false;  // counter-reset: reversed(name)
};
using CounterDirectives = std::vector<CounterDirective>;

// `[ <counter-name> <integer>? ]+` (counter-reset also takes
// reversed(<counter-name>)), an omitted integer being `defaultValue`;
// nothing when `value` is not that. `none` is the property's keyword.
std::optional<CounterDirectives> parseCounterDirectives(const TokenList& tokens, TokenRange value,
                                                        long long defaultValue, bool takesReversed);

// The computed counter-reset, counter-increment and counter-set of an
// element or a ::before or ::after box (null: none).
struct CounterChanges {
    std::shared_ptr<const CounterDirectives> reset;
    std::shared_ptr<const CounterDirectives> increment;
    std::shared_ptr<const CounterDirectives> set;
};

// What an HTML list gives the list-item counter besides the properties
// (https://html.spec.whatwg.org/multipage/rendering.html#lists).
struct ImpliedListItem {
    struct Reset {
        long long value = 0;
        bool reversed = false;
    };
    std::optional<Reset> reset;  // of list-item, by ol, ul, menu, dir
    bool increments = false;     // a list item
};
ImpliedListItem impliedListItem(const dom::Element* element, Display display);

// The counters in scope at each box, as boxes start and end in tree order
// (https://www.w3.org/TR/css-lists-3/#creating-a-counter). Each counter
// lives on a stack of its name's counters, innermost last; a box's end
// removes those whose scope it was, so the work is linear in the boxes and
// their changes.
class CounterScopes {
public:
    // A box starts (an element's, or a ::before or ::after box inside its
    // element's): its counters are reset, incremented and set, in that order.
    void enterBox(const CounterChanges* changes, const ImpliedListItem& implied = {})
    {
        if (!changes && !implied.reset && !implied.increments) {
            boxStarts_.push_back(log_.size());  // OPTIMIZATION: most boxes change no counter, inline
            return;
        }
        enterChangingBox(changes, implied);
    }
    // The box ends, and with it the counters scoped to it and to its children.
    void leaveBox()
    {
        const std::size_t start = boxStarts_.back();
        boxStarts_.pop_back();
        for (std::size_t i = log_.size(); i-- > start;)
            log_[i]->pop_back();
        log_.resize(start);
    }

    // The innermost counter named `name`, or 0 when none is in scope.
    long long value(std::string_view name) const;
    // Every counter named `name`, outermost first, or of more than two only
    // the outermost and the innermost; a single 0 when none is in scope.
    enum class Which : std::uint8_t { All, Ends };
    void appendValues(std::string_view name, Which which, std::vector<long long>& out) const;

private:
    struct Counter {
        long long value = 0;
        std::uint32_t level = 0;  // the depth of the box that made it
        bool reversed = false;
    };
    using Stack = std::vector<Counter>;

    void enterChangingBox(const CounterChanges* changes, const ImpliedListItem& implied);
    Stack& stackOf(std::string_view name);
    const Stack* find(std::string_view name) const;
    // https://www.w3.org/TR/css-lists-3/#instantiate-a-counter for the box at `level`.
    Counter& instantiate(std::string_view name, long long value, bool reversed, std::uint32_t level);
    Counter& inScope(std::string_view name, std::uint32_t level);

    std::unordered_map<std::string, Stack> counters_;
    // The stacks to pop when a box ends: each open box's part of the log
    // starts at its entry in `boxStarts_`.
    std::vector<Stack*> log_;
    std::vector<std::size_t> boxStarts_;
    std::vector<Stack*> scopedToBox_;  // scratch: counters of the box starting
};

}  // namespace morvane::render::css
