#pragma once
// The properties the cascade computes, and their declared values.

#include "render/css/computed_style.h"
#include "render/css/parser.h"

#include <gumbo.h>
#include <cstdint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render::css {

// Longhands, in the order of ComputedStyle's fields.
enum class PropertyId : std::uint8_t {
    Display,
    Visibility,
    WhiteSpaceCollapse,
    TextWrapMode,
    TextTransform,
    Float,
    Position,
    ContentVisibility,
    Content,  // only for ::before and ::after boxes; not part of ComputedStyle
};
// The properties ComputedStyle holds (all but Content).
inline constexpr int kPropertyCount = 8;

inline bool isInherited(PropertyId p)
{
    return p == PropertyId::Visibility || p == PropertyId::WhiteSpaceCollapse || p == PropertyId::TextWrapMode ||
           p == PropertyId::TextTransform;
}

// What a declaration says: a keyword of the property, a CSS-wide keyword, or
// a value with var() that is known only once custom properties are computed.
enum class ValueKind : std::uint8_t { Keyword, Initial, Inherit, Unset, Revert, RevertLayer, PendingSubstitution };

// A value with var(): the property as written (maybe a shorthand) and its text.
struct PendingValue {
    std::string property;  // lowercase
    std::string text;
};

struct Declaration {
    PropertyId property = PropertyId::Display;
    ValueKind kind = ValueKind::Keyword;
    std::uint8_t keyword = 0;  // the enum value of the property's computed type
    bool important = false;
    std::shared_ptr<const PendingValue> pending;
    std::shared_ptr<const std::string> content;  // Content: the value as CSS text (keyword 1)
};

struct CustomDeclaration {
    std::string name;   // with "--", case-sensitive
    std::string value;  // the tokens as CSS text, trimmed
    bool important = false;
};

struct DeclarationBlock {
    std::vector<Declaration> declarations;
    std::vector<CustomDeclaration> customs;
    bool empty() const { return declarations.empty() && customs.empty(); }
};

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
bool parseSubstitutedValue(std::string_view property, std::string_view text, std::vector<Declaration>& out);

// The text a `content` value gives for `element` ("attr()" read from it),
// or nothing for none, normal or a value that is not valid.
std::optional<std::string> evaluateContent(std::string_view css, const GumboNode* element);

// The keyword as a ComputedStyle field value.
void applyKeyword(ComputedStyle& style, PropertyId property, std::uint8_t keyword);
std::uint8_t keywordOf(const ComputedStyle& style, PropertyId property);

}  // namespace morvane::render::css
