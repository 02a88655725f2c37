#!/usr/bin/python3
"""Write mutated copies of the corpus's real pages, for differential testing
of the engine against Chromium on markup and style sheets as real sites
write them, bent the ways real pages go wrong.

Usage:
    /usr/bin/python3 bench/render/mutated_pages.py MODE SEED CORPUS_PAGES FOLDER
    ../shared/oracle/chromium-text -o FOLDER/chromium FOLDER/*.html
    build/bin/morvane-text -q -o FOLDER/engine FOLDER/*.html
    for f in FOLDER/*.html; do b=$(basename "$f" .html)
        cmp -s "FOLDER/chromium/$b.expected.txt" "FOLDER/engine/$b.txt" || echo "$b"; done

CORPUS_PAGES is ../shared/corpus/pages. MODE is one of:
    truncate  each page cut at three random places (unclosed elements,
              attributes, comments and scripts at the end of the file)
    styles    random display, visibility, white-space, text-transform,
              position, float and content-visibility values in style
              attributes on a tenth of the elements
    classes   an eighth of the class attributes shuffled among the elements
    tags      three in a hundred common tags renamed to others (misnested
              tables, lists, forms, raw text and foreign elements)
    endtags   end tags dropped, end tags swapped, formatting elements left open
    wrappers  elements' contents wrapped in tables, lists, fieldsets, details,
              buttons, flex containers and the like
    generated ::before, ::after, ::first-letter and ::marker rules on the
              pages' own class names
    bare      each page without its doctype (quirks mode), and without its
              style sheets and style attributes
    encodings UTF-8 pages transcoded to the legacy encodings of their script,
              with the declaration changed to match

The same MODE and SEED always give the same pages. Pages that hold
<object> elements may differ between two runs of the oracle: Chromium
decides on an object's fallback content while the page loads.
"""
import os
import random
import re
import sys

if len(sys.argv) != 5:
    sys.exit(__doc__)
MODE, SEED, CORPUS, OUT = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
R = random.Random(SEED)

STYLE_VALUES = [
    "display:none", "display:block", "display:inline", "display:inline-block", "display:flex",
    "display:grid", "display:table", "display:table-row", "display:table-cell", "display:contents",
    "display:list-item", "display:inline-flex", "display:table-caption", "display:inline-table",
    "display:table-row-group", "display:flow-root", "visibility:hidden", "visibility:visible",
    "visibility:collapse", "white-space:pre", "white-space:pre-wrap", "white-space:nowrap",
    "white-space:pre-line", "text-transform:uppercase", "text-transform:capitalize",
    "text-transform:lowercase", "position:absolute", "position:fixed", "position:sticky", "float:left",
    "float:right", "content-visibility:hidden", "list-style:none", "list-style-position:inside",
    "columns:2", "order:-1", "overflow:hidden", "list-style-type:decimal",
]
STYLED_TAGS = re.compile(
    rb"<(div|span|p|li|a|ul|ol|section|h[1-6]|td|tr|th|table|tbody|b|i|strong|em|article|header|footer|"
    rb"nav|aside|figure|figcaption|img|button|label|dl|dt|dd|br|input|select|option|sup|small|time|main|"
    rb"form)(?=[\s>/])")
RENAMED = re.compile(rb"<(/?)(div|span|p|li|a|ul|section|h[1-6]|td|tr|b|i|strong|em|article|header|footer|"
                     rb"nav|aside)(?=[\s>/])")
NEW_NAMES = [b"div", b"span", b"p", b"li", b"td", b"tr", b"table", b"section", b"a", b"b", b"ul", b"h2",
             b"button", b"label", b"pre", b"dl", b"dt", b"dd", b"select", b"option", b"textarea",
             b"details", b"summary", b"ruby", b"rt", b"font", b"nobr", b"form", b"caption", b"th", b"br",
             b"hr", b"noscript", b"template", b"svg", b"math", b"iframe", b"listing", b"xmp", b"center",
             b"marquee", b"fieldset", b"legend", b"img", b"input"]
