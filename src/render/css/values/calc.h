#pragma once
// Math functions (https://www.w3.org/TR/css-values-4/#math): calc(), min(),
// max() and clamp() over numbers and lengths, evaluated as they are parsed
// (every length resolves to px on our device, so nothing stays symbolic).

#include "render/css/token_stream.h"

#include <cstdint>
#include <optional>

namespace morvane::render::css {

enum class NumericType : std::uint8_t { Number, Length };

struct NumericValue {
    double value = 0;  // a length in px
    NumericType type = NumericType::Number;
};

// The math function whose function token is at `opener` in `tokens`;
// nothing when it is not one, does not parse, or mixes types.
std::optional<NumericValue> evaluateMathFunction(const TokenList& tokens, std::uint32_t opener);

}  // namespace morvane::render::css
