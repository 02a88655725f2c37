// Hostile and oversized input: nothing crashes, exhausts the stack or hangs,
// and what can be recovered still applies.

#include "css_test_support.h"

#include "render/css/media_query.h"
#include "render/css/parser.h"

#include <gtest/gtest.h>

#include <random>

namespace morvane::render::css::testing {
namespace {

std::string repeat(std::string_view s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(CssRobustness, DeeplyNestedBlocksDoNotExhaustTheStack)
{
    const std::string css = repeat("a{", 200000) + "display:none" + repeat("}", 200000) + " p{display:none}";
    const StyledDocument doc("<style>" + css + "</style><p id=t>");
    EXPECT_EQ(doc.byId("t").display, Display::None);
}

TEST(CssRobustness, DeeplyNestedFunctionsAndParentheses)
{
    const std::string selectors = repeat(":is(", 100000) + "p" + repeat(")", 100000);
    const std::string media = repeat("(", 100000) + repeat(")", 100000);
    const StyledDocument doc("<style>" + selectors + "{display:none} @media " + media +
                             "{p{display:none}} p{float:left}</style><p id=t>");
    EXPECT_EQ(doc.byId("t").display, Display::Block);  // floated, and neither rule applied
    EXPECT_EQ(doc.byId("t").floating, Float::Left);
    EXPECT_FALSE(evaluateMediaQueryList(media));
}

TEST(CssRobustness, GarbageSheetsRecover)
{
    std::mt19937 random(42);
    const std::string alphabet = "{}()[];:,.#@!*>+~|\"'\\/ \n-_azAZ09%<>=&\x80\xC3\xA9";
    for (int round = 0; round < 50; ++round) {
        std::string css;
        for (int i = 0; i < 2000; ++i)
            css += alphabet[random() % alphabet.size()];
        // Whatever came before, a later sheet still applies.
        const StyledDocument doc("<style>" + css + "</style><style>p{display:none}</style><p id=t>");
        EXPECT_EQ(doc.byId("t").display, Display::None) << css;
    }
}

TEST(CssRobustness, HugeSheetsWithManyRulesApply)
{
    std::string css;
    for (int i = 0; i < 20000; ++i)
        css += ".c" + std::to_string(i) + " .d, #i" + std::to_string(i) + " > b, [data-k=\"" + std::to_string(i) +
               "\"] { display: flex }\n";
    css += ".c19999 .d { display: grid }";
    const StyledDocument doc("<style>" + css +
                             "</style><div class=c19999><p class=d id=t></p></div><b id=u data-k=7></b>");
    EXPECT_EQ(doc.byId("t").display, Display::Grid);
    EXPECT_EQ(doc.byId("u").display, Display::Flex);
}

TEST(CssRobustness, DeepDocumentsWithDescendantAndHasSelectors)
{
    const int depth = 5000;
    const std::string html =
        "<style>.missing span{display:none} div:has(.leaf){float:left} div span i{display:block}</style>" +
        repeat("<div><span>", depth) + "<i class=leaf id=t></i>";
    const StyledDocument doc(html);
    EXPECT_EQ(doc.byId("t").display, Display::Block);
    EXPECT_EQ(doc.elementCount(),
              static_cast<std::size_t>(2 * depth + 5));  // with html, head, style, body and the leaf
}

TEST(CssRobustness, DeepNestingOnDeepDocumentsEnds)
{
    // Each nesting level is :is(parent) with a descendant combinator: matching
    // backtracks through every ancestor at every level.
    const std::string css = repeat("i{", 60) + "display:none" + repeat("}", 60);
    const StyledDocument doc("<style>" + css + "</style>" + repeat("<i>", 80) + "<b id=t></b>");
    EXPECT_EQ(doc.byId("t").display, Display::Inline);
}

TEST(CssRobustness, ManyLayersAndImportsOfNothing)
{
    std::string css;
    for (int i = 0; i < 70000; ++i)
        css += "@layer{}";
    css += "@import 'https://example.com/x.css'; @import url(); p{display:none}";
    const StyledDocument doc("<style>" + css + "</style><p id=t>");
    EXPECT_EQ(doc.byId("t").display, Display::None);
}

TEST(CssRobustness, ParserKeepsEveryRuleOfAWellFormedSheet)
{
    const ParsedStyleSheet sheet("a{b:c} @media x{d{e:f}} g{h:i; j{k:l}}");
    ASSERT_EQ(sheet.rules.size(), 3u);
    EXPECT_EQ(sheet.rules[1].atName, "media");
    ASSERT_EQ(sheet.rules[1].rules.size(), 1u);
    ASSERT_EQ(sheet.rules[2].declarations.size(), 1u);
    EXPECT_EQ(sheet.rules[2].rules.size(), 1u);
}

}  // namespace
}  // namespace morvane::render::css::testing
