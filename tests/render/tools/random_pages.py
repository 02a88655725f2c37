"""Random pages in the shapes saved news and blog pages have.

A page is a tree of plain lists, so that it can be stored as JSON and cut
down node by node when it is reduced:

    ["el", tag, [[name, value], ...], [child, ...]]   an element
    ["text", "..."]                                     text, written as is (entities stay entities)
    ["comment", "..."]                                  a comment
    ["raw", "..."]                                      markup written as is (broken markup)

and a page is {"doctype": bool, "css": [[selector, [[property, value], ...]], ...], "body": [node, ...]}.
Only the generator knows about shapes; serialising and reducing treat every
element alike.
"""

import random

# Elements that have no end tag.
VOID = {"br", "wbr", "img", "input", "hr", "col", "meta", "link", "source", "embed", "area", "param", "track"}

WORDS = (
    "news today world the of and a in to report says new story more read city people "
    "photo video share update live home sports weather opinion business about contact"
).split()

ODD_TEXT = [
    "&nbsp;", "&amp;", "&lt;b&gt;", "&quot;", "&#160;", "&#8203;", "&shy;", "&mdash;", "&copy;",
    "&hellip;", "&amp", "&notin;", "&noti", "&#x200B;", "&zwj;", "&ensp;", "&#12288;", "&#0;",
    "\u00a0", "\u200b", "\u00ad", "\u3000", "\u2028", "\ufeff",
    "日本語", "中文字", "ß", "ﬁ", "ǅ", "İstanbul", "ŉ", "Ω", "é", "e\u0301", "😀", "👍🏽",
    "مرحبا", "שלום", "\u202e", "x\u0308", "ﾊﾝｶｸ", "ａｂｃ", "’", "«»", "ΣΑΣ", "ǰ",
]

SPACES = [" ", " ", " ", "  ", "\n", "\n  ", "\t", " \n ", "\r\n", ""]

INLINE_TAGS = ["span", "a", "b", "i", "em", "strong", "code", "small", "sub", "sup", "abbr", "time",
               "label", "mark", "q", "cite", "s", "u", "font", "bdi", "kbd", "var", "dfn", "big", "nobr", "tt"]
BLOCK_TAGS = ["div", "div", "div", "p", "p", "section", "article", "header", "footer", "nav", "aside", "main",
              "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "figure", "figcaption", "address", "center", "hgroup",
              "search", "menu", "dialog", "legend", "listing", "xmp", "plaintext-never"]

DISPLAYS = ["block", "inline", "inline-block", "none", "contents", "flex", "inline-flex", "grid", "inline-grid",
            "table", "inline-table", "table-row", "table-cell", "table-row-group", "table-header-group",
            "table-footer-group", "table-caption", "table-column", "table-column-group", "list-item", "flow-root",
            "ruby", "ruby-text", "-webkit-box", "-webkit-inline-box", "block ruby", "inline list-item", "run-in",
            "math", "inline flow-root"]
PLAIN_DISPLAYS = ["block", "inline", "inline-block", "none", "flex", "grid", "list-item", "contents", "table-cell",
                  "table-row", "table"]

PROPERTIES = {
    "display": lambda r: r.choice(PLAIN_DISPLAYS if r.random() < 0.7 else DISPLAYS),
    "visibility": lambda r: r.choice(["hidden", "visible", "collapse"]),
    "white-space": lambda r: r.choice(["pre", "pre-wrap", "pre-line", "nowrap", "normal", "break-spaces"]),
    "white-space-collapse": lambda r: r.choice(["preserve", "preserve-breaks", "collapse", "break-spaces",
                                                "preserve-spaces"]),
    "text-transform": lambda r: r.choice(["uppercase", "lowercase", "capitalize", "none", "full-width",
                                          "full-size-kana"]),
    "float": lambda r: r.choice(["left", "right", "none"]),
    "position": lambda r: r.choice(["absolute", "fixed", "relative", "sticky", "static"]),
    "content-visibility": lambda r: r.choice(["hidden", "auto", "visible"]),
    "overflow": lambda r: r.choice(["hidden", "auto", "scroll"]),
    "height": lambda r: r.choice(["0", "1px", "auto"]),
    "width": lambda r: r.choice(["0", "10px", "50%"]),
    "opacity": lambda r: "0",
    "font-size": lambda r: r.choice(["0", "12px"]),
    "text-overflow": lambda r: "ellipsis",
    "columns": lambda r: "2",
    "list-style": lambda r: r.choice(["none", "inside", "disc outside"]),
    "direction": lambda r: r.choice(["rtl", "ltr"]),
    "unicode-bidi": lambda r: r.choice(["bidi-override", "isolate", "plaintext"]),
    "word-break": lambda r: "break-all",
    "tab-size": lambda r: "2",
    "clip": lambda r: "rect(0 0 0 0)",
    "flex-direction": lambda r: r.choice(["column", "row-reverse", "column-reverse"]),
    "order": lambda r: r.choice(["-1", "2"]),
    "writing-mode": lambda r: r.choice(["vertical-rl", "horizontal-tb"]),
    "hyphens": lambda r: "auto",
    "text-indent": lambda r: "-9999px",
}
COMMON_PROPERTIES = ["display"] * 6 + ["visibility", "white-space", "text-transform", "float", "position",
                                       "content-visibility", "overflow", "height"]

