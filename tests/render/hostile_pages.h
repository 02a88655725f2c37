#pragma once
// Pages built to make the engine's work grow faster than the page: var()
// expansion, :has() rules, deep nesting, many attributes, style sheets
// linked or imported many times, selectors that backtrack, many cascade
// layers. The tests render moderate sizes and check the text;
// bench/render/hostile_pages_check renders full sizes and checks time and
// memory.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace morvane::render::hostile {

struct HostilePage {
    std::string name;
    // File name -> bytes; the page itself is "index.html", the others are
    // the style sheets it refers to.
    std::map<std::string, std::string> files;
};

std::string repeat(const std::string& text, int times);

// `levels` custom properties, each var() of the one before twice; <p> uses
// the last one, <i> the one of `shortLevel` (with `none` as fallback each).
HostilePage varExpansion(int levels, int shortLevel);

// A custom property of about `bytes` bytes set on every one of `elements`
// divs; <p> takes `display` from another one, set on every element too.
HostilePage largeCustomProperty(int bytes, int elements);

// Text of about `bytes` bytes, words and spaces, ending in a word.
std::string words(int bytes);

// The ::before box of <p x="(words of about `bytes` bytes)"> b</p> reads
// attr(x) `references` times: its text, laid out but not written, keeps the
// space before "b".
HostilePage repeatedAttribute(int bytes, int references);

// A custom property of about `bytes` bytes set on the root is the content of
// the ::before box of each of `paragraphs` <p> b</p>.
HostilePage customPropertyContent(int bytes, int paragraphs);

// A string of about `bytes` bytes is the content of the ::before box of each
// of `paragraphs` <p> b</p>.
HostilePage longContentString(int bytes, int paragraphs);

// Counters on every one of `paragraphs` "<p>x</p>": each increments one and
// its ::before writes it in a style that makes odd values a bullet and even
// ones a letter, under capitalize: the text is "X" and "x" in turns.
HostilePage countersOnEveryElement(int paragraphs);

// counters() in `depth` nested ordered lists, each item's ::before writing
// the values of every list around it; each item holds "x".
HostilePage nestedListCounters(int depth);

// An open flex <details> with `children` <div>s and then as many <summary>s,
// each with a style attribute of its own (so none shares a style): each
// child asks which is the details' summary.
HostilePage detailsChildren(int children);

// `rules` rules "div:has(.kN) span{display:none}" over `divs` divs; div i
// holds <b class=k(i * kHasClassStep)>i</b> and <span>s</span>. The rules
// may have a universal anchor (":has(.kN) span") or a universal subject
// ("div:has(.kN) *"), which every element is matched against.
inline constexpr int kHasClassStep = 7;
enum class HasRuleShape : std::uint8_t { Plain, UniversalAnchor, UniversalSubject };
HostilePage hasRules(int rules, int divs, HasRuleShape shape = HasRuleShape::Plain);

// `depth` nested copies of `open` (such as "<ul><li>" or "<div>x"), with
// `close` repeated as many times after them.
HostilePage nested(const std::string& name, const std::string& open, const std::string& close, int depth);

// One element with `count` attributes, a few of them repeated.
HostilePage manyAttributes(int count);

// One style sheet of about `bytes` bytes, referred to `times` times by
// <link> elements or by @import rules.
HostilePage repeatedSheet(int bytes, int times, bool imported);

// Selectors whose matching backtracks or counts over long sibling lists.
// Each page has parts that match and parts that make the matching walk far.

// A <div> of `siblings` "<p>x</p>", then <i class=x> and a tail of short
// paragraphs; `rules` rules ".x ~ p ~ ... ~ p" with `shortest` and more "~ p"
// uppercase the paragraphs of the tail far enough after .x.
HostilePage siblingChains(int siblings, int rules, int shortest);
// <section><nav>, `depth` nested <div>, `paragraphs` "<p>x</p>"; `rules`
// rules "nav div{k} section div{k} p" (k = `shortest`, ...) that cannot match
// there, then a <nav> holding a <section> where some of them match.
HostilePage descendantChains(int depth, int paragraphs, int rules, int shortest);
// The same shapes with the compounds inside :is(): ":is(.x ~ p) ~ ... ~ p",
// and "nav :is(article div) ... div p".
HostilePage isInSiblingChains(int siblings, int rules, int shortest);
HostilePage isInDescendantChains(int depth, int paragraphs, int rules, int shortest);
// `paragraphs` siblings and :has() of later siblings: "p:has(~ .a)",
// "p:has(+ p + p + .b)" and longer chains (.a and .b in the list).
HostilePage hasSiblings(int paragraphs);
// "p:has(+ p:has(+ p:has(+ .b)))": no rule, as :has() does not nest.
HostilePage hasNextNested(int paragraphs);
// :has() of an element inside a later sibling: "p:has(~ div .first)",
// "p:has(+ div > b + .last)" over `pairs` paragraphs each before a <div>.
HostilePage hasInsideSiblings(int pairs);
// :has() of two compounds in `depth` nested <div>, each with an <i> and a <span>.
HostilePage hasInNestedDivs(int depth);
// `paragraphs` siblings in ".a .b", every fourth not of class c, and
// "p:nth-child(2n+1 of .a .b .c)".
HostilePage nthChildOf(int paragraphs);
// :has() inside :nth-child(of) and :nth-last-child(of) over `paragraphs` siblings.
HostilePage nthChildOfHas(int paragraphs);
// "@layer n0, n1, ...;" of `layers` layers, then rules in some of them.
HostilePage manyLayers(int layers);
// `links` empty <a> `depth` levels deep before a <footer> with a link, and
// "body:has(footer a) .note {display:none}": a search through every link.
HostilePage hasOverLongPage(int depth, int links);
// A selector `depth` deep that no chain of :is() shortens, over `elements`
// paragraphs each with a class of its own (so that none shares another's
// style): every third is hidden.
HostilePage deepSelectorOverElements(int depth, int elements);

