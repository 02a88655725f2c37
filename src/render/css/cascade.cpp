// https://www.w3.org/TR/css-cascade-5/#cascade-sort and #defaulting

#include "render/css/cascade.h"

#include "render/css/content.h"
#include "render/css/counters.h"
#include "render/css/custom_properties.h"
#include "render/css/display_types.h"
#include "render/css/style_adjuster.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace morvane::render::css {

namespace {

// Origin and importance, lowest first (https://www.w3.org/TR/css-cascade-5/#cascade-origin).
std::uint8_t originImportanceRank(Origin origin, bool important)
{
    if (origin == Origin::UserAgent)
        return important ? 3 : 0;
    return important ? 2 : 1;
}

CascadePriority priorityOf(const CascadeSource& source, bool important)
{
    // Layers: for important declarations earlier layers win and unlayered styles lose.
    const LayerRank layer = important ? std::numeric_limits<LayerRank>::max() - source.layerRank : source.layerRank;
    const std::uint32_t context =
        important ? std::numeric_limits<std::uint32_t>::max() - source.context : source.context;
    return {originImportanceRank(source.origin, important), context, source.elementAttached, layer, source.specificity,
            source.scopeNearness};
}

bool later(const CascadePriority& priorityA, std::uint64_t orderA, const CascadePriority& priorityB,
           std::uint64_t orderB)
{
    const auto order = priorityA <=> priorityB;
    return order != 0 ? order > 0 : orderA > orderB;
}

// The declarations that "revert-layer" rolls back together: one layer's, of
// one origin and importance and one context, attached to the element or not.
bool sameLayerGroup(const MatchedDeclaration& a, const MatchedDeclaration& b)
{
    return a.layer == b.layer && a.priority.originImportance == b.priority.originImportance &&
           a.priority.context == b.priority.context && a.priority.elementAttached == b.priority.elementAttached;
}

// What "revert" and "revert-layer" have ruled out so far for one property.
struct Exclusions {
    bool author = false;
    bool userAgent = false;
    std::vector<const MatchedDeclaration*> layers;  // one declaration of each layer group rolled back

    bool excludes(const MatchedDeclaration& m) const
    {
        if ((m.origin == Origin::Author && author) || (m.origin == Origin::UserAgent && userAgent))
            return true;
        return std::any_of(layers.begin(), layers.end(), [&](const auto* l) { return sameLayerGroup(*l, m); });
    }
};

// The winning declaration for `property`; nullptr when nothing is left (the property is then unset).
const MatchedDeclaration* winner(const CascadeInput& input, PropertyId property)
{
    Exclusions exclusions;
    for (;;) {
        const MatchedDeclaration* best = nullptr;
        for (const auto& m : input.declarations) {
            if (m.declaration->property != property || exclusions.excludes(m))
                continue;
            if (!best || later(m.priority, m.order, best->priority, best->order))
                best = &m;
        }
        if (!best)
            return nullptr;
        switch (best->declaration->kind) {
        case ValueKind::Revert:
            // Roll back to the previous origin; there is no user origin.
            if (best->origin == Origin::Author)
                exclusions.author = true;
            else
                exclusions.userAgent = true;
            continue;
        case ValueKind::RevertLayer: exclusions.layers.push_back(best); continue;
        default: return best;
        }
    }
}

using Winners = std::array<const MatchedDeclaration*, kLonghandCount>;

// The winner for `property` from the one-pass `winners`: revert and
// revert-layer take the slower path.
const MatchedDeclaration* winnerAmong(const Winners& winners, const CascadeInput& input, PropertyId property)
{
    const MatchedDeclaration* w = winners[static_cast<std::size_t>(property)];
    if (w && (w->declaration->kind == ValueKind::Revert || w->declaration->kind == ValueKind::RevertLayer))
        w = winner(input, property);
    return w;
}

class CustomPropertyComputer {
public:
    CustomPropertyComputer(const CascadeInput& input, const CustomPropertyMap* inherited,
                           SubstitutionCache& substitutions)
        : inherited_(inherited), substitutions_(substitutions)
    {
        for (const auto& m : input.customs) {
            auto [it, inserted] = winners_.try_emplace(m.declaration->name, &m);
            if (!inserted && later(m.priority, m.order, it->second->priority, it->second->order))
                it->second = &m;
        }
    }

