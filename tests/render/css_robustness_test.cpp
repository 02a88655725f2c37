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

// What the parser reads from a sheet: each rule as "kind name[prelude]
// {declarations, rules}", each group rule's start as "@name[prelude]{" and
// its end as "}"; preludes written back as CSS.
std::vector<std::string> readRules(std::string_view css)
{
    StyleSheetParser parser(css);
    std::vector<std::string> items;
    for (;;) {
        const StyleSheetParser::Item item = parser.next();
        if (item == StyleSheetParser::Item::End)
            return items;
        if (item == StyleSheetParser::Item::GroupEnd) {
            items.push_back("}");
            continue;
        }
        const SyntaxRule& rule = parser.rule();
        std::string described = rule.kind == SyntaxRule::Kind::At ? "@" + rule.atName : "qualified";
        described += '[';
        for (std::uint32_t i = rule.prelude.begin; i < rule.prelude.end; ++i)
            parser.tokens().tokens[i].appendCss(described);
        described += ']';
        if (item == StyleSheetParser::Item::GroupStart)
            described += '{';
        else if (rule.hasBlock)
            described +=
                "{" + std::to_string(rule.declarations.size()) + ", " + std::to_string(rule.rules.size()) + "}";
        items.push_back(described);
    }
}

// The parser reads a sheet one rule at a time, and a group rule's rules one
// at a time: each ends where reading the whole sheet would end it.
TEST(CssRobustness, RulesEndWhereTheSheetEndsThem)
{
    const struct {
        std::string_view css;
        std::vector<std::string> items;
    } cases[] = {
        {"a{b:c} @media x{d{e:f}} g{h:i; j{k:l}}",
         {"qualified[a]{1, 0}", "@media[ x]{", "qualified[d]{1, 0}", "}", "qualified[g]{1, 1}"}},
        {"a; b{c:d} e{}", {"qualified[a; b]{1, 0}", "qualified[e]{0, 0}"}},  // ";" does not end a style rule
        {"a } b{c:d}", {"qualified[a } b]{1, 0}"}},                           // nor does a stray "}"
        {"@x (;) ; y{}", {"@x[ (;) ]", "qualified[y]{0, 0}"}},  // the ";" that ends it is outside blocks
        {"@x } ; y{}", {"@x[ } ]", "qualified[y]{0, 0}"}},      // a stray "}" is in an at-rule's prelude
        {"<!-- a{} --> b{}", {"qualified[a]{0, 0}", "qualified[b]{0, 0}"}},
        {"a{ ( } } b{c:d}", {"qualified[a]{0, 0}"}},                           // an unclosed "(" takes the rest
        {"a{[}] b{c:d}} e{}", {"qualified[a]{0, 1}", "qualified[e]{0, 0}"}},  // "}" closes no "[" inside it
        {"f({) g{} h{}", {}},                                                   // nor a "(", to the end
        {"a{} b", {"qualified[a]{0, 0}"}},                                      // no block: no rule
        {"@import 'x'", {"@import[ \"x\"]"}},                                // an at-rule ends at the end
        {"--x: {a} ; b{}", {"qualified[; b]{0, 0}"}},                          // a custom property is no rule
        // In a group rule: its "}" ends the rule it cuts short, and <!-- starts a rule.
        {"@media x{ a } b{}", {"@media[ x]{", "}", "qualified[b]{0, 0}"}},
        {"@media x{ @foo bar } b{}", {"@media[ x]{", "@foo[ bar ]", "}", "qualified[b]{0, 0}"}},
        {"@media x{ <!-- a{} }", {"@media[ x]{", "qualified[<!-- a]{0, 0}", "}"}},
        {"@media x{ a ( } b{} } c{}", {"@media[ x]{", "}"}},
        {"@a{@b{@c{d{}}}} e{}", {"@a[]{", "@b[]{", "@c[]{", "qualified[d]{0, 0}", "}", "}", "}", "qualified[e]{0, 0}"}},
        {"@media x{a{}", {"@media[ x]{", "qualified[a]{0, 0}", "}"}},  // the end closes every group
        {"a{@media x{b{}}}", {"qualified[a]{0, 1}"}},                  // in a style rule, read whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(readRules(c.css), c.items) << c.css;
}

}  // namespace
}  // namespace morvane::render::css::testing
