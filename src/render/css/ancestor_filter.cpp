#include "render/css/ancestor_filter.h"

#include "render/css/element.h"

#include <vector>

namespace morvane::render::css {

namespace {

constexpr std::uint32_t kBits = 16 * 64;

void add(AncestorFilter& filter, std::uint32_t hash)
{
    const std::uint32_t a = hash % kBits;
    const std::uint32_t b = (hash >> 16) % kBits;
    filter.bits[a / 64] |= std::uint64_t(1) << (a % 64);
    filter.bits[b / 64] |= std::uint64_t(1) << (b % 64);
}

void addFeatures(AncestorFilter& filter, const Element* element, bool quirksMode)
{
    forEachFeatureHash(element, quirksMode, [&](std::uint32_t hash) { add(filter, hash); });
}

}  // namespace

namespace {

// Each known name's hash, in the order of its table.
template <std::size_t count>
constexpr std::array<std::uint32_t, count> hashesOf(FeatureKind kind, const std::string_view (&names)[count])
{
    std::array<std::uint32_t, count> hashes{};
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = featureHash(kind, names[i], true);
    return hashes;
}

constexpr std::string_view kTagNames[] = {
#define TAG(identifier, name, ...) name,
#include "render/names/element_kinds.inc"
#undef TAG
};
constexpr auto kTagHashes = hashesOf(FeatureKind::Tag, kTagNames);

constexpr std::string_view kAttributeNames[] = {
#define ATTRIBUTE(identifier, name, ...) name,
#include "render/names/attribute_kinds.inc"
#undef ATTRIBUTE
};
constexpr auto kAttributeHashes = hashesOf(FeatureKind::Attribute, kAttributeNames);

}  // namespace

std::uint32_t tagFeatureHash(const Element* element)
{
    const auto tag = static_cast<std::size_t>(element->tag());
    return tag < kTagHashes.size() ? kTagHashes[tag] : featureHash(FeatureKind::Tag, element->localName(), true);
}

std::uint32_t attributeFeatureHash(const dom::Attribute& attribute)
{
    // A known id is its qualified name's, folded.
    if (attribute.id != names::AttributeId::Other)
        return kAttributeHashes[static_cast<std::size_t>(attribute.id)];
    const std::string_view prefix = attribute.prefix();
    if (prefix.empty())
        return featureHash(FeatureKind::Attribute, attribute.localName(), true);
    return featureHash(FeatureKind::Attribute, std::string(prefix) + ':' + std::string(attribute.localName()), true);
}

AncestorFilter withElement(AncestorFilter ancestors, const Element* element, bool quirksMode)
{
    addFeatures(ancestors, element, quirksMode);
    return ancestors;
}

std::optional<std::size_t> AncestorFilterPath::stepOf(const Element* element) const
{
    const std::size_t index = element->index();
    if (index < steps_.size() && steps_[index] < path_.size() && path_[steps_[index]].element == element)
        return steps_[index];
    return std::nullopt;
}

AncestorFilter AncestorFilterPath::ofAncestors(const Element* element)
{
    // The ancestors from the parent up to the first on the path; the path
    // past that one is left behind.
    missing_.clear();
    std::size_t kept = 0;
    for (const Element* ancestor = element->parentElement(); ancestor; ancestor = ancestor->parentElement()) {
        if (const std::optional<std::size_t> step = stepOf(ancestor)) {
            kept = *step + 1;
            break;
        }
        missing_.push_back(ancestor);
    }
    path_.resize(kept);
    for (auto it = missing_.rbegin(); it != missing_.rend(); ++it) {
        const std::size_t index = (*it)->index();
        if (index >= steps_.size())
            steps_.resize(index + 1);
        steps_[index] = static_cast<std::uint32_t>(path_.size());
        path_.push_back({*it, withElement(path_.empty() ? AncestorFilter{} : path_.back().filter, *it, quirksMode_)});
    }
    return path_.empty() ? AncestorFilter{} : path_.back().filter;
}

bool mayContain(const AncestorFilter& filter, std::uint32_t hash)
{
    const std::uint32_t a = hash % kBits;
    const std::uint32_t b = (hash >> 16) % kBits;
    return (filter.bits[a / 64] >> (a % 64) & 1) && (filter.bits[b / 64] >> (b % 64) & 1);
}

AncestorFilter merged(const AncestorFilter& a, const AncestorFilter& b)
{
    AncestorFilter result;
    for (std::size_t i = 0; i < result.bits.size(); ++i)
        result.bits[i] = a.bits[i] | b.bits[i];
    return result;
}

namespace {

void addCompoundHashes(const Compound& compound, bool quirksMode, AncestorHashes& result)
{
    // The compounds of nested :is() are read where they stand, from a stack
    // of our own: they nest as deep as a sheet writes them.
    struct Frame {
        const Compound* compound;
        std::size_t next;  // its simple selector to read next
    };
    std::vector<Frame> stack{{&compound, 0}};
    while (!stack.empty() && result.count < result.hashes.size()) {
        Frame& frame = stack.back();
        if (frame.next == frame.compound->simples.size()) {
            stack.pop_back();
            continue;
        }
        const SimpleSelector& s = frame.compound->simples[frame.next++];
        switch (s.kind) {
        case SimpleSelector::Kind::Type:
            result.hashes[result.count++] = featureHash(FeatureKind::Tag, s.name, true);
            break;
        case SimpleSelector::Kind::Id:
            result.hashes[result.count++] = featureHash(FeatureKind::Id, s.name, quirksMode);
            break;
        case SimpleSelector::Kind::Class:
            result.hashes[result.count++] = featureHash(FeatureKind::Class, s.name, quirksMode);
            break;
        case SimpleSelector::Kind::Attribute:
            result.hashes[result.count++] = featureHash(FeatureKind::Attribute, s.name, true);
            break;
        case SimpleSelector::Kind::PseudoClass:
            // A nested rule's "&" is :is(parent); with one parent selector its
            // subject compound is required just the same.
            if (s.pseudo == PseudoClass::Is && s.argument && s.argument->size() == 1)
                stack.push_back({&s.argument->front().compounds.front(), 0});
            break;
        default: break;
        }
    }
}

}  // namespace

AncestorHashes collectCompoundHashes(const Compound& compound, bool quirksMode)
{
    AncestorHashes result;
    addCompoundHashes(compound, quirksMode, result);
    return result;
}

AncestorHashes collectHasSubjectHashes(const ComplexSelector& selector, bool quirksMode)
{
    AncestorHashes result;
    for (const Compound& compound : selector.compounds) {
        for (const SimpleSelector& s : compound.simples) {
            if (s.kind != SimpleSelector::Kind::PseudoClass || s.pseudo != PseudoClass::Has || !s.argument ||
                s.argument->size() != 1)
                continue;
            addCompoundHashes(s.argument->front().compounds.front(), quirksMode, result);
            if (result.count == result.hashes.size())
                return result;
        }
    }
    return result;
}

AncestorHashes collectAncestorHashes(const ComplexSelector& selector, bool quirksMode)
{
    AncestorHashes result;
    // Walking left from the subject: after a descendant or child combinator the
    // compound is an ancestor; a sibling of an ancestor is not.
    bool ancestor = false;
    for (std::size_t i = 0; i + 1 < selector.compounds.size(); ++i) {
        switch (selector.compounds[i].combinator) {
        case Combinator::Descendant:
        case Combinator::Child: ancestor = true; break;
        case Combinator::NextSibling:
        case Combinator::SubsequentSibling: ancestor = false; break;
        }
        if (!ancestor)
            continue;
        addCompoundHashes(selector.compounds[i + 1], quirksMode, result);
        if (result.count == result.hashes.size())
            return result;
    }
    return result;
}

}  // namespace morvane::render::css
