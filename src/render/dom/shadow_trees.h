#pragma once
// The shadow trees of a document and what ties them to the rest: which tree
// holds each element, and which slot each child of a host is assigned to
// (DOM standard 4.2.2.3, "find a slot" and "assign slottables", with named
// slot assignment). Made once, when the parser has built the document.

#include "render/dom/node.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane::render::dom {

class ShadowTrees {
public:
    // Finds the shadow trees below `document` and assigns their slots.
    // `elementCount` bounds the elements' indexes.
    void build(const Node& document, std::uint32_t elementCount);

    // The shadow roots, in shadow-including tree order.
    std::span<const ShadowRoot* const> roots() const { return roots_; }

    // The shadow root whose tree holds `element`, or nullptr in the
    // document's own tree (and in template contents).
    const ShadowRoot* shadowRootOf(const Element* element) const
    {
        return element->index() < treeOf_.size() ? treeOf_[element->index()] : nullptr;
    }

    // Whether `node`, an element or text, is in the document's own tree.
    bool inDocumentTree(const Node& node) const { return roots_.empty() || inDocumentTreeAmongShadowTrees(node); }

    // The slot that `element`, a child of a host, is assigned to, or nullptr.
    const Element* assignedSlot(const Element* element) const
    {
        return element->index() < slotOf_.size() ? slotOf_[element->index()] : nullptr;
    }

    // The nodes assigned to `slot`, in tree order: elements and text.
    std::span<const Node* const> assignedNodes(const Element* slot) const;

    // Whether the slots of `host` take its children in another order than
    // the tree's (flattened, one slot after the other in tree order).
    bool reordersChildren(const Element* host) const { return reorderingHosts_.contains(host); }
    // For a child of such a host that a slot takes: its place among the
    // host's children, from 1; else 0.
    std::uint32_t placeAmongChildren(const Node* child) const
    {
        const auto place = placeOf_.find(child);
        return place == placeOf_.end() ? 0 : place->second;
    }

private:
    struct Range {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    void assignSlots(const ShadowRoot& root, std::span<const Element* const> slots);
    bool inDocumentTreeAmongShadowTrees(const Node& node) const;

    std::vector<const ShadowRoot*> roots_;
    std::vector<const ShadowRoot*> treeOf_;  // by element index
    std::vector<const Element*> slotOf_;     // by element index
    std::vector<const Node*> assigned_;      // grouped by slot
    std::unordered_map<const Element*, Range> assignedBySlot_;
    std::unordered_set<const Element*> reorderingHosts_;
    std::unordered_map<const Node*, std::uint32_t> placeOf_;  // the children of reordering hosts
};

// The children of `node` in the flat tree (CSS Scoping 1, 2.2): a host's
// are its shadow root's children; a slot in a shadow tree has its assigned
// nodes, or its own children when none are assigned; any other node has its
// own children.
class FlatChildren {
public:
    FlatChildren(const Node& node, const ShadowTrees& trees);

    // The next child, or nullptr past the last.
    const Node* next()
    {
        if (assigned_) {
            if (nodes_.empty())
                return nullptr;
            const Node* node = nodes_.front();
            nodes_ = nodes_.subspan(1);
            return node;
        }
        const Node* node = sibling_;
        if (node)
            sibling_ = node->nextSibling();
        return node;
    }

private:
    const Node* sibling_ = nullptr;
    std::span<const Node* const> nodes_;
    bool assigned_ = false;
};

}  // namespace morvane::render::dom