END_TAGS = re.compile(rb"</(div|p|li|a|span|b|i|em|strong|td|tr|table|ul|ol|h[1-6]|section|article|font|dd|"
                      rb"dt|option|select|form|label|button)>", re.I)
WRAPPERS = [
    ("<table><tr><td>", "</td></tr></table>"), ("<table border=1><tr><td>x</td><td>", "</td></tr></table>"),
    ("<center>", "</center>"), ("<font size=2>", "</font>"), ("<blockquote>", "</blockquote>"),
    ("<table><caption>cap</caption><tr><th>h</th></tr><tr><td>", "</td></tr></table>"),
    ("<ul><li>", "</li></ul>"), ("<dl><dd>", "</dd></dl>"),
    ("<details open><summary>s</summary>", "</details>"), ("<fieldset><legend>lg</legend>", "</fieldset>"),
    ("<div style=\"display:flex\">", "</div>"), ("<label>", "</label>"), ("<button>", "</button>"),
    ("<noscript>", "</noscript>"), ("<sup>", "</sup>"), ("<pre>", "</pre>"), ("<table>", "</table>"),
]
GENERATED_RULES = [
    '::before{content:"B "}', '::after{content:" A"}', '::before{content:"[" attr(class) "]"}',
    '::after{content:"x";display:block}', '::before{content:"\\2022";position:absolute}',
    '::after{content:counter(c)}', '{counter-increment:c}', '::before{content:"";display:table}',
    '::after{content:"";clear:both;display:table}', '::before{content:open-quote}',
    '::after{content:close-quote}', '::before{content:"-";float:left}',
    '::first-letter{text-transform:uppercase}', '::marker{content:"* "}', '{display:list-item}',
    '::before{content:"q";display:inline-block}', '::after{content:"\\A";white-space:pre}',
]
# WHATWG encoding labels by script, with Python's codec for each.
LEGACY_ENCODINGS = {
    "ja": [("shift_jis", "cp932"), ("euc-jp", "euc_jp"), ("iso-2022-jp", "iso2022_jp")],
    "zh": [("gb18030", "gb18030"), ("big5", "big5hkscs"), ("gbk", "gbk")],
    "latin": [("windows-1252", "cp1252"), ("iso-8859-15", "iso8859_15"), ("windows-1250", "cp1250")],
}


def sometimes(rate, mutated, original):
    return mutated() if R.random() < rate else original


