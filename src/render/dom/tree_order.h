#pragma once
// Nodes put in tree order without walking the whole tree.

#include "render/dom/node.h"

#include <span>
#include <vector>

namespace morvane::render::dom {

// Those of `elements` that are descendants of `root`, in tree order, each
// once. Only the subtrees that hold one are walked: the cost is the number
// of their ancestors' children, not of the tree's nodes.
std::vector<const Element*> inTreeOrder(const Node& root, std::span<const Element* const> elements);

}  // namespace morvane::render::dom
