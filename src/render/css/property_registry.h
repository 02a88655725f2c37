#pragma once
// The properties we compute, one row each: its name, whether it inherits,
// its initial value, how its value parses and where its computed value
// lives. The declaration parser, @supports, the cascade and computed style
// all read these rows, so that a new property is a new row (and, when its
// computed value is new, a field of ComputedStyle). Properties the browser
// knows but we do not compute are judged by known_properties.h.

#include "render/css/computed_style.h"
#include "render/css/token_stream.h"
#include "render/css/values/keyword.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace morvane::render::css {

struct ContentValue;
struct CounterDirective;

// The longhands, in the order of their rows.
enum class PropertyId : std::uint8_t {
    Display,
    Visibility,
    WhiteSpaceCollapse,
    TextWrapMode,
    TextTransform,
    Float,
    Position,
    ContentVisibility,
    Content,
    CounterReset,
    CounterIncrement,
    CounterSet,
    ListStylePosition,
    ListStyleType,
    Quotes,
    WritingMode,
    UnicodeBidi,
    InitialLetter,
    Count,  // not a property: how many there are
};
inline constexpr std::size_t kLonghandCount = static_cast<std::size_t>(PropertyId::Count);

// A longhand's value as declared, CSS-wide keywords and var() aside: the
// computed value of a keyword, or for `content` and the counter properties
// the parsed list (keyword 1; 0 is none or normal).
struct SpecifiedValue {
    std::uint8_t keyword = 0;
    std::shared_ptr<const ContentValue> content;
    std::shared_ptr<const std::vector<CounterDirective>> counters;
};

// Where a longhand's computed value lives in ComputedStyle.
struct ComputedField {
    std::uint8_t (*get)(const ComputedStyle&);
    void (*set)(ComputedStyle&, std::uint8_t);
};

// The grammar a longhand has beyond its single keywords; nothing when
// `value` does not match it.
using LonghandParser = std::optional<SpecifiedValue> (*)(const TokenList& tokens, TokenRange value);

struct Longhand {
    PropertyId id;
    std::string_view name;
    bool inherited;
    std::string_view initial;           // the initial value, as CSS
    std::span<const Keyword> keywords;  // its values that are one keyword; the first of each value names it
    LonghandParser parse;               // the rest of its grammar, or null
    const ComputedField* field;         // null: only pseudo-elements' boxes read it
};

// The grammar of a shorthand: sets `values`, one per longhand in its row's
// order; false when `value` does not match it.
using ShorthandParser = bool (*)(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values);

struct Shorthand {
    std::string_view name;
    std::span<const PropertyId> longhands;
    ShorthandParser parse;
};

// A property we compute, found by its name: a longhand or a shorthand.
struct ComputedProperty {
    const Longhand* longhand = nullptr;
    const Shorthand* shorthand = nullptr;

    std::span<const PropertyId> longhands() const;
    // Parses `value` (neither a CSS-wide keyword nor with var()) into one
    // value per longhand; false when it is not valid.
    bool parse(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values) const;
};

std::span<const Longhand> longhands();
std::span<const Shorthand> shorthands();
const Longhand& longhand(PropertyId id);
std::optional<ComputedProperty> findComputedProperty(std::string_view lowerName);

// The name of a longhand's computed keyword, as it serializes.
std::string_view keywordName(PropertyId id, std::uint8_t keyword);

// Every field of ComputedStyle at its property's initial value.
const ComputedStyle& initialStyle();

}  // namespace morvane::render::css
