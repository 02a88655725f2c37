/*
 * Builds the user agent's style sheet as CSS text and compiles it into rule sets for the cascade.
 * The text is the generated display rules followed by a fixed block of rules that depend on
 * attributes, ancestors or pseudo-classes. Quirks mode adds a short sheet after the standard one.
 * compileUserAgentRules feeds these sheets through a SheetCompiler into a fresh RuleSet and
 * finishes it. userAgentRules keeps one compiled set per mode in function-local statics, so each
 * mode's set is built once, on first use.
 */
#include "render/css/ua_stylesheet.h"

#include "render/css/rule_set.h"
#include "render/css/sheet_compiler.h"
#include "render/names/element_kinds.h"

#include <map>

namespace morvane::render::css {

namespace {

// Every element's display that is not inline, one rule per display, as the
// element-kind table gives it.
std::string defaultDisplayRules()
{
    // std::map keeps the displays sorted, so the generated rules always come out in the same
    // order, one per display. For example, tags x and y with display block give "x, y { display:
    // block; }".
    std::map<std::string_view, std::string> selectors;
    for (std::uint32_t i = 0; i < names::kKnownTagCount; ++i) {
        const auto tag = static_cast<names::Tag>(i);
        const std::string_view display = names::defaultDisplayOf(tag);
        // Inline is display's initial value, so inline tags need no rule.
        if (display == "inline")
            continue;
        std::string& list = selectors[display];
        // ", " goes before every name except the first.
        list.append(list.empty() ? "" : ", ").append(names::nameOf(tag));
    }
    std::string rules;
    for (const auto& [display, list] : selectors)
        rules.append(list).append(" { display: ").append(display).append("; }\n");
    return rules;
}

// The rest: rules that depend on attributes, ancestors or pseudo-classes,
// and the properties besides display. Scripting is disabled, so <noscript>
// keeps its default (inline) display.
constexpr std::string_view kOtherRules = R"css(
/* Chromium: a marquee is shown whatever its hidden attribute but until-found. */
[hidden]:not([hidden="until-found" i]):not(embed):not(marquee) { display: none; }
[hidden="until-found" i]:not(embed) { content-visibility: hidden; }
embed[hidden] { display: inline; }
input[type="hidden" i] { display: none !important; }
audio:not([controls]) { display: none !important; }

dialog:not([open]) { display: none; }
[popover]:not(:popover-open):not(dialog[open]) { display: none; }
dialog { position: absolute; }

colgroup[hidden] { display: table-column-group; }
col[hidden] { display: table-column; }
thead[hidden] { display: table-header-group; }
tbody[hidden] { display: table-row-group; }
tfoot[hidden] { display: table-footer-group; }
tr[hidden] { display: table-row; }
/* Chromium: no visibility: collapse for hidden table parts, which the HTML
   standard adds: one that an author's display shows, or that is hidden
   until found, shows its text. */

option, marquee { white-space: nowrap; }
input, textarea, select, button, optgroup, option { text-transform: none; }
q::before { content: open-quote; }
q::after { content: close-quote; }
details > summary:first-of-type { display: list-item; list-style: inside disclosure-closed; }
details[open] > summary:first-of-type { list-style-type: disclosure-open; }
/* Chromium: ruby text only in a ruby; an <rt> elsewhere is inline. */
ruby > rt { display: ruby-text; }

/* Chromium: only the dir attribute's valid values isolate. */
bdi, output, [dir="ltr" i], [dir="rtl" i], [dir="auto" i] { unicode-bidi: isolate; }
bdo { unicode-bidi: isolate-override; }
textarea[dir="auto" i], pre[dir="auto" i] { unicode-bidi: plaintext; }

listing, plaintext, pre, xmp { white-space: pre; }
pre[wrap] { white-space: pre-wrap; }
textarea { white-space: pre-wrap; }
nobr { white-space: nowrap; }
/* Chromium: SVG text collapses white space whatever the boxes around it keep. */
svg text { white-space-collapse: collapse; }
td[nowrap], th[nowrap] { white-space: nowrap; }

math { display: math; }
math[display="block" i] { display: block math; }
/* MathML's <mi> only (an <mi> is one inside <math>): an HTML <mi> keeps its text. */
math mi { text-transform: math-auto; }
math mi[mathvariant="normal" i] { text-transform: none; }
semantics > :not(:first-child), maction > :not(:first-child) { display: none; }
mphantom { visibility: hidden; }

img[align="left" i], table[align="left" i], iframe[align="left" i], embed[align="left" i], object[align="left" i] { float: left; }
img[align="right" i], table[align="right" i], iframe[align="right" i], embed[align="right" i], object[align="right" i] { float: right; }
)css";

}  // namespace

std::string userAgentStyleSheet()
{
    // The fixed rules follow the generated ones, so at equal specificity and origin their
    // declarations win by source order.
    return defaultDisplayRules() + std::string(kOtherRules);
}

std::string_view quirksModeStyleSheet()
{
    // Added after the standard sheet, only in quirks mode.
    return R"css(
table { white-space: initial; }
li:not(:is(ul, ol, menu, dir) li) { list-style-position: inside; }
)css";
}

namespace {

// Never destroyed: a worker thread may still read it while the process exits.
const RuleSet& compileUserAgentRules(bool quirksMode)
{
    auto* rules = new RuleSet;
    // Set to the mode before any sheet is added.
    rules->setCaseInsensitiveKeys(quirksMode);
    const NoSheets imports;  // the user agent's sheets import nothing
    SheetCompiler compiler(*rules, Origin::UserAgent, imports, {});
    compiler.addStyleSheet(userAgentStyleSheet(), {});
    // The quirks sheet is added after the standard sheet, so its rules come later in source order.
    if (quirksMode)
        compiler.addStyleSheet(quirksModeStyleSheet(), {});
    // finish() runs after every sheet has been added and before the set is handed out as const.
    rules->finish();
    return *rules;
}

}  // namespace

const RuleSet& userAgentRules(bool quirksMode)
{
    if (quirksMode) {
        // Each mode is compiled only on its first request. Function-local static initialization
        // runs once, even when threads race to it.
        static const RuleSet& quirks = compileUserAgentRules(true);
        return quirks;
    }
    static const RuleSet& standard = compileUserAgentRules(false);
    return standard;
}

}  // namespace morvane::render::css