PSEUDO_CONTENT = ['"x"', '" "', '""', '"\\a"', '"a\\a b"', "none", '"» "', "attr(title)", 'counter(c) ". "',
                  '"  y  "', 'open-quote', '"\\2022"', 'url(x.png)', '"|"']


class Generator:
    def __init__(self, seed, exotic=0.3):
        self.r = random.Random(seed)
        self.exotic = exotic  # how often the rare shapes come
        self.budget = 0
        self.classes = [f"c{i}" for i in range(8)]

    def chance(self, p):
        return self.r.random() < p

    # ---- text ----
    def words(self, n=None):
        r = self.r
        n = n or r.randint(1, 4)
        out = []
        for i in range(n):
            if i or self.chance(0.3):
                out.append(r.choice(SPACES))
            if self.chance(0.08 + self.exotic * 0.2):
                out.append(r.choice(ODD_TEXT))
            else:
                w = r.choice(WORDS)
                out.append(w.capitalize() if self.chance(0.2) else w)
        if self.chance(0.3):
            out.append(r.choice(SPACES))
        return "".join(out)

    def text(self):
        return ["text", self.words()]

    # ---- attributes ----
    def attrs(self, tag):
        r = self.r
        a = []
        if self.chance(0.5):
            a.append(["class", " ".join(r.sample(self.classes, r.randint(1, 2)))])
        if self.chance(0.05 + self.exotic * 0.1):
            a.append(["style", self.declarations_text(r.randint(1, 2))])
        if self.chance(0.03 + self.exotic * 0.05):
            a.append(["hidden", ""] if self.chance(0.8) else ["hidden", "until-found"])
        if self.chance(0.05):
            a.append(["title", self.r.choice(WORDS)])
        if self.chance(0.02 * self.exotic):
            a.append(["lang", r.choice(["tr", "el", "lt", "nl", "en", "az"])])
        return a

    def declarations(self, n):
        r = self.r
        out = []
        for _ in range(n):
            prop = r.choice(COMMON_PROPERTIES) if self.chance(0.7) else r.choice(list(PROPERTIES))
            out.append([prop, PROPERTIES[prop](r)])
        return out

    def declarations_text(self, n):
        return ";".join(f"{p}:{v}" for p, v in self.declarations(n))

    def element(self, tag, children, extra=None):
        a = self.attrs(tag)
        if extra:
            a = extra + a
        return ["el", tag, a, children]

    # ---- content ----
    def inline_content(self, depth, n=None):
        r = self.r
        out = []
        for _ in range(n or r.randint(1, 4)):
            if self.budget <= 0:
                break
            self.budget -= 1
            x = r.random()
            if x < 0.45 or depth > 7:
                out.append(self.text())
            elif x < 0.75:
                out.append(self.element(r.choice(INLINE_TAGS), self.inline_content(depth + 1)))
            elif x < 0.82:
                out.append(["el", r.choice(["br", "br", "wbr"]), self.attrs("br") if self.chance(0.2) else [], []])
            elif x < 0.87:
                out.append(["el", "img", [["alt", self.words(1)]] + self.attrs("img"), []])
            elif x < 0.92:
                out.append(self.special(depth + 1))
            elif x < 0.95:
                out.append(["comment", r.choice([" x ", "", "-", " <p>in comment</p> "])])
            else:
                out.append(self.malformed(depth + 1))
        return out

    def flow_content(self, depth, n=None):
        r = self.r
        out = []
        for _ in range(n or r.randint(1, 5)):
            if self.budget <= 0:
                break
            self.budget -= 1
            x = r.random()
            if depth > 8:
                out.extend(self.inline_content(depth + 1, 1))
            elif x < 0.25:
                out.extend(self.inline_content(depth + 1, r.randint(1, 3)))
            elif x < 0.55:
                tag = r.choice(BLOCK_TAGS[:-1])
                out.append(self.element(tag, self.flow_content(depth + 1) if self.chance(0.5)
                                        else self.inline_content(depth + 1)))
            elif x < 0.63:
                out.append(self.list(depth + 1))
            elif x < 0.71:
                out.append(self.table(depth + 1))
            elif x < 0.76:
                out.append(self.css_table(depth + 1))
            elif x < 0.82:
                out.append(self.form(depth + 1))
            elif x < 0.86:
                out.append(self.pre(depth + 1))
            elif x < 0.9:
                out.append(self.details(depth + 1))
            elif x < 0.93:
                out.append(self.special(depth + 1))
            elif x < 0.97:
                out.append(self.layout(depth + 1))
            else:
                out.append(self.malformed(depth + 1))
        return out

    def layout(self, depth):
        """Boxes laid out side by side, as page layouts write them: flex and
        grid items, inline-block runs and columns, with white space between
        the items, and text around footnote marks and runs of spaces."""
        r = self.r
        shape = r.random()
        item_tag = r.choice(["div", "span", "a", "li", "p", "section"])
        if shape < 0.35:
            display = r.choice(["flex", "flex", "grid", "inline-flex", "inline-grid"])
            style = f"display:{display}" + r.choice(["", ";gap:4px", ";flex-direction:column", ";flex-wrap:wrap"])
            items = [self.element(item_tag, self.inline_content(depth + 1, r.randint(1, 2)))
                     for _ in range(r.randint(1, 4))]
            if self.chance(0.3):
                items.append(self.text())  # loose text in an anonymous item
            return ["el", "div", [["style", style]] + self.attrs("div"), self.spaced(items)]
        if shape < 0.6:
            tag = r.choice(["ul", "div", "nav"])
            item_tag = "li" if tag == "ul" else r.choice(["span", "a", "div"])
            items = [["el", item_tag, [["style", "display:inline-block"]] + self.attrs(item_tag),
                      self.inline_content(depth + 1, r.randint(1, 2))] for _ in range(r.randint(2, 4))]
            return self.element(tag, self.spaced(items))
        if shape < 0.72:
            paragraphs = [self.element("p", self.inline_content(depth + 1)) for _ in range(r.randint(1, 3))]
            return ["el", "div", [["style", r.choice(["columns:2", "column-count:3", "columns:10em 2"])]],
                    self.spaced(paragraphs)]
        if shape < 0.86:
            mark = ["el", r.choice(["sup", "sub"]), self.attrs("sup"),
                    [["el", "a", [["href", "#n"]], [["text", str(r.randint(1, 9))]]] if self.chance(0.5)
                     else ["text", r.choice(["1", "[2]", "*", "th", "2"])]]]
            return self.element("p", [self.text(), mark, ["text", r.choice(["", " ", ". ", ", more"])]]
                                + self.inline_content(depth + 1, 1))
        nbsp = r.choice(["&nbsp;", "&nbsp;&nbsp;", "&nbsp; &nbsp;", " &nbsp;", "&#160;&#160;&#160;", "\u00a0 \u00a0"])
        tail = [["el", "b", [], [["text", nbsp + self.words(1)]]]] if self.chance(0.5) else []
        return self.element(r.choice(["p", "div", "span"]), [self.text(), ["text", nbsp], self.text()] + tail)

    def list(self, depth):
        r = self.r
        if self.chance(0.2):
            items = []
            for _ in range(r.randint(1, 3)):
                items.append(self.element("dt", self.inline_content(depth + 1)))
                items.append(self.element("dd", self.flow_content(depth + 1, 1)))
            return self.element("dl", self.spaced(items))
        items = [self.element("li", self.inline_content(depth + 1) if self.chance(0.7)
                              else self.flow_content(depth + 1, 2)) for _ in range(r.randint(1, 4))]
        return self.element(r.choice(["ul", "ol", "ul", "menu"]), self.spaced(items))

    def spaced(self, nodes):
        """Whitespace between nodes, as written markup has."""
        out = []
        for n in nodes:
            if self.chance(0.6):
                out.append(["text", self.r.choice(["\n", "\n  ", " ", "\n\t"])])
            out.append(n)
        if self.chance(0.5):
            out.append(["text", "\n"])
        return out

    def cell_content(self, depth):
        return self.inline_content(depth) if self.chance(0.7) else self.flow_content(depth, 2)

    def table(self, depth):
        r = self.r
        rows = []
        ncols = r.randint(1, 3)
        for _ in range(r.randint(1, 3)):
            cells = [self.element(r.choice(["td", "td", "th"]), self.cell_content(depth + 2))
                     for _ in range(r.randint(1, ncols))]
            rows.append(self.element("tr", self.spaced(cells)))
        body = []
        if self.chance(0.2):
            body.append(self.element("caption", self.inline_content(depth + 1)))
        if self.chance(0.15):
            body.append(["el", "colgroup", [], [["el", "col", [], []]]])
        if self.chance(0.5):
            split = r.randint(0, len(rows))
            if split:
                body.append(self.element(r.choice(["thead", "tbody"]), self.spaced(rows[:split])))
            body.append(self.element(r.choice(["tbody", "tfoot"]), self.spaced(rows[split:])))
        else:
            body.extend(rows)
        if self.chance(0.1 + self.exotic * 0.2):
            # stray content the parser moves in front of the table
            body.insert(r.randint(0, len(body)), r.choice([self.text(), self.element("span", self.inline_content(depth)),
                                                            ["el", "form", [], []],
                                                            self.element("div", self.inline_content(depth))]))
        return self.element("table", self.spaced(body))

    def css_table(self, depth):
        """A table made of display: table-* boxes, possibly incomplete."""
        r = self.r

        def box(display, children, tag="div"):
            return ["el", tag, [["style", f"display:{display}"]] + self.attrs(tag), children]

        def cell():
            return box("table-cell", self.cell_content(depth + 2), r.choice(["div", "span", "div", "li", "p"]))

        shape = r.random()
        if shape < 0.4:
            rows = [box("table-row", self.spaced([cell() for _ in range(r.randint(1, 3))]))
                    for _ in range(r.randint(1, 3))]
            return box("table", self.spaced(rows))
        if shape < 0.6:  # cells alone
            return self.element("div", self.spaced([cell() for _ in range(r.randint(1, 3))]))
        if shape < 0.8:  # rows alone, with stray content
            kids = []
            for _ in range(r.randint(1, 3)):
                kids.append(box("table-row", [cell() for _ in range(r.randint(1, 2))]
                                if self.chance(0.6) else self.inline_content(depth + 1)))
                if self.chance(0.3):
                    kids.append(r.choice([self.text(), self.element("span", self.inline_content(depth + 1))]))
            return self.element("div", kids)
        # every child a table part
        cls = r.choice(self.classes)
        return ["el", "div", [["class", cls]],
                [["el", "style", [], [["text", f".{cls} * {{display:{r.choice(['table-cell', 'table-row', 'table'])}}}"]]]]
                + self.flow_content(depth + 1, 3)]

    def form(self, depth):
        r = self.r
        kids = []
        for _ in range(r.randint(1, 4)):
            x = r.random()
            if x < 0.2:
                kids.append(self.element("label", self.inline_content(depth + 1, 1)))
            elif x < 0.45:
                t = r.choice(["text", "hidden", "checkbox", "submit", "button", "image", "radio", "search", "reset",
                              "file", "color", "date", "range"])
                a = [["type", t]]
                if self.chance(0.5):
                    a.append(["value", self.words(1)])
                if t == "image" or self.chance(0.2):
                    a.append(["alt", self.words(1)])
                if self.chance(0.3):
                    a.append(["placeholder", self.words(1)])
                kids.append(["el", "input", a + self.attrs("input"), []])
            elif x < 0.6:
                kids.append(self.select(depth + 1))
            elif x < 0.7:
                kids.append(self.element("textarea", [["text", self.words(2)]]))
            elif x < 0.82:
                kids.append(self.element("button", self.inline_content(depth + 1, 1)))
            elif x < 0.9:
                kids.append(self.element("fieldset", [self.element("legend", self.inline_content(depth + 1, 1))]
                                         + self.inline_content(depth + 1, 2)))
            else:
                kids.append(self.element(r.choice(["output", "meter", "progress", "datalist"]),
                                         self.inline_content(depth + 1, 1)))
        return self.element("form", self.spaced(kids))

    def select(self, depth):
        r = self.r
        opts = []
        for _ in range(r.randint(1, 3)):
            if self.chance(0.2):
                opts.append(self.element("optgroup", [self.element("option", [self.text()])],
                                         [["label", self.words(1)]]))
            else:
                extra = [["label", self.words(1)]] if self.chance(0.1) else []
                opts.append(self.element("option", [self.text()] if self.chance(0.9)
                                         else self.inline_content(depth + 1, 2), extra))
        a = []
        if self.chance(0.2):
            a.append(["multiple", ""])
        if self.chance(0.1):
            a.append(["size", str(r.randint(1, 4))])
        return self.element("select", self.spaced(opts), a)

    def pre(self, depth):
        r = self.r
        body = []
        for _ in range(r.randint(1, 4)):
            if self.chance(0.7):
                body.append(["text", r.choice(["", "\n", "  "]) + self.words(2) + r.choice(["\n", "\n\n", "  \n", "\t"])])
            else:
                body.append(self.element(r.choice(["b", "span", "code"]), self.inline_content(depth + 1, 1)))
        tag = r.choice(["pre", "pre", "div", "code", "textarea-no"])
        if tag == "div":
            return ["el", "div", [["style", "white-space:" + r.choice(["pre", "pre-wrap", "pre-line",
                                                                         "break-spaces"])]], body]
        if tag == "textarea-no":
            tag = "listing"
        return self.element(tag, body)

    def details(self, depth):
        kids = []
        if self.chance(0.8):
            kids.append(self.element("summary", self.inline_content(depth + 1, 1)))
        kids.extend(self.flow_content(depth + 1, 2))
        if self.chance(0.15):
            kids.append(self.element("summary", self.inline_content(depth + 1, 1)))
        return self.element("details", self.spaced(kids), [["open", ""]] if self.chance(0.4) else [])

    def special(self, depth):
        r = self.r
        kind = r.choice(["iframe", "object", "video", "audio", "canvas", "noscript", "svg", "math", "ruby",
                         "img", "embed", "picture", "template", "script", "style", "map", "marquee", "slot",
                         "custom", "abs", "float", "hiddenblock", "host"])
        if kind == "iframe":
            return self.element("iframe", [["text", self.words(2)]], [["srcdoc", "<p>inner</p>"]] if self.chance(0.3) else [])
        if kind in ("object", "video", "audio", "canvas", "noscript", "marquee", "map"):
            return self.element(kind, self.inline_content(depth + 1, 2) if self.chance(0.5)
                                else self.flow_content(depth + 1, 1))
        if kind == "svg":
            kids = [["el", "text", [], [self.text()]]]
            if self.chance(0.4):
                kids.append(["el", "foreignObject", [], self.inline_content(depth + 1, 1)])
            if self.chance(0.3):
                kids.append(["el", "g", [], [["el", "text", [], [["el", "tspan", [], [self.text()]]]]]])
            if self.chance(0.3):
                kids.append(["el", "title", [], [self.text()]])
            return ["el", "svg", [["width", "10"]], kids]
        if kind == "math":
            return ["el", "math", [], [["el", "mi", [], [["text", "x"]]], ["el", "mo", [], [["text", "+"]]],
                                       ["el", "mn", [], [["text", "1"]]]]]
        if kind == "ruby":
            return self.element("ruby", [self.text(), ["el", "rp", [], [["text", "("]]],
                                         ["el", "rt", [], [self.text()]], ["el", "rp", [], [["text", ")"]]]])
        if kind == "img":
            return ["el", "img", ([["alt", self.words(2)]] if self.chance(0.7) else []) + self.attrs("img"), []]
        if kind == "embed":
            return ["el", "embed", [["src", "x.swf"]], []]
        if kind == "picture":
            return ["el", "picture", [], [["el", "source", [["srcset", "x.png"]], []],
                                          ["el", "img", [["alt", self.words(1)]], []]]]
        if kind in ("template", "script", "style"):
            body = self.words(2) if kind != "style" else "/* x */"
            return ["el", kind, [], [["text", body]]]
        if kind == "slot":
            return self.element("slot", self.inline_content(depth + 1, 1))
        if kind == "custom":
            return self.element(r.choice(["my-widget", "x-card", "amp-img", "ytd-x"]), self.inline_content(depth + 1))
        if kind == "host":
            # a declarative shadow root
            shadow = [["el", "template", [["shadowrootmode", "open"]],
                       [["el", "slot", [], []] if self.chance(0.7) else self.text()] + self.inline_content(depth + 1, 1)]]
            return self.element(r.choice(["div", "span", "x-host"]), shadow + self.inline_content(depth + 1))
        style = {"abs": "position:absolute", "float": "float:" + r.choice(["left", "right"]),
                 "hiddenblock": r.choice(["display:none", "visibility:hidden", "content-visibility:hidden",
                                          "height:0;overflow:hidden"])}[kind]
        return ["el", r.choice(["div", "span"]), [["style", style]], self.inline_content(depth + 1)]

    def malformed(self, depth):
        r = self.r
        w = self.words(1)
        return ["raw", r.choice([
            f"<p>{w}", f"</div>{w}", f"<b><i>{w}</b>{w}</i>", f"<b><p>{w}</b>{w}</p>", f"</br>{w}",
            f"<span><div>{w}</div></span>", f"<a href=x>{w}<a href=y>{w}</a>", f"<li>{w}", f"<td>{w}",
            f"<table><tr><td>{w}</td></tr>{w}<tr><td>{w}</table>", f"<p>{w}<table><tr><td>{w}</table>",
            f"a < b {w}", f"<!-- unclosed {w}", f"<{w}>", f"<dd>{w}<dt>{w}", f"<h1>{w}<h2>{w}</h1>",
            f"<select><option>{w}<p>{w}</select>", f"<image alt={w}>", f"<nobr>{w}<nobr>{w}",
            f"<font color=red><div>{w}</font>{w}</div>", f"<table>{w}<td>{w}</table>", f"<![CDATA[{w}]]>",
            f"<textarea>{w}</textarea >", f"<p>{w}<ul><li>{w}</ul>{w}</p>", f"<button>{w}<button>{w}",
        ])]

    # ---- page ----
    def selector(self):
        r = self.r
        c = r.choice(self.classes)
        tag = r.choice(INLINE_TAGS[:6] + BLOCK_TAGS[:6] + ["li", "td", "tr", "table", "br", "img", "input", "a", "ul",
                                                            "select", "option", "label", "details", "summary", "pre"])
        return r.choice([f".{c}", f".{c}", f".{c}", tag, f"{tag}.{c}", f".{c} {tag}", f".{c} > *", f".{c} *",
                         f"{tag}:first-child", f"{tag} + {tag}", f".{c}::before", f".{c}::after",
                         f"{tag}::before", f"{tag}::after", f".{c}::first-letter", f".{c}::first-line",
                         f".{c}:empty", f"{tag}:not(.{c})", f".{c}:has(> {tag})", f"{tag}:nth-child(2n)",
                         f"{tag}:last-child", f".{c}:hover", f".{c} ~ {tag}"])

    def style_sheet(self):
        r = self.r
        rules = []
        for _ in range(r.randint(0, 8)):
            sel = self.selector()
            decls = self.declarations(r.randint(1, 3))
            if "::before" in sel or "::after" in sel:
                decls.insert(0, ["content", r.choice(PSEUDO_CONTENT)])
            rules.append([sel, decls])
        return rules

    def page(self, size=None):
        r = self.r
        self.budget = size or r.randint(10, 70)
        body = []
        skeleton = self.chance(0.4)
        if skeleton:
            nav = self.element("nav", [self.list(2)])
            body.append(self.element("header", self.spaced([self.element("h1", self.inline_content(3, 1)), nav])))
        body.extend(self.flow_content(1))
        while self.budget > 0:
            body.extend(self.flow_content(1))
        if skeleton:
            body.append(self.element("footer", self.inline_content(2)))
        return {"doctype": self.chance(0.85), "css": self.style_sheet(), "body": self.spaced(body)}


# ---- writing ----

def escape_attribute(value):
    return value.replace("&", "&amp;").replace('"', "&quot;")


def write_node(node, out):
    kind = node[0]
    if kind == "text":
        out.append(node[1])
    elif kind == "comment":
        out.append(f"<!--{node[1]}-->")
    elif kind == "raw":
        out.append(node[1])
    else:
        _, tag, attrs, children = node
        out.append("<" + tag)
        for name, value in attrs:
            out.append(f' {name}="{escape_attribute(value)}"' if value else f" {name}")
        out.append(">")
        for child in children:
            write_node(child, out)
        if tag not in VOID:
            out.append(f"</{tag}>")


def write_page(page):
    out = ["<!DOCTYPE html>\n" if page["doctype"] else ""]
    out.append('<html><head><meta charset="utf-8">')
    if page["css"]:
        out.append("<style>\n")
        for selector, declarations in page["css"]:
            out.append(f"{selector} {{ " + "; ".join(f"{p}: {v}" for p, v in declarations) + " }\n")
        out.append("</style>")
    out.append("</head><body>")
    for node in page["body"]:
        write_node(node, out)
    out.append("</body></html>\n")
    return "".join(out)
