// Declarations of the properties we compute: the CSS-wide keywords
// (CSS Cascade 5), values that need var() substitution (CSS Variables 1),
// and every other value parsed by its property's row.

#include "render/css/property.h"

#include "render/css/known_properties.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace morvane::render::css {

namespace {

bool containsVar(const TokenList& tokens, TokenRange value)
{
    for (auto i = value.begin; i < value.end; ++i)
        if (tokens.tokens[i].isFunction("var"))
            return true;
    return false;
}

// https://www.w3.org/TR/css-cascade-5/#defaulting-keywords: a value that is
// one of them alone.
std::optional<ValueKind> cssWideKeyword(const TokenList& tokens, TokenRange value)
{
    if (value.end != value.begin + 1 || tokens.tokens[value.begin].type != TokenType::Ident)
        return std::nullopt;
    const std::string_view w = tokens.tokens[value.begin].value;
    if (equalsIgnoringAsciiCase(w, "initial"))
        return ValueKind::Initial;
    if (equalsIgnoringAsciiCase(w, "inherit"))
        return ValueKind::Inherit;
    if (equalsIgnoringAsciiCase(w, "unset"))
        return ValueKind::Unset;
    if (equalsIgnoringAsciiCase(w, "revert"))
        return ValueKind::Revert;
    if (equalsIgnoringAsciiCase(w, "revert-layer"))
        return ValueKind::RevertLayer;
    return std::nullopt;
}

std::string serialize(const TokenList& tokens, TokenRange range)
{
    std::string text;
    for (auto i = range.begin; i < range.end; ++i)
        tokens.tokens[i].appendCss(text);
    return text;
}

// Adds what `value` (trimmed, without var()) declares for each longhand of
// `property`; false when it is invalid.
bool addValue(const ComputedProperty& property, const TokenList& tokens, TokenRange value, bool important,
              std::vector<Declaration>& out)
{
    const auto longhands = property.longhands();
    if (const auto wide = cssWideKeyword(tokens, value)) {
        for (const PropertyId p : longhands)
            out.push_back({p, *wide, 0, important, nullptr, nullptr, nullptr});
        return true;
    }
    std::array<SpecifiedValue, kLonghandCount> values{};
    if (value.empty() || !property.parse(tokens, value, std::span(values).first(longhands.size())))
        return false;
    for (std::size_t i = 0; i < longhands.size(); ++i)
        out.push_back({longhands[i], ValueKind::Keyword, values[i].keyword, important, nullptr,
                       std::move(values[i].content), std::move(values[i].counters)});
    return true;
}

}  // namespace

bool parseDeclaration(const TokenList& tokens, std::string_view name, TokenRange value, bool important,
                      DeclarationBlock& block)
{
    if (name.rfind("--", 0) == 0) {
        block.customs.push_back(
            {std::string(name), std::make_shared<const std::string>(serialize(tokens, value)), important});
        return true;
    }
    value = trimWhitespace(tokens, value);
    if (value.empty())
        return false;
    const std::string lowerName = asciiLowercase(name);
    if (!isKnownProperty(lowerName))
        return false;
    const auto property = findComputedProperty(lowerName);
    if (!property)  // known, but without effect on the text
        return cssWideKeyword(tokens, value) || containsVar(tokens, value) || acceptsValue(lowerName, tokens, value);
    if (containsVar(tokens, value)) {
        auto pending = std::make_shared<const PendingValue>(PendingValue{*property, serialize(tokens, value)});
        for (const PropertyId p : property->longhands())
            block.declarations.push_back({p, ValueKind::PendingSubstitution, 0, important, pending, nullptr, nullptr});
        return true;
    }
    return addValue(*property, tokens, value, important, block.declarations);
}

void addDeclaration(const TokenList& tokens, const SyntaxDeclaration& declaration, DeclarationBlock& block)
{
    // OPTIMIZATION: a property we do not compute has no effect on the text,
    // valid or not.
    if (declaration.name.rfind("--", 0) != 0 && !findComputedProperty(asciiLowercase(declaration.name)))
        return;
    parseDeclaration(tokens, declaration.name, declaration.value, declaration.important, block);
}

bool setsTooManyProperties(const DeclarationBlock& block)
{
    if (block.customs.size() + block.declarations.size() <= kMaxPropertiesInBlock)
        return false;
    std::unordered_set<std::string_view> names;
    for (const CustomDeclaration& custom : block.customs)
        names.insert(custom.name);
    std::unordered_set<PropertyId> longhands;
    for (const Declaration& d : block.declarations)
        longhands.insert(d.property);
    return names.size() + longhands.size() > kMaxPropertiesInBlock;
}

bool parseSubstitutedValue(const ComputedProperty& property, std::string_view text, std::vector<Declaration>& out)
{
    const TokenList tokens(text);
    return addValue(property, tokens, trimWhitespace(tokens, {0, tokens.endIndex()}), false, out);
}

}  // namespace morvane::render::css
