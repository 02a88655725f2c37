// https://www.w3.org/TR/css-lists-3/#auto-numbering

#include "render/css/counters.h"

#include "render/ascii.h"
#include "render/css/computed_style.h"
#include "render/css/element.h"
#include "render/css/parser.h"
#include "render/css/values/keyword.h"

#include <algorithm>
#include <limits>

namespace morvane::render::css {

namespace {

// The counter HTML lists change implicitly; a property naming it explicitly replaces the implied
// change.
constexpr std::string_view kListItem = "list-item";

// A <custom-ident> that may name a counter.
bool isCounterName(const Token& t)
{
    // Rejects identifiers that isReservedIdent reports and none in any ASCII case.
    return t.type == TokenType::Ident && !isReservedIdent(t.value) && !equalsIgnoringAsciiCase(t.value, "none");
}

// True when the directive list, which may be null, names `name`; the comparison is case-sensitive.
bool names(const CounterDirectives* directives, std::string_view name)
{
    return directives && std::any_of(directives->begin(), directives->end(),
                                     [&](const CounterDirective& d) { return d.name == name; });
}

}  // namespace

long long clampToCounterRange(long long value)
{
    // Saturates to the 32-bit int range, e.g. 3000000000 becomes 2147483647.
    return std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

long long clampToCounterRange(double value)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    // -kMax - 1 is INT_MIN as a double; clamping before the cast keeps the conversion defined for
    // numbers like 1e20.
    return static_cast<long long>(std::clamp(value, -kMax - 1, kMax));
}

std::optional<CounterDirectives> parseCounterDirectives(const TokenList& tokens, TokenRange value,
                                                        long long defaultValue, bool takesReversed)
{
    TokenStream in(tokens, value);
    CounterDirectives directives;
    for (in.discardWhitespace(); !in.atEnd(); in.discardWhitespace()) {
        const Token& t = in.next();
        CounterDirective directive;
        if (takesReversed && t.isFunction("reversed")) {
            // After trimming whitespace the function must hold exactly one counter name, so
            // reversed() and reversed(a b) fail.
            const TokenRange args = trimWhitespace(tokens, in.contentsOf(in.position()));
            if (args.end != args.begin + 1 || !isCounterName(tokens.tokens[args.begin]))
                return std::nullopt;
            directive.name = std::string(tokens.tokens[args.begin].value);
            directive.reversed = true;
            // Skips the whole reversed(...) function, its closing parenthesis included.
            in.consumeComponentValue();
        } else if (isCounterName(t)) {
            directive.name = std::string(t.value);
            in.consume();
        } else {
            return std::nullopt;
        }
        in.discardWhitespace();
        directive.value = defaultValue;
        if (in.next().type == TokenType::Number) {
            // A non-integer such as 1.5 makes the whole value invalid.
            if (!in.next().isInteger)
                return std::nullopt;
            directive.value = clampToCounterRange(in.consume().number);
        } else if (directive.reversed) {
            // Chromium: a reversed counter without an integer starts from 1.
            directive.value = 1;
        }
        directives.push_back(std::move(directive));
    }
    // A value of only whitespace is invalid.
    if (directives.empty())
        return std::nullopt;
    return directives;
}

// Chromium: the list-item counter of HTML lists as counter() reads it: a
// list resets it to one before its start (one past it, reversed, where
// start is 0 when not given); an <li> laid out as a list item increments it,
// and the value attribute of an item is not read (cases in
// css_counters_test).
ImpliedListItem impliedListItem(const dom::Element* element, Display display)
{
    // Neither reset nor increment by default, so non-HTML elements and other tags leave list-item
    // alone.
    ImpliedListItem implied;
    if (!element->isHtml())
        return implied;
    switch (element->tag()) {
    case names::Tag::Ol: {
        const bool reversed = isSet(element, names::AttributeId::Reversed);
        const std::optional<std::int32_t> start = parseInteger(attributeValue(element, names::AttributeId::Start));
        const long long first = start.value_or(reversed ? 0 : 1);
        // E.g. start=3 resets to 2 and the first item shows 3; reversed start=5 resets to 6 and
        // the first item shows 5.
        implied.reset = ImpliedListItem::Reset{reversed ? first + 1 : first - 1, reversed};
        break;
    }
    case names::Tag::Ul:
    case names::Tag::Menu:
    case names::Tag::Dir: implied.reset = ImpliedListItem::Reset{}; break;
    // Only an li whose display is list-item increments.
    case names::Tag::Li: implied.increments = display == Display::ListItem; break;
    default: break;
    }
    return implied;
}

CounterScopes::Stack& CounterScopes::stackOf(std::string_view name)
{
    // Creates an empty stack on first use; map entries are never erased, and unordered_map
    // references survive rehashing, so the pointers in log_ stay valid.
    return counters_[std::string(name)];
}

const CounterScopes::Stack* CounterScopes::find(std::string_view name) const
{
    const auto it = counters_.find(std::string(name));
    // Also null when every counter of that name has gone out of scope and left the stack empty.
    return it == counters_.end() || it->second.empty() ? nullptr : &it->second;
}

CounterScopes::Counter& CounterScopes::instantiate(std::string_view name, long long value, bool reversed,
                                                   std::uint32_t level)
{
    Stack& stack = stackOf(name);
    // A counter that a previous sibling (or this box itself) made is replaced.
    if (!stack.empty() && stack.back().level == level) {
        stack.back() = {value, level, reversed};
        return stack.back();
    }
    // Nested inside a counter of the same name, the new one is the box's
    // own; else its following siblings inherit it too (CSS Lists 3,
    // "inheriting counters").
    if (stack.empty())
        log_.push_back(&stack);
    else
        scopedToBox_.push_back(&stack);
    // The log entry goes in before this box's start is recorded: with an empty stack it falls in
    // the parent's part, so later siblings still see the counter; otherwise scopedToBox_ puts it
    // in this box's own part, popped when the box ends.
    stack.push_back({value, level, reversed});
    return stack.back();
}

CounterScopes::Counter& CounterScopes::inScope(std::string_view name, std::uint32_t level)
{
    Stack& stack = stackOf(name);
    if (!stack.empty())
        return stack.back();
    // Incrementing or setting a counter not in scope makes one at 0 for this box, so
    // counter-increment: c 2 alone gives c = 2.
    return instantiate(name, 0, false, level);
}

void CounterScopes::enterChangingBox(const CounterChanges* changes, const ImpliedListItem& implied)
{
    // Depth of the starting box, counting from 1, since boxStarts_ does not hold it yet.
    const auto level = static_cast<std::uint32_t>(boxStarts_.size() + 1);
    scopedToBox_.clear();
    const CounterDirectives* resets = changes ? changes->reset.get() : nullptr;
    const CounterDirectives* increments = changes ? changes->increment.get() : nullptr;
    // An explicit counter-reset of list-item replaces the list's implied one.
    if (implied.reset && !names(resets, kListItem))
        instantiate(kListItem, implied.reset->value, implied.reset->reversed, level);
    if (resets)
        for (const CounterDirective& d : *resets)
            instantiate(d.name, d.value, d.reversed, level);
    if (implied.increments && !names(increments, kListItem)) {
        Counter& counter = inScope(kListItem, level);
        // A reversed list-item counter goes down by one for each item.
        counter.value = clampToCounterRange(counter.value + (counter.reversed ? -1 : 1));
    }
    if (increments) {
        for (const CounterDirective& d : *increments) {
            Counter& counter = inScope(d.name, level);
            counter.value = clampToCounterRange(counter.value + d.value);
        }
    }
    // Set comes last, so it overrides this box's resets and increments of the same name.
    if (changes && changes->set)
        for (const CounterDirective& d : *changes->set)
            inScope(d.name, level).value = d.value;
    boxStarts_.push_back(log_.size());
    // Counters scoped to this box go after its start, so leaveBox pops them; those logged earlier
    // in this call belong to the parent.
    log_.insert(log_.end(), scopedToBox_.begin(), scopedToBox_.end());
}

long long CounterScopes::value(std::string_view name) const
{
    const Stack* stack = find(name);
    return stack ? stack->back().value : 0;
}

void CounterScopes::appendValues(std::string_view name, Which which, std::vector<long long>& out) const
{
    const Stack* stack = find(name);
    if (!stack) {
        out.push_back(0);
        return;
    }
    // E.g. nested counters 1, 2, 3 give 1 and 3; with two or fewer, all are given.
    if (which == Which::Ends && stack->size() > 2) {
        out.push_back(stack->front().value);
        out.push_back(stack->back().value);
        return;
    }
    for (const Counter& counter : *stack)
        out.push_back(counter.value);
}

}  // namespace morvane::render::css
