/*
 * Builds synthetic pages that push a renderer with sheer size, deep nesting or combinatorial
 * blow-up: exponential var() expansion, long selector chains and :has(), cascade layers, shadow
 * trees, MHTML archives, XML entities and namespaces, and deep HTML trees. Each HostilePage is a
 * name plus a list of named files: an index.html, index.xhtml or index.mhtml entry, and sometimes
 * a big.css alongside it. Single-page builders turn size arguments into markup through repeat,
 * words and numberedItems. The grouping functions scale fixed base sizes by a factor and clamp
 * them to a minimum, and allHostilePages concatenates every group. Most pages also contain
 * elements whose display or text-transform depends on the stressed feature.
 */
#include "hostile_pages.h"

#include <algorithm>

namespace morvane::render::hostile {

// Concatenates `times` copies of `text`, so repeat("ab", 3) is "ababab". A zero or negative count
// gives an empty string, and the reserve clamps the count at 0 so a negative value cannot wrap
// when converted to size_t.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Each --vi holds two references to --v(i-1), so fully expanding --vN would give 2^N copies of the
// 16-character base string. The p reads the top level and the i reads --v{shortLevel}, both with
// none as the fallback. With the arguments 30 and 16 from allHostilePages, the i alone would
// expand to over 2^16 × 16 characters.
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

// The universal selector gives every element a `bytes`-long --big string and --d:none, and only p
// reads --d. The `elements` extra divs multiply the number of elements that carry the big
// property.
HostilePage largeCustomProperty(int bytes, int elements)
{
    return {"custom-property-" + std::to_string(bytes) + "x" + std::to_string(elements),
            {{"index.html", "<!DOCTYPE html><style>*{--big:\"" + std::string(static_cast<std::size_t>(bytes), 'x') +
                                "\"; --d: none} p{display:var(--d)}</style><p>gone</p>" +
                                repeat("<div>d</div>", elements)}}};
}

// Appends floor(bytes / 12) copies of the 12-character "lorem ipsum " and then "end". For example,
// 30 bytes gives 2 copies and 27 characters. Zero or negative bytes give just "end".
std::string words(int bytes)
{
    const std::string word = "lorem ipsum ";
    return repeat(word, std::max(bytes, 0) / static_cast<int>(word.size())) + "end";
}

// The ::before content names attr(x) `references` times, and x holds about `bytes` of text, so the
// generated text could reach references × bytes.
HostilePage repeatedAttribute(int bytes, int references)
{
    return {"attr-" + std::to_string(bytes) + "x" + std::to_string(references),
            {{"index.html", "<!DOCTYPE html><style>p::before{content:" + repeat(" attr(x)", references) +
                                "}</style><p x=\"" + words(bytes) + "\"> b</p>"}}};
}

// One root custom property holding about `bytes` of text is substituted into the ::before content
// of each of the `paragraphs` paragraphs.
HostilePage customPropertyContent(int bytes, int paragraphs)
{
    return {"var-content-" + std::to_string(bytes) + "x" + std::to_string(paragraphs),
            {{"index.html", "<!DOCTYPE html><style>:root{--a:\"" + words(bytes) +
                                "\"} p::before{content:var(--a)}</style>" + repeat("<p> b</p>", paragraphs)}}};
}

// Same load as customPropertyContent, but the long string is written directly in the content rule
// rather than reached through var().
HostilePage longContentString(int bytes, int paragraphs)
{
    return {"content-string-" + std::to_string(bytes) + "x" + std::to_string(paragraphs),
            {{"index.html", "<!DOCTYPE html><style>p::before{content:\"" + words(bytes) + "\"}</style>" +
                                repeat("<p> b</p>", paragraphs)}}};
}

// Every paragraph increments c and renders it in a two-symbol cyclic counter style, with
// capitalize applied to the generated text.
HostilePage countersOnEveryElement(int paragraphs)
{
    return {"counters-" + std::to_string(paragraphs),
            {{"index.html",
              "<!DOCTYPE html><style>@counter-style odd{system:cyclic;symbols:\"*\" \"y\"}"
              " p{counter-increment:c;text-transform:capitalize} p::before{content:counter(c,odd)}"
              "</style>" +
                  repeat("<p>x</p>", paragraphs)}}};
}

// An open details element laid out as flex gets `children` divs followed by as many summaries, and
// the order values make each value from 0 to children-1 appear twice: once on a div and once on a
// summary.
HostilePage detailsChildren(int children)
{
    std::string body;
    for (int i = 0; i < children; ++i)
        body += "<div style=\"order:" + std::to_string(i) + "\">d</div>";
    for (int i = 0; i < children; ++i)
        body += "<summary style=\"order:" + std::to_string(i) + "\">s</summary>";
    return {"details-children-" + std::to_string(children),
            {{"index.html", "<!DOCTYPE html><details open style=\"display:flex\">" + body + "</details>"}}};
}

// Nests `depth` ol/li pairs, and every li::before shows counters() joined across all its
// ancestors. The innermost marker therefore lists `depth` numbers, and the marker text grows
// quadratically overall.
HostilePage nestedListCounters(int depth)
{
    return {"nested-list-counters-" + std::to_string(depth),
            {{"index.html", "<!DOCTYPE html><style>li::before{content:counters(list-item,\".\")}</style>" +
                                repeat("<ol><li>x", depth) + repeat("</li></ol>", depth)}}};
}

HostilePage hasRules(int rules, int divs, HasRuleShape shape)
{
    // The default shape anchors :has on div and targets span; UniversalAnchor drops the div
    // anchor, and UniversalSubject targets * instead of span.
    const char* const anchor = shape == HasRuleShape::UniversalAnchor ? ":has(.k" : "div:has(.k";
    const char* const subject = shape == HasRuleShape::UniversalSubject ? ") *" : ") span";
    std::string html = "<!DOCTYPE html><style>";
    for (int i = 0; i < rules; ++i)
        html += anchor + std::to_string(i) + subject + "{display:none}\n";
    html += "</style>";
    for (int i = 0; i < divs; ++i)
        html += "<div><b class=k" + std::to_string(i * kHasClassStep) + ">" + std::to_string(i) +
                "</b><span>s</span></div>";
    // The name differs per shape so the three variants built in allHostilePages get distinct page
    // names.
    const char* const name = shape == HasRuleShape::UniversalAnchor    ? "has-rules-universal-anchor-"
                             : shape == HasRuleShape::UniversalSubject ? "has-rules-universal-subject-"
                                                                       : "has-rules-";
    return {name + std::to_string(rules) + "x" + std::to_string(divs), {{"index.html", html}}};
}

HostilePage nested(const std::string& name, const std::string& open, const std::string& close, int depth)
{
    // Opens `open` depth times, writes "end", closes with `close` depth times, then adds "after"
    // past the whole tree.
    return {"nested-" + name + "-" + std::to_string(depth),
            {{"index.html", "<!DOCTYPE html><body>" + repeat(open, depth) + "end" + repeat(close, depth) + "after"}}};
}

HostilePage manyAttributes(int count)
{
    std::string html = "<!DOCTYPE html><p";
    // Attribute names cycle modulo count - count/10 + 1, so roughly the last tenth repeat earlier
    // names. For example, count 100 gives modulus 91: a0 to a90, then a0 to a8 again. The hidden
    // attribute comes after all of them, and the second paragraph stays visible.
    for (int i = 0; i < count; ++i)
        html += " a" + std::to_string(i % (count - count / 10 + 1)) + "=v";
    html += " hidden>hidden</p><p>shown</p>";
    return {"attributes-" + std::to_string(count), {{"index.html", html}}};
}

HostilePage repeatedSheet(int bytes, int times, bool imported)
{
    std::string sheet;
    // The size is checked before each append, so the sheet reaches at least `bytes` and may
    // overshoot by one rule. Zero or negative `bytes` leaves only the .gone rule.
    for (int i = 0; static_cast<int>(sheet.size()) < bytes; ++i)
        sheet += ".r" + std::to_string(i) + " > em, .s" + std::to_string(i) + " b { display: none }\n";
    // .gone sits at the very end of the sheet, so the paragraph it hides depends on the whole
    // sheet having been read.
    sheet += ".gone { display: none }\n";
    std::string html = "<!DOCTYPE html>";
    // The same big.css is referenced `times` times: through @import lines inside one style
    // element, or through separate link elements.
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

namespace {

std::string numbered(const std::string& name, int a, int b = -1)
{
    // Gives "name-a", or "name-axb" when b is non-negative. For example, numbered("layers", 1000)
    // is "layers-1000" and numbered("x", 3, 4) is "x-3x4".
    return name + "-" + std::to_string(a) + (b < 0 ? "" : "x" + std::to_string(b));
}

HostilePage selectorPage(std::string name, const std::string& css, const std::string& body)
{
    return {std::move(name), {{"index.html", "<!DOCTYPE html><style>" + css + "</style>" + body}}};
}

// `count` paragraphs "x", but `a` at index `atA` and `b` at index `atB`.
std::string paragraphsWithMarks(int count, int atA, int atB)
{
    std::string html;
    for (int i = 0; i < count; ++i)
        html += i == atA ? "<p class=a>a</p>" : i == atB ? "<p class=b>b</p>" : "<p>x</p>";
    return html;
}

// A <div> of `siblings` paragraphs, <i class=x>, and `tail` paragraphs.
std::string siblingsThenX(int siblings, int tail)
{
    return "<div>" + repeat("<p>x</p>", siblings) + "<i class=x>i</i>" + repeat("<p>x</p>", tail) + "</div>";
}

}  // namespace

HostilePage siblingChains(int siblings, int rules, int shortest)
{
    std::string css;
    // Rules are .x followed by k "~ p" steps, for k from shortest to shortest+rules-1. The div
    // holds shortest+rules paragraphs after .x, so even the longest chain has enough siblings to
    // match. With selectorPages' arguments 10 and 15, the chains run from 15 to 24 steps over a
    // tail of 25.
    for (int k = shortest; k < shortest + rules; ++k)
        css += ".x" + repeat(" ~ p", k) + "{text-transform:uppercase}\n";
    return selectorPage(numbered("sibling-chains", siblings, rules), css, siblingsThenX(siblings, shortest + rules));
}

HostilePage isInSiblingChains(int siblings, int rules, int shortest)
{
    std::string css;
    // Each rule chains k+1 copies of :is(.x ~ p), so every group repeats its own sibling search,
    // and the tail is two paragraphs longer than in siblingChains.
    for (int k = shortest; k < shortest + rules; ++k)
        css += ":is(.x ~ p)" + repeat(" ~ :is(.x ~ p)", k) + " ~ p{text-transform:uppercase}\n";
    return selectorPage(numbered("is-in-sibling-chains", siblings, rules), css,
                        siblingsThenX(siblings, shortest + rules + 2));
}

HostilePage descendantChains(int depth, int paragraphs, int rules, int shortest)
{
    std::string css;
    // Each selector needs p inside section inside nav, with at least k divs in each gap.
    for (int k = shortest; k < shortest + rules; ++k)
        css += "nav" + repeat(" div", k) + " section" + repeat(" div", k) + " p{display:none}\n";
    // In the main tree section encloses nav, the reverse of what the selectors ask for, so none of
    // its paragraphs match however deep the divs go.
    std::string body = "<section><nav>" + repeat("<div>", depth) + repeat("<p>x</p>", paragraphs) +
                       repeat("</div>", depth) + "</nav></section>";
    // Tail trees do fit the nav-section-p shape. With m = shortest-1 they have too few divs for
    // any rule, so that paragraph stays shown. With m = shortest + rules/2 they satisfy rules with
    // k ≤ m, so that paragraph is hidden.
    for (const int m : {shortest - 1, shortest + rules / 2}) {
        const std::string divs = repeat("<div>", m);
        const std::string ends = repeat("</div>", m);
        body += "<nav>" + divs + "<section>" + divs + "<p>tail " + std::to_string(m) + "</p>" + ends + "</section>" +
                ends + "</nav>";
    }
    return selectorPage(numbered("descendant-chains-" + std::to_string(depth), paragraphs, rules), css, body);
}

HostilePage isInDescendantChains(int depth, int paragraphs, int rules, int shortest)
{
    std::string css;
    // Each :is(article div) matches a div with an article ancestor, so rule k needs k+1 nested
    // divs under an article. The main tree has no article and never matches.
    for (int k = shortest; k < shortest + rules; ++k)
        css += "nav" + repeat(" :is(article div)", k) + " div p{display:none}\n";
    std::string body = "<section><nav>" + repeat("<div>", depth) + repeat("<p>x</p>", paragraphs) +
                       repeat("</div>", depth) + "</nav></section>";
    // The tail with m = shortest is one div short of the shortest rule. The tail with m = shortest
    // + rules/2 matches every rule with k < m whenever rules ≥ 2.
    for (const int m : {shortest, shortest + rules / 2})
        body += "<nav><article>" + repeat("<div>", m) + "<p>tail " + std::to_string(m) + "</p>" + repeat("</div>", m) +
                "</article></nav>";
    return selectorPage(numbered("is-in-descendant-chains-" + std::to_string(depth), paragraphs, rules), css, body);
}

HostilePage hasSiblings(int paragraphs)
{
    // Mark a sits at two thirds and mark b at one third; for example, 60 paragraphs put a at 40
    // and b at 20. The first rule uppercases every paragraph before a, and the second hides the
    // one three places before b. The third must search sibling runs of every length.
    return selectorPage(numbered("has-siblings", paragraphs),
                        "p:has(~ .a){text-transform:uppercase} p:has(+ p + p + .b){display:none} "
                        "p:has(+ p ~ p + p ~ .b){text-transform:lowercase}",
                        paragraphsWithMarks(paragraphs, paragraphs * 2 / 3, paragraphs / 3));
}

HostilePage hasNextNested(int paragraphs)
{
    // The three nested :has each look one sibling further, so only the paragraph three places
    // before .b is hidden: index 27 when paragraphs is 60. There is no a mark.
    return selectorPage(numbered("has-next-nested", paragraphs), "p:has(+ p:has(+ p:has(+ .b))){display:none}",
                        paragraphsWithMarks(paragraphs, -1, paragraphs / 2));
}

HostilePage hasInsideSiblings(int pairs)
{
    std::string body;
    // Each pair is a p followed by a div holding b then i. Class first goes on the b of pair
    // pairs/2, and class last on the i of pair pairs×3/4.
    for (int i = 0; i < pairs; ++i)
        body += std::string("<p>x</p><div><b") + (i == pairs / 2 ? " class=first" : "") + ">b</b><i" +
                (i == pairs * 3 / 4 ? " class=last" : "") + ">i</i></div>";
    // The first rule hides every p up to pair pairs/2, because .first lies inside a later sibling
    // div. The second hides the p of pair pairs×3/4, whose next div has b immediately followed by
    // .last.
    return selectorPage(numbered("has-inside-siblings", pairs),
                        "p:has(~ div .first){display:none} p:has(+ div > b + .last){display:none}", body);
}

HostilePage hasInNestedDivs(int depth)
{
    std::string body;
    // The divs are never closed inside the loop, so they nest. Only the div at depth/2 has an i
    // inside its span, so it and every enclosing div match div:has(span i) and uppercase their
    // direct i children, while deeper ones keep lowercase.
    for (int d = 0; d < depth; ++d)
        body += d == depth / 2 ? "<div><i>x</i><span><i>y</i></span>" : "<div><i>x</i><span></span>";
    body += repeat("</div>", depth);
    return selectorPage(numbered("has-in-nested-divs", depth), "div:has(span i) > i{text-transform:uppercase}", body);
}

HostilePage nthChildOf(int paragraphs)
{
    std::string body = "<div class=a><div class=b>";
    // Every fourth paragraph lacks class c, so the "of .a .b .c" filters skip it when counting
    // positions for both rules.
    for (int i = 0; i < paragraphs; ++i)
        body += i % 4 == 3 ? "<p>y</p>" : "<p class=c>x</p>";
    body += "</div></div>";
    return selectorPage(numbered("nth-child-of", paragraphs),
                        "p:nth-child(2n+1 of .a .b .c){display:none} "
                        "p:nth-last-child(3n of .a .b .c){text-transform:uppercase}",
                        body);
}

HostilePage nthChildOfHas(int paragraphs)
{
    // The "of" filters themselves use :has, so counting each position needs a :has test of every
    // sibling counted.
    return selectorPage(numbered("nth-child-of-has", paragraphs),
                        "p:nth-child(2n+1 of :has(~ .a)){display:none} "
                        "p:nth-last-child(odd of :not(:has(+ p + .b))){text-transform:uppercase}",
                        paragraphsWithMarks(paragraphs, paragraphs * 2 / 3, paragraphs / 3));
}

HostilePage manyLayers(int layers)
{
    // Declares n0 to n{layers-1} in order up front, which fixes their priority before any layer
    // blocks appear.
    std::string css = "@layer n0";
    for (int i = 1; i < layers; ++i)
        css += ",n" + std::to_string(i);
    css += ";";
    const std::string last = "n" + std::to_string(layers - 1);
    const std::string middle = "n" + std::to_string(layers / 2);
    const std::string next = "n" + std::to_string(layers / 2 + 1);
    // Each pair puts rules in conflict by layer order against source order. Under cascade-layer
    // rules, the last-declared layer wins normal declarations, so .later and .middle are hidden.
    // Important declarations reverse that, so n0 wins for .important and hides it. Unlayered rules
    // beat layered ones, which hides .unlayered. Only .earlier stays shown, because n-last
    // outranks n0.
    css += "@layer " + last + "{.later{display:none}} @layer n0{.later{display:block}}";
    css += "@layer n0{.important{display:none!important}} @layer " + last + "{.important{display:block!important}}";
    css += ".unlayered{display:none} @layer " + last + "{.unlayered{display:block}}";
    css += "@layer " + next + "{.middle{display:none}} @layer " + middle + "{.middle{display:block}}";
    css += "@layer n0{.earlier{display:none}} @layer " + last + "{.earlier{display:block}}";
    return selectorPage(numbered("layers", layers), css,
                        "<p class=later>later</p><p class=important>important</p><p class=unlayered>unlayered</p>"
                        "<p class=middle>middle</p><p class=earlier>earlier</p>");
}

HostilePage hasOverLongPage(int depth, int links)
{
    // The .note is hidden only if the :has search over body reaches the single footer link, which
    // comes after `links` empty anchors nested `depth` divs deep.
    return selectorPage(numbered("has-over-long-page", depth, links), "body:has(footer a) .note{display:none}",
                        "<p class=note>No links below.</p>" + repeat("<div>", depth) + repeat("<a></a>", links) +
                            repeat("</div>", depth) + "<footer><a href=#>Contact</a></footer>");
}

HostilePage deepSelectorOverElements(int depth, int elements)
{
    // One rule nests :is `depth` times around "p.s, x", adding ", y" at each level, so depth 2
    // gives ":is(:is(p.s, x, y), y){display:none}". Every third paragraph has class s and is
    // hidden, and each paragraph also gets its own .cN color rule.
    std::string css = repeat(":is(", depth) + "p.s, x" + repeat(", y)", depth) + "{display:none}";
    std::string body;
    for (int i = 1; i <= elements; ++i) {
        css += " .c" + std::to_string(i) + "{color:green}";
        body += "<p class='c" + std::to_string(i) + (i % 3 == 0 ? " s'>" : "'>") + std::to_string(i) + "</p>";
    }
    return selectorPage(numbered("deep-selector-over-elements", depth, elements), css, body);
}

HostilePage longSubstrings(int bytes)
{
    const std::string value(static_cast<std::size_t>(bytes), 'a');
    const std::string part(static_cast<std::size_t>(bytes / 2), 'a');
    const std::string upper(static_cast<std::size_t>(bytes / 2), 'A');
    // Titles are `bytes` a's, optionally followed by b or c. The first rule matches only "two" and
    // uppercases it. The case-insensitive "...C" rule matches only "three" and hides it. The
    // "...d" rule matches nothing, and "one" matches no rule.
    return selectorPage(
        numbered("long-substrings", bytes),
        "[title*=\"" + part + "b\"]{text-transform:uppercase} [title*=\"" + upper + "C\" i]{display:none} [title*=\"" +
            part + "d\"]{display:none}",
        "<p title=" + value + ">one</p><p title=" + value + "b>two</p><p title=" + value + "c>three</p>");
}

HostilePage nestedShadowHosts(int depth)
{
    // Each host's declarative shadow root holds the next host, so hosts nest `depth` levels deep,
    // and the "x" after each closing template is light content of the enclosing host. Every shadow
    // tree uppercases its slotted content inside b and has an i that the :host-context(.top) rule
    // targets.
    const std::string open =
        "<x-n><template shadowrootmode=open><style>b{text-transform:uppercase} "
        ":host-context(.top) i{display:none}</style><b><slot></slot></b><i>i</i>";
    return {numbered("nested-shadow-hosts", depth),
            {{"index.html", "<!DOCTYPE html><div class=top>" + repeat(open, depth) + "end" +
                                repeat("</template>x</x-n>", depth) + "</div>after"}}};
}

namespace {

// A host whose shadow tree has `slots` named slots, in reverse order when
// asked, each taking one of as many children.
HostilePage namedSlots(const std::string& name, int slots, bool reversed)
{
    std::string shadow, light;
    for (int i = 0; i < slots; ++i) {
        const std::string slot = "<slot name=s" + std::to_string(i) + "></slot>";
        // Prepending builds the slots in reverse, s{n-1} down to s0, while the light children stay
        // in order s0 to s{n-1}. Each child then has to be placed by name rather than by position.
        shadow = reversed ? slot + shadow : shadow + slot;
        light += "<i slot=s" + std::to_string(i) + ">" + std::to_string(i) + " </i>";
    }
    return {numbered(name, slots),
            {{"index.html",
              "<!DOCTYPE html><div><template shadowrootmode=open>" + shadow + "</template>" + light + "</div>"}}};
}

}  // namespace

HostilePage manyNamedSlots(int slots)
{
    return namedSlots("named-slots", slots, false);
}

HostilePage reversedNamedSlots(int slots)
{
    return namedSlots("reversed-named-slots", slots, true);
}

HostilePage nestedReorderingHosts(int depth)
{
    // In every host the shadow tree puts slot a before the default slot, while the light content
    // has "t" before the slot=a element, so their order flips at each of the `depth` levels.
    return {numbered("nested-reordering-hosts", depth),
            {{"index.html", "<!DOCTYPE html><div>" +
                                repeat("<x-r><template shadowrootmode=open><slot name=a></slot><slot></slot>", depth) +
                                "end" + repeat("</template>t <i slot=a>i </i></x-r>", depth) + "</div>after"}}};
}

HostilePage manySlottedChildren(int children)
{
    // One host wraps its default slot in a section and uppercases ::slotted(p), and all `children`
    // light paragraphs are assigned to that one slot.
    return {numbered("slotted-children", children),
            {{"index.html",
              "<!DOCTYPE html><div><template shadowrootmode=open><style>::slotted(p){text-transform:"
              "uppercase}</style><section><slot></slot></section></template>" +
                  repeat("<p>x</p>", children) + "</div>"}}};
}

namespace {

// `instances` hosts that uppercase and blockify their text, each with its
// own sheet, which has a rule of its own besides when `ownRule` says so.
HostilePage components(const std::string& name, int instances, bool ownRule)
{
    std::string html = "<!DOCTYPE html>";
    for (int i = 0; i < instances; ++i)
        html += "<x-c><template shadowrootmode=open><style>.t{text-transform:uppercase} :host{display:block}" +
                (ownRule ? " .u" + std::to_string(i) + "{color:red}" : std::string()) +
                "</style><span class=t><slot></slot></span></template>c</x-c>";
    return {numbered(name, instances), {{"index.html", html}}};
}

}  // namespace

HostilePage componentInstances(int instances)
{
    return components("component-instances", instances, false);
}

HostilePage componentInstancesWithOwnSheets(int instances)
{
    return components("component-instances-own-sheets", instances, true);
}

std::vector<HostilePage> shadowTreePages(double scale)
{
    // Every page uses 100000 × scale, never below 1.
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    return {
        nestedShadowHosts(scaled(100000)),
        manyNamedSlots(scaled(100000)),
        reversedNamedSlots(scaled(100000)),
        nestedReorderingHosts(scaled(100000)),
        manySlottedChildren(scaled(100000)),
        componentInstances(scaled(100000)),
        componentInstancesWithOwnSheets(scaled(100000)),
    };
}

std::vector<HostilePage> selectorPages(double scale)
{
    // Each size has its own floor, so small scales still give pages with enough elements. For
    // example, at scale 0.001 hasSiblings gets max(60, 20) = 60 paragraphs.
    const auto scaled = [scale](int n, int least) { return std::max(least, static_cast<int>(n * scale)); };
    return {
        siblingChains(scaled(1000, 40), 10, 15),
        descendantChains(40, scaled(1000, 20), 10, 15),
        hasSiblings(scaled(20000, 60)),
        hasNextNested(scaled(2500, 60)),
        nthChildOf(scaled(100000, 60)),
        manyLayers(scaled(100000, 1000)),
        // Deeper nesting, more rules and siblings, :is() inside chains,
        // :has() inside :nth-child(of), :has() reaching inside siblings.
        descendantChains(scaled(1000, 60), scaled(1000, 20), 100, 15),
        siblingChains(scaled(5000, 60), 100, 15),
        isInSiblingChains(scaled(2000, 40), 10, 5),
        isInDescendantChains(scaled(1000, 40), scaled(1000, 20), 10, 5),
        nthChildOfHas(scaled(20000, 60)),
        hasInsideSiblings(scaled(10000, 40)),
        hasInNestedDivs(scaled(3000, 60)),
        longSubstrings(scaled(1000000, 20000)),
        // Chromium applies selectors 5,000 deep; each element walks them.
        deepSelectorOverElements(scaled(5000, 100), scaled(1000, 40)),
        // At every scale: its size is what a search step budget gave up on.
        hasOverLongPage(80, 60000),
    };
}

HostilePage customPropertyChain(int length)
{
    std::string properties;
    // Each --vi refers to --v(i+1), and only --v{length} holds none. For example, length 2 gives
    // "--v0:var(--v1);--v1:var(--v2);--v2:none". The p resolves through the whole chain, and the i
    // uses the same chain with block as its fallback.
    for (int i = 0; i < length; ++i)
        properties += "--v" + std::to_string(i) + ":var(--v" + std::to_string(i + 1) + ");";
    properties += "--v" + std::to_string(length) + ":none";
    return selectorPage(numbered("custom-property-chain", length),
                        "body{" + properties + "} p{display:var(--v0)} i{display:var(--v0,block)}",
                        "<div>A<p>P</p>B<i>I</i>C</div>");
}

std::vector<HostilePage> deepStylePages(int n)
{
    // Wraps `inside` in n copies of open and close; with n = 2, nestedIn(":is(", "p", ")") is
    // ":is(:is(p))".
    const auto nestedIn = [n](const std::string& open, const std::string& inside, const std::string& close) {
        return repeat(open, n) + inside + repeat(close, n);
    };
    const struct {
        std::string name;
        std::string css;
    } shapes[] = {
        {"is", nestedIn(":is(", "p", ")") + "{display:none}"},
        {"not", nestedIn(":not(", "p", ")") + "{display:none}"},
        {"where", nestedIn(":where(", "p", ")") + "{display:none}"},
        {"has", "div" + nestedIn(":has(", "p", ")") + "{display:none}"},
        {"nth-child-of", nestedIn(":nth-child(odd of ", "p", ")") + "{display:none}"},
        {"nth-last-child-of", nestedIn(":nth-last-child(odd of ", "p", ")") + "{display:none}"},
        {"host", nestedIn(":host(", "p", ")") + "{display:none}"},
        {"slotted", nestedIn("::slotted(", "p", ")") + "{display:none}"},
        {"selector-brackets", nestedIn("p[", "", "]") + "{display:none}"},
        {"value-blocks", "p{display:" + nestedIn("(", "none", ")") + "}"},
        {"custom-property-blocks", "p{--x:" + nestedIn("{", "", "}") + ";display:none}"},
        {"var-fallbacks", "p{display:" + nestedIn("var(--a,", "none", ")") + "}"},
        {"calc", "@media (min-width:" + nestedIn("calc(", "1px", ")") + "){p{display:none}}"},
        {"media-parentheses", "@media " + nestedIn("(", "color", ")") + "{p{display:none}}"},
        {"media-not", "@media " + nestedIn("(not ", "(color)", ")") + "{p{display:none}}"},
        {"supports-not", "@supports " + nestedIn("(not ", "(display:none)", ")") + "{p{display:none}}"},
        {"supports-selector", "@supports selector(" + nestedIn(":is(", "p", ")") + "){p{display:none}}"},
        {"media-blocks", nestedIn("@media all{", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"supports-blocks",
         nestedIn("@supports (display:block){", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"layer-blocks", nestedIn("@layer a{", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"scope-blocks", nestedIn("@scope (div){", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"container-blocks",
         nestedIn("@container (min-width:1px){", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"style-rules", nestedIn("div{", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"nesting-selector", nestedIn("& div{", "p{display:none}", "}") + "p{text-transform:uppercase}"},
        {"ampersand", "p{" + nestedIn("&{", "display:none", "}") + "}p{text-transform:uppercase}"},
    };
    std::vector<HostilePage> pages;
    for (const auto& shape : shapes)
        pages.push_back(selectorPage(numbered("deep-" + shape.name, n), shape.css, "<div>a<p>p</p>b</div>"));
    std::string counterStyles;
    // Builds two chains of n counter styles: cI extends c(I+1), and fI falls back to f(I+1), with
    // a range that covers only the value 2. The last links, c{n} and f{n}, are never defined in
    // this page.
    for (int i = 0; i < n; ++i)
        counterStyles += "@counter-style c" + std::to_string(i) + "{system:extends c" + std::to_string(i + 1) +
                         "} @counter-style f" + std::to_string(i) + "{system:cyclic;symbols:x;range:2 2;fallback:f" +
                         std::to_string(i + 1) + "}";
    pages.push_back(selectorPage(numbered("deep-counter-styles", n),
                                 counterStyles + "p::before{content:counter(c,c0) counter(c,f0)}",
                                 "<div>a<p>p</p>b</div>"));
    pages.push_back(customPropertyChain(n));
    return pages;
}

HostilePage blockItems(const std::string& name, const std::string& item, int bytes, SheetPlace place)
{
    // Repeats `item` about bytes / item size times, with at least one copy, then places the result
    // in the spot chosen by `place`. For a style attribute the items come before display:none.
    const std::string items = repeat(item, std::max(1, bytes / static_cast<int>(item.size())));
    const std::string pageName = "block-items-" + name + "-" + std::to_string(bytes);
    switch (place) {
    case SheetPlace::StyleElement:
        return selectorPage(pageName, "div{" + items + " p{display:none}}", "<div>a<p>p</p>b</div>");
    case SheetPlace::MediaBlock:
        return selectorPage(pageName + "-media", "@media all{div{" + items + " p{display:none}}}",
                            "<div>a<p>p</p>b</div>");
    case SheetPlace::XhtmlStyleElement:
        return {pageName + "-xhtml",
                {{"index.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style>div{" + items +
                                     " p{display:none}}</style></head><body><div>a<p>p</p>b</div></body></html>"}}};
    case SheetPlace::StyleAttribute:
        return {pageName + "-attribute",
                {{"index.html", "<!DOCTYPE html><div>a<p style=\"" + items + ";display:none\">p</p>b</div>"}}};
    }
    return {};
}

std::vector<HostilePage> blockItemPages(double scale)
{
    // Base size is 1,000,000 × scale, never below 1000. The rules-and-semicolons page uses ten
    // times that.
    const int megabyte = std::max(1000, static_cast<int>(1000000 * scale));
    std::vector<HostilePage> pages;
    for (const SheetPlace place :
         {SheetPlace::StyleElement, SheetPlace::MediaBlock, SheetPlace::XhtmlStyleElement, SheetPlace::StyleAttribute})
        pages.push_back(blockItems("sibling-rules", "b{}", megabyte, place));
    pages.push_back(blockItems("block-values", "x:{y}", megabyte, SheetPlace::StyleElement));
    pages.push_back(blockItems("class-rules", ".c{}", megabyte, SheetPlace::StyleElement));
    pages.push_back(blockItems("pseudo-class-rules", "p:hover{}", megabyte, SheetPlace::StyleElement));
    pages.push_back(blockItems("nesting-selector-rules", "&.c{}", megabyte, SheetPlace::StyleElement));
    pages.push_back(blockItems("rules-and-semicolons", "b{};", 10 * megabyte, SheetPlace::StyleElement));
    return pages;
}

std::vector<HostilePage> allHostilePages(double scale)
{
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    // varExpansion keeps fixed arguments at every scale. The groups are appended in order after
    // this list, and deepStylePages receives a nesting depth rather than the scale factor.
    std::vector<HostilePage> pages{
        varExpansion(30, 16),
        largeCustomProperty(scaled(500000), scaled(4000)),
        hasRules(scaled(50000), scaled(1000)),
        hasRules(scaled(50000), scaled(1000), HasRuleShape::UniversalAnchor),
        hasRules(scaled(50000), scaled(1000), HasRuleShape::UniversalSubject),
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
        countersOnEveryElement(scaled(100000)),
        nestedListCounters(scaled(100000)),
        detailsChildren(scaled(100000)),
    };
    for (HostilePage& page : selectorPages(scale))
        pages.push_back(std::move(page));
    for (HostilePage& page : shadowTreePages(scale))
        pages.push_back(std::move(page));
    for (HostilePage& page : deepStylePages(scaled(100000)))
        pages.push_back(std::move(page));
    for (HostilePage& page : blockItemPages(scale))
        pages.push_back(std::move(page));
    return pages;
}

namespace {

std::string archive(const std::string& parts)
{
    // Builds a MIME multipart/related message with boundary B, and the parts are appended after
    // the blank line that ends the headers.
    return "From: <x>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"B\"\r\n\r\n" + parts;
}

std::string archivePart(const std::string& headers, const std::string& body)
{
    // Each part is the --B delimiter, its headers each ending in CRLF, a blank line, the body,
    // then CRLF.
    return "--B\r\n" + headers + "\r\n" + body + "\r\n";
}

}  // namespace

HostilePage archiveWithManyParts(int parts)
{
    std::string links;
    std::string sheets;
    for (int i = 0; i < parts; ++i) {
        links += "<link rel=stylesheet href=s" + std::to_string(i) + ".css>";
        sheets += archivePart("Content-Type: text/css\r\nContent-Location: http://e.com/s" + std::to_string(i) +
                                  ".css\r\n",
                              ".h" + std::to_string(i) + "{display:none}");
    }
    const std::string page = links + "<p class=h0>hidden</p><p>page</p>";
    return {"archive-parts-" + std::to_string(parts),
            {{"index.mhtml",
              archive(archivePart("Content-Type: text/html\r\nContent-Location: http://e.com/\r\n", page) + sheets +
                      "--B--\r\n")}}};
}

HostilePage archiveCutShort(int bytes)
{
    // The text/plain part is bytes/80 lines of 78 x's plus CRLF, 80 bytes each, and the message
    // never reaches a closing --B-- delimiter.
    return {"archive-cut-short-" + std::to_string(bytes),
            {{"index.mhtml", archive(archivePart("Content-Type: text/html\r\n", "<p>page</p>") +
                                     "--B\r\nContent-Type: text/plain\r\n\r\n" +
                                     repeat(std::string(78, 'x') + "\r\n", bytes / 80))}}};
}

HostilePage archiveWithLargeBase64Part(int bytes)
{
    // The base64 image part is bytes/78 lines of 76 'A' characters plus CRLF, about `bytes` of
    // encoded data, which the img refers to as big.png.
    return {"archive-base64-" + std::to_string(bytes),
            {{"index.mhtml",
              archive(archivePart("Content-Type: text/html\r\nContent-Location: http://e.com/\r\n",
                                  "<img src=big.png alt=picture><p>page</p>") +
                      archivePart("Content-Type: image/png\r\nContent-Location: http://e.com/big.png\r\n"
                                  "Content-Transfer-Encoding: base64\r\n",
                                  repeat(std::string(76, 'A') + "\r\n", bytes / 78)) +
                      "--B--\r\n")}}};
}

std::vector<HostilePage> archivePages(double scale)
{
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    // 200 << 20 is 209,715,200 bytes before scaling.
    return {archiveWithManyParts(scaled(100000)), archiveCutShort(scaled(200 << 20)),
            archiveWithLargeBase64Part(scaled(200 << 20))};
}

namespace {

// Opens html, body and a first paragraph but leaves body and html open, so every page built on it
// appends "</body></html>" itself.
const std::string kXhtmlRoot = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>page</p>";

}  // namespace

HostilePage xmlDeepNesting(int depth)
{
    return {"xml-nested-div-" + std::to_string(depth),
            {{"index.xhtml", kXhtmlRoot + repeat("<div>", depth) + "end" + repeat("</div>", depth) + "</body></html>"}}};
}

HostilePage xmlBillionLaughs()
{
    // a0 is "lol", and each level up to a9 references the previous one ten times, so the single
    // &a9; would expand to 10^9 copies of "lol".
    std::string entities = "<!ENTITY a0 \"lol\">";
    for (int level = 1; level < 10; ++level)
        entities += "<!ENTITY a" + std::to_string(level) + " \"" + repeat("&a" + std::to_string(level - 1) + ";", 10) +
                    "\">";
    return {"xml-billion-laughs",
            {{"index.xhtml", "<!DOCTYPE html [" + entities + "]>" + kXhtmlRoot + "<p>&a9;</p></body></html>"}}};
}

HostilePage xmlQuadraticBlowup(int bytes, int references)
{
    // One entity of `bytes` A's is referenced `references` times, giving bytes × references
    // characters once expanded: 50,000 × 50,000 = 2.5 billion at scale 1.
    return {"xml-quadratic-blowup-" + std::to_string(bytes) + "x" + std::to_string(references),
            {{"index.xhtml", "<!DOCTYPE html [<!ENTITY a \"" + std::string(static_cast<std::size_t>(bytes), 'A') +
                                 "\">]>" + kXhtmlRoot + "<p>" + repeat("&a;", references) + "</p></body></html>"}}};
}

HostilePage xmlExternalEntity()
{
    // Puts a local file path in the doctype system identifier, an external general entity used
    // between x and y, and an external parameter entity referenced inside the internal subset.
    return {"xml-external-entity",
            {{"index.xhtml", "<!DOCTYPE html SYSTEM \"file:///etc/passwd\" [<!ENTITY e SYSTEM \"file:///etc/passwd\">"
                             "<!ENTITY % p SYSTEM \"file:///etc/passwd\">%p;]>" +
                                 kXhtmlRoot + "<p>x&e;y</p></body></html>"}}};
}

HostilePage xmlLargeDocument(int bytes)
{
    // The phrase is 38 characters, so one paragraph is 3 + 60,800 + 5 = 60,808 bytes, each
    // repetition holding one &amp; reference. The page repeats it bytes / 60,808 times, at least
    // once.
    const std::string paragraph = "<p>" + repeat("Words of a long paragraph &amp; more. ", 1600) + "</p>\n";
    return {"xml-large-" + std::to_string(bytes),
            {{"index.xhtml", kXhtmlRoot + repeat(paragraph, std::max(1, bytes / static_cast<int>(paragraph.size()))) +
                                 "</body></html>"}}};
}

std::string numberedItems(const std::string& item, int count)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        for (const char c : item)
            items += c == '#' ? std::to_string(i) : std::string(1, c);
    return items;
}

HostilePage xmlBody(const std::string& name, const std::string& body)
{
    return {"xml-" + name, {{"index.xhtml", kXhtmlRoot + body + "</body></html>"}}};
}

std::vector<HostilePage> xmlPages(double scale)
{
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    // All namespace and attribute pages share this one count, which also appears in their names.
    const int count = scaled(100000);
    const std::string n = std::to_string(count);
    // Closing count+1 divs ends the count nested divs and the outer one that declares p. Each
    // nested div declares its own prefix, yet uses p:f from the outermost declaration, so that
    // lookup has to pass every level.
    return {xmlDeepNesting(scaled(100000)), xmlBillionLaughs(), xmlQuadraticBlowup(scaled(50000), scaled(50000)),
            xmlExternalEntity(), xmlLargeDocument(scaled(200 << 20)),
            // One element of many attributes, namespace declarations, or both.
            xmlBody("attributes-" + n, "<div" + numberedItems(" a#=\"v#\"", count) + ">x</div>"),
            xmlBody("declarations-" + n, "<div" + numberedItems(" xmlns:p#=\"urn:x:#\"", count) + ">x</div>"),
            // The same in a document that declares another element's attributes.
            {"xml-attribute-lists-" + n,
             {{"index.xhtml", "<!DOCTYPE html [<!ATTLIST p class CDATA \"note\">]>" + kXhtmlRoot + "<div" +
                                  numberedItems(" a#=\"v#\"", count) + ">x</div></body></html>"}}},
            xmlBody("declared-attributes-" + n,
                    "<div" + numberedItems(" xmlns:p#=\"urn:x:#\" p#:a=\"v&amp;#\"", count) + ">x</div>"),
            // Each attribute in the same namespace under its own prefix.
            xmlBody("prefixed-attributes-" + n,
                    "<div" + numberedItems(" xmlns:p#=\"urn:x\" p#:a#=\"v\"", count) + ">x</div>"),
            // Prefixes looked up past many declarations: each used by a
            // child, or declared a level deeper each, or default namespaces.
            xmlBody("declarations-used-" + n, "<div" + numberedItems(" xmlns:p#=\"urn:x:#\"", count) + ">" +
                                                  numberedItems("<p#:x/>", count) + "x</div>"),
            xmlBody("nested-declarations-" + n,
                    "<div xmlns:p=\"urn:p\">" + numberedItems("<div xmlns:q#=\"urn:x:#\" q#:a=\"v\"><p:f/>", count) +
                        "x" + repeat("</div>", count + 1)),
            xmlBody("nested-default-namespaces-" + n, "<div xmlns:p=\"urn:p\">" +
                                                          numberedItems("<div xmlns=\"urn:x:#\"><p:f/>", count) + "x" +
                                                          repeat("</div>", count + 1))};
}

std::vector<HostilePage> deepNestingPages(double scale)
{
    // Depth is 100000 × scale, never below 1. The "-open" shapes never write close tags.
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

HostilePage manyNodes(int bytes)
{
    // Each "<p>a" is 4 bytes, so bytes/4 paragraphs make about `bytes` of markup. Under HTML
    // parsing each new p implicitly closes the previous one, and none are closed explicitly.
    return {"p-a-" + std::to_string(bytes), {{"index.html", "<!DOCTYPE html><body>" + repeat("<p>a", bytes / 4)}}};
}

HostilePage formattingInEveryParagraph(int elements, int bytes)
{
    std::string formatting;
    // The b elements stay open in the first paragraph, so HTML parsing reopens them in each later
    // paragraph. Their distinct title values keep them from counting as identical entries, which
    // the parser would otherwise cap at three.
    for (int i = 0; i < elements; ++i)
        formatting += "<b title=" + std::to_string(i) + ">";
    return {"b-" + std::to_string(elements) + "-then-p-a-" + std::to_string(bytes),
            {{"index.html", "<!DOCTYPE html><body><p>" + formatting + "a" + repeat("<p>a", bytes / 4)}}};
}

std::vector<HostilePage> largePages(double scale)
{
    // 200 << 20 and 20 << 20 are 200 MiB and 20 MiB of markup before scaling, and the count of 20
    // formatting elements is not scaled.
    const auto scaled = [scale](int n) { return std::max(1, static_cast<int>(n * scale)); };
    return {manyNodes(scaled(200 << 20)), formattingInEveryParagraph(20, scaled(20 << 20))};
}

}  // namespace morvane::render::hostile
