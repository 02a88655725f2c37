#pragma once
// The CSS properties the browser we follow accepts beyond the ones we
// compute, and which values each takes, so that a declaration of any of
// them is judged valid or not as the browser would judge it.

#include "render/css/parser.h"

#include <string_view>

namespace morvane::render::css {

// Whether `lowerName` is a property the browser knows (any we compute included).
bool isKnownProperty(std::string_view lowerName);

// Whether `value` can be a value of the known property `lowerName`, judged
// by its top-level component values: each keyword must be one the property
// takes (or the property takes names of the author's choosing), and numbers,
// strings and functions only where the property takes more than keywords.
// CSS-wide keywords and var() are the caller's to handle.
bool acceptsValue(std::string_view lowerName, const TokenList& tokens, TokenRange value);

// Whether an identifier or function name carries another engine's vendor prefix.
bool isForeignPrefixed(std::string_view lowerName);

}  // namespace morvane::render::css
