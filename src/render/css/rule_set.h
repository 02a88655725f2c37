#pragma once
// All style rules that apply to a document, indexed by the rightmost compound
// of their selectors (id, class, tag, attribute name, or the rest), as engines
// do, so that an element is only tested against rules that can match it.

#include "render/css/ancestor_filter.h"
#include "render/css/counter_style.h"
#include "render/css/property.h"
#include "render/css/selector.h"
#include "render/css/style_sharing.h"
#include "render/dom/attributes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::render::css {

struct CompiledSheet;

enum class Origin : std::uint8_t { UserAgent, Author };

// A cascade layer (https://www.w3.org/TR/css-cascade-5/#layering). Layer 0
// of each origin is its unlayered styles. Every layer is named or opened by
// its own text in a sheet, and the compiler takes a bounded amount of sheet
// text (far below 4 GiB), so 32 bits number every layer and every rank.
using LayerId = std::uint32_t;
// A layer's place in the cascade, lowest first.
using LayerRank = std::uint32_t;

// The rules of one style sheet as compiled once (with the sheets it
// imports as child slots), placed in the cascade's order wherever the sheet
// is included.
using SlotId = std::uint32_t;

struct RuleData {
    const ComplexSelector* selector = nullptr;
    const DeclarationBlock* block = nullptr;
    std::uint32_t specificity = 0;
    std::uint32_t order = 0;  // source order over all sheets (within its slot until finish())
    LayerId layer = 0;
    Origin origin = Origin::Author;
    AncestorHashes ancestorHashes;  // names the element's ancestors must have
    AncestorHashes documentHashes;  // names some element of the document must have
    SlotId slot = 0;
    const SelectorList* scopeRoots = nullptr;  // the roots of the @scope around, or null
    bool preventsSharing = false;              // an element it is tested against shares no style
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Rules bucketed by the rightmost compound of their selectors.
class RuleIndex {
public:
    // Buckets the rule by `subject`, the compound an element must match
    // (the rule's rightmost one, or a ::slotted() argument).
    void add(const RuleData& rule, const Compound& subject, bool caseFolded);

    // Calls `visit` for every rule whose rightmost compound may match an
    // element with this tag, id, classes and attributes. With `caseFolded`
    // the id and class keys are lowercase (quirks mode).
    template <typename Visit>
    void forCandidates(std::optional<names::Tag> tag, std::string_view localName, std::string_view id,
                       std::string_view classes, std::span<const dom::Attribute> attributes, bool caseFolded,
                       Visit&& visit) const;

    bool empty() const { return count_ == 0; }

    // Every rule, to give it its order.
    template <typename Visit>
    void forEachRule(Visit&& visit);

private:
    using Bucket = std::vector<RuleData>;
    std::unordered_map<std::string, Bucket, StringHash, std::equal_to<>> byId_, byClass_, byUnknownTag_;
    // By the lowercase name of an attribute the subject compound requires.
    std::unordered_map<std::string, Bucket, StringHash, std::equal_to<>> byAttribute_;
    // By the tag's number: a shadow tree's few rules take no table of
    // every tag.
    std::unordered_map<std::uint32_t, Bucket> byTag_;
    Bucket universal_;
    std::size_t count_ = 0;
};

// The pseudo-elements whose styles the cascade computes besides the element's
// own; and the rules of a shadow tree's sheets for elements outside it:
// ::slotted() for the elements its slots take (indexed by the argument) and
// ::part() for its host's tree (all in one bucket).
enum class PseudoElement : std::uint8_t { None, Before, After, FirstLine, FirstLetter, Slotted, Part };

class RuleSet {
public:
    RuleSet();

    // Keeps alive a compiled sheet that rules point into.
    void keep(std::shared_ptr<const CompiledSheet> sheet) { sheets_.push_back(std::move(sheet)); }

    void addRule(const ComplexSelector& selector, const DeclarationBlock& block, LayerId layer, Origin origin,
                 const SelectorList* scopeRoots = nullptr);

    // Sheets: the rules added between openSlot() and closeSlot() are one
    // sheet's, placed where it opened (inside the open slot, or at the top).
    // placeSlot() includes a closed one again at the current place; a rule
    // takes its order from the sheet's last place (where it wins anyway, as
    // a later identical rule always does).
    SlotId openSlot();
    void closeSlot();
    void placeSlot(SlotId slot);

    // Layers: the child named `name` of `parent` (created on first use), or a new anonymous one.
    LayerId namedLayer(LayerId parent, const std::string& name);
    LayerId anonymousLayer(LayerId parent);
    // The layer's place in the cascade: earlier-declared layers are lower,
    // a layer's sub-layers come before it, and unlayered styles come last.
    LayerRank layerRank(LayerId layer) const { return layerRank_[layer]; }
    // Call once every sheet is added: gives every rule its order.
    void finish();

    // The rules for the element itself, or for one of its pseudo-elements.
    // (Asked for every element and pseudo-element: inline, with no guard.)
    const RuleIndex& index(PseudoElement pseudo) const
    {
        const std::unique_ptr<RuleIndex>& index = indexes_[static_cast<std::size_t>(pseudo)];
        return index ? *index : noRules_;
    }

    // The counter styles of the sheets' @counter-style rules, with the predefined ones.
    // FIXME: the last rule of a name wins, whatever its cascade layer.
    CounterStyles& counterStyles() { return counterStyles_; }
    const CounterStyles& counterStyles() const { return counterStyles_; }

