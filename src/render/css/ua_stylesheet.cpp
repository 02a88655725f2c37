#include "render/css/ua_stylesheet.h"

namespace morvane::render::css {

std::string_view userAgentStyleSheet()
{
    // Scripting is disabled, so <noscript> keeps its default (inline) display.
    return R"css(
[hidden]:not([hidden="until-found" i]):not(embed), area, base, basefont, datalist, head, link, meta,
noembed, noframes, param, rp, script, style, template, title { display: none; }
[hidden="until-found" i]:not(embed) { content-visibility: hidden; }
embed[hidden] { display: inline; }
input[type="hidden" i] { display: none !important; }
audio:not([controls]) { display: none !important; }

html, body { display: block; }

address, blockquote, center, dialog, div, figure, figcaption, footer, form, header, hr, legend, listing,
main, p, plaintext, pre, search, xmp { display: block; }

dialog:not([open]) { display: none; }
[popover]:not(:popover-open):not(dialog[open]) { display: none; }
dialog { position: absolute; }
slot { display: contents; }

ruby { display: ruby; }
rt { display: ruby-text; }

article, aside, h1, h2, h3, h4, h5, h6, hgroup, nav, section { display: block; }

dir, dd, dl, dt, menu, ol, ul { display: block; }
li { display: list-item; }

table { display: table; }
caption { display: table-caption; }
colgroup, colgroup[hidden] { display: table-column-group; }
col, col[hidden] { display: table-column; }
thead, thead[hidden] { display: table-header-group; }
tbody, tbody[hidden] { display: table-row-group; }
tfoot, tfoot[hidden] { display: table-footer-group; }
tr, tr[hidden] { display: table-row; }
td, th { display: table-cell; }
colgroup[hidden], col[hidden], thead[hidden], tbody[hidden], tfoot[hidden], tr[hidden] { visibility: collapse; }

input, select, button, textarea, marquee, meter, progress { display: inline-block; }
fieldset { display: block; }
optgroup, option { display: block; }
option { white-space: nowrap; }
input, textarea, select, button, optgroup, option { text-transform: none; }
q::before { content: open-quote; }
q::after { content: close-quote; }
details, summary { display: block; }
details > summary:first-of-type { display: list-item; }
frameset, frame { display: block; }
layer { display: block; }

listing, plaintext, pre, xmp { white-space: pre; }
pre[wrap] { white-space: pre-wrap; }
textarea { white-space: pre-wrap; }
nobr { white-space: nowrap; }
td[nowrap], th[nowrap] { white-space: nowrap; }

math { display: math; }
math[display="block" i] { display: block math; }
mi { text-transform: math-auto; }
mi[mathvariant="normal" i] { text-transform: none; }

img[align="left" i], table[align="left" i], iframe[align="left" i], embed[align="left" i], object[align="left" i] { float: left; }
img[align="right" i], table[align="right" i], iframe[align="right" i], embed[align="right" i], object[align="right" i] { float: right; }
)css";
}

std::string_view quirksModeStyleSheet()
{
    return R"css(
table { white-space: initial; }
)css";
}

}  // namespace morvane::render::css
