#!/usr/bin/python3
"""Write small random pages built the way real pages are (menus, lists,
tables, forms, details, figures, floats, absolutely positioned and
screen-reader-only boxes, flex and grid containers, generated content,
comments, scripts and style sheets in the body, non-breaking spaces and odd
white space), for differential testing of the engine against Chromium.

Usage:
    /usr/bin/python3 bench/render/random_pages.py COUNT SEED FOLDER [--more]
    ../shared/oracle/chromium-text -o FOLDER/chromium FOLDER/*.html
    build/bin/morvane-text -q -o FOLDER/engine FOLDER/*.html
    for f in FOLDER/*.html; do b=$(basename "$f" .html)
        cmp -s "FOLDER/chromium/$b.expected.txt" "FOLDER/engine/$b.txt" || echo "$b"; done

--more mixes in rarer parts of real pages too (ruby, bidi, soft hyphens
and word breaks, white-space: pre and pre-wrap, display: contents,
inline tables and grids, ::first-letter and ::first-line, the hidden
attribute, fallback content of objects, media and canvas, SVG text,
templates and declarative shadow roots, table heads and feet out of
order, option groups, meters and outputs).

The same COUNT, SEED and mode always give the same pages. A page whose answer
differs between two runs of the oracle uses content-visibility: auto, whose
result depends on timing in the browser; this script does not use it.
"""
import random, sys, os
if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] != "--more"):
    sys.exit(__doc__)
MORE = len(sys.argv) == 5
R = random.Random(int(sys.argv[2]))
N = int(sys.argv[1])
out = sys.argv[3]
WORDS = "the quick brown fox jumps over lazy dog home about contact news sports weather login search menu price total item name email phone address city".split()
def t(n=None): return " ".join(R.choice(WORDS) for _ in range(n or R.randint(1,5)))
def sp(): return R.choice(["", " ", "\n", "\n  ", "\n\t\t", "&nbsp;", " &nbsp; "])
CSS = """
.sr-only{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0,0,0,0)}
.flex{display:flex}.grid{display:grid;grid-template-columns:1fr 1fr}.ib{display:inline-block}
.hide{display:none}.inv{visibility:hidden}.up{text-transform:uppercase}.cap{text-transform:capitalize}
.icon::before{content:"\\2192 "}.sep::after{content:" | "}.req::after{content:"*"}
.row{display:table-row}.cell{display:table-cell}.tbl{display:table}.pl{white-space:pre-line}.nw{white-space:nowrap}
.clearfix::after{content:"";display:table;clear:both}.fl{float:left}.fr{float:right}.abs{position:absolute}
.badge::before{content:attr(data-n)}.q::before{content:open-quote}.q::after{content:close-quote}
ol.c{counter-reset:k;list-style:none} ol.c>li::before{counter-increment:k;content:counters(k,".") ") "}
"""
CLS = ["", "", "", "flex", "grid", "ib", "hide", "inv", "up", "cap", "icon", "sep", "req", "sr-only", "pl", "nw", "clearfix", "fl", "fr", "abs", "q", "badge"]
if MORE:
    CSS += """
.pre{white-space:pre}.pw{white-space:pre-wrap}.bs{white-space:break-spaces}.ct{display:contents}
.it{display:inline-table}.ig{display:inline-grid}.fr2{display:flow-root}.li{display:list-item}
.fl1::first-letter{text-transform:uppercase}.fln::first-line{text-transform:uppercase}.low{text-transform:lowercase}
.fw{text-transform:full-width}.cv{visibility:collapse}.fix{position:fixed}.rtl{direction:rtl}.cap2{text-transform:capitalize}
.cell2{display:table-cell}.cap3{display:table-caption}.ord{order:-1}.cols{columns:2}
"""
    CLS += ["pre", "pw", "bs", "ct", "ct", "it", "ig", "fr2", "li", "fl1", "fln", "low", "fw", "cv", "fix", "rtl", "cap2", "cell2", "cap3", "ord", "cols"]
def c(): 
    k = R.choice(CLS)
    return (' class="%s"' % k + (' data-n="%d"' % R.randint(1,99) if k=="badge" else "")) if k else ""
