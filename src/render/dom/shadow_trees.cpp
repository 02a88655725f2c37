#include "render/dom/shadow_trees.h"

#include <string_view>

namespace morvane::render::dom {

void ShadowTrees::build(const Node& document, std::uint32_t elementCount)
{
    treeOf_.assign(elementCount, nullptr);
    slotOf_.assign(elementCount, nullptr);
    // The slots of each tree in tree order, by the tree's place in roots_.
    std::vector<std::vector<const Element*>> slots;

    // Shadow-including tree order, iteratively: a host's shadow tree comes
    // before its children. Each entry is a node and the tree holding it.
    struct Entry {
        const Node* node;
        std::uint32_t tree;  // 0 for the document's own, else 1 + the root's place in roots_
    };
    std::vector<Entry> stack{{&document, 0}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        std::uint32_t childTree = entry.tree;
        if (const ShadowRoot* root = entry.node->asShadowRoot()) {
            roots_.push_back(root);
            slots.emplace_back();
            childTree = static_cast<std::uint32_t>(roots_.size());
        } else if (const Element* element = entry.node->asElement()) {
            if (entry.tree != 0) {
                treeOf_[element->index()] = roots_[entry.tree - 1];
                if (element->is(names::Tag::Slot))
                    slots[entry.tree - 1].push_back(element);
            }
        }
        // Pushed last child first, so that they come off in order; the
        // shadow root last of all, so that it comes first.
        for (const Node* child = entry.node->lastChild(); child; child = child->previousSibling())
            stack.push_back({child, childTree});
        if (const Element* element = entry.node->asElement(); element && element->shadowRoot())
            stack.push_back({element->shadowRoot(), entry.tree});
    }
    for (std::size_t i = 0; i < roots_.size(); ++i)
        assignSlots(*roots_[i], slots[i]);
}

// https://dom.spec.whatwg.org/#assign-slotables-for-a-tree: each child of
// the host that is a slottable (an element or text) goes to the first slot
// in tree order whose name is its slot attribute (text has the name "").
void ShadowTrees::assignSlots(const ShadowRoot& root, std::span<const Element* const> slots)
{
    if (slots.empty())
        return;
    std::unordered_map<std::string_view, const Element*> byName;
    for (const Element* slot : slots)
        byName.emplace(slot->attributeValue(names::AttributeId::Name), slot);
    std::unordered_map<const Element*, std::vector<const Node*>> assigned;
    std::unordered_map<const Node*, std::uint32_t> places;
    std::uint32_t place = 0;
    for (const Node* child = root.host()->firstChild(); child; child = child->nextSibling()) {
        ++place;
        const Element* element = child->asElement();
        if (!element && !child->isText())
            continue;
        const auto slot = byName.find(element ? element->attributeValue(names::AttributeId::Slot) : std::string_view());
        if (slot == byName.end())
            continue;
        assigned[slot->second].push_back(child);
        places.emplace(child, place);
        if (element)
            slotOf_[element->index()] = slot->second;
    }
    // The slots in tree order, each with the nodes it takes: the host's
    // children as the flat tree has them.
    std::uint32_t lastPlace = 0;
    bool reorders = false;
    for (const Element* slot : slots) {
        const auto nodes = assigned.find(slot);
        if (nodes == assigned.end())
            continue;
        const auto begin = static_cast<std::uint32_t>(assigned_.size());
        assigned_.insert(assigned_.end(), nodes->second.begin(), nodes->second.end());
        assignedBySlot_[slot] = {begin, static_cast<std::uint32_t>(assigned_.size())};
        for (const Node* node : nodes->second) {
            reorders = reorders || places[node] < lastPlace;
            lastPlace = places[node];
        }
    }
    if (reorders) {
        reorderingHosts_.insert(root.host());
        placeOf_.insert(places.begin(), places.end());
    }
}

bool ShadowTrees::inDocumentTreeAmongShadowTrees(const Node& node) const
{
    const Node* holder = node.isElement() ? &node : node.parent();
    if (!holder)
        return true;
    if (holder->asShadowRoot())
        return false;
    const Element* element = holder->asElement();
    return !element || !shadowRootOf(element);
}

std::span<const Node* const> ShadowTrees::assignedNodes(const Element* slot) const
{
    const auto range = assignedBySlot_.find(slot);
    if (range == assignedBySlot_.end())
        return {};
    return std::span(assigned_).subspan(range->second.begin, range->second.end - range->second.begin);
}

FlatChildren::FlatChildren(const Node& node, const ShadowTrees& trees)
{
    const Element* element = node.asElement();
    if (element && element->shadowRoot()) {
        sibling_ = element->shadowRoot()->firstChild();
        return;
    }
    if (element && element->is(names::Tag::Slot)) {
        nodes_ = trees.assignedNodes(element);
        assigned_ = !nodes_.empty();
    }
    if (!assigned_)
        sibling_ = node.firstChild();
}

}  // namespace morvane::render::dom
