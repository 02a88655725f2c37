#pragma once
// Pages built to make the engine's work grow faster than the page: var()
// expansion, :has() rules, deep nesting, many attributes, style sheets
// linked or imported many times. The tests render moderate sizes and check
// the text; bench/render/hostile_pages_check renders full sizes and checks
// time and memory.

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

// `rules` rules "div:has(.kN) span{display:none}" over `divs` divs; div i
// holds <b class=k(i * kHasClassStep)>i</b> and <span>s</span>.
inline constexpr int kHasClassStep = 7;
HostilePage hasRules(int rules, int divs);

// `depth` nested copies of `open` (such as "<ul><li>" or "<div>x"), with
// `close` repeated as many times after them.
HostilePage nested(const std::string& name, const std::string& open, const std::string& close, int depth);

// One element with `count` attributes, a few of them repeated.
HostilePage manyAttributes(int count);

// One style sheet of about `bytes` bytes, referred to `times` times by
// <link> elements or by @import rules.
HostilePage repeatedSheet(int bytes, int times, bool imported);

// Every hostile page of the size (scale 1) or smaller.
std::vector<HostilePage> allHostilePages(double scale);

// Every shape of 100,000-level nesting (scale 1) the HTML parser must build
// in linear time: templates, tables, lists, formatting elements, foreign
// content, selects, and blocks and paragraphs left open.
std::vector<HostilePage> deepNestingPages(double scale);

}  // namespace morvane::render::hostile
