#pragma once
// Counter styles (https://www.w3.org/TR/css-counter-styles-3/): how
// counter() and counters() write a counter's value. The predefined styles
// are @counter-style rules of their own, read once; a document's
// @counter-style rules add to them or replace them.

#include "render/css/parser.h"
#include "render/css/token_stream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::render::css {

enum class CounterSystem : std::uint8_t { Cyclic, Fixed, Symbolic, Alphabetic, Numeric, Additive };

struct AdditiveSymbol {
    long long weight = 0;
    std::string symbol;
};

// The descriptors of one @counter-style rule that counter() reads (prefix
// and suffix are for list markers only).
struct CounterStyle {
    CounterSystem system = CounterSystem::Symbolic;
    long long firstSymbolValue = 1;  // Fixed
    std::vector<std::string> symbols;
    std::vector<AdditiveSymbol> additiveSymbols;  // weights decreasing
    std::string negativePrefix = "-";
    std::string negativeSuffix;
    // Inclusive bounds; none: the system's own range.
    std::optional<std::vector<std::pair<long long, long long>>> range;
    std::size_t padLength = 0;
    std::string padSymbol;
    std::string fallback = "decimal";
    // `system: extends name`: the other descriptors not given come from `name`.
    std::optional<std::string> extends;
    bool hasSystem = false, hasSymbols = false, hasAdditiveSymbols = false, hasNegative = false, hasRange = false,
         hasPad = false, hasFallback = false;
};

// The descriptors of `@counter-style name { ... }`; nothing when the rule
// is invalid (too few symbols for its system).
struct NamedCounterStyle {
    std::string name;
    CounterStyle style;
};
std::optional<NamedCounterStyle> parseCounterStyleRule(const TokenList& tokens, TokenRange prelude,
                                                       const std::vector<SyntaxDeclaration>& descriptors);

// `symbols(<system>? <symbol>+)` (its arguments), an anonymous style; nothing when invalid.
std::optional<CounterStyle> parseSymbolsFunction(const TokenList& tokens, TokenRange arguments);

// The styles a document's counters are written in, by name.
class CounterStyles {
public:
    // The predefined styles alone.
    CounterStyles() = default;

    // Adds a rule of the document's sheets: the last one of a name wins, and
    // none may take a name such as none or decimal.
    void add(NamedCounterStyle rule);

    // https://www.w3.org/TR/css-counter-styles-3/#generate-a-counter: the
    // representation of `value` in the style `name` (decimal when it names
    // none), falling back as the style says when the value is out of its
    // range; empty for `none`.
    void appendRepresentation(std::string_view name, long long value, std::string& out) const;
    void appendRepresentation(const CounterStyle& style, long long value, std::string& out) const;

private:
    // The rule named `name`: a document's, else a predefined one; null when none.
    const CounterStyle* rule(std::string_view name) const;
    // The style `name` with what it extends filled in; nothing when there is no such style.
    std::optional<CounterStyle> resolve(std::string_view name) const;
    // resolve(), kept by name.
    const CounterStyle* find(std::string_view name) const;

    std::unordered_map<std::string, CounterStyle> authorStyles_;
    mutable std::unordered_map<std::string, std::optional<CounterStyle>> resolved_;
};

}  // namespace morvane::render::css