def truncate(page):
    return [page[:R.randint(len(page) // 4, len(page) - 1)] for _ in range(3)]


def styles(page):
    def add(m):
        values = ";".join(R.choice(STYLE_VALUES) for _ in range(R.randint(1, 2)))
        return m.group(0) + b' style="' + values.encode() + b'"'
    return [STYLED_TAGS.sub(lambda m: sometimes(0.10, lambda: add(m), m.group(0)), page) for _ in range(2)]


def classes(page):
    matches = list(re.finditer(rb'class="[^"]*"', page))
    if len(matches) < 10:
        return []
    copies = []
    for _ in range(2):
        values = [m.group(0) for m in matches]
        chosen = R.sample(range(len(values)), max(2, len(values) // 8))
        moved = [values[i] for i in chosen]
        R.shuffle(moved)
        for i, value in zip(chosen, moved):
            values[i] = value
        pieces, last = [], 0
        for m, value in zip(matches, values):
            pieces += [page[last:m.start()], value]
            last = m.end()
        copies.append(b"".join(pieces + [page[last:]]))
    return copies


def tags(page):
    rename = lambda m: b"<" + m.group(1) + R.choice(NEW_NAMES)
    return [RENAMED.sub(lambda m: sometimes(0.03, lambda: rename(m), m.group(0)), page) for _ in range(2)]


def endtags(page):
    dropped = END_TAGS.sub(lambda m: sometimes(0.04, lambda: b"", m.group(0)), page)
    names = [b"b", b"i", b"a", b"span", b"em", b"font", b"p", b"div", b"li", b"td"]
    swapped = END_TAGS.sub(lambda m: sometimes(0.04, lambda: b"</" + R.choice(names) + b">", m.group(0)), page)
    formatting = [b"b", b"i", b'a href="#"', b"font size=3", b"em", b"nobr", b"u", b"s"]
    opened = re.sub(rb"<(p|div|li|td|h2|h3)(?=[\s>])",
                    lambda m: sometimes(0.03, lambda: b"<" + R.choice(formatting) + b">" + m.group(0), m.group(0)),
                    page)
    return [dropped, swapped, opened]


def wrappers(page):
    element = re.compile(rb"(<(div|p|ul|h[1-6]|span|a|li)(?=[\s>])[^>]*>)(.*?)(</\2>)", re.S)

    def wrap(m):
        if R.random() >= 0.04 or len(m.group(3)) >= 3000:
            return m.group(0)
        opening, closing = R.choice(WRAPPERS)
        return m.group(1) + opening.encode() + m.group(3) + closing.encode() + m.group(4)
    return [element.sub(wrap, page) for _ in range(2)]


def generated(page):
    names = sorted({c for v in re.findall(rb'class="([^"]*)"', page) for c in v.split()
                    if re.match(rb"^[A-Za-z][\w-]*$", c)})
    if len(names) < 5:
        return []
    copies = []
    for _ in range(2):
        sheet = "body{counter-reset:c}" + "".join(
            "." + R.choice(names).decode() + R.choice(GENERATED_RULES) for _ in range(8))
        style = b"<style>" + sheet.encode() + b"</style>"
        head_end = page.lower().rfind(b"</head>")
        copies.append(page[:head_end] + style + page[head_end:] if head_end >= 0 else style + page)
    return copies


def bare(page):
    quirks = re.sub(rb"<!doctype[^>]*>", b"", page, flags=re.I)
    unstyled = re.sub(rb"<style.*?</style>", b"", page, flags=re.S | re.I)
    return [quirks, re.sub(rb'\sstyle="[^"]*"', b"", unstyled)]


def encodings(page):
    try:
        text = page.decode("utf-8")
    except UnicodeDecodeError:
        return []
    if not re.search(r"<meta[^>]*charset=[\"']?utf-8", text, flags=re.I):
        return []
    script = "ja" if re.search("[\u3040-\u30ff]", text) else "zh" if re.search("[\u4e00-\u9fff]", text) else "latin"
    undeclared = re.sub(r"<meta[^>]*charset[^>]*>", "", text, flags=re.I)
    head = re.search(r"<head[^>]*>", undeclared, flags=re.I)
    copies = []
    for label, codec in LEGACY_ENCODINGS[script]:
        declaration = '<meta charset="%s">' % label
        page_text = (undeclared[:head.end()] + declaration + undeclared[head.end():]) if head \
            else declaration + undeclared
        copies.append(page_text.encode(codec, errors="xmlcharrefreplace"))
    return copies


MUTATIONS = {"truncate": truncate, "styles": styles, "classes": classes, "tags": tags, "endtags": endtags,
             "wrappers": wrappers, "generated": generated, "bare": bare, "encodings": encodings}
if MODE not in MUTATIONS:
    sys.exit(__doc__)
os.makedirs(OUT, exist_ok=True)
for name in sorted(os.listdir(CORPUS)):
    source = os.path.join(CORPUS, name, "source.html")
    if not os.path.exists(source):
        continue
    with open(source, "rb") as f:
        page = f.read()
    for k, copy in enumerate(MUTATIONS[MODE](page)):
        with open(os.path.join(OUT, "%s-%d.html" % (name, k)), "wb") as f:
            f.write(copy)
