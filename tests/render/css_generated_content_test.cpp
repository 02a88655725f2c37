// ::before and ::after boxes: whether an element has one, its display and its text.

#include "css_test_support.h"

#include "render/css/content.h"
#include "render/css/counter_style.h"
#include "render/css/counters.h"

#include <gtest/gtest.h>

namespace morvane::render::css::testing {
namespace {

struct GeneratedCase {
    const char* name;
    const char* css;
    const char* body;
    const char* before;  // "-" for no box, else "display:text"
    const char* after;
};

// GoogleTest calls this to print a parameter, so a failing case is shown by its name rather than
// as raw bytes.
void PrintTo(const GeneratedCase& c, std::ostream* os)
{
    *os << c.name;
}

// `quoteDepth`: the quotes the boxes described before left open.
std::string describe(const std::shared_ptr<const GeneratedContent>& box, const dom::Element* element, int& quoteDepth)
{
    // A null box means the element gets no pseudo-element, written "-".
    if (!box)
        return "-";
    // Only display is set, since it is the one property the description serializes.
    ComputedStyle s;
    s.display = box->display;
    // Outside a walk no counter is in scope: each is 0.
    const CounterScopes counters;
    // These styles are default-constructed, so no @counter-style rule from the page reaches this
    // text.
    const CounterStyles styles;
    // The storage lives until the return, after the loop has read every piece, so pieces can refer
    // into it.
    std::deque<std::string> storage;
    std::vector<GeneratedText> pieces;
    // quoteDepth is passed by reference, so an open-quote here raises the depth the next
    // description starts from.
    appendGeneratedText(*box->content, box->quotes, element, counters, styles, storage, pieces, quoteDepth);
    std::string text;
    for (const GeneratedText& piece : pieces)
        text += piece.text;
    // For example, the legacy-colon case yields "inline:x".
    return computedValue(s, "display") + ":" + text;
}

// A box described alone starts with no open quotes.
std::string describe(const std::shared_ptr<const GeneratedContent>& box, const dom::Element* element = nullptr)
{
    int quoteDepth = 0;
    return describe(box, element, quoteDepth);
}

class GeneratedContentTest : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedContentTest, GivesBoxes)
{
    const GeneratedCase& c = GetParam();
    const StyledDocument doc(std::string("<!DOCTYPE html><style>") + c.css + "</style><body>" + c.body);
    const ComputedStyle& t = doc.byId("t");
    // One depth is shared across ::before and ::after. In the quotes case, the close-quote
    // therefore follows the open-quote that ::before left open.
    int quoteDepth = 0;
    EXPECT_EQ(describe(t.before, doc.elementById("t"), quoteDepth), c.before) << c.css;
    EXPECT_EQ(describe(t.after, doc.elementById("t"), quoteDepth), c.after) << c.css;
}

// "counter out of scope is zero" writes decimal "0". With style none the counter adds no text,
// though the box remains. In "cascade order", the id selector outranks both later p rules, so 'b'
// wins.
const GeneratedCase kCases[] = {
    {"no rules", "", "<p id=t>", "-", "-"},
    {"string after", "li::after { content: ' \\B7  ' }", "<li id=t>", "-", "inline: \xC2\xB7 "},
    {"legacy colon", "p:before { content: 'x' }", "<p id=t>", "inline:x", "-"},
    {"none", "p::before { content: none }", "<p id=t>", "-", "-"},
    {"normal", "p::before { content: normal }", "<p id=t>", "-", "-"},
    {"no content property", "p::before { display: block }", "<p id=t>", "-", "-"},
    {"display none", "p::before { content: 'x'; display: none }", "<p id=t>", "-", "-"},
    {"block", "p::before { content: ''; display: block }", "<p id=t>", "block:", "-"},
    {"attr", "a::after { content: ' (' attr(href) ')' }", "<a id=t href=x.html>", "-", "inline: (x.html)"},
    {"quotes", "q::before { content: open-quote } q::after { content: close-quote }", "<q id=t>", "inline:\xE2\x80\x9C",
     "inline:\xE2\x80\x9D"},
    {"image has a box without text", "p::before { content: url(a.png) }", "<p id=t>", "inline:", "-"},
    {"counter out of scope is zero", "li::before { content: counter(item) '. ' }", "<li id=t>", "inline:0. ", "-"},
    {"counter without a style has no text", "li::before { content: counters(item, '.', none) }", "<li id=t>",
     "inline:", "-"},
    {"invalid value ignored", "p::before { content: 'a' } p::before { content: 12px }", "<p id=t>", "inline:a", "-"},
    {"cascade order", "p::before { content: 'a' } #t::before { content: 'b' } p::before { content: 'c' }", "<p id=t>",
     "inline:b", "-"},
    {"pseudo rules do not style the element", "p::before { display: none; content: 'x' }", "<p id=t>", "-", "-"},
    {"last child exception", ".l li::after { content: ' x ' } .l li:last-child::after { content: none }",
     "<ul class=l><li></li><li id=t></li></ul>", "-", "-"},
    {"flex container blockifies its boxes", "div::before { content: 'x' }", "<div id=t style='display:flex'>",
     "block:x", "-"},
    {"var in content", ":root { --icon: '*' } p::before { content: var(--icon) }", "<p id=t>", "inline:*", "-"},
    {"replaced element has none", "img::before { content: 'x' }", "<img id=t>", "-", "-"},
    {"form control has none", "input::after { content: 'x' }", "<input id=t>", "-", "-"},
    {"hidden element has none", "p::before { content: 'x' }", "<p id=t hidden>", "-", "-"},
};
// Each entry of kCases becomes its own test, printed through PrintTo.
INSTANTIATE_TEST_SUITE_P(Pseudo, GeneratedContentTest, ::testing::ValuesIn(kCases));

TEST(GeneratedContent, ElementStyleIgnoresPseudoElementRules)
{
    // The ::after rule's display: none must not hide the paragraph itself.
    const StyledDocument doc("<style>p::after { display: none; content: 'x' }</style><p id=t>");
    EXPECT_EQ(doc.byId("t").display, Display::Block);
}

// Substituted values are shared between elements whose custom properties
// hold the same values, and never between others: many values, interleaved,
// some from style attributes, with fallbacks and a custom property with var().
TEST(GeneratedContent, VarValuesFollowEachElement)
{
    // * does not match pseudo-elements, so ::after takes --u through inheritance from its
    // paragraph. The paragraph's --u was computed from its own --t.
    std::string html =
        "<style>p::before { content: var(--t, 'none') } * { --u: var(--t) }"
        " p::after { content: var(--u, 'no u') } .n { --d: none }</style>";
    const int kValues = 20;
    for (int i = 0; i < 3 * kValues; ++i) {
        const std::string value = std::to_string(i % kValues);
        // When i is a multiple of 3, --t sits on the paragraph; otherwise it sits on a wrapping
        // div and is inherited. Values repeat every 20, so value 5 appears at i = 5 and 25 through
        // a div, and at i = 45 on the paragraph itself. Each value is thus reached by both routes
        // and interleaved with others.
        html += i % 3 == 0 ? "<p id=p" + std::to_string(i) + " style=\"--t: '" + value + "'\"></p>"
                           : "<div style=\"--t: '" + value + "'\"><p id=p" + std::to_string(i) + "></p></div>";
    }
    // bare has no --t: the fallback gives 'none', and --u, built from a missing --t, falls to 'no
    // u'. gone inherits --d: none from its parent. kept has no --d, so it uses block.
    html +=
        "<p id=bare></p><div class=n><p id=gone style='display: var(--d)'></p></div>"
        "<div><p id=kept style='display: var(--d, block)'></p></div>";
    const StyledDocument doc(html);
    for (int i = 0; i < 3 * kValues; ++i) {
        const ComputedStyle& p = doc.byId("p" + std::to_string(i));
        EXPECT_EQ(describe(p.before), "inline:" + std::to_string(i % kValues)) << i;
        EXPECT_EQ(describe(p.after), "inline:" + std::to_string(i % kValues)) << i;
    }
    EXPECT_EQ(describe(doc.byId("bare").before), "inline:none");
    EXPECT_EQ(describe(doc.byId("bare").after), "inline:no u");
    EXPECT_EQ(doc.byId("gone").display, Display::None);
    EXPECT_EQ(doc.byId("kept").display, Display::Block);
}

TEST(FirstLineAndLetter, TextTransformOfThePseudoElements)
{
    // d inherits lowercase from its div, so its ::first-line lowercase matches what it already
    // has. Its ::first-letter none differs from that.
    const StyledDocument doc(
        "<style>.l::first-line { text-transform: uppercase } .c::first-letter { text-transform: uppercase }"
        " .n::first-letter { text-transform: none } .s::first-line { text-transform: lowercase }</style>"
        "<div id=a class=l>abc</div><div id=b class=c>abc</div><p id=c>abc</p>"
        "<div style='text-transform: lowercase'><p id=d class='n s'>x</p></div>");
    EXPECT_EQ(doc.byId("a").firstLineTextTransform, TextTransform::Uppercase);
    EXPECT_FALSE(doc.byId("a").firstLetterTextTransform.has_value());
    EXPECT_EQ(doc.byId("b").firstLetterTextTransform, TextTransform::Uppercase);
    // With no rule for a pseudo-element, the optional stays empty rather than holding a value.
    EXPECT_FALSE(doc.byId("c").firstLineTextTransform.has_value());
    // The same as the element's own: nothing to do.
    EXPECT_FALSE(doc.byId("d").firstLineTextTransform.has_value());
    // none is kept because it differs from the lowercase that d inherits.
    EXPECT_EQ(doc.byId("d").firstLetterTextTransform, TextTransform::None);
}

}  // namespace
}  // namespace morvane::render::css::testing