    std::shared_ptr<const CustomPropertyMap> compute(const std::shared_ptr<const CustomPropertyMap>& parent)
    {
        if (winners_.empty())
            return parent;
        for (const auto& [name, m] : winners_)
            resolve(name);
        // The inherited map with the values declared here in place, merged
        // in name order; a guaranteed-invalid value removes the name.
        std::vector<std::pair<std::string, CustomValue>> declared(resolved_.begin(), resolved_.end());
        std::sort(declared.begin(), declared.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const CustomPropertyMap none;
        const CustomPropertyMap& inherited = inherited_ ? *inherited_ : none;
        CustomPropertyMap map;
        map.reserve(inherited.size() + declared.size());
        auto from = inherited.begin();
        for (auto& [name, value] : declared) {
            for (; from != inherited.end() && from->first < name; ++from)
                map.push_back(*from);
            if (from != inherited.end() && from->first == name)
                ++from;
            if (value)
                map.emplace_back(std::move(name), std::move(value));
        }
        map.insert(map.end(), from, inherited.end());
        return std::make_shared<const CustomPropertyMap>(std::move(map));
    }

private:
    CustomValue inheritedValue(std::string_view name) const
    {
        return inherited_ ? findCustomProperty(*inherited_, name) : nullptr;
    }

    // The computed value of a custom property declared on this element;
    // null is the guaranteed-invalid value (also for reference cycles).
    // Custom properties may refer to one another in chains of any length:
    // one waiting for the value of another waits on `waiting_`, not on the
    // call stack.
    CustomValue resolve(const std::string& name)
    {
        if (const auto known = valueWithoutSubstituting(name))
            return *known;
        const WaitingLookup lookup = [this](std::string_view n) { return valueWithoutSubstituting(std::string(n)); };
        std::string waitingFor = name;
        for (;;) {
            if (!waitingFor.empty()) {
                const CustomValue& declared = winners_.at(waitingFor)->declaration->value;
                resolving_.insert(waitingFor);
                waiting_.emplace_back(std::move(waitingFor), declared);
                waitingFor.clear();
            }
            Waiting& top = waiting_.back();
            const std::optional<CustomValue> value =
                substitutions_.substituteCustomProperty(top.resolution, lookup, waitingFor);
            if (!value)
                continue;
            resolving_.erase(top.name);
            resolved_[top.name] = *value;
            waiting_.pop_back();
            if (waiting_.empty())
                return *value;
        }
    }

    // The computed value of `name` when it needs no substitution or is known
    // already; nothing when its var()s must be substituted first.
    std::optional<CustomValue> valueWithoutSubstituting(const std::string& name)
    {
        if (auto done = resolved_.find(name); done != resolved_.end())
            return done->second;
        if (resolving_.contains(name))
            return nullptr;
        const auto w = winners_.find(name);
        if (w == winners_.end())
            return inheritedValue(name);
        const CustomValue& text = w->second->declaration->value;
        std::string_view keyword = *text;
        keyword.remove_prefix(std::min(keyword.size(), keyword.find_first_not_of(' ')));
        keyword.remove_suffix(keyword.size() - std::min(keyword.size(), keyword.find_last_not_of(' ') + 1));
        CustomValue value;
        if (equalsIgnoringAsciiCase(keyword, "initial")) {
            value = nullptr;
        } else if (equalsIgnoringAsciiCase(keyword, "inherit") || equalsIgnoringAsciiCase(keyword, "unset") ||
                   equalsIgnoringAsciiCase(keyword, "revert") || equalsIgnoringAsciiCase(keyword, "revert-layer")) {
            value = inheritedValue(name);
        } else if (!mayHoldVar(*text)) {
            // The declared text is the value: every element it applies to shares it.
            value = text->size() <= kMaxSubstitutedBytes ? text : nullptr;
        } else {
            return std::nullopt;
        }
        resolved_[name] = value;
        return value;
    }

    struct Waiting {
        Waiting(std::string n, CustomValue declared) : name(std::move(n)), resolution(std::move(declared)) {}
        std::string name;
        SubstitutionCache::CustomResolution resolution;
    };

    const CustomPropertyMap* inherited_;
    SubstitutionCache& substitutions_;
    std::unordered_map<std::string, const MatchedCustom*> winners_;
    std::unordered_map<std::string, CustomValue> resolved_;
    std::unordered_set<std::string> resolving_;
    std::deque<Waiting> waiting_;  // the custom properties being substituted, each waiting for the next
};

// The declaration's value after var() substitution with `style`'s custom
// properties: nothing when it is invalid at computed-value time.
std::optional<Declaration> substituted(const Declaration& d, PropertyId property, const ComputedStyle& style,
                                       SubstitutionCache& substitutions)
{
    if (d.kind != ValueKind::PendingSubstitution)
        return d;
    return substitutions.substitute(d.pending, style.customProperties.get(), property);
}

constexpr PropertyId kCounterProperties[] = {PropertyId::CounterReset, PropertyId::CounterIncrement,
                                             PropertyId::CounterSet};

std::shared_ptr<const CounterDirectives> CounterChanges::*counterField(PropertyId property)
{
    switch (property) {
    case PropertyId::CounterReset: return &CounterChanges::reset;
    case PropertyId::CounterIncrement: return &CounterChanges::increment;
    default: return &CounterChanges::set;
    }
}

// The computed counter-reset, counter-increment and counter-set, given the
// winning declaration of each (`winnerOf`); they are not inherited, so
// `inherit` takes the parent's (or, for a ::before or ::after box, its
// element's).
template <typename WinnerOf>
std::shared_ptr<const CounterChanges> cascadeCounters(WinnerOf&& winnerOf, const CounterChanges* parent,
                                                      const ComputedStyle& style, SubstitutionCache& substitutions)
{
    CounterChanges changes;
    bool any = false;
    for (const PropertyId property : kCounterProperties) {
        const MatchedDeclaration* w = winnerOf(property);
        if (!w)
            continue;
        const auto value = substituted(*w->declaration, property, style, substitutions);
        if (!value)
            continue;
        const auto field = counterField(property);
        if (value->kind == ValueKind::Keyword)
            changes.*field = value->counters;
        else if (value->kind == ValueKind::Inherit && parent)
            changes.*field = parent->*field;
        any = any || changes.*field;
    }
    if (!any)
        return nullptr;
    return std::make_shared<const CounterChanges>(std::move(changes));
}

// A pseudo-element's own keyword for `property`, if a rule gives one.
std::optional<std::uint8_t> pseudoElementKeyword(const CascadeInput& input, PropertyId property,
                                                 const ComputedStyle& elementStyle, SubstitutionCache& substitutions)
{
    const MatchedDeclaration* d = winner(input, property);
    if (!d)
        return std::nullopt;
    const auto value = substituted(*d->declaration, property, elementStyle, substitutions);
    if (!value || value->kind != ValueKind::Keyword)
        return std::nullopt;
    return value->keyword;
}

}  // namespace

std::optional<TextTransform> cascadeTextTransform(const CascadeInput& input, const ComputedStyle& elementStyle,
                                                  SubstitutionCache& substitutions)
{
    const MatchedDeclaration* w = winner(input, PropertyId::TextTransform);
    if (!w)
        return std::nullopt;
    const auto value = substituted(*w->declaration, PropertyId::TextTransform, elementStyle, substitutions);
    if (!value || value->kind != ValueKind::Keyword) {
        // The pseudo-element inherits from the element.
        const TextTransform initial = initialStyle().textTransform;
        if (value && value->kind == ValueKind::Initial && elementStyle.textTransform != initial)
            return initial;
        return std::nullopt;
    }
    const auto transform = static_cast<TextTransform>(value->keyword);
    if (transform == elementStyle.textTransform)
        return std::nullopt;
    return transform;
}

bool cascadeFirstLetterOutOfFlow(const CascadeInput& input, const ComputedStyle& elementStyle,
                                 SubstitutionCache& substitutions)
{
    const auto keywordOf = [&](PropertyId property) {
        return pseudoElementKeyword(input, property, elementStyle, substitutions).value_or(0);
    };
    return static_cast<Float>(keywordOf(PropertyId::Float)) != Float::None || keywordOf(PropertyId::InitialLetter) != 0;
}

std::shared_ptr<const GeneratedContent> cascadeGeneratedContent(const CascadeInput& input,
                                                                const ComputedStyle& elementStyle,
                                                                SubstitutionCache& substitutions)
{
    // https://www.w3.org/TR/css-content-3/#content-property: "normal" is
    // "none" for these boxes, and "content" is not inherited.
    const MatchedDeclaration* content = winner(input, PropertyId::Content);
    if (!content)
        return nullptr;
    const auto contentValue = substituted(*content->declaration, PropertyId::Content, elementStyle, substitutions);
    if (!contentValue || contentValue->kind != ValueKind::Keyword || !contentValue->content)
        return nullptr;
    Display display = Display::Inline;
    if (const MatchedDeclaration* d = winner(input, PropertyId::Display)) {
        if (const auto value = substituted(*d->declaration, PropertyId::Display, elementStyle, substitutions)) {
            if (value->kind == ValueKind::Keyword)
                display = static_cast<Display>(value->keyword);
            else if (value->kind == ValueKind::Inherit)
                display = elementStyle.display;
        }
    }
    if (display == Display::None)
        return nullptr;
    // Its contents are inline children of the element; without a box of its
    // own it neither floats nor is positioned.
    const bool contents = display == Display::Contents;
    if (contents)
        display = Display::Inline;
    const auto keywordOf = [&](PropertyId property) {
        return pseudoElementKeyword(input, property, elementStyle, substitutions);
    };
    // A float or an absolutely positioned box is out of the line's flow.
    const auto position = static_cast<Position>(keywordOf(PropertyId::Position).value_or(0));
    const bool outOfFlow = !contents && (static_cast<Float>(keywordOf(PropertyId::Float).value_or(0)) != Float::None ||
                                         position == Position::Absolute || position == Position::Fixed);
    if (elementStyle.blockifiesChildren || outOfFlow)
        display = blockified(display);
    auto box = std::make_shared<GeneratedContent>();
    box->display = display;
    box->outOfFlow = outOfFlow;
    // Inherited from the element unless the box sets its own.
    box->whiteSpaceCollapse = static_cast<WhiteSpaceCollapse>(
        keywordOf(PropertyId::WhiteSpaceCollapse).value_or(static_cast<std::uint8_t>(elementStyle.whiteSpaceCollapse)));
    box->quotes = static_cast<Quotes>(
        keywordOf(PropertyId::Quotes).value_or(static_cast<std::uint8_t>(elementStyle.quotes)));
    box->content = contentValue->content;
    box->counters = cascadeCounters([&](PropertyId property) { return winner(input, property); },
                                    elementStyle.counters.get(), elementStyle, substitutions);
    return box;
}

void CascadeInput::add(const DeclarationBlock& block, const CascadeSource& source, bool withCustoms)
{
    const std::uint64_t base = std::uint64_t(source.order) << 20;
    std::uint64_t index = 0;
    for (const Declaration& d : block.declarations)
        declarations.push_back({&d, priorityOf(source, d.important), base | std::min<std::uint64_t>(index++, 0xFFFFF),
                                source.layer, source.origin});
    if (withCustoms)
        for (const CustomDeclaration& c : block.customs)
            customs.push_back({&c, priorityOf(source, c.important), base | std::min<std::uint64_t>(index++, 0xFFFFF)});
}

ComputedStyle cascadeStyle(const CascadeInput& input, const ComputedStyle* parent, bool computeCustomProperties,
                           SubstitutionCache& substitutions)
{
    ComputedStyle style;
    if (computeCustomProperties) {
        const auto inherited = parent ? parent->customProperties : nullptr;
        style.customProperties = CustomPropertyComputer(input, inherited.get(), substitutions).compute(inherited);
    }
    const ComputedStyle& initial = initialStyle();
    Winners winners{};
    // One pass for the common case.
    for (const auto& m : input.declarations) {
        auto& best = winners[static_cast<std::size_t>(m.declaration->property)];
        if (!best || later(m.priority, m.order, best->priority, best->order))
            best = &m;
    }
    for (const Longhand& row : longhands()) {
        if (!row.field)
            continue;  // not a property of the element's own box
        const PropertyId property = row.id;
        const MatchedDeclaration* w = winnerAmong(winners, input, property);
        // https://www.w3.org/TR/css-cascade-5/#defaulting-keywords, all in one place.
        ValueKind kind = w ? w->declaration->kind : ValueKind::Unset;
        std::uint8_t keyword = w ? w->declaration->keyword : 0;
        if (kind == ValueKind::PendingSubstitution) {
            // Invalid at computed-value time: the property behaves as unset.
            const auto value = substituted(*w->declaration, property, style, substitutions);
            kind = value ? value->kind : ValueKind::Unset;
            keyword = value ? value->keyword : 0;
        }
        if (kind == ValueKind::Unset || kind == ValueKind::Revert || kind == ValueKind::RevertLayer)
            kind = row.inherited ? ValueKind::Inherit : ValueKind::Initial;
        switch (kind) {
        case ValueKind::Keyword: row.field->set(style, keyword); break;
        case ValueKind::Inherit: row.field->set(style, row.field->get(parent ? *parent : initial)); break;
        default: row.field->set(style, row.field->get(initial)); break;
        }
    }
    style.counters = cascadeCounters([&](PropertyId property) { return winnerAmong(winners, input, property); },
                                     parent ? parent->counters.get() : nullptr, style, substitutions);
    return style;
}

}  // namespace morvane::render::css
