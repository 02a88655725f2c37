#pragma once
// The boolean grammar that @media and @supports conditions share: "not",
// "and" and "or" over conditions in parentheses, evaluated as it is parsed
// with three values (https://www.w3.org/TR/mediaqueries-4/#evaluating and
// https://www.w3.org/TR/css-conditional-3/#typedef-supports-condition).
// What a leaf in parentheses means is the caller's.

#include "render/css/token_stream.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace morvane::render::css {

// Kleene's three-valued logic: <general-enclosed> in a media query is
// "unknown", which does not match but is not false under "not".
enum class Tri : std::uint8_t { False, True, Unknown };

Tri operator!(Tri t);
Tri operator&&(Tri a, Tri b);
Tri operator||(Tri a, Tri b);
inline Tri fromBool(bool b)
{
    return b ? Tri::True : Tri::False;
}

struct ConditionSyntax {
    bool allowOr = true;                  // false for <media-condition-without-or>
    bool keywordNeedsWhitespace = false;  // @supports: "not", "and", "or" are followed by whitespace
};

// Parses one <...-in-parens> (and its own nested conditions, one level
// deeper than `depth`); nothing when it does not parse.
using ConditionLeaf = std::function<std::optional<Tri>(TokenStream& in, int depth)>;

// <condition> = not <in-parens> | <in-parens> [ and <in-parens> ]* | <in-parens> [ or <in-parens> ]*
// Leaves the stream after the condition (what follows is the caller's);
// nothing when no condition parses or nesting is too deep.
std::optional<Tri> parseCondition(TokenStream& in, ConditionSyntax syntax, int depth, const ConditionLeaf& inParens);

}  // namespace morvane::render::css