def inl(d=2):
    r = R.random()
    if d<=0 or r<.35: return t()
    if r<.45: return '<a href="/%s"%s>%s</a>' % (R.choice(WORDS), c(), inl(d-1))
    if r<.5: return '<img src="x.png" alt="%s"%s>' % (R.choice(["", t(2)]), c())
    if r<.55: return t() + "<br>" + sp() + t()
    if r<.6: return '<!-- %s -->%s' % (t(), t())
    if r<.63: return '<script>var x="<p>no</p>";</script>%s' % t()
    if r<.66: return '<style>.z{color:red}</style>%s' % t()
    if r<.7: return '<input type="%s" name=q value="%s" placeholder="%s"%s>' % (R.choice(["text","hidden","submit","search","checkbox","radio","email"]), t(1), t(2), c())
    if r<.74: return '<button%s>%s</button>' % (c(), inl(d-1))
    if r<.78: return '<select>%s</select>' % "".join("<option%s>%s</option>" % (R.choice(["", " selected", ' value="1"']), t(1)) for _ in range(R.randint(1,3)))
    if MORE and r<.9: return moreInline(d)
    tag = R.choice(["span","strong","em","b","i","small","label","abbr title=x","time","code","sup","sub","mark","del","ins","s","u","cite","q"])
    return "<%s%s>%s%s%s</%s>" % (tag, c(), sp(), sp().join(inl(d-1) for _ in range(R.randint(1,3))), sp(), tag.split()[0])
def moreInline(d):
    r = R.random()
    if r<.1: return "<ruby>%s<rp>(</rp><rt>%s</rt><rp>)</rp></ruby>" % (t(1), t(1))
    if r<.2: return '<bdo dir=rtl>%s</bdo> <bdi>%s</bdi>' % (t(), t())
    if r<.3: return R.choice(["", " "]).join([t(1) + R.choice(["&shy;", "<wbr>", "&#8203;", "&ensp;", "&thinsp;", "\u00ad"]) + t(1) for _ in range(2)])
    if r<.4: return '<span hidden>%s</span>%s' % (t(), t())
    if r<.5: return '<object data=x.swf>%s</object>' % inl(d-1)
    if r<.55: return '<video src=x.mp4>%s</video><canvas>%s</canvas>' % (t(), t())
    if r<.6: return '<svg width=40 height=20><text x=0 y=15>%s</text><title>%s</title></svg>' % (t(), t(1))
    if r<.65: return '<template><p>%s</p></template>%s' % (t(), t())
    if r<.7: return '<span><template shadowrootmode=open><b>%s</b><slot></slot></template>%s</span>' % (t(1), t())
    if r<.75: return '<meter value=0.5>%s</meter><progress value=1 max=2>%s</progress><output>%s</output>' % (t(1), t(1), t(1))
    if r<.8: return '<select%s><optgroup label="%s"><option>%s</option><option>%s</option></optgroup></select>' % (R.choice(["", " multiple", " size=2"]), t(1), t(1), t(1))
    if r<.85: return '<span style="%s">%s</span>' % (R.choice(["display:none", "float:right", "position:fixed", "visibility:hidden", "display:inline-block;width:0", "text-transform:uppercase", "white-space:pre", "display:block", "content-visibility:hidden"]), inl(d-1))
    if r<.9: return "%s<br><br>%s" % (t(), t())
    return '<math><mi>%s</mi><mo>+</mo><mn>2</mn></math>' % t(1)
