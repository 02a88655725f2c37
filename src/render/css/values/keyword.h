#pragma once
// Keyword values (https://www.w3.org/TR/css-values-4/#keywords): identifiers
// compared ASCII case-insensitively, looked up in a property's table.

#include "render/css/token_stream.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace morvane::render::css {

// A keyword and the computed value it gives (an enumerator of the
// property's type in computed_style.h).
struct Keyword {
    std::string_view name;
    std::uint8_t value = 0;

    template <typename E>
    constexpr Keyword(std::string_view keyword, E computed) : name(keyword), value(static_cast<std::uint8_t>(computed))
    {
    }
};

// The value of `word` in `table`, if it is one of its keywords.
std::optional<std::uint8_t> lookupKeyword(std::span<const Keyword> table, std::string_view word);

// https://www.w3.org/TR/css-values-4/#custom-idents: whether `word` is one
// of the CSS-wide keywords or `default`, which no <custom-ident> may be.
bool isReservedIdent(std::string_view word);

// The identifiers that make up `value`, whitespace aside; nothing when it
// holds anything else.
std::optional<std::vector<std::string_view>> identifiers(const TokenList& tokens, TokenRange value);

}  // namespace morvane::render::css
