// innerText behaviours through the whole engine: markup in a real file,
// Chromium's text out.

#include "render/dom/document.h"
#include "render/page_text.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

#include <string>

namespace {

// One expectation checked by expectCases. `html` is a body fragment that gets a doctype and an
// opened body put in front of it. `expected` is compared byte for byte with the rendered body
// text. `name` is streamed into the failure message so that one case in a long list can be found.
struct Case {
    const char* name;
    const char* html;
    const char* expected;
};

// Writes `html` into `folder` under `fileName`, renders that file through the whole engine and
// returns its body text. The text is returned even when loading failed, so the caller's comparison
// also reports the case. The file name decides how the content is read, as DocumentTypes shows
// with .txt, .xhtml, .png and names without an extension.
std::string bodyTextOf(const TempFolder& folder, std::string_view html, const char* fileName = "page.html")
{
    // The markup reaches the engine only through a real file: renderBodyText is given the path
    // that write returns.
    const std::string path = folder.write(fileName, html);
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT_* macros can only be used in functions
    // returning void. The page's error is appended so a failed load says why.
    EXPECT_TRUE(page.loaded) << page.error;
    return page.text;
}

// Renders each case as a standards-mode body fragment and checks its text. Every case goes through
// the same `folder`, and under the default file name.
void expectCases(std::initializer_list<Case> cases)
{
    // One temporary folder serves every case of the list, not one folder per case.
    TempFolder folder;
    // The prefix puts a doctype first, so the parser is in standards mode, and opens the body so
    // the fragment lands inside it.
    for (const Case& c : cases)
        EXPECT_EQ(bodyTextOf(folder, std::string("<!DOCTYPE html><body>") + c.html), c.expected) << c.name;
}

// The expected strings pin white-space collapsing as innerText reports it. Spaces at a block's
// edges vanish. A space is kept by the text it belongs to, even when hidden or out-of-flow content
// sits between the two texts. A segment break next to <wbr> or a zero width space is removed. For
// example, 'abc <img> def' gives two spaces, because the image writes nothing but keeps the spaces
// on its two sides apart.
TEST(InnerText, CollapsesWhiteSpaceAcrossElements)
{
    // Escaped byte strings are split into adjacent literals where a letter follows. A C++ \x
    // escape takes every hex digit after it, so "\xA0" "b" stops the escape before the b; the
    // literals are joined at compile time.
    expectCases({
        {"leading and trailing", "<div> \n abc \t</div>", "abc"},
        {"across spans", "<div><span>abc </span> <b> </b> def</div>", "abc def"},
        {"before a line break", "<div>abc <br> def</div>", "abc\ndef"},
        {"around an image", "<div>abc <img> def</div>", "abc  def"},
        {"inline-block edges", "<div>a <span style='display:inline-block'> b </span> c</div>", "a b c"},
        {"pre keeps everything", "<pre>\n  a\tb  \n</pre>", "  a\tb  \n"},
        {"pre-line keeps breaks only", "<div style='white-space:pre-line'> a  \n  b </div>", "a\nb"},
        {"a space between wide characters", "<div>\xE6\x97\xA5\n\xE6\x9C\xAC</div>", "\xE6\x97\xA5 \xE6\x9C\xAC"},
        {"a space belongs to its own text's visibility",
         "<div>a <span style='visibility:hidden'>b</span> c</div><div>d <i style='visibility:hidden'>e </i>f</div>",
         "a  c\nd f"},
        {"out-of-flow box keeps the line's space before it", "<div>a <img style='position:absolute'> <i>b</i></div>",
         "a \nb"},
        {"a segment break right after <wbr> goes",
         "<div>a<wbr>\n b</div><div>c<wbr><i>\nd</i></div><div>e<wbr>\n<i>f</i></div>", "ab\ncd\nef"},
        {"a segment break beside a zero width space in another node goes",
         "<div>a&#8203;\n<i>b</i></div><div>c\n<i>&#8203;d</i></div>",
         "a\xE2\x80\x8B"
         "b\nc\xE2\x80\x8B"
         "d"},
        {"spaces after a removed segment break's text make a space",
         "<div>a&#8203;\n<i> b</i></div><div>c<wbr>\n<i> d</i></div>",
         "a\xE2\x80\x8B"
         " b\nc d"},
        {"spaces collapse across <wbr>", "<div>a <wbr> b</div><div>c\n<wbr>d</div><div>e<wbr> f</div>",
         "a b\nc d\ne f"},
        {"<wbr> is text whatever its display", "<div>a<wbr style='display:block;float:left'>\nb</div>", "ab"},
        {"non-breaking space kept", "<div>a&nbsp;&nbsp;b</div>",
         "a\xC2\xA0\xC2\xA0"
         "b"},
    });
}

// The parser keeps control characters and noncharacters (only NUL goes), in
// text and in attributes (corpus repros control-char-*).
TEST(InnerText, ControlCharactersAreKept)
{
    // Each case expects its input bytes back unchanged, inside pre as well. The attribute case
    // shows that the control character survives into the id. The CSS escape \1 followed by a space
    // (the space ends the escape) matches that id and hides the paragraph, so only 'y' is written.
    expectCases({
        {"C0, DEL and C1",
         "<p>a\x01"
         "b \x1F\x7F \xC2\x80\xC2\x9F</p>",
         "a\x01"
         "b \x1F\x7F \xC2\x80\xC2\x9F"},
        {"noncharacters", "<p>\xEF\xB7\x90 \xEF\xBF\xBE \xF0\x9F\xBF\xBF \xF4\x8F\xBF\xBF</p>",
         "\xEF\xB7\x90 \xEF\xBF\xBE \xF0\x9F\xBF\xBF \xF4\x8F\xBF\xBF"},
        {"preformatted", "<pre>\x01 \x0B</pre>", "\x01 \x0B"},
        {"in an attribute a selector matches",
         "<style>#a\\1 b{display:none}</style><p id='a\x01"
         "b'>x</p>y",
         "y"},
        {"beside characters of the higher planes", "<p>\xF1\x80\x80\x80\x02\xF4\x8F\xBF\xBD\x03\xF3\xB0\x80\x80</p>",
         "\xF1\x80\x80\x80\x02\xF4\x8F\xBF\xBD\x03\xF3\xB0\x80\x80"},
    });
}

// A block adds one required line feed on each side and a paragraph adds two. Adjacent requirements
// merge to the larger count, and an empty paragraph adds nothing more. Breaks at the very start
// and end of the text are dropped, but a br's own line feed stays. Trace:
// 'a<p>b</p><p></p><p>c</p>d' gives a, two breaks, b, two breaks, c, two breaks, d.
TEST(InnerText, RequiredLineBreaks)
{
    expectCases({
        {"block boundaries", "a<div>b</div>c", "a\nb\nc"},
        {"paragraphs", "a<p>b</p><p></p><p>c</p>d", "a\n\nb\n\nc\n\nd"},
        {"nothing at the ends", "<p>a</p>", "a"},
        {"br at the end stays", "a<br>", "a\n"},
        {"block in inline", "<span>a<div>b</div>c</span>", "a\nb\nc"},
        {"list items", "<ul><li>a</li><li>b</li></ul>", "a\nb"},
        {"headings", "<h1>a</h1>b", "a\nb"},
    });
}

// A collapsible space that the line keeps is written where its text is:
// before the required line breaks of an inline paragraph or an out-of-flow
// box that follow it (corpus repros inline-p, space-line-abspos).
TEST(InnerText, SpaceBeforeRequiredLineBreaks)
{
    // The kept space is written before the line feeds that follow it. 'x <p inline>y' gives 'x ',
    // then the inline paragraph's two breaks, then 'y'. When nothing comes after it on the line,
    // the space is trimmed, so 'x <p inline></p>' gives only 'x'.
    expectCases({
        {"before an inline paragraph", "<div>x <p style='display:inline'>y</p></div>", "x \n\ny"},
        {"inside an inline paragraph", "<div><p style='display:inline'>Note </p>x</div>", "Note \n\nx"},
        {"between inline paragraphs", "<div><p style='display:inline'>a</p> <p style='display:inline'> b</p></div>",
         "a\n\n \n\nb"},
        {"dropped when the line ends", "<div>x <p style='display:inline'></p></div>", "x"},
        {"from a span before a hidden space",
         "<div>a <span style='visibility:hidden'> </span><p style='display:inline'>b</p></div>", "a \n\nb"},
        {"before an absolutely positioned box", "<div>x <span style='position:absolute'>B</span> y</div>", "x \nB\ny"},
        {"before a float", "<div>x <span style='float:left'>B</span> y</div>", "x \nB\ny"},
        {"not at the line's end", "<div>x <span style='position:absolute'>B</span></div>", "x\nB"},
        {"a line of one space",
         "<div>A</div><div><img alt=''> <span style='position:absolute'>B</span> <img alt=''></div>", "A\n \nB"},
        {"two boxes on a line of one space",
         "<div><img alt=''> <span style='position:absolute'>B</span> <span style='position:absolute'>C</span> "
         "<img alt=''></div>",
         " \nB\nC"},
        {"an inline paragraph after a box",
         "<div>x <div style='position:absolute'>B</div> <p style='display:inline'>y</p></div>", "x \nB\n\ny"},
    });
}

// Chromium: the legacy flexible box keeps its children inline, but its
// white-space-only text children have no box (corpus repro webkit-box-children).
TEST(InnerText, LegacyFlexibleBox)
{
    // A -webkit-box keeps its children on one line ('OneTwo'), where display:flex turns them into
    // blocks ('One\nTwo'). In the second case the white-space-only text between <b> and <i> is
    // dropped. The text ' z' is not white-space-only, so it keeps its space, giving 'xy z'.
    expectCases({
        {"children on one line", "<div style='display:-webkit-box'><span>One</span><span>Two</span></div>", "OneTwo"},
        {"spaces between children go", "<div style='display:-webkit-box'>\n <b>x</b> <i>y</i> z\n</div>", "xy z"},
        {"spaces inside text stay", "<div style='display:-webkit-box'><span>One </span><span> Two</span></div>",
         "One Two"},
        {"line-clamped",
         "<p style='display:-webkit-box;-webkit-box-orient:vertical;-webkit-line-clamp:1'>a <a>b</a></p>", "a b"},
        {"inline box", "x<span style='display:-webkit-inline-box'><span>a</span><span>b</span></span>y", "xaby"},
        {"block children", "<div style='display:-webkit-box'><div>One</div><div>Two</div></div>", "One\nTwo"},
        {"flex for comparison", "<div style='display:flex'><span>One</span><span>Two</span></div>", "One\nTwo"},
    });
}

// Cells are separated by tabs and rows by line feeds, with nothing after the last cell or row, so
// a row of 'a' and two empty cells gives 'a\t\t'. Table-cell elements outside a table are grouped
// per container: the first div gives 'a\tb', and the second div starts a new line.
TEST(InnerText, Tables)
{
    expectCases({
        {"cells and rows", "<table><tr><td>a<td>b<tr><td>c<td>d</table>", "a\tb\nc\td"},
        {"empty cells", "<table><tr><td>a<td><td></table>", "a\t\t"},
        {"caption", "<table><caption>t</caption><tr><td>a</table>", "t\na"},
        {"cells outside tables in separate containers",
         "<div><i style='display:table-cell'>a</i><i style='display:table-cell'>b</i></div>"
         "<div><i style='display:table-cell'>c</i></div>",
         "a\tb\nc"},
    });
}

// CSS 2.1 17.2.1 anonymous table objects, and where Chromium writes the tab
// after a cell and the line feed after a row: only for elements, and only
// when another cell or row, anonymous or hidden, follows.
TEST(InnerText, AnonymousTableObjects)
{
    // Builders that make CSS table parts out of divs, so each case reads as its structure. `row`
    // wraps one cell; `table` wraps whatever string it is given.
    const auto cell = [](const char* text) {
        return std::string("<div style='display:table-cell'>") + text + "</div>";
    };
    const auto row = [&](const char* text) { return "<div style='display:table-row'>" + cell(text) + "</div>"; };
    const auto table = [](const std::string& inside) { return "<div style='display:table'>" + inside + "</div>"; };
    // One folder shared by every case below, as in expectCases.
    TempFolder folder;
    // A local struct instead of Case, because `html` here is a std::string built by the lambdas,
    // while Case holds only const char*. Trace: table(cell("A") + "text" + cell("B")) gives
    // 'A\ttextB'. The element cell A is followed by another cell, so it writes a tab. The
    // anonymous cell around 'text' writes none.
    const struct {
        const char* name;
        std::string html;
        const char* expected;
    } cases[] = {
        {"a block beside a cell is in an anonymous cell", table(cell("A") + "<div>B</div>"), "A\t\nB"},
        {"inline content beside a cell", table(cell("A") + "<span>b</span>"), "A\tb"},
        {"an anonymous cell writes no tab", table("text" + cell("B")), "textB"},
        {"between two cells", table(cell("A") + "text" + cell("B")), "A\ttextB"},
        {"an input is no cell", table("<input style='display:table-cell'>" + cell("Send")), "Send"},
        {"a cell before an input", table(cell("Cell") + "<input style='display:table-cell'>"), "Cell\t"},
        {"a button is no cell", table("<button style='display:table-cell'>b</button>" + cell("c")), "bc"},
        {"an image or fieldset as a row or cell is a block without breaks",
         "x <img style='display:table-row'> y <fieldset style='display:table-cell'>f</fieldset> z", "xyfz"},
        {"an image or fieldset as another table part is a block",
         "x <video style='display:table-caption'></video> y <fieldset style='display:table-header-group'>f</fieldset>"
         " z <img style='display:inline-table'> w",
         "x\ny\nf\nz  w"},
        {"a block between rows is in an anonymous row", table(row("R1") + "<div>B</div>" + row("R3")), "R1\n\nB\nR3"},
        {"a cell between rows", table(row("R1") + cell("C") + row("R3")), "R1\nCR3"},
        {"a row beside a cell outside a table", "<div>" + cell("A") + row("B") + "</div>", "AB"},
        {"a row in a row is in an anonymous cell's own table",
         "<div style='display:table-row'><span style='display:table-row'>b</span>" + row("c") + " d</div>" + row("e"),
         "b\ncd\ne"},
        {"rows in rows through anonymous cells",
         "<div style='display:table-row'>a" + row("b") + "<span style='display:table-row'>c</span>d" + cell("e") +
             row("f") + "</div>",
         "ab\ncde\tf"},
        {"a row group in a row group",
         table("<div style='display:table-row-group'>a<div style='display:table-row-group'>" + row("b") +
               "</div>c</div>"),
         "abc"},
        {"a br is no cell, but a line break between two tables",
         "<div>" + cell("a") + "<br style='display:table-cell'>" + cell("b") + "</div>", "a\nb"},
        {"every element a row",
         "<style>.r *{display:table-row}</style><div class=r><p>a <b>b</b></p><div>c<span>d</span> e</div>"
         "<ul><li>f<li>g</ul></div>",
         "ab\ncde\nf\ng"},
        {"hidden cell and row still follow", "<table><tr><td>A<td style='visibility:hidden'>H<tr><td>B</table>",
         "A\t\nB"},
        {"a hidden last row", "<table><tr><td>A<tr style='visibility:hidden'><td>H</table>x", "A\n\nx"},
        {"a cell in an inline is an inline table", "<span>x <span style='display:table-cell'>A</span> y</span>",
         "x A y"},
        {"two cells in an inline",
         "<span>x <b style='display:table-cell'>A</b><b style='display:table-cell'>B</b> y</span>", "x A\tB y"},
        {"a cell in a block is a block table", "<div>a " + cell("C") + " b</div>", "aCb"},
        {"a form left between rows has no box", "<table><tr><td>A</td></tr><form></form><tr><td>B</td></tr></table>",
         "A\nB"},
        {"a form left in a row", "<table><tr><td>A</td><form style='display:block'></form><td>B</td></tr></table>",
         "A\tB"},
        {"a form placed in a table by CSS has a box", table(row("A") + "<form></form>" + row("B")), "A\n\nB"},
        {"a row's generated boxes are in anonymous cells",
         "<style>tr::after{content:''}.b::before{content:'x';position:absolute}</style>"
         "<table><tr><td>a<tr><td>b<tr class=b><td>c<td>d</table>",
         "a\t\nb\t\nc\td\t"},
        {"a table's generated boxes are in anonymous rows",
         "<style>tbody::after{content:'x'}table::before{content:'y'}</style><table><tr><td>a</table>", "a\n"},
    };
    // The same loop as expectCases. Since `c.html` is already a std::string, the prefix joins onto
    // it directly.
    for (const auto& c : cases)
        EXPECT_EQ(bodyTextOf(folder, "<!DOCTYPE html><body>" + c.html), c.expected) << c.name;
}

// Content that renders nothing writes nothing: script, style, hidden elements, form controls,
// template contents, and a closed details beyond its summary. The cases also pin exceptions. A
// marquee ignores hidden and flattens its text to one line. Options are written on separate lines.
// content-visibility:hidden drops a block together with its breaks, so 'x<p>a</p>y' with the
// paragraph skipped gives 'xy', not 'x\n\ny'.
TEST(InnerText, HiddenAndReplacedContent)
{
    // In the MathML case the skipped <math> writes nothing, but its spaces still stand, giving 'a
    // b'. The shown <mo> then sits on its own line.
    expectCases({
        {"head, script, style", "<script>x</script><style>p{}</style>a", "a"},
        {"hidden attribute", "a<div hidden>b</div>", "a"},
        {"a marquee ignores hidden and keeps its text on one line",
         "<pre>a <marquee hidden>x\ny   z</marquee></pre><marquee hidden=until-found>w</marquee>", "a x y z"},
        {"a hidden row shows when an author's display or until-found shows it",
         "<table><tr hidden><td>a<tr hidden style='display:table-row'><td>b<tr hidden=until-found><td>c</table>",
         "b\nc"},
        {"textarea and input", "a<textarea>b</textarea><input value=c>", "a"},
        {"template", "a<template>b</template>", "a"},
        {"noscript renders without scripting", "<noscript>a</noscript>", "a"},
        {"select options", "<select><option>a<option>b</select>", "a\nb"},
        {"closed details shows its summary", "<details><summary>s</summary>body</details>", "s"},
        {"svg text", "<svg><title>t</title><text>a</text></svg>", "a"},
        {"content-visibility: hidden skips a block and its breaks",
         "x<p style='content-visibility:hidden'>a</p>y<div style='content-visibility:hidden'>b</div>z", "xyz"},
        {"content-visibility: hidden skips a cell and its tab",
         "<table><tr><td>a<td style='content-visibility:hidden'>b<td>c</table>"
         "<div style='display:table-cell' hidden=until-found>d</div><div style='display:table-cell'>e</div>",
         "a\tc\ne"},
        {"content-visibility: hidden skips MathML and SVG",
         "a <math style='content-visibility:hidden'><mi>x</mi></math> b <math><mi style='content-visibility:hidden'>x"
         "</mi><mo>+</mo></math> c <svg><text>t<tspan style='content-visibility:hidden'>v</tspan></text></svg>",
         "a  b \n+\n c \nt"},
        {"content-visibility: hidden leaves rows and captions shown",
         "<table><caption style='content-visibility:hidden'>c</caption>"
         "<tr style='content-visibility:hidden'><td>a<td>b</table>",
         "c\na\tb"},
        {"content-visibility: hidden skips a block ruby, not an inline one",
         "<div style='content-visibility:hidden;display:block ruby'>a</div>"
         "<span style='content-visibility:hidden;display:ruby;float:left'>b</span>"
         "<div style='content-visibility:hidden;display:ruby'>c</div>",
         "c"},
    });
}

// The transform is applied to the written text. Capitalize treats a hyphen as the start of a new
// word ('wide-world' gives 'Wide-World'). Generated text ending in a space, or a hidden space,
// still separates words, so 'a<i hidden> </i>b' gives 'AB'. With lang=tr the same letter
// upper-cases differently from the default.
TEST(InnerText, TextTransform)
{
    expectCases({
        {"uppercase",
         "<div style='text-transform:uppercase'>stra\xC3\x9F"
         "e</div>",
         "STRASSE"},
        {"turkish", "<div lang=tr style='text-transform:uppercase'>i</div>", "\xC4\xB0"},
        {"capitalize", "<div style='text-transform:capitalize'>hello wide-world</div>", "Hello Wide-World"},
        {"capitalize after generated text ending in a space",
         "<style>h3 { text-transform: capitalize } h3::before { content: '1 ' }</style><h3>what now</h3>", "What Now"},
        {"capitalize after a hidden space",
         "<p style='text-transform:capitalize'>a<i style='visibility:hidden'> </i>b</p>", "AB"},
    });
}

// ::before and ::after boxes are never written, but their text takes part
// in white-space collapsing (corpus pages wikipedia-4 and breitbart).
TEST(InnerText, GeneratedContentShapesTheLineButIsNotWritten)
{
    // Pseudo-element text is never written, but it takes part in collapsing. An ::after ending in
    // spaces absorbs the line feed and space that follow it, so 'a' and 'b' meet. An inline-block
    // ::before keeps the space after it, giving ' x'. A block ::before ends the line without
    // writing a line feed, giving 'ac'.
    expectCases({
        {"not written", "<style>.g::before { content: 'abc' } .g::after { content: 'xyz' }</style><div class=g>m</div>",
         "m"},
        {"inline text swallows the space after it",
         "<style>i::after { content: ' \\B7  ' }</style><div><i>a</i>\n <i>b</i></div>", "ab"},
        {"space before the text stays with its own text",
         "<style>span::before { content: 'x' }</style><div>a <span></span>b</div>", "a b"},
        {"inline-block keeps the space after it",
         "<style>li::before { content: '\\2022  '; display: inline-block }</style><ul><li> <a>x</a></li></ul>", " x"},
        {"block box ends the line without a line break",
         "<style>b::before { content: 'x'; display: block }</style><div>a<b> c</b></div>", "ac"},
        {"a quotation mark is text", "<style>span::before { content: '\"' }</style><div>a <span></span> b</div>",
         "a  b"},
        {"a counter is text", "<style>li::before { content: counter(list-item) }</style><ul><li>\n a</li></ul>", " a"},
        {"a preserved line feed breaks the line and keeps the space before it",
         "<style>b::after { content: '\\A'; white-space: pre }</style>"
         "<div>a <b></b> c</div><div>a<b></b> c</div>",
         "a c\nac"},
        {"out-of-flow boxes leave the line whole",
         "<style>a::after { content: ' x '; display: block; position: absolute }"
         " b::before { content: 'y'; float: left }</style><div><a>a</a> b</div><div>c <b></b> d</div>",
         "a b\nc d"},
        {"none of it inside a replaced element", "<style>img::after { content: 'x' }</style><div>a <img> b</div>",
         "a  b"},
    });
}

// ::first-letter text-transform (corpus case 0070).
TEST(InnerText, FirstLetterTextTransform)
{
    // A shared sheet: the .f rule upper-cases the first letter, and the .g rule supplies a
    // ::before that itself holds the first letter.
    const std::string style =
        "<style>.f::first-letter { text-transform: uppercase }"
        " .g::before { content: 'z' }</style>";
    // Prefixes each body with the shared sheet; bodyTextOf still adds the doctype and body.
    const auto html = [&](const char* body) { return style + body; };
    // Rows of markup and expected text. Only the first typographic letter of a block's first line
    // is upper-cased. A leading quotation mark is skipped, and a nested paragraph's first text
    // counts. Nothing is upper-cased when an inline-block, the ::before from .g, a br, or an
    // inline span comes first. A float is skipped, so after 'xy' the text gives 'Abc'.
    const std::string cases[][2] = {
        {html("<div class=f>abc def</div>"), "Abc def"},
        {html("<div class=f> \"abc</div>"), "\"Abc"},
        {html("<div class=f><p><b></b>abc</p>def</div>"), "Abc\n\ndef"},
        {html("<div class=f><span style='display:inline-block'>x</span>abc</div>"), "xabc"},
        {html("<div class='f g'>abc</div>"), "abc"},
        {html("<div class=f><br>abc</div>"), "\nabc"},
        {html("<span class=f>abc</span>"), "abc"},
        {html("<div class=f><i style='float:left'>xy</i>abc</div>"), "xy\nAbc"},
    };
    // One folder for all rows.
    TempFolder folder;
    // A structured binding unpacks each two-string row; the markup itself labels a failure.
    for (const auto& [markup, expected] : cases)
        EXPECT_EQ(bodyTextOf(folder, "<!DOCTYPE html><body>" + markup), expected) << markup;
}

// Chromium: innerText walks the document's own tree, but its boxes are laid
// out over the flat tree: a host renders its shadow tree, whose text takes
// part in white-space collapsing but is never written, and its children only
// where slots take them, inheriting from the slot.
TEST(InnerText, ShadowTreesRenderTheirSlotsChildren)
{
    // Only light-tree nodes that a slot takes are written. Shadow text and slot fallback are never
    // written, but they still collapse spaces around them. Trace of the fourth case: the unwritten
    // 'x' stands before ' a', so the space is kept, giving ' a'. The shadow 'x ' already holds a
    // space, so ' b' loses its space. The shadow ' y' after the slot keeps the space of 'c '.
    expectCases({
        {"a host's children that no slot takes", "<div><template shadowrootmode=open>shadow</template>light</div>after",
         "after"},
        {"named slots, the default slot and fallback",
         "<div><template shadowrootmode=open>[<slot name=a>fa</slot>]<slot></slot>(<slot "
         "name=b>fb</slot>)</template><i slot=a>A</i> text <u slot=c>C</u></div>",
         "A text "},
        {"the first slot of a name takes them",
         "<div><template shadowrootmode=open><slot name=a>f1</slot><slot "
         "name=a>f2</slot><slot>d1</slot><slot>d2</slot></template><b slot=a>A</b> text</div>",
         "A text"},
        {"shadow text collapses spaces, unwritten",
         "<p><template shadowrootmode=open>x<slot></slot></template> a</p><p><template shadowrootmode=open>x "
         "<slot></slot></template> b</p><p><template shadowrootmode=open><slot></slot> y</template>c </p>",
         " a\n\nb\n\nc "},
        {"shadow boxes and breaks are not written",
         "<div><template shadowrootmode=open><div><slot name=t></slot></div><p><slot></slot></p>x<br>y</template><span "
         "slot=t>Title</span><span>Body</span></div>",
         "TitleBody"},
        {"styles inherit through the slot, closed mode",
         "<div><template shadowrootmode=closed><section "
         "style=\"text-transform:uppercase;white-space:pre\"><slot></slot></section></template>  light  </div>",
         "  LIGHT  "},
        {"::slotted() of the nodes a slot takes, not the slot",
         "<x-a><template shadowrootmode=open><x-b><template shadowrootmode=open><style>::slotted(*){text-transform:"
         "uppercase}</style><slot></slot></template><slot></slot></x-b></template>text <b>bold</b></x-a>",
         "text BOLD"},
        {"a slot assigned to a slot of a nested host",
         "<x-a><template shadowrootmode=open><x-b><template shadowrootmode=open><i "
         "style=text-transform:uppercase><slot></slot></i></template><slot></slot></x-b></template>reslotted</x-a>",
         "RESLOTTED"},
        {"a template that cannot declare a shadow root", "<li><template shadowrootmode=open>inert</template>shown</li>",
         "shown"},
        {"the host's own box",
         "a<span><template shadowrootmode=open><style>:host{display:block}</style><slot></slot></template>b</span>c",
         "a\nb\nc"},
        {"light blocks keep their breaks",
         "<div><template shadowrootmode=open><p>x</p><slot></slot></template><p>a</p>b</div>", "a\n\nb"},
        {"shadow table cells write no separators",
         "<div><template "
         "shadowrootmode=open><table><tr><td><slot></slot></td><td>z</td></tr></table></template>a</div>b",
         "a\nb"},
    });
}

// CSS Scoping: a shadow tree's sheets style it alone, and its host and the
// elements its slots take through :host and ::slotted(); the document's
// reach into it only through ::part().
TEST(InnerText, ShadowTreeStylesAreScoped)
{
    // Trace of the cascade case. For normal declarations the document's div and span lowercase
    // beats the shadow's :host and ::slotted uppercase, giving 'mixed span'. For !important the
    // shadow's ::slotted(p) beats the document's p, giving 'PARA'. The third host's sheet differs
    // from the first two, so only 'three' is shown.
    expectCases({
        {"each tree's sheets apply in it alone",
         "<style>section{display:none} b{text-transform:uppercase}</style><div><template "
         "shadowrootmode=open><style>b{display:none}</style><section><slot></slot></section><b>x</b></"
         "template><b>light</b></div><b>doc</b>",
         "LIGHT\nDOC"},
        {":host and :host() match the host, featureless",
         "<div class=h><template shadowrootmode=open><style>:host(.h){text-transform:uppercase} "
         ":host(.nope){display:none} :host .w{display:none}</style><slot></slot><span class=w><slot "
         "name=w></slot></span></template>light<i slot=w>hidden</i></div>",
         "LIGHT"},
        {":host-context() matches an ancestor of the host",
         "<section class=c><div><template "
         "shadowrootmode=open><style>:host-context(.c){text-transform:uppercase}</style><slot></slot></template>light</"
         "div></section>",
         "LIGHT"},
        {"::slotted() matches the elements a slot takes",
         "<div><template shadowrootmode=open><style>::slotted(b){display:none} ::slotted(*){text-transform:uppercase} "
         "::slotted(i) u{display:none}</style><slot></slot></template><b>bold</b><i>ital<u>u</u></i>plain</div>",
         "ITALUplain"},
        {"outer context wins normal, inner important",
         "<style>div, span{text-transform:lowercase} p{text-transform:lowercase!important}</style><div><template "
         "shadowrootmode=open><style>:host{text-transform:uppercase} ::slotted(span){text-transform:uppercase} "
         "::slotted(p){text-transform:uppercase!important}</style><slot></slot></template>MiXed "
         "<span>SpAn</span><p>PaRa</p></div>",
         "mixed span\n\nPARA"},
        {"::part() from the host's tree",
         "<style>x-card::part(title){display:none} x-card::part(body "
         "note){text-transform:uppercase}</style><x-card><template shadowrootmode=open><h2 part=title><slot "
         "name=t></slot></h2><p part=\"note body\"><slot></slot></p></template><span slot=t>Title</span>body</x-card>",
         "BODY"},
        {"trees with the same sheets share their rules",
         "<x-b><template "
         "shadowrootmode=open><style>em{display:none}</style><em><slot></slot></em></template>one</x-b><x-b><template "
         "shadowrootmode=open><style>em{display:none}</style><em><slot></slot></em></template>two</x-b><x-b><template "
         "shadowrootmode=open><style>em{color:red}</style><em><slot></slot></em></template>three</x-b>",
         "three"},
        {":host loses to the host's style attribute",
         "<div><template "
         "shadowrootmode=open><style>:host{text-transform:uppercase}</style><slot></slot></template>a</div><div "
         "style=\"text-transform:none\"><template "
         "shadowrootmode=open><style>:host{text-transform:uppercase}</style><slot></slot></template>b</div>",
         "A\nb"},
        {"a slot hidden by its tree's sheet",
         "<div><template shadowrootmode=open><style>.x{display:none}</style><slot "
         "class=x></slot></template>hidden</div>shown",
         "shown"},
    });
}

// Chromium: a host's children that its slots lay out in another order are
// written in the tree's order, each with its text as laid out (spaces kept
// or dropped where the layout put them).
TEST(InnerText, ReorderedSlotsWriteChildrenInTreeOrder)
{
    // The output follows the light tree's order, not the slots' order. With slot b before slot a,
    // the first case still writes A first. Each span writes its trailing space because in the
    // layout something came after it, giving 'A B '.
    expectCases({
        {"named slots in reverse, spaces kept in their own text",
         "<div><template shadowrootmode=open><slot name=b></slot> <slot name=a></slot>.</template><span slot=a>A "
         "</span><span slot=b>B </span></div>",
         "A B "},
        {"a space kept by text that comes later in the tree",
         "<p><x-r><template shadowrootmode=open><slot></slot><slot name=a></slot></template><b slot=a>A</b>t "
         "</x-r>z</p>",
         "At z"},
        {"a space still held when the host ends",
         "<p><x-r><template shadowrootmode=open><slot name=a></slot><slot></slot></template>t <b slot=a>A</b></x-r> "
         "z</p>",
         "t Az"},
        {"blocks keep their breaks in tree order",
         "<div><template shadowrootmode=open><slot name=b></slot><slot name=a></slot></template><p slot=a>A</p><p "
         "slot=b>B</p></div>",
         "A\n\nB"},
        {"shadow content between them",
         "<div><template shadowrootmode=open><slot name=b></slot><hr><slot name=a></slot></template><span "
         "slot=a>A</span>x<span slot=b>B</span></div>",
         "AB"},
        {"slots of a nested host",
         "<x-o><template shadowrootmode=open><x-i><template shadowrootmode=open><slot "
         "name=q></slot><slot></slot></template><slot name=p slot=q></slot><slot></slot></x-i></template><b>1</b><i "
         "slot=p>2</i></x-o>",
         "12"},
        {"in a table cell",
         "<table><tr><td><x-r><template shadowrootmode=open><slot name=b></slot><slot></slot></template>first <b "
         "slot=b>second</b> third</x-r></td><td>cell</td></tr></table>",
         "first secondthird\tcell"},
        {"a line break inside one of them",
         "<div><template shadowrootmode=open><slot name=b></slot><slot name=a></slot></template><span slot=a>A "
         "<br>A2</span><span slot=b>B</span></div>",
         "A\nA2B"},
        {"spaces before and after the host",
         "<div>pre <x-r><template shadowrootmode=open><slot name=b></slot><slot name=a></slot></template><span slot=a> "
         "A</span><span slot=b> B </span></x-r> post</div>",
         "pre AB  post"},
        {"list items",
         "<ul><x-l><template shadowrootmode=open><slot name=z></slot><slot></slot></template><li>one</li><li "
         "slot=z>two</li><li>three</li></x-l></ul>",
         "one\ntwo\nthree"},
    });
}

// The elements that decide the sheets are found as the document lists them,
// or by a walk of its whole tree when it made more than it lists: the same
// sheets apply in the same order either way (foster parenting puts the
// second <style> ahead of the first).
TEST(InnerText, SheetsApplyInTreeOrderHoweverManyElementsDecideThem)
{
    // One folder for both runs.
    TempFolder folder;
    // The div and its lowercase <style> are fostered out ahead of the table, while the uppercase
    // <style> stays in the table. In tree order the uppercase rule therefore comes last and wins,
    // giving 'SOME TEXT'. In source order the lowercase rule would have won.
    const std::string page = "<!DOCTYPE html><body><table><style>p { text-transform: uppercase }</style>"
                             "<div><style>p { text-transform: lowercase }</style></div><tr><td>cell</td></tr></table>";
    // Two runs: one with no filler, and one with kListedElements + 1 filler iterations. The second
    // run makes the document hold more elements than it lists, which forces the whole-tree walk.
    // Both runs must give the same text.
    for (const std::size_t more : {std::size_t{0}, morvane::render::dom::Document::kListedElements + 1}) {
        // The filler goes before the paragraph and writes no text of its own: an empty meta and an
        // empty <i>.
        std::string filler;
        // Each iteration adds two elements, so the second run passes the listed limit whichever of
        // the two kinds count toward it.
        for (std::size_t i = 0; i < more; ++i)
            filler += "<meta name=x><i style=\"color: var(--c)\"></i>";
        // 'cell' comes first, then the paragraph's two breaks, then the upper-cased text. `more`
        // labels which run failed.
        EXPECT_EQ(bodyTextOf(folder, page + filler + "<p>Some Text</p>"), "cell\n\nSOME TEXT") << more << " more";
    }
}

// The file name picks the document type. Text files are written as they are, XHTML is parsed as
// XML, an image gives empty text, and an SVG document has no body.
TEST(InnerText, DocumentTypes)
{
    TempFolder folder;
    // A .txt file is not parsed as markup, so '<b>d</b>' comes through literally. CR LF and lone
    // CR both become LF.
    EXPECT_EQ(bodyTextOf(folder, "a\r\nb\rc<b>d</b>\n", "notes.txt"), "a\nb\nc<b>d</b>\n");
    // '\r\r\n' is a lone CR followed by a CR LF pair, so it gives two line feeds. The final lone
    // CR gives one.
    EXPECT_EQ(bodyTextOf(folder, "y\r\r\nz\r", "notes.txt"), "y\n\nz\n");
    // A name with no extension is read as text even when the content looks like HTML.
    EXPECT_EQ(bodyTextOf(folder, "<!DOCTYPE html><p>a</p>", "no-extension"), "<!DOCTYPE html><p>a</p>");  // never sniffed
    EXPECT_EQ(bodyTextOf(folder, "plain words", "README"), "plain words");
    // The explicit length of 16 keeps the embedded NUL bytes, which a plain char pointer would cut
    // short. The image loads, but its text is empty.
    EXPECT_EQ(bodyTextOf(folder, std::string_view("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "picture.png"), "");
    // XHTML: self-closing elements end there, CDATA is text.
    EXPECT_EQ(bodyTextOf(folder,
                         "<?xml version='1.0'?><html xmlns='http://www.w3.org/1999/xhtml'><body>"
                         "<p/>one<script/>two<![CDATA[<&>]]></body></html>",
                         "page.xhtml"),
              "onetwo<&>");
    // XHTML declares no shadow roots: the template is a plain one.
    EXPECT_EQ(bodyTextOf(folder,
                         "<?xml version='1.0'?><html xmlns='http://www.w3.org/1999/xhtml'><body>"
                         "<div><template shadowrootmode='open'>shadow</template>light</div></body></html>",
                         "page.xhtml"),
              "light");
    // Loaded through renderBodyText directly, because bodyTextOf would report the expected load
    // failure as a test failure.
    const TempFolder other;
    const morvane::render::PageText svg = morvane::render::renderBodyText(
        other.write("drawing.svg", "<?xml version='1.0'?><!-- c --><svg xmlns='http://www.w3.org/2000/svg'/>"));
    EXPECT_FALSE(svg.loaded);
    // The error must name the missing body; it is streamed so a mismatch shows the actual message.
    EXPECT_NE(svg.error.find("no body"), std::string::npos) << svg.error;
    // A frameset page loads but has no body text.
    EXPECT_EQ(bodyTextOf(folder, "<frameset><frame src=a.html></frameset>"), "");
    // 'about:blank' is not a file written to a folder, yet it loads and gives empty text.
    EXPECT_TRUE(morvane::render::renderBodyText("about:blank").loaded);
    EXPECT_EQ(morvane::render::renderBodyText("about:blank").text, "");
}

}  // namespace
