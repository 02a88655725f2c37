#pragma once
// Parsing Selectors Level 4 from tokens (https://www.w3.org/TR/selectors-4/#grammar),
// restricted to what Chromium accepts.

#include "render/css/selector.h"
#include "render/css/token_stream.h"

#include <optional>

namespace morvane::render::css {

struct SelectorContext {
    // The selectors of the enclosing style rule for CSS Nesting; nullptr at the top level.
    const SelectorList* parent = nullptr;
    // Nested rules are relative: "> a" and "a" mean "& > a" and "& a".
    bool nested = false;
    // `parent` is the root of an @scope rule, which :scope then means.
    bool scoped = false;
    // @supports selector(): a selector that a forgiving list would drop
    // makes the whole list invalid, as it is not supported.
    bool unknownFails = false;
};

// A <complex-selector-list>; nothing when any of its selectors is invalid.
std::optional<SelectorList> parseSelectorList(const TokenList& tokens, TokenRange range,
                                              const SelectorContext& context);

}  // namespace morvane::render::css