    // What the rules' selectors name that elements sharing a style have alike.
    const SharingNames& sharingNames() const { return sharingNames_; }

    void setCaseInsensitiveKeys(bool value) { caseFolded_ = value; }
    bool caseInsensitiveKeys() const { return caseFolded_; }
    // More than the order of any rule.
    std::size_t size() const { return order_; }

private:
    CounterStyles counterStyles_;

    void placeIn(SlotId slot);
    SlotId looseSlot();

    struct Slot {
        std::vector<SlotId> children;  // the sheets it imports, in order
        std::uint32_t ownRules = 0;
        std::uint32_t base = 0;  // the order of its first own rule, set by finish()
    };
    std::vector<Slot> slots_;
    std::vector<SlotId> topLevel_;
    std::vector<SlotId> openSlots_;
    SlotId looseSlot_ = ~SlotId{0};

    // Made when they are first needed: every shadow tree with sheets of its
    // own has a rule set, most with a few rules.
    std::array<std::unique_ptr<RuleIndex>, 7> indexes_;
    RuleIndex noRules_;  // what index() gives for one not made
    std::vector<std::shared_ptr<const CompiledSheet>> sheets_;
    std::uint32_t order_ = 0;
    bool caseFolded_ = false;
    SharingNames sharingNames_;

    // The sub-layers of each layer in the order they were declared.
    std::vector<std::vector<LayerId>> layerChildren_;
    struct NamedLayer {
        LayerId parent;
        std::string name;
        bool operator==(const NamedLayer&) const = default;
    };
    struct NamedLayerHash {
        std::size_t operator()(const NamedLayer& key) const
        {
            return std::hash<std::string>{}(key.name) ^ (std::size_t{key.parent} * 0x9E3779B97F4A7C15u);
        }
    };
    std::unordered_map<NamedLayer, LayerId, NamedLayerHash> namedLayers_;
    std::vector<LayerRank> layerRank_;
};

template <typename Visit>
void RuleIndex::forEachRule(Visit&& visit)
{
    const auto all = [&](auto& map) {
        for (auto& [key, bucket] : map)
            for (RuleData& rule : bucket)
                visit(rule);
    };
    all(byId_);
    all(byClass_);
    all(byUnknownTag_);
    all(byAttribute_);
    all(byTag_);
    for (RuleData& rule : universal_)
        visit(rule);
}

template <typename Visit>
void RuleIndex::forCandidates(std::optional<names::Tag> tag, std::string_view localName, std::string_view id,
                              std::string_view classes, std::span<const dom::Attribute> attributes, bool caseFolded,
                              Visit&& visit) const
{
    if (count_ == 0)
        return;
    auto visitBucket = [&](const Bucket& bucket) {
        for (const RuleData& rule : bucket)
            visit(rule);
    };
    auto lookup = [&](const auto& map, std::string_view key) {
        if (map.empty() || key.empty())
            return;
        if (caseFolded) {
            const std::string folded = asciiLowercase(key);
            if (auto it = map.find(std::string_view(folded)); it != map.end())
                visitBucket(it->second);
            return;
        }
        if (auto it = map.find(key); it != map.end())
            visitBucket(it->second);
    };
    lookup(byId_, id);
    // Each distinct class once.
    std::size_t i = byClass_.empty() ? classes.size() : 0;
    std::array<std::string_view, 16> seen;
    std::size_t seenCount = 0;
    while (i < classes.size()) {
        while (i < classes.size() && (classes[i] == ' ' || classes[i] == '\t' || classes[i] == '\n' ||
                                      classes[i] == '\f' || classes[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < classes.size() && !(classes[j] == ' ' || classes[j] == '\t' || classes[j] == '\n' ||
                                       classes[j] == '\f' || classes[j] == '\r'))
            ++j;
        if (j > i) {
            const std::string_view name = classes.substr(i, j - i);
            bool duplicate = false;
            for (std::size_t k = 0; k < seenCount; ++k)
                duplicate = duplicate || seen[k] == name;
            if (!duplicate) {
                if (seenCount < seen.size())
                    seen[seenCount++] = name;
                lookup(byClass_, name);
            }
        }
        i = j;
    }
    if (tag) {
        if (const auto bucket = byTag_.find(static_cast<std::uint32_t>(*tag)); bucket != byTag_.end())
            visitBucket(bucket->second);
    } else if (!byUnknownTag_.empty() && !localName.empty()) {
        const std::string lower = asciiLowercase(localName);
        if (auto it = byUnknownTag_.find(std::string_view(lower)); it != byUnknownTag_.end())
            visitBucket(it->second);
    }
    if (!byAttribute_.empty()) {
        // Attribute names compare ASCII case-insensitively (an SVG viewBox
        // answers to [viewbox]); an element has each name once.
        std::string folded;
        for (const dom::Attribute& attribute : attributes) {
            const std::string_view prefix = attribute.prefix();
            std::string_view key = attribute.localName();
            if (!prefix.empty() || std::any_of(key.begin(), key.end(), isAsciiUpperAlpha)) {
                folded = prefix.empty() ? std::string() : std::string(prefix) + ':';
                folded += asciiLowercase(key);
                key = folded;
            }
            if (auto it = byAttribute_.find(key); it != byAttribute_.end())
                visitBucket(it->second);
        }
    }
    visitBucket(universal_);
}

}  // namespace morvane::render::css
