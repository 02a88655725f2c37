#pragma once
// @supports conditions (https://www.w3.org/TR/css-conditional-3/#at-supports,
// with selector() from CSS Conditional 4).

#include "render/css/token_stream.h"

namespace morvane::render::css {

// True when the condition holds; a condition that does not parse is false.
bool evaluateSupportsCondition(const TokenList& tokens, TokenRange range);

}  // namespace morvane::render::css
