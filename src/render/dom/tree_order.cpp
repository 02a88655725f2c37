/*
 * Orders elements under a root in two passes. First, each element climbs its parents, marking the
 * nodes it passes as under the root or not, and stops at any node already marked. Then a preorder
 * walk from the root enters only marked nodes, collecting the Listed ones.
 */
#include "render/dom/tree_order.h"

#include <unordered_map>

namespace morvane::render::dom {

std::vector<const Element*> inTreeOrder(const Node& root, std::span<const Element* const> elements)
{
    // Each node met on the way up from an element: whether it is below
    // `root` and whether it is one of the elements. Every node is climbed
    // past once.
    enum class Mark : std::uint8_t { Outside, Ancestor, Listed };
    std::unordered_map<const Node*, Mark> marks;
    std::vector<const Node*> climbed;
    bool anyInside = false;
    for (const Element* element : elements) {
        climbed.clear();
        const Node* node = element;
        bool inside = false;
        while (node) {
            if (node == &root) {
                inside = true;
                break;
            }
            // A marked node settles the climb, so a repeated element stops at once.
            if (const auto found = marks.find(node); found != marks.end()) {
                inside = found->second != Mark::Outside;
                break;
            }
            climbed.push_back(node);
            node = node->parent();
        }
        for (const Node* passed : climbed)
            marks.emplace(passed, inside ? Mark::Ancestor : Mark::Outside);
        // Overrides an Ancestor mark left by an earlier, deeper element; the root itself is never
        // collected, as the walk begins at its children.
        if (inside)
            marks[element] = Mark::Listed;
        anyInside = anyInside || inside;
    }
    if (!anyInside)
        return {};

    std::vector<const Element*> ordered;
    const Node* node = root.firstChild();
    while (node) {
        const auto found = marks.find(node);
        const bool enter = found != marks.end() && found->second != Mark::Outside;
        if (enter && found->second == Mark::Listed)
            ordered.push_back(node->asElement());
        if (enter && node->firstChild()) {
            node = node->firstChild();
            continue;
        }
        // Climbs until a node with a next sibling, or back to the root, which ends the walk.
        while (node != &root && !node->nextSibling())
            node = node->parent();
        node = node == &root ? nullptr : node->nextSibling();
    }
    return ordered;
}

}  // namespace morvane::render::dom