// Three paragraphs whose titles are `bytes` letters "a", the last two then
// "b" and "c", and attribute selectors of half as many letters then one
// other, case-sensitive or not: a search at each place takes their product.
HostilePage longSubstrings(int bytes);

// Shadow trees. `depth` hosts, each in the shadow tree of the one before,
// all with one sheet that uppercases what their slots take and asks
// :host-context(); each host's own text goes into its slot.
HostilePage nestedShadowHosts(int depth);
// One host whose shadow tree has `slots` named slots, each taking one of as
// many children.
HostilePage manyNamedSlots(int slots);
// The same with the slots in reverse order: the children lay out last
// first, and innerText writes them first first.
HostilePage reversedNamedSlots(int slots);
// `depth` hosts each in the shadow tree of the one before, each with two
// children that its slots take in reverse order.
HostilePage nestedReorderingHosts(int depth);
// One host whose default slot takes `children` paragraphs.
HostilePage manySlottedChildren(int children);
// `instances` hosts side by side, each with its own copy of one sheet.
HostilePage componentInstances(int instances);
// The same, each sheet with a rule of its own besides.
HostilePage componentInstancesWithOwnSheets(int instances);
// The shadow tree pages at full size (scale 1) or smaller.
std::vector<HostilePage> shadowTreePages(double scale);

// The selector and layer pages at full size (scale 1) or smaller;
// their structure (chain lengths, nesting depth) keeps its size.
std::vector<HostilePage> selectorPages(double scale);

// A chain of `length` custom properties on the body, each var() of the next,
// the last "none": <p> takes display from the first, <i> from the first with
// a fallback of block, in "A<p>P</p>B<i>I</i>C".
HostilePage customPropertyChain(int length);

// Style sheets nested `n` levels deep in every way their grammar nests:
// selectors (:is(), :not(), :nth-child(of), ...), values (blocks, var()
// fallbacks, calc()), conditions (@media, @supports) and rules (nested style
// rules, group rules, counter styles extending one another). Each would hide
// the <p> of "a<p>p</p>b"; those of rules nested in rules end with a rule
// that uppercases it.
std::vector<HostilePage> deepStylePages(int n);

// Where a style sheet's rule stands.
enum class SheetPlace : std::uint8_t { StyleElement, MediaBlock, XhtmlStyleElement, StyleAttribute };

// A rule whose block holds copies of `item` (such as "b{}", "x:{y}",
// ".c{}") to about `bytes` bytes, then a declaration or rule that hides the
// <p> of "a<p>p</p>b". In a style attribute, where no rule may be, the
// items are skipped up to a ";" before the declaration.
HostilePage blockItems(const std::string& name, const std::string& item, int bytes, SheetPlace place);
// Every shape of block items at the issue's size (scale 1) or smaller.
std::vector<HostilePage> blockItemPages(double scale);

// Every hostile page of the issue's size (scale 1) or smaller.
std::vector<HostilePage> allHostilePages(double scale);

// Single-file pages (their page is "index.mhtml"): `parts` parts, each a
// style sheet the page links; a last part whose boundary never comes after
// about `bytes` bytes; a base64 picture part of about `bytes` bytes.
// The page shows "page" in each, and the first nothing at all.
HostilePage archiveWithManyParts(int parts);
HostilePage archiveCutShort(int bytes);
HostilePage archiveWithLargeBase64Part(int bytes);
// The three at the issue's size (scale 1) or smaller.
std::vector<HostilePage> archivePages(double scale);

// XML documents (their page is "index.xhtml"), each showing "page" first:
// `depth` nested <div>; the billion laughs (ten levels of ten references);
// `references` references to an entity of `bytes` bytes (the quadratic
// blowup); an external entity and a DTD naming /etc/passwd, which must not
// be read; about `bytes` bytes in long paragraphs.
HostilePage xmlDeepNesting(int depth);
HostilePage xmlBillionLaughs();
HostilePage xmlQuadraticBlowup(int bytes, int references);
HostilePage xmlExternalEntity();
HostilePage xmlLargeDocument(int bytes);
// `item` `count` times, the i-th with each "#" replaced by i.
std::string numberedItems(const std::string& item, int count);
// An XHTML page "xml-NAME" whose body holds `body` after "page".
HostilePage xmlBody(const std::string& name, const std::string& body);
// Those at the issue's size (scale 1) or smaller.
std::vector<HostilePage> xmlPages(double scale);

// Every shape of 100,000-level nesting (scale 1) the HTML parser must build
// in linear time: templates, tables, lists, formatting elements, foreign
// content, selects, and blocks and paragraphs left open.
std::vector<HostilePage> deepNestingPages(double scale);

// Pages that make a node of every few bytes, as large as a page may be, or
// far more nodes than bytes: `bytes` bytes of "<p>a" (an element and a text
// node every four bytes), alone or after a paragraph that opens `elements`
// <b>, which each paragraph after it makes again.
HostilePage manyNodes(int bytes);
HostilePage formattingInEveryParagraph(int elements, int bytes);
// The two at the issue's size (scale 1) or smaller: any page, within 10 s and 2 GB.
std::vector<HostilePage> largePages(double scale);

}  // namespace morvane::render::hostile
