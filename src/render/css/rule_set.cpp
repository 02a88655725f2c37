#include "render/css/rule_set.h"

#include <cassert>

namespace morvane::render::css {

RuleSet::RuleSet()
{
    layerChildren_.emplace_back();  // the unlayered styles
}

void RuleSet::addRule(const ComplexSelector& selector, const DeclarationBlock& block, LayerId layer, Origin origin,
                      const SelectorList* scopeRoots)
{
    // A rule for a pseudo-element whose style innerText depends on goes to
    // that pseudo-element's index; rules for the others are dropped.
    PseudoElement pseudo = PseudoElement::None;
    const Compound* subject = &selector.compounds.front();
    static const Compound kAnyElement;
    for (const SimpleSelector& s : selector.compounds.front().simples) {
        if (s.kind != SimpleSelector::Kind::PseudoElement)
            continue;
        if (s.name == "before") {
            pseudo = PseudoElement::Before;
        } else if (s.name == "after") {
            pseudo = PseudoElement::After;
        } else if (s.name == "first-line") {
            pseudo = PseudoElement::FirstLine;
        } else if (s.name == "first-letter") {
            pseudo = PseudoElement::FirstLetter;
        } else if (s.name == "slotted") {
            pseudo = PseudoElement::Slotted;
            subject = &s.argument->front().compounds.front();
        } else if (s.name == "part") {
            pseudo = PseudoElement::Part;
            subject = &kAnyElement;
        } else {
            return;
        }
    }
    const SlotId slot = openSlots_.empty() ? looseSlot() : openSlots_.back();
    // A scoped rule matches by its distance to the scope's root.
    const bool preventsSharing = sharingNames_.addSelector(selector, caseFolded_) || scopeRoots;
    const RuleData rule{&selector,
                        &block,
                        selector.specificity,
                        slots_[slot].ownRules++,
                        layer,
                        origin,
                        collectAncestorHashes(selector, caseFolded_),
                        collectHasSubjectHashes(selector, caseFolded_),
                        slot,
                        scopeRoots,
                        preventsSharing};
    ++order_;
    std::unique_ptr<RuleIndex>& index = indexes_[static_cast<std::size_t>(pseudo)];
    if (!index)
        index = std::make_unique<RuleIndex>();
    index->add(rule, *subject, caseFolded_);
}

SlotId RuleSet::openSlot()
{
    const auto slot = static_cast<SlotId>(slots_.size());
    slots_.emplace_back();
    placeIn(slot);
    openSlots_.push_back(slot);
    return slot;
}

// Rules added outside any sheet: one sheet for each run of them.
SlotId RuleSet::looseSlot()
{
    if (topLevel_.empty() || topLevel_.back() != looseSlot_) {
        looseSlot_ = static_cast<SlotId>(slots_.size());
        slots_.emplace_back();
        topLevel_.push_back(looseSlot_);
    }
    return looseSlot_;
}

void RuleSet::closeSlot()
{
    if (!openSlots_.empty())
        openSlots_.pop_back();
}

void RuleSet::placeSlot(SlotId slot)
{
    placeIn(slot);
}

void RuleSet::placeIn(SlotId slot)
{
    if (openSlots_.empty())
        topLevel_.push_back(slot);
    else
        slots_[openSlots_.back()].children.push_back(slot);
}

void RuleIndex::add(const RuleData& rule, const Compound& subject, bool caseFolded)
{
    ++count_;
    // The most selective simple selector of the subject compound picks the bucket.
    const SimpleSelector* id = nullptr;
    const SimpleSelector* cls = nullptr;
    const SimpleSelector* type = nullptr;
    const SimpleSelector* attribute = nullptr;
    for (const SimpleSelector& s : subject.simples) {
        if (s.kind == SimpleSelector::Kind::Id && !id)
            id = &s;
        else if (s.kind == SimpleSelector::Kind::Class && !cls)
            cls = &s;
        else if (s.kind == SimpleSelector::Kind::Type && !type)
            type = &s;
        else if (s.kind == SimpleSelector::Kind::Attribute && !attribute)
            attribute = &s;
    }
    auto key = [&](const std::string& name) { return caseFolded ? asciiLowercase(name) : name; };
    if (id)
        byId_[key(id->name)].push_back(rule);
    else if (cls)
        byClass_[key(cls->name)].push_back(rule);
    else if (type && type->tag)
        byTag_[static_cast<std::uint32_t>(*type->tag)].push_back(rule);
    else if (type)
        byUnknownTag_[type->name].push_back(rule);
    else if (attribute)
        byAttribute_[attribute->name].push_back(rule);
    else
        universal_.push_back(rule);
}

LayerId RuleSet::namedLayer(LayerId parent, const std::string& name)
{
    const auto [it, inserted] = namedLayers_.try_emplace({parent, name}, LayerId{0});
    if (inserted)
        it->second = anonymousLayer(parent);
    return it->second;
}

LayerId RuleSet::anonymousLayer(LayerId parent)
{
    const auto id = static_cast<LayerId>(layerChildren_.size());
    layerChildren_.emplace_back();
    layerChildren_[parent].push_back(id);
    return id;
}

void RuleSet::finish()
{
    // Each sheet's rules go to its last place: walking the places backwards
    // (a sheet's own rules after those of its imports), the first visit of
    // a slot is its last place, and its imports were placed there too.
    std::vector<bool> placed(slots_.size(), false);
    std::uint32_t nextOrder = order_;
    std::vector<SlotId> pending(topLevel_.begin(), topLevel_.end());
    while (!pending.empty()) {
        const SlotId slot = pending.back();
        pending.pop_back();
        if (placed[slot])
            continue;
        placed[slot] = true;
        nextOrder -= slots_[slot].ownRules;
        slots_[slot].base = nextOrder;
        pending.insert(pending.end(), slots_[slot].children.begin(), slots_[slot].children.end());
    }
    // Every sheet was placed, so the orders fill 0..order_ - 1 exactly.
    assert(nextOrder == 0);
    for (const std::unique_ptr<RuleIndex>& index : indexes_) {
        if (!index)
            continue;
        index->forEachRule([this](RuleData& rule) {
            rule.order += slots_[rule.slot].base;
            assert(rule.order < order_);
        });
    }

    // Post-order over the layer tree, iteratively: children in declaration order, then the layer itself.
    layerRank_.assign(layerChildren_.size(), 0);
    LayerRank next = 0;
    std::vector<std::pair<LayerId, std::size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [layer, child] = stack.back();
        if (child < layerChildren_[layer].size()) {
            const LayerId c = layerChildren_[layer][child++];
            stack.push_back({c, 0});
            continue;
        }
        layerRank_[layer] = next++;
        stack.pop_back();
    }
    // Each layer was ranked once, and the unlayered styles come last.
    assert(next == layerChildren_.size() && layerRank_[0] == next - 1);
}

}  // namespace morvane::render::css
