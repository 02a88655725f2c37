#pragma once
// Dimensions resolved for our device (https://www.w3.org/TR/css-values-4/#lengths
// and #resolution): the canonical unit of each type, px and dppx.

#include <optional>
#include <string_view>

namespace morvane::render::css {

// `number` `unit` in px; nothing when `unit` is not a length unit.
std::optional<double> lengthInPx(double number, std::string_view unit);

// `number` `unit` in dppx; nothing when `unit` is not a resolution unit.
std::optional<double> resolutionInDppx(double number, std::string_view unit);

}  // namespace morvane::render::css
