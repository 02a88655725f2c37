#pragma once
// var() substitution (https://www.w3.org/TR/css-variables-1/#substitute-a-var).

#include "render/css/computed_style.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::css {

// A value that grows past this many bytes once substituted is invalid at
// computed-value time, as in Chromium (it bounds var() expansion bombs).
inline constexpr std::size_t kMaxSubstitutedBytes = 2 * 1024 * 1024;

// The value of custom property `name`, or null when it has none.
using CustomPropertyLookup = std::function<CustomValue(std::string_view name)>;

// `text` with every var() replaced; nothing when a reference has neither a
// value nor a fallback, or when the result is longer than kMaxSubstitutedBytes
// (the declaration is then invalid at computed-value time).
std::optional<std::string> substituteVariables(std::string_view text, const CustomPropertyLookup& lookup);

// Whether `text` may hold a var() (an escape could spell one): when it does
// not, it is its own substitution.
bool mayHoldVar(std::string_view text);

// The value of `name` in `map`, or null.
CustomValue findCustomProperty(const CustomPropertyMap& map, std::string_view name);

}  // namespace morvane::render::css
