#pragma once

namespace morvane::render::dom {

// Chromium stops nesting the tree here: an element inserted while more
// elements are open becomes a sibling of the current node instead of its
// child (HTMLConstructionSite's maximum DOM tree depth).
inline constexpr int kMaximumTreeDepth = 512;

}  // namespace morvane::render::dom
