#include "hostile_pages.h"

#include <algorithm>

namespace morvane::render::hostile {

std::string repeat(const std::string& text, int times)
{
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

HostilePage varExpansion(int levels, int shortLevel)
{
    std::string properties = "--v0:\"xxxxxxxxxxxxxxxx\"";
    for (int i = 1; i <= levels; ++i)
        properties +=
            ";--v" + std::to_string(i) + ":var(--v" + std::to_string(i - 1) + ") var(--v" + std::to_string(i - 1) + ")";
    return {"var-expansion-" + std::to_string(levels),
            {{"index.html", "<!DOCTYPE html><style>body{" + properties + "} p{display:var(--v" +
                                std::to_string(levels) + ",none)} i{display:var(--v" + std::to_string(shortLevel) +
                                ",none)}</style><div>A<p>Z</p>B<i>I</i></div>"}}};
}

HostilePage largeCustomProperty(int bytes, int elements)
{
    return {"custom-property-" + std::to_string(bytes) + "x" + std::to_string(elements),
            {{"index.html", "<!DOCTYPE html><style>*{--big:\"" + std::string(static_cast<std::size_t>(bytes), 'x') +
                                "\"; --d: none} p{display:var(--d)}</style><p>gone</p>" +
                                repeat("<div>d</div>", elements)}}};
}

std::string words(int bytes)
{
    const std::string word = "lorem ipsum ";
    return repeat(word, std::max(bytes, 0) / static_cast<int>(word.size())) + "end";
}

HostilePage repeatedAttribute(int bytes, int references)
{
    return {"attr-" + std::to_string(bytes) + "x" + std::to_string(references),
            {{"index.html", "<!DOCTYPE html><style>p::before{content:" + repeat(" attr(x)", references) +
                                "}</style><p x=\"" + words(bytes) + "\"> b</p>"}}};
}

HostilePage customPropertyContent(int bytes, int paragraphs)
{
    return {"var-content-" + std::to_string(bytes) + "x" + std::to_string(paragraphs),
            {{"index.html", "<!DOCTYPE html><style>:root{--a:\"" + words(bytes) +
                                "\"} p::before{content:var(--a)}</style>" + repeat("<p> b</p>", paragraphs)}}};
}

HostilePage longContentString(int bytes, int paragraphs)
{
    return {"content-string-" + std::to_string(bytes) + "x" + std::to_string(paragraphs),
            {{"index.html", "<!DOCTYPE html><style>p::before{content:\"" + words(bytes) + "\"}</style>" +
                                repeat("<p> b</p>", paragraphs)}}};
}

HostilePage hasRules(int rules, int divs)
{
    std::string html = "<!DOCTYPE html><style>";
    for (int i = 0; i < rules; ++i)
        html += "div:has(.k" + std::to_string(i) + ") span{display:none}\n";
    html += "</style>";
    for (int i = 0; i < divs; ++i)
        html += "<div><b class=k" + std::to_string(i * kHasClassStep) + ">" + std::to_string(i) +
                "</b><span>s</span></div>";
    return {"has-rules-" + std::to_string(rules) + "x" + std::to_string(divs), {{"index.html", html}}};
}

HostilePage nested(const std::string& name, const std::string& open, const std::string& close, int depth)
{
    return {"nested-" + name + "-" + std::to_string(depth),
            {{"index.html", "<!DOCTYPE html><body>" + repeat(open, depth) + "end" + repeat(close, depth) + "after"}}};
}

HostilePage manyAttributes(int count)
{
    std::string html = "<!DOCTYPE html><p";
    for (int i = 0; i < count; ++i)
        html += " a" + std::to_string(i % (count - count / 10 + 1)) + "=v";
    html += " hidden>hidden</p><p>shown</p>";
    return {"attributes-" + std::to_string(count), {{"index.html", html}}};
}

HostilePage repeatedSheet(int bytes, int times, bool imported)
{
    std::string sheet;
    for (int i = 0; static_cast<int>(sheet.size()) < bytes; ++i)
        sheet += ".r" + std::to_string(i) + " > em, .s" + std::to_string(i) + " b { display: none }\n";
    sheet += ".gone { display: none }\n";
    std::string html = "<!DOCTYPE html>";
    if (imported) {
        html += "<style>";
        for (int i = 0; i < times; ++i)
            html += "@import 'big.css';\n";
        html += "</style>";
    } else {
        for (int i = 0; i < times; ++i)
            html += "<link rel=stylesheet href=big.css>";
    }
    html += "<p>kept</p><p class=gone>gone</p>";
    return {std::string(imported ? "imported" : "linked") + "-sheet-" + std::to_string(times),
            {{"index.html", html}, {"big.css", sheet}}};
}

std::vector<HostilePage> allHostilePages(double scale)
{
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    return {
        varExpansion(30, 16),
        largeCustomProperty(scaled(500000), scaled(4000)),
        hasRules(scaled(50000), scaled(1000)),
        nested("ul-li", "<ul><li>", "</li></ul>", scaled(100000)),
        nested("div-text", "<div>x", "</div>", scaled(100000)),
        nested("section-p", "<section><p>", "</p></section>", scaled(100000)),
        nested("div-p", "<div><p>", "</p></div>", scaled(100000)),
        manyAttributes(scaled(100000)),
        repeatedSheet(scaled(7 * 1024 * 1024), 50, false),
        repeatedSheet(scaled(7 * 1024 * 1024), 512, true),
        repeatedAttribute(scaled(1000000), 1000),
        customPropertyContent(scaled(1000000), scaled(1000)),
        longContentString(scaled(1000000), scaled(1000)),
    };
}

std::vector<HostilePage> deepNestingPages(double scale)
{
    const int depth = std::max(1, static_cast<int>(100000 * scale));
    return {
        nested("template-div", "<template><div>", "</div></template>", depth),
        nested("table", "<table><tr><td>", "</td></tr></table>", depth),
        nested("dl-dd", "<dl><dd>", "</dd></dl>", depth),
        nested("b", "<b>", "</b>", depth),
        nested("a", "<a href=x>", "</a>", depth),
        nested("b-i-u-p", "<b><i><u><p>", "</p></u></i></b>", depth),
        nested("b-div", "<b><div>", "</div></b>", depth),
        // One link around all the blocks, its end tag repeated: each moves it
        // a block deeper (the adoption agency).
        {"link-around-blocks-" + std::to_string(depth),
         {{"index.html",
           "<!DOCTYPE html><body><a href=x>" + repeat("<div>", depth) + "end" + repeat("</a>", depth) + "after"}}},
        nested("svg-g", "<svg><g>", "</g></svg>", depth),
        nested("math-mrow", "<math><mrow>", "</mrow></math>", depth),
        nested("foreign-object", "<svg><foreignObject><div>", "</div></foreignObject></svg>", depth),
        nested("select-option", "<select><option>", "</option></select>", depth),
        nested("select-div", "<select><div>", "</div></select>", depth),
        nested("div-open", "<div>", "", depth),
        nested("p-open", "<p>", "", depth),
        nested("span-open", "<span>", "", depth),
    };
}

}  // namespace morvane::render::hostile
