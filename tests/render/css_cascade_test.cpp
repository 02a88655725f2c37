// The cascade: user-agent defaults, author sheets, the style attribute,
// !important, specificity and order, layers, inheritance and the CSS-wide keywords.

#include "css_test_support.h"

#include <gtest/gtest.h>

namespace morvane::render::css::testing {
namespace {

struct Case {
    const char* name;
    const char* html;
    const char* id;  // the element to check
    const char* property;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CascadeTest : public ::testing::TestWithParam<Case> {};

TEST_P(CascadeTest, ComputesExpectedValue)
{
    const Case& c = GetParam();
    const StyledDocument doc(c.html);
    EXPECT_EQ(computedValue(doc.byId(c.id), c.property), c.expected) << c.html;
}

const Case kUserAgent[] = {
    {"div is block", "<div id=t>x</div>", "t", "display", "block"},
    {"span is inline", "<span id=t>x</span>", "t", "display", "inline"},
    {"li is list-item", "<ul><li id=t>x</ul>", "t", "display", "list-item"},
    {"head is none", "<head id=t><title>x</title></head>", "t", "display", "none"},
    {"hidden attribute", "<p id=t hidden>x</p>", "t", "display", "none"},
    {"hidden until-found", "<p id=t hidden=until-found>x</p>", "t", "content-visibility", "hidden"},
    {"hidden until-found stays displayed", "<p id=t hidden=UNTIL-FOUND>x</p>", "t", "display", "block"},
    {"table parts", "<table><tr><td id=t>x</table>", "t", "display", "table-cell"},
    {"tbody is inserted and is a row group", "<table><tr id=t><td>x</table>", "t", "display", "table-row"},
    {"pre preserves", "<pre id=t>x</pre>", "t", "white-space-collapse", "preserve"},
    {"pre does not wrap", "<pre id=t>x</pre>", "t", "text-wrap-mode", "nowrap"},
    {"textarea pre-wrap", "<textarea id=t>x</textarea>", "t", "text-wrap-mode", "wrap"},
    {"td nowrap", "<table><tr><td id=t nowrap>x</table>", "t", "text-wrap-mode", "nowrap"},
    {"input hidden is none even over author", "<style>input{display:block!important}</style><input id=t type=HIDDEN>",
     "t", "display", "none"},
    {"noscript renders with scripting off", "<noscript id=t>x</noscript>", "t", "display", "inline"},
    {"closed dialog", "<dialog id=t>x</dialog>", "t", "display", "none"},
    {"open dialog", "<dialog id=t open>x</dialog>", "t", "display", "block"},
    {"summary is list-item", "<details><summary id=t>s</summary>x</details>", "t", "display", "list-item"},
    {"second summary is block", "<details><summary>a</summary><summary id=t>b</summary></details>", "t", "display",
     "block"},
    {"rt", "<ruby>a<rt id=t>b</rt></ruby>", "t", "display", "ruby-text"},
    {"rp none", "<ruby>a<rp id=t>(</rp></ruby>", "t", "display", "none"},
    {"select inline-block", "<select id=t><option>a</select>", "t", "display", "inline-block"},
    {"option block", "<select><option id=t>a</select>", "t", "display", "block"},
    {"audio without controls", "<audio id=t></audio>", "t", "display", "none"},
    {"root is block", "<html id=t><body>x</body></html>", "t", "display", "block"},
    {"hidden row not collapsed", "<table><tr id=t hidden><td>x</table>", "t", "visibility", "visible"},
    {"custom element inline", "<my-card id=t>x</my-card>", "t", "display", "inline"},
    {"search is block", "<search id=t>x</search>", "t", "display", "block"},
    {"closed popover", "<div id=t popover>x</div>", "t", "display", "none"},
};
INSTANTIATE_TEST_SUITE_P(UserAgentSheet, CascadeTest, ::testing::ValuesIn(kUserAgent));

const Case kOrder[] = {
    {"author beats user agent", "<style>div{display:inline}</style><div id=t>x</div>", "t", "display", "inline"},
    {"later rule wins", "<style>p{display:none} p{display:flex}</style><p id=t>x</p>", "t", "display", "flex"},
    {"later declaration in block wins", "<style>p{display:none;display:grid}</style><p id=t>x</p>", "t", "display",
     "grid"},
    {"id beats class", "<style>#t{display:none} .c{display:block}</style><span id=t class=c>x</span>", "t", "display",
     "none"},
    {"class beats type", "<style>.c{display:none} span{display:block}</style><span id=t class=c>x</span>", "t",
     "display", "none"},
    {"two classes beat one", "<style>.a.b{display:none} .b{display:block}</style><span id=t class='a b'>x</span>", "t",
     "display", "none"},
    {"style attribute beats id", "<style>#t{display:none}</style><span id=t style='display:block'>x</span>", "t",
     "display", "block"},
    {"important beats style attribute",
     "<style>span{display:none!important}</style><span id=t style='display:block'>x</span>", "t", "display", "none"},
    {"important style attribute wins",
     "<style>#t{display:none!important}</style><span id=t style='display:block !important'>x</span>", "t", "display",
     "block"},
    {"important beats later normal", "<style>p{display:none ! IMPORTANT} p{display:block}</style><p id=t>x</p>", "t",
     "display", "none"},
    {"user agent important beats author important", "<style>audio{display:block!important}</style><audio id=t></audio>",
     "t", "display", "none"},
    {"invalid value is ignored", "<style>p{display:none} p{display:bogus}</style><p id=t>x</p>", "t", "display",
     "none"},
    {"sheets in document order", "<style>p{display:none}</style><body><style>p{display:flex}</style><p id=t>x</p>", "t",
     "display", "flex"},
    {"style media mismatch", "<style media=print>p{display:none}</style><p id=t>x</p>", "t", "display", "block"},
    {"style media match", "<style media='screen and (min-width: 800px)'>p{display:none}</style><p id=t>x</p>", "t",
     "display", "none"},
    {"style of other type ignored", "<style type=text/less>p{display:none}</style><p id=t>x</p>", "t", "display",
     "block"},
    {"svg style applies", "<svg><style>p{display:none}</style></svg><p id=t>x</p>", "t", "display", "none"},
    {"style in template ignored", "<template><style>p{display:none}</style></template><p id=t>x</p>", "t", "display",
     "block"},
    {"alternate title sheet ignored",
     "<style title=a>p{display:flex}</style><style title=b>p{display:none}</style><p id=t>x</p>", "t", "display",
     "flex"},
    {"print sheet's title is still preferred",
     "<style title=a media=print></style><style title=b>p{display:none}</style><p id=t>x</p>", "t", "display", "block"},
    {"other type's title is not preferred",
     "<style title=a type=text/x></style><style title=b>p{display:none}</style><p id=t>x</p>", "t", "display", "none"},
    {"style attribute garbage recovers", "<p id=t style='color:red;;; {bad} ; display : none'>x</p>", "t", "display",
     "none"},
    {"white-space shorthand", "<style>p{white-space:pre-line}</style><p id=t>x</p>", "t", "white-space-collapse",
     "preserve-breaks"},
    {"white-space longhand after shorthand", "<style>p{white-space:pre;text-wrap-mode:wrap}</style><p id=t>x</p>", "t",
     "text-wrap-mode", "wrap"},
    {"white-space two values", "<style>p{white-space:preserve nowrap}</style><p id=t>x</p>", "t", "text-wrap-mode",
     "nowrap"},
    {"text-wrap balance resets mode", "<style>p{white-space:nowrap;text-wrap:balance}</style><p id=t>x</p>", "t",
     "text-wrap-mode", "wrap"},
    {"text-transform", "<style>p{text-transform:UPPERCASE}</style><p id=t>x</p>", "t", "text-transform", "uppercase"},
    {"float inline-start", "<style>p{float:inline-start}</style><p id=t>x</p>", "t", "float", "left"},
    {"prefixed sticky is not a position", "<style>p{position:absolute;position:-webkit-sticky}</style><p id=t>x</p>",
     "t", "position", "absolute"},
    {"content-visibility", "<style>p{content-visibility:auto}</style><p id=t>x</p>", "t", "content-visibility", "auto"},
};
INSTANTIATE_TEST_SUITE_P(Order, CascadeTest, ::testing::ValuesIn(kOrder));

const Case kInheritance[] = {
    {"visibility inherits", "<div style='visibility:hidden'><span id=t>x</span></div>", "t", "visibility", "hidden"},
    {"child can be visible again",
     "<div style='visibility:hidden'><span id=t style='visibility:visible'>x</span></div>", "t", "visibility",
     "visible"},
    {"display does not inherit", "<div style='display:flex'><p><span id=t>x</span></p></div>", "t", "display",
     "inline"},
    {"white-space inherits", "<pre><b id=t>x</b></pre>", "t", "white-space-collapse", "preserve"},
    {"text-transform inherits", "<div style='text-transform:lowercase'><b id=t>x</b></div>", "t", "text-transform",
     "lowercase"},
    {"inherit non-inherited", "<div style='position:absolute'><b id=t style='position:inherit'>x</b></div>", "t",
     "position", "absolute"},
    {"initial display is inline", "<div id=t style='display:initial'>x</div>", "t", "display", "inline"},
    {"unset inherited inherits", "<pre><b id=t style='white-space:unset'>x</b></pre>", "t", "white-space-collapse",
     "preserve"},
    {"unset non-inherited is initial", "<style>p{float:left}</style><p id=t style='float:unset'>x</p>", "t", "float",
     "none"},
    {"revert goes to user agent", "<style>div{display:inline} div{display:revert}</style><div id=t>x</div>", "t",
     "display", "block"},
    {"revert in style attribute", "<style>li{display:none}</style><ul><li id=t style='display:revert'>x</ul>", "t",
     "display", "list-item"},
    {"all unset", "<style>div{all:unset}</style><div id=t>x</div>", "t", "display", "inline"},
    {"all revert", "<style>div{display:none} div{all:revert}</style><div id=t>x</div>", "t", "display", "block"},
    {"all with other value invalid", "<style>div{all:none}</style><div id=t>x</div>", "t", "display", "block"},
    {"inherit at root", "<html id=t style='visibility:inherit'>", "t", "visibility", "visible"},
};
INSTANTIATE_TEST_SUITE_P(InheritanceAndKeywords, CascadeTest, ::testing::ValuesIn(kInheritance));

const Case kLayers[] = {
    {"unlayered beats layered", "<style>p{display:none} @layer a{p{display:flex}}</style><p id=t>x</p>", "t", "display",
     "none"},
    {"later layer wins", "<style>@layer a{#t{display:none}} @layer b{p{display:flex}}</style><p id=t>x</p>", "t",
     "display", "flex"},
    {"order statement fixes order",
     "<style>@layer b, a; @layer a{p{display:grid}} @layer b{p{display:flex}}</style><p id=t>x</p>", "t", "display",
     "grid"},
    {"important reverses layers",
     "<style>@layer a{p{display:grid!important}} @layer b{p{display:flex!important}}</style><p id=t>x</p>", "t",
     "display", "grid"},
    {"important layered beats important unlayered",
     "<style>p{display:flex!important} @layer a{p{display:grid!important}}</style><p id=t>x</p>", "t", "display",
     "grid"},
    {"sub-layer before its parent", "<style>@layer a{p{display:flex} @layer b{p{display:grid}}}</style><p id=t>x</p>",
     "t", "display", "flex"},
    {"dotted name joins sub-layer",
     "<style>@layer a{p{display:flex}} @layer b{p{display:table}} @layer a.c{p{display:grid}}</style><p id=t>x</p>",
     "t", "display", "table"},
    {"anonymous layers are separate", "<style>@layer{p{display:flex}} @layer{p{display:grid}}</style><p id=t>x</p>",
     "t", "display", "grid"},
    {"revert-layer", "<style>@layer a{p{display:flex}} @layer b{p{display:revert-layer}}</style><p id=t>x</p>", "t",
     "display", "flex"},
    {"revert-layer without lower layer", "<style>@layer b{p{display:revert-layer}}</style><p id=t>x</p>", "t",
     "display", "block"},
    {"bad layer name drops block", "<style>@layer a b{p{display:none}}</style><p id=t>x</p>", "t", "display", "block"},
};
INSTANTIATE_TEST_SUITE_P(Layers, CascadeTest, ::testing::ValuesIn(kLayers));

// Past 65,536 layers, as many as a 16-bit rank can tell apart, each layer
// still has its place: declared later wins, important reverses, unlayered
// styles come last.
TEST(CascadeLayers, ManyLayersKeepTheirOrder)
{
    std::string declared = "@layer ";
    for (int i = 0; i < 100000; ++i)
        declared += (i ? ",n" : "n") + std::to_string(i);
    declared += ";";
    const struct {
        const char* name;
        const char* rules;
        const char* display;
    } cases[] = {
        {"later declared wins", "@layer n65536{p{display:grid}} @layer n65535{p{display:flex}}", "grid"},
        {"last layer wins", "@layer n99999{p{display:grid}} @layer n99998{p{display:flex}}", "grid"},
        {"important reverses", "@layer n0{p{display:grid!important}} @layer n99999{p{display:flex!important}}", "grid"},
        {"unlayered above all", "p{display:grid} @layer n99999{p{display:flex}}", "grid"},
        {"new layer after the declared ones", "@layer extra{p{display:grid}} @layer n99999{p{display:flex}}", "grid"},
    };
    for (const auto& c : cases) {
        const StyledDocument doc(std::string("<style>") + declared + c.rules + "</style><p id=t>x</p>");
        EXPECT_EQ(computedValue(doc.byId("t"), "display"), c.display) << c.name;
    }
}

const Case kVariables[] = {
    {"var resolves", "<style>:root{--d:none} p{display:var(--d)}</style><p id=t>x</p>", "t", "display", "none"},
    {"var fallback", "<style>p{display:var(--missing, flex)}</style><p id=t>x</p>", "t", "display", "flex"},
    {"missing var is unset", "<style>p{display:var(--missing)}</style><p id=t>x</p>", "t", "display", "inline"},
    {"invalid after substitution is unset", "<style>:root{--d:bogus} p{display:var(--d)}</style><p id=t>x</p>", "t",
     "display", "inline"},
    {"custom property inherits", "<style>div{--v:hidden} b{visibility:var(--v)}</style><div><p><b id=t>x</b></p></div>",
     "t", "visibility", "hidden"},
    {"custom property overridden lower",
     "<style>div{--v:hidden} p{--v:visible} b{visibility:var(--v)}</style><div><p><b id=t>x</b></p></div>", "t",
     "visibility", "visible"},
    {"var chain", "<style>:root{--a:var(--b); --b:grid} p{display:var(--a)}</style><p id=t>x</p>", "t", "display",
     "grid"},
    {"var cycle is invalid", "<style>:root{--a:var(--b); --b:var(--a)} p{display:var(--a, flex)}</style><p id=t>x</p>",
     "t", "display", "flex"},
    {"var in shorthand", "<style>:root{--w:pre} p{white-space:var(--w)}</style><p id=t>x</p>", "t", "text-wrap-mode",
     "nowrap"},
    {"var in style attribute", "<p id=t style='--d:none; display:var(--d)'>x</p>", "t", "display", "none"},
    {"custom property initial",
     "<style>div{--d:none} p{--d:initial; display:var(--d, table)}</style><div><p id=t>x</p></div>", "t", "display",
     "table"},
};
INSTANTIATE_TEST_SUITE_P(Variables, CascadeTest, ::testing::ValuesIn(kVariables));

const Case kFixUps[] = {
    {"float blockifies", "<span id=t style='float:left'>x</span>", "t", "display", "block"},
    {"absolute blockifies", "<span id=t style='position:absolute'>x</span>", "t", "display", "block"},
    {"fixed blockifies inline-table", "<span id=t style='position:fixed;display:inline-table'>x</span>", "t", "display",
     "table"},
    {"relative does not blockify", "<span id=t style='position:relative'>x</span>", "t", "display", "inline"},
    {"absolute does not float", "<span id=t style='position:absolute;float:left'>x</span>", "t", "float", "none"},
    {"flex child blockified", "<div style='display:flex'><span id=t>x</span></div>", "t", "display", "block"},
    {"grid child inline-flex becomes flex",
     "<div style='display:grid'><span id=t style='display:inline-flex'>x</span></div>", "t", "display", "flex"},
    {"inline flex child of flex", "<div style='display:inline flex'><span id=t>x</span></div>", "t", "display",
     "block"},
    {"webkit-box children stay inline", "<div style='display:-webkit-box'><span id=t>x</span></div>", "t", "display",
     "inline"},
    {"list-item stays in flex", "<ul style='display:flex'><li id=t>x</ul>", "t", "display", "list-item"},
    {"table-cell floated", "<table><tr><td id=t style='float:right'>x</table>", "t", "display", "block"},
    {"through display contents",
     "<div style='display:flex'><div style='display:contents'><span id=t>x</span></div></div>", "t", "display",
     "block"},
    {"grandchild of flex not blockified", "<div style='display:flex'><p><span id=t>x</span></p></div>", "t", "display",
     "inline"},
    {"legend blockified", "<fieldset><legend id=t style='display:inline-flex'>x</legend></fieldset>", "t", "display",
     "flex"},
    {"floated ruby is block ruby", "<ruby id=t style='float:left'>x</ruby>", "t", "display", "block ruby"},
    {"contents on img is none", "<img id=t style='display:contents'>", "t", "display", "none"},
    {"contents on svg is none", "<svg id=t style='display:contents'></svg>", "t", "display", "none"},
    {"contents on div stays", "<div id=t style='display:contents'>x</div>", "t", "display", "contents"},
    {"contents on root is block", "<html id=t style='display:contents'>", "t", "display", "block"},
    {"inline root is blockified", "<html id=t style='display:inline'>", "t", "display", "block"},
    {"two-value block flow-root", "<span id=t style='display:block flow-root'>x</span>", "t", "display", "flow-root"},
    {"two-value inline flow-root", "<span id=t style='display:flow-root inline'>x</span>", "t", "display",
     "inline-block"},
    {"list-item block flow", "<span id=t style='display:list-item block flow'>x</span>", "t", "display", "list-item"},
    {"legacy inline box", "<span id=t style='display:-webkit-inline-box'>x</span>", "t", "display",
     "-webkit-inline-box"},
    {"floated legacy inline box", "<span id=t style='float:left;display:-webkit-inline-box'>x</span>", "t", "display",
     "-webkit-box"},
    {"two values repeated is invalid", "<div id=t style='display:block block'>x</div>", "t", "display", "block"},
    {"run-in unsupported", "<div id=t style='display:run-in'>x</div>", "t", "display", "block"},
};
INSTANTIATE_TEST_SUITE_P(FixUps, CascadeTest, ::testing::ValuesIn(kFixUps));

}  // namespace
}  // namespace morvane::render::css::testing
