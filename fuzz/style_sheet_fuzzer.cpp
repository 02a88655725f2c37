// A style sheet linked from a fixed page that offers its selectors and
// properties something to match: classes, ids, attributes, nesting, lists,
// tables, generated content, custom properties and a style attribute.

#include "fuzz_support.h"
#include "render/page_text.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char* kPage = R"html(<!DOCTYPE html>
<link rel=stylesheet href=sheet.css>
<body class="a b" id=top lang=en>
<header><h1 class=a>Title <span>one</span></h1></header>
<main id=m style="--v: inline; display: var(--w, block)">
<p class=b title=t data-x="1 2">Para <em>em</em> <b>bold</b> <a href="#x">link</a></p>
<ul><li>one<li class=a>two<ol><li>three</ol></ul>
<table><caption>cap</caption><tr><th>h<td>d</tr><tr><td colspan=2>e</table>
<div hidden>hidden</div><pre>  pre
  text</pre><details><summary>s</summary>inside</details>
<section><div><p>deep <i>i</i></p></div></section>
<input value=v><select><option>o1<option selected>o2</select><br>tail
</main>)html";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string page = morvane::fuzz::writeScratchFile("page.html", kPage);
    morvane::fuzz::writeScratchFile("sheet.css", std::string_view(reinterpret_cast<const char*>(data), size));
    const morvane::render::PageText text = morvane::render::renderBodyText(page);
    morvane::fuzz::requireUtf8(text.text, "the page text");
    return 0;
}
