// The rows of the properties we compute: each one consistent in itself and
// with what Chromium takes, and inheritance as Chromium does it.

#include "css_test_support.h"
#include "render/css/known_properties.h"
#include "render/css/property_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace morvane::render::css::testing {
namespace {

// The value the row's own parser gives `css`, if it takes it.
std::optional<SpecifiedValue> parseWithRow(const Longhand& row, std::string_view css)
{
    const TokenList tokens(css);
    SpecifiedValue value;
    if (!ComputedProperty{&row, nullptr}.parse(tokens, trimWhitespace(tokens, {0, tokens.endIndex()}),
                                               std::span(&value, 1)))
        return std::nullopt;
    return value;
}

TEST(PropertyRegistry, InitialValuesParseWithTheirOwnRow)
{
    for (const Longhand& row : longhands()) {
        const auto initial = parseWithRow(row, row.initial);
        ASSERT_TRUE(initial) << row.name << ": " << row.initial;
        if (row.field) {
            EXPECT_EQ(row.field->get(initialStyle()), initial->keyword) << row.name;
        }
    }
}

// Declarations of properties Chromium does not know are dropped before
// their row is read.
TEST(PropertyRegistry, EveryPropertyIsOneChromiumKnows)
{
    for (const Longhand& row : longhands())
        EXPECT_TRUE(isKnownProperty(row.name)) << row.name;
    for (const Shorthand& row : shorthands())
        EXPECT_TRUE(isKnownProperty(row.name)) << row.name;
}

TEST(PropertyRegistry, EveryKeywordParsesAndRoundTrips)
{
    for (const Longhand& row : longhands()) {
        for (const Keyword& keyword : row.keywords) {
            const auto parsed = parseWithRow(row, keyword.name);
            ASSERT_TRUE(parsed) << row.name << ": " << keyword.name;
            EXPECT_EQ(parsed->keyword, keyword.value) << row.name << ": " << keyword.name;
            // The name it serializes as gives the value back.
            const auto again = parseWithRow(row, keywordName(row.id, keyword.value));
            ASSERT_TRUE(again) << row.name << ": " << keyword.name;
            EXPECT_EQ(again->keyword, keyword.value) << row.name << ": " << keyword.name;
        }
    }
}

// Whether each property of the element's box inherits in Chromium, with a
// value other than the initial one to show it.
struct InheritanceCase {
    std::string_view property;
    std::string_view value;
    bool inherited;
};

constexpr std::array<InheritanceCase, 13> kInheritance = {{
    {"display", "inline-block", false},
    {"visibility", "hidden", true},
    {"white-space-collapse", "preserve", true},
    {"text-wrap-mode", "nowrap", true},
    {"text-transform", "uppercase", true},
    {"float", "left", false},
    {"position", "relative", false},
    {"content-visibility", "auto", false},
    {"list-style-position", "inside", true},
    {"list-style-type", "none", true},
    {"quotes", "none", true},
    {"writing-mode", "vertical-lr", true},
    {"unicode-bidi", "isolate", false},
}};

TEST(PropertyRegistry, InheritsAsChromiumDoes)
{
    std::map<std::string_view, const InheritanceCase*> cases;
    for (const InheritanceCase& c : kInheritance)
        cases[c.property] = &c;
    for (const Longhand& row : longhands()) {
        if (!row.field)
            continue;
        const auto found = cases.find(row.name);
        ASSERT_NE(found, cases.end()) << row.name << " has no inheritance case";
        const InheritanceCase& c = *found->second;
        const std::string declaration = std::string(c.property) + ":" + std::string(c.value);
        const StyledDocument doc("<div style='" + declaration + "'><span id=child>x</span></div>");
        const std::string expected = c.inherited ? std::string(c.value) : std::string(row.initial);
        EXPECT_EQ(computedValue(doc.byId("child"), c.property), expected) << declaration;
        EXPECT_EQ(row.inherited, c.inherited) << row.name;
    }
}

}  // namespace
}  // namespace morvane::render::css::testing
