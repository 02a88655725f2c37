#pragma once
// The declared values of the properties we compute (property_registry.h).

#include "render/css/parser.h"
#include "render/css/property_registry.h"

#include <cstdint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render::css {

// What a declaration says: a keyword of the property, a CSS-wide keyword, or
// a value with var() that is known only once custom properties are computed.
enum class ValueKind : std::uint8_t { Keyword, Initial, Inherit, Unset, Revert, RevertLayer, PendingSubstitution };

// A value with var(): the property as written (maybe a shorthand) and its text.
struct PendingValue {
    ComputedProperty property;
    std::string text;
};

struct Declaration {
    PropertyId property = PropertyId::Display;
    ValueKind kind = ValueKind::Keyword;
    std::uint8_t keyword = 0;  // the enum value of the property's computed type
    bool important = false;
    std::shared_ptr<const PendingValue> pending;
    std::shared_ptr<const ContentValue> content;                    // Content: the list (none and normal: null)
    std::shared_ptr<const std::vector<CounterDirective>> counters;  // the counter properties: the list (none: null)
};

struct CustomDeclaration {
    std::string name;   // with "--", case-sensitive
    CustomValue value;  // the tokens as CSS text, trimmed; shared with the elements it applies to
    bool important = false;
};

struct DeclarationBlock {
    std::vector<Declaration> declarations;
    std::vector<CustomDeclaration> customs;
    bool empty() const { return declarations.empty() && customs.empty(); }
};

// Chromium: a declaration block that sets more properties than this is
// dropped whole (each property counts once however often it is declared).
inline constexpr std::size_t kMaxPropertiesInBlock = 65536;

// Whether `block` sets more than kMaxPropertiesInBlock properties. Only the
// properties it keeps are counted: the others, a few hundred at most, can
// only make a difference to a block of custom properties just under the
// bound.
bool setsTooManyProperties(const DeclarationBlock& block);

// Parses the declaration `name: value` (name as written) into `block`:
// custom properties and the longhands we compute are added; any other
// property the browser knows is checked and has no effect. False when the
// browser would drop the declaration as invalid. Both the cascade and
// @supports judge declarations here.
bool parseDeclaration(const TokenList& tokens, std::string_view name, TokenRange value, bool important,
                      DeclarationBlock& block);

// parseDeclaration for a declaration the CSS parser found.
void addDeclaration(const TokenList& tokens, const SyntaxDeclaration& declaration, DeclarationBlock& block);

// Parses `text` as the value of `property` (after var() substitution);
// false when it is invalid.
bool parseSubstitutedValue(const ComputedProperty& property, std::string_view text, std::vector<Declaration>& out);

}  // namespace morvane::render::css