def blk(d=3):
    r = R.random()
    if d<=0: return "<p%s>%s</p>" % (c(), inl())
    if r<.12:
        tag = R.choice(["ul","ol","ol class=c"])
        return "<%s%s>%s%s</%s>" % (tag, c() if "class" not in tag else "", sp(), sp().join("<li%s>%s</li>" % (c(), R.choice([inl(), blk(d-1), inl()+"<ul><li>"+t()+"</li></ul>"])) for _ in range(R.randint(1,4))), tag.split()[0])
    if r<.24:
        rows = ""
        for i in range(R.randint(1,4)):
            cells = sp().join("<%s%s>%s</%s>" % (x, c(), R.choice([inl(1), "", "&nbsp;", blk(d-2)]), x) for x in [R.choice(["td","th"]) for _ in range(R.randint(1,4))])
            rows += "<tr>%s%s%s</tr>" % (sp(), cells, sp())
        return "<table%s>%s%s<tbody>%s</tbody></table>" % (R.choice(["", " border=1", ' class="tbl"']), sp(), "<caption>%s</caption>" % t() if R.random()<.3 else "", rows)
    if r<.32:
        return "<form action=/s>%s<fieldset><legend>%s</legend>%s</fieldset>%s</form>" % (sp(), t(2), sp().join("<label for=a%d>%s</label> %s" % (i, t(1), inl(1)) for i in range(R.randint(1,3))), '<textarea name=t rows=2>%s\n%s</textarea>' % (t(), t()) if R.random()<.4 else "")
    if r<.38:
        return "<dl>%s</dl>" % "".join("<dt%s>%s</dt>%s<dd%s>%s</dd>" % (c(), t(2), sp(), c(), inl()) for _ in range(R.randint(1,3)))
    if r<.43:
        return "<details%s><summary%s>%s</summary>%s</details>" % (R.choice(["", " open"]), c(), t(2), blk(d-1))
    if r<.48:
        return "<pre%s>%s%s\n%s</pre>" % (c(), R.choice(["", "\n"]), t(), inl(1))
    if r<.53:
        return "<h%d%s>%s</h%d>" % (R.randint(1,6), c(), inl(), 1)
    if r<.56:
        return "<figure><img src=a.png alt='%s'><figcaption>%s</figcaption></figure>" % (t(2), t())
    if r<.59:
        return "<blockquote%s><p>%s</p><footer>&mdash; <cite>%s</cite></footer></blockquote>" % (c(), t(), t(2))
    if r<.62: return "<hr%s>" % c()
    if r<.65: return "<noscript><p>%s</p></noscript>" % t()
    if r<.67: return "<iframe src=x.html>%s</iframe>" % t()
    if r<.69: return '<dialog%s><p>%s</p></dialog>' % (R.choice(["", " open"]), t())
    if r<.71: return '<address>%s<br>%s</address>' % (t(), t())
    if MORE and r<.8: return moreBlock(d)
    tag = R.choice(["div","div","div","section","article","nav","header","footer","aside","main","span","center"])
    return "<%s%s>%s%s%s</%s>" % (tag, c(), sp(), sp().join(R.choice([blk(d-1), inl(), inl()]) for _ in range(R.randint(1,4))), sp(), tag)
def moreBlock(d):
    r = R.random()
    if r<.2:
        row = lambda: "<tr>%s</tr>" % "".join("<td%s>%s</td>" % (c(), inl(1)) for _ in range(R.randint(1,3)))
        return "<table%s><colgroup><col></colgroup><tfoot>%s</tfoot><thead>%s</thead><tbody>%s</tbody></table>" % (c(), row(), row(), row() + row())
    if r<.35: return "<table><tr><td>%s<table><tr><td>%s</td></tr></table>%s</td></tr></table>" % (t(), inl(1), t())
    if r<.5: return "<pre%s>%s\n\n  %s\t%s\n</pre>" % (c(), t(), inl(1), t())
    if r<.6: return "<div%s><template shadowrootmode=open><p>%s</p><slot></slot><p>%s</p></template><span>%s</span></div>" % (c(), t(), t(), t())
    if r<.7: return '<ul%s>%s</ul>' % (c(), "".join('<li value=%d%s>%s</li>' % (R.randint(1,9), c(), blk(d-1) if R.random()<.3 else inl()) for _ in range(R.randint(1,3))))
    if r<.8: return '<div dir=rtl%s>%s <span dir=ltr>%s</span></div>' % (c(), t(), t())
    if r<.9: return '<p%s>%s</p>' % (R.choice([' style="text-transform:capitalize"', ' class="fl1"', ' class="fln"', ' style="white-space:pre-line"']), sp().join(inl(d-1) for _ in range(R.randint(1,3))))
    return '<div style="display:%s">%s</div>' % (R.choice(["flex", "grid", "inline-flex", "table", "table-row", "table-cell", "contents", "ruby", "list-item", "flow-root"]), sp().join(R.choice([blk(d-1), inl()]) for _ in range(R.randint(1,3))))
os.makedirs(out, exist_ok=True)
for i in range(N):
    with open(os.path.join(out, "r%04d.html" % i), "w") as f:
        f.write("<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8><title>%s</title><style>%s</style></head>\n<body>\n%s\n</body></html>\n" % (t(2), CSS, "\n".join(blk(R.randint(1,4)) for _ in range(R.randint(1,4)))))
