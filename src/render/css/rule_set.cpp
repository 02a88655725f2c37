#include "render/css/rule_set.h"

namespace morvane::render::css {

namespace {
// Layer ids are 16 bits; a sheet that declares more layers puts the rest in their parent.
constexpr std::size_t kMaxLayers = 60000;
}  // namespace

RuleSet::RuleSet()
{
    layers_.push_back({});  // the unlayered styles
}

const SelectorList& RuleSet::keepSelectors(SelectorList list)
{
    return selectors_.emplace_back(std::move(list));
}

const DeclarationBlock& RuleSet::keepBlock(DeclarationBlock block)
{
    return blocks_.emplace_back(std::move(block));
}

void RuleSet::addRule(const ComplexSelector& selector, const DeclarationBlock& block, LayerId layer, Origin origin)
{
    // A rule for a pseudo-element whose style innerText depends on goes to
    // that pseudo-element's index; rules for the others are dropped.
    PseudoElement pseudo = PseudoElement::None;
    for (const SimpleSelector& s : selector.compounds.front().simples) {
        if (s.kind != SimpleSelector::Kind::PseudoElement)
            continue;
        if (s.name == "before")
            pseudo = PseudoElement::Before;
        else if (s.name == "after")
            pseudo = PseudoElement::After;
        else if (s.name == "first-line")
            pseudo = PseudoElement::FirstLine;
        else if (s.name == "first-letter")
            pseudo = PseudoElement::FirstLetter;
        else
            return;
    }
    const RuleData rule{&selector,
                        &block,
                        selector.specificity,
                        order_++,
                        layer,
                        origin,
                        collectAncestorHashes(selector, caseFolded_),
                        collectHasSubjectHashes(selector, caseFolded_)};
    indexes_[static_cast<std::size_t>(pseudo)].add(rule, caseFolded_);
}

void RuleIndex::add(const RuleData& rule, bool caseFolded)
{
    ++count_;
    // The most selective simple selector of the subject compound picks the bucket.
    const SimpleSelector* id = nullptr;
    const SimpleSelector* cls = nullptr;
    const SimpleSelector* type = nullptr;
    for (const SimpleSelector& s : rule.selector->compounds.front().simples) {
        if (s.kind == SimpleSelector::Kind::Id && !id)
            id = &s;
        else if (s.kind == SimpleSelector::Kind::Class && !cls)
            cls = &s;
        else if (s.kind == SimpleSelector::Kind::Type && !type)
            type = &s;
    }
    auto key = [&](const std::string& name) { return caseFolded ? asciiLowercase(name) : name; };
    if (id)
        byId_[key(id->name)].push_back(rule);
    else if (cls)
        byClass_[key(cls->name)].push_back(rule);
    else if (type && type->tag != GUMBO_TAG_UNKNOWN)
        byTag_[type->tag].push_back(rule);
    else if (type)
        byUnknownTag_[type->name].push_back(rule);
    else
        universal_.push_back(rule);
}

LayerId RuleSet::namedLayer(LayerId parent, const std::string& name)
{
    for (const LayerId child : layers_[parent].children)
        if (layers_[child].name == name)
            return child;
    if (layers_.size() >= kMaxLayers)
        return parent;
    const auto id = static_cast<LayerId>(layers_.size());
    layers_.push_back({parent, name, {}});
    layers_[parent].children.push_back(id);
    return id;
}

LayerId RuleSet::anonymousLayer(LayerId parent)
{
    if (layers_.size() >= kMaxLayers)
        return parent;
    const auto id = static_cast<LayerId>(layers_.size());
    layers_.push_back({parent, {}, {}});
    layers_[parent].children.push_back(id);
    return id;
}

void RuleSet::finish()
{
    // Post-order over the layer tree, iteratively: children in declaration order, then the layer itself.
    layerRank_.assign(layers_.size(), 0);
    std::uint16_t next = 0;
    std::vector<std::pair<LayerId, std::size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [layer, child] = stack.back();
        if (child < layers_[layer].children.size()) {
            const LayerId c = layers_[layer].children[child++];
            stack.push_back({c, 0});
            continue;
        }
        layerRank_[layer] = next++;
        stack.pop_back();
    }
}

}  // namespace morvane::render::css
