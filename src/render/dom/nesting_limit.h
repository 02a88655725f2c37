#pragma once
// gumbo's scope checks scan the whole stack of open elements, so its time
// grows with the square of the nesting depth: 100,000 unclosed <div> tags take
// minutes. Chromium stops nesting at kMaximumTreeDepth anyway, and so does
// HtmlDocument once the tree is built; past a far greater depth the elements
// can be closed as soon as they open without changing that capped tree.

#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::dom {

// Runs of block start tags (div, section, ...) with only text and comments
// between them open one element each and close none. A run longer than this
// is nested deeper than any real page; only such runs are rewritten.
inline constexpr int kDeepNestingRun = 4096;

// Past this depth within a run (well beyond kMaximumTreeDepth) elements are
// closed where they open, and their end tags dropped.
inline constexpr int kKeptRunDepth = 1024;

// The markup with such a run bounded, or nothing when there is none or when
// the markup around it could parse differently once rewritten (then it is
// parsed as it is, only slower).
std::optional<std::string> boundDeepNesting(std::string_view html);

}  // namespace morvane::render::dom
