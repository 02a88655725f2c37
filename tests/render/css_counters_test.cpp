// CSS counters through the whole engine. innerText never writes a counter's
// text, but lays it out: under text-transform: capitalize a word right after
// it is capitalized only when the text ends in a symbol. The style "odd"
// writes odd values as a bullet and even ones as a letter, so each page's
// text shows the parity of the counters it reads. Expected texts are
// Chromium's.

#include "render/page_text.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

#include <initializer_list>
#include <string>

namespace {

// One case is a page built from the shared prelude plus `css` and `body`, and the innerText
// Chromium gives for it; `name` labels a failing check. In the expected texts, paragraphs are
// separated by "\n\n" and list items by "\n".
struct Case {
    const char* name;
    const char* css;
    const char* body;
    const char* expected;
};

// The style cycles through its two symbols, so value n gets symbol ((n - 1) mod 2): 1, 3 and -1
// get the first symbol and 0, 2 and 4 get "x". That is why an uppercase letter in an expected text
// marks an odd value, 0 included as even.
constexpr const char* kPrelude =
    "@counter-style odd { system: cyclic; symbols: \"\\2022\" \"x\"; } p, li { text-transform: capitalize } ";

// Each case is rendered and checked on its own. A failing one does not stop the rest, because
// EXPECT_EQ is used rather than ASSERT.
void expectCases(std::initializer_list<Case> cases)
{
    // One folder serves every case. Each case writes its page under the same file name just before
    // it is rendered.
    TempFolder folder;
    for (const Case& c : cases) {
        // The body is left open. The prelude comes before the case's CSS, so a case's rules follow
        // it in the cascade.
        const std::string html = std::string("<!DOCTYPE html><style>") + kPrelude + c.css + "</style><body>" + c.body;
        const morvane::render::PageText page = morvane::render::renderBodyText(folder.write("page.html", html));
        // Streaming the case name makes a failure say which case broke.
        EXPECT_EQ(page.text, c.expected) << c.name;
    }
}

// counter-reset, counter-increment and counter-set: their values, defaults
// and the cascade's keywords (they are not inherited).
TEST(CssCounters, CounterPropertiesSetValues)
{
    // Worked first case: reset gives 2, then a reads 3 (A) and b reads 4 (b). At c, increment by 3
    // gives 7 and the set then gives 7 (C). d reads 8 (d). So counter-set is applied after
    // counter-increment. In the "several counters" case, b drops from 2 to 1 at the first
    // paragraph and to 0 at the second. In "none and invalid values", the two invalid declarations
    // are dropped, so their paragraphs keep .i's increment: c reads 2 and d reads 3. In the 32-bit
    // case, -3 plus 2 gives -1, which is odd (A).
    expectCases({
        {"reset, increment and set in order",
         ".r { counter-reset: c 2 } .i { counter-increment: c } .s { counter-set: c 7; counter-increment: c 3 } "
         "p::before { content: counter(c, odd) }",
         "<div class=r><p class=i>a</p><p class=i>b</p><p class=s>c</p><p class=i>d</p></div>", "A\n\nb\n\nC\n\nd"},
        {"defaults: reset to 0, increment by 1",
         ".r { counter-reset: c } .i { counter-increment: c } p::before { content: counter(c, odd) }",
         "<div class=r><p>a</p><p class=i>b</p><p class=i>c</p></div>", "a\n\nB\n\nc"},
        {"several counters in one declaration",
         ".r { counter-reset: a 1 b 2 } .i { counter-increment: a b -1 } .a::before { content: counter(a, odd) } "
         ".b::before { content: counter(b, odd) }",
         "<div class=r><p class='i a'>a</p><p class='i b'>b</p><p class=b>c</p></div>", "a\n\nb\n\nc"},
        {"a name twice: the last reset, both increments",
         ".r { counter-reset: c 1 c 2 } .i { counter-increment: c c } p::before { content: counter(c, odd) }",
         "<div class=r><p>a</p><p class=i>b</p></div>", "a\n\nb"},
        {"none and invalid values",
         ".i { counter-increment: c } .n { counter-increment: none } .bad { counter-increment: c 1.5 } .bad2 { "
         "counter-increment: none c } p::before { content: counter(c, odd) }",
         "<div><p class=i>a</p><p class='i n'>b</p><p class='i bad'>c</p><p class='i bad2'>d</p></div>",
         "A\n\nB\n\nc\n\nD"},
        {"inherit takes the parent's, initial none",
         ".r { counter-increment: c 2 } .k { counter-increment: inherit } .z { counter-increment: initial } p::before "
         "{ content: counter(c, odd) }",
         "<div class=r><p class=k>a</p><p class='k z'>b</p></div>", "a\n\nb"},
        {"not inherited", "div { counter-reset: c 1 } p::before { content: counter(c, odd) }", "<div><p>a</p></div>",
         "A"},
        {"from a custom property",
         ":root { --step: c 3 } .i { counter-increment: var(--step) } p::before { content: counter(c, odd) }",
         "<div><p class=i>a</p><p class=i>b</p></div>", "A\n\nb"},
        {"negative and past 32 bits",
         ".r { counter-reset: c -3 } .big { counter-reset: c 99999999999 } .i { counter-increment: c 2 } p::before { "
         "content: counter(c, odd) }",
         "<div class=r><p class=i>a</p><p class=i>b</p></div><div class=big><p class=i>c</p></div>", "A\n\nB\n\nC"},
    });
}

// Which counter an element sees: CSS Lists 3 scope, as Chromium walks the
// boxes, ::before and ::after boxes included.
TEST(CssCounters, CounterScopeFollowsTheTree)
{
    // In the nested-reset case, b resets to 5 and increments to 6 (b). c then goes back to the
    // div's counter, 1 plus 1 gives 2 (c). In the display: contents case, a reads 1 and c reads 2,
    // so the contents paragraph's own increment is not counted, though its ::before still reads 1
    // (B). In the ::before reset case, the i reads the div's 2 (a), not the ::before's 1. In the
    // ::after case, the first i reads 0 and the second reads 1.
    expectCases({
        {"a reset's scope takes in the following siblings",
         ".r { counter-reset: c 1 } .i { counter-increment: c } p::before { content: counter(c, odd) }",
         "<p class=r>a</p><p class=i>b</p><p class=i>c</p>", "A\n\nb\n\nC"},
        {"a nested reset does not reach a sibling when the parent has the counter",
         "div { counter-reset: c } .i { counter-increment: c } .r { counter-reset: c 5 } p::before { content: "
         "counter(c, odd) }",
         "<div><p class=i>a</p><p class='r i'>b</p><p class=i>c</p></div>", "A\n\nb\n\nc"},
        {"an increment without a counter makes one there",
         ".i { counter-increment: c } p::before { content: counter(c, odd) }",
         "<section><p class=i>a</p></section><p>b</p><p class=i>c</p><p class=i>d</p>", "A\n\nb\n\nC\n\nd"},
        {"display: none changes nothing",
         ".i { counter-increment: c } .n { display: none } p::before { content: counter(c, odd) }",
         "<div><p class=i>a</p><p class='i n'>b</p><p class=i>c</p></div>", "A\n\nc"},
        {"display: contents changes nothing",
         ".i { counter-increment: c } .n { display: contents } p::before { content: counter(c, odd) }",
         "<div><p class=i>a</p><p class='i n'>b</p><p class=i>c</p></div>", "A\n\nB\n\nc"},
        {"a ::before counts before the element's children",
         "div { counter-reset: c } p::before { counter-increment: c; content: '' } i::before { content: counter(c, "
         "odd) } p { text-transform: none } i { text-transform: capitalize }",
         "<div><p><i>a</i></p><p><i>b</i></p></div>", "A\n\nb"},
        {"a ::before makes a counter for the element's children alone",
         "p::before { counter-increment: c; content: '' } i::before { content: counter(c, odd) } p { text-transform: "
         "none } i { text-transform: capitalize }",
         "<p><i>a</i></p><p><i>b</i></p>", "A\n\nB"},
        {"a ::before's reset inside a counter is its own",
         "div { counter-reset: c 2 } p::before { counter-reset: c 1; content: '' } i::before { content: counter(c, "
         "odd) } p { text-transform: none } i { text-transform: capitalize }",
         "<div><p><i>a</i></p></div>", "a"},
        {"an ::after counts after the children",
         "div { counter-reset: c } p::after { counter-increment: c; content: '' } i::before { content: counter(c, odd) "
         "} p { text-transform: none } i { text-transform: capitalize }",
         "<div><p><i>a</i></p><p><i>b</i></p></div>", "a\n\nB"},
        {"the root element's counters", "html { counter-reset: c 1 } p::before { content: counter(c, odd) }",
         "<p>a</p>", "A"},
    });
}

// The list-item counter of HTML lists, as counter() reads it in Chromium:
// only <li> list items count, and their value attribute is not read.
TEST(CssCounters, ListItemCounter)
{
    // The default list-item counter starts at 1 for each list, and nested lists start their own.
    // The nested case reads 1, 1, 2, 2 and then 1, 2 for the ul. In "only list items count", the
    // block li and the list-item div read the counter without advancing it: 1, 1, 2, 2. With
    // "list-item 2" the items read 2 and 4. counters() ends in the innermost value: "1.1" ends in
    // the symbol (B), "1.2" ends in x (c).
    expectCases({
        {"an ordered list", "li::before { content: counter(list-item, odd) }", "<ol><li>a<li>b<li>c</ol>", "A\nb\nC"},
        {"start", "li::before { content: counter(list-item, odd) }",
         "<ol start=4><li>a<li>b</ol><ol start=-3><li>c</ol><ol start=x><li>d</ol>", "a\nB\nC\nD"},
        {"reversed", "li::before { content: counter(list-item, odd) }",
         "<ol reversed><li>a<li>b<li>c</ol><ol reversed start=6><li>d<li>e</ol>", "a\nB\nc\nd\nE"},
        {"the value attribute is not read", "li::before { content: counter(list-item, odd) }",
         "<ol><li>a<li value=4>b<li>c</ol>", "A\nb\nC"},
        {"nested lists", "li::before { content: counter(list-item, odd) }",
         "<ol><li>a<ol><li>b<li>c</ol><li>d</ol><ul><li>e<li>f</ul>", "A\nB\nc\nd\nE\nf"},
        {"a list resets whatever counter-reset says",
         "ol { counter-reset: x } li::before { content: counter(list-item, odd) }", "<ol><li>a<ol><li>b</ol><li>c</ol>",
         "A\nB\nc"},
        {"only list items count",
         ".b { display: block } .l { display: list-item } li::before, div::before { content: counter(list-item, odd) } "
         "div { text-transform: capitalize }",
         "<ol><li>a<li class=b>b<li>c<div class=l>d</div></ol>", "A\nB\nc\nd"},
        {"an explicit list-item increment replaces the item's",
         "li { counter-increment: list-item 2 } li::before { content: counter(list-item, odd) }", "<ol><li>a<li>b</ol>",
         "a\nb"},
        {"counters() across nested lists", "li::before { content: counters(list-item, '.', odd) }",
         "<ol><li>a<ol><li>b<li>c</ol></ol>", "A\nB\nc"},
    });
}

// counter() and counters() in the predefined styles and @counter-style rules.
TEST(CssCounters, CounterStyles)
{
    // All the paragraphs in the first case read 3. "3", "c", a Greek letter, "III" and "03" keep
    // the word going, while disc, circle and square end it. Out of range, upper-roman stops at
    // 3999, and 0 is below lower-alpha's range, so disc is used. "(2)" ends in a symbol but "-2"
    // ends in a digit. Worked systems at 3 and 6: cyclic gives x and '*'; symbolic gives "**" and
    // "xxx"; additive gives "***" and "x*"; alphabetic gives "xx" and "**"; numeric gives "**" and
    // "**x". fixed 2 gives x at 3, and at 6 it is out of range and falls back to decimal. The
    // invalid rule and the extends loop both fall to decimal "1". Redefining lower-alpha takes
    // effect, but redefining disc does not. The nested counters() cases read "1.2" (a), "1.2.1"
    // (A/B) and "1.1.2" (c/d).
    expectCases({
        {"symbols end a word, letters and digits go on",
         ".d::before { content: counter(c) } .a::before { content: counter(c, lower-alpha) } .g::before { content: "
         "counter(c, lower-greek) } .r::before { content: counter(c, upper-roman) } .z::before { content: counter(c, "
         "decimal-leading-zero) } .s::before { content: counter(c, disc) } .o::before { content: counter(c, circle) } "
         ".q::before { content: counter(c, square) } p { counter-reset: c 3 }",
         "<p class=d>a</p><p class=a>b</p><p class=g>c</p><p class=r>d</p><p class=z>e</p><p class=s>f</p><p "
         "class=o>g</p><p class=q>h</p>",
         "a\n\nb\n\nc\n\nd\n\ne\n\nF\n\nG\n\nH"},
        {"none is empty",
         "p::before { content: counter(c, none) } div::first-letter { text-transform: uppercase } div::before { "
         "content: counters(c, '.', none) }",
         "<p>a</p><div>b</div>", "A\n\nB"},
        {"an unknown style is decimal", "p::before { content: counter(c, no-such-style) }", "<p>a</p>", "a"},
        {"out of range: the fallback",
         "@counter-style roman { system: extends upper-roman; fallback: disc } @counter-style alpha { system: extends "
         "lower-alpha; fallback: disc } .r4000 { counter-reset: c 4000 } .r3999 { counter-reset: c 3999 } .r0 { "
         "counter-reset: c 0 } .r::before { content: counter(c, roman) } .a::before { content: counter(c, alpha) }",
         "<p class='r r3999'>a</p><p class='r r4000'>b</p><p class='a r0'>c</p><p class='a r3999'>d</p>",
         "a\n\nB\n\nC\n\nd"},
        {"negative: the sign the style gives",
         "@counter-style paren { system: extends decimal; negative: '(' ')' } @counter-style dash { system: extends "
         "decimal; negative: '-' } p { counter-reset: c -2 } .p::before { content: counter(c, paren) } .d::before { "
         "content: counter(c, dash) }",
         "<p class=p>a</p><p class=d>b</p>", "A\n\nb"},
        {"cyclic, fixed, symbolic, additive, alphabetic, numeric",
         "@counter-style cy { system: cyclic; symbols: x '*' } @counter-style fx { system: fixed 2; symbols: '*' x } "
         "@counter-style sy { system: symbolic; symbols: '*' x } @counter-style ad { system: additive; "
         "additive-symbols: 5 x, 1 '*' } @counter-style al { system: alphabetic; symbols: x '*' } @counter-style nu { "
         "system: numeric; symbols: x '*' } .v3 { counter-reset: c 3 } .v6 { counter-reset: c 6 } .cy::before { "
         "content: counter(c, cy) } .fx::before { content: counter(c, fx) } .sy::before { content: counter(c, sy) } "
         ".ad::before { content: counter(c, ad) } .al::before { content: counter(c, al) } .nu::before { content: "
         "counter(c, nu) }",
         "<p class='cy v3'>a</p><p class='cy v6'>b</p><p class='fx v3'>c</p><p class='fx v6'>d</p><p class='sy "
         "v3'>e</p><p class='sy v6'>f</p><p class='ad v3'>g</p><p class='ad v6'>h</p><p class='al v3'>i</p><p "
         "class='al v6'>j</p><p class='nu v3'>k</p><p class='nu v6'>l</p>",
         "a\n\nB\n\nc\n\nd\n\nE\n\nf\n\nG\n\nH\n\ni\n\nJ\n\nK\n\nl"},
        {"a representation of more than 120 symbols falls back",
         "@counter-style sy { system: symbolic; symbols: x; fallback: disc } .v120 { counter-reset: c 120 } .v121 { "
         "counter-reset: c 121 } p::before { content: counter(c, sy) }",
         "<p class=v120>a</p><p class=v121>b</p>", "a\n\nB"},
        {"extends, and an invalid rule",
         "@counter-style base { system: cyclic; symbols: '*' x } @counter-style ext { system: extends base } "
         "@counter-style bad { system: alphabetic; symbols: '*' } @counter-style loop1 { system: extends loop2 } "
         "@counter-style loop2 { system: extends loop1 } p { counter-reset: c 1 } .e::before { content: counter(c, "
         "ext) } .b::before { content: counter(c, bad) } .l::before { content: counter(c, loop1) }",
         "<p class=e>a</p><p class=b>b</p><p class=l>c</p>", "A\n\nb\n\nc"},
        {"a predefined style may not be replaced by disc's name",
         "@counter-style disc { system: cyclic; symbols: x } @counter-style lower-alpha { system: cyclic; symbols: '*' "
         "} .d::before { content: counter(c, disc) } .a::before { content: counter(c, lower-alpha) }",
         "<p class=d>a</p><p class=a>b</p>", "A\n\nB"},
        {"symbols()", ".s::before { content: counter(c, symbols(cyclic '*' 'x')) } .r { counter-reset: c 2 }",
         "<p class=s>a</p><p class='s r'>b</p>", "a\n\nb"},
        {"counters() ends with the innermost value",
         "div { counter-reset: c 1 } p { counter-reset: c 2 } p::before { content: counters(c, '.', odd) }",
         "<div><p>a</p></div>", "a"},
        {"counters() over many levels",
         ".a { counter-reset: c 1 } .b { counter-reset: c 2 } p::before { content: counters(c, '.', odd) } "
         "p.s::before { content: counters(c, ' ', odd) }",
         "<div class=a><div class=b><div class=a><p>a</p><p class=s>b</p></div></div></div>"
         "<div class=a><div class=a><div class=b><p>c</p><p class=s>d</p></div></div></div>",
         "A\n\nB\n\nc\n\nd"},
        {"a rule inside @media",
         "@media screen { @counter-style m { system: cyclic; symbols: '*' } } p::before { content: counter(c, m) }",
         "<p>a</p>", "A"},
    });
}

// Chromium: ::first-letter skips the text of a counter in an inline
// ::before box, not a string beside it.
TEST(CssCounters, FirstLetterLooksPastCounters)
{
    // The ::before text is "0" in each case, the counter never having been reset. When it stands
    // alone in an inline box, the uppercase goes to the element's "a". When a string sits beside
    // it, or the box is a block, the first letter is taken elsewhere and "abc" stays lowercase.
    expectCases({
        {"a counter alone", "div::first-letter { text-transform: uppercase } div::before { content: counter(c) }",
         "<div>abc</div>", "Abc"},
        {"a counter, then text",
         "div::first-letter { text-transform: uppercase } div::before { content: counter(c) 'x' }", "<div>abc</div>",
         "abc"},
        {"a string, then a counter",
         "div::first-letter { text-transform: uppercase } div::before { content: 'x' counter(c) }", "<div>abc</div>",
         "abc"},
        {"a block box with a counter",
         "div::first-letter { text-transform: uppercase } div::before { content: counter(c); display: block }",
         "<div>abc</div>", "abc"},
    });
}
}  // namespace
