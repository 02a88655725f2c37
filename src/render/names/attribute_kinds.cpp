#include "render/names/attribute_kinds.h"

#include "render/ascii.h"

#include <algorithm>
#include <array>

namespace morvane::render::names {

namespace {

using enum AttributeNamespace;

constexpr std::array kRows = std::to_array<AttributeRow>({
#define ATTRIBUTE(identifier, name, kinds, svgName, mathMlName, ns, localName) \
    {name, kinds, svgName, mathMlName, ns, localName},
#include "render/names/attribute_kinds.inc"
#undef ATTRIBUTE
});

static_assert(kRows.size() == static_cast<std::size_t>(AttributeId::Other));

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < kRows.size(); ++i)
        if (!(kRows[i - 1].name < kRows[i].name))
            return false;
    return true;
}
static_assert(sortedByName());

constexpr std::size_t longestName()
{
    std::size_t longest = 0;
    for (const AttributeRow& row : kRows)
        longest = std::max(longest, row.name.size());
    return longest;
}

// FNV-1a: the parser names every attribute it makes, so finding its row is
// one hash and, mostly, one compare.
constexpr std::uint32_t kHashBasis = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;

constexpr std::uint32_t hashStep(std::uint32_t hash, char c)
{
    return (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
}

constexpr std::uint32_t hashName(std::string_view name)
{
    std::uint32_t hash = kHashBasis;
    for (const char c : name)
        hash = hashStep(hash, c);
    return hash;
}

// Open addressing with linear probing, at most a quarter full; an empty slot
// holds kEmpty.
constexpr std::size_t kSlotCount = 1024;
constexpr std::uint16_t kEmpty = static_cast<std::uint16_t>(AttributeId::Other);
static_assert(kRows.size() * 4 <= kSlotCount);

constexpr std::array<std::uint16_t, kSlotCount> kSlots = [] {
    std::array<std::uint16_t, kSlotCount> slots{};
    slots.fill(kEmpty);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        std::size_t slot = hashName(kRows[i].name) % kSlotCount;
        while (slots[slot] != kEmpty)
            slot = (slot + 1) % kSlotCount;
        slots[slot] = static_cast<std::uint16_t>(i);
    }
    return slots;
}();

const AttributeRow* findRow(std::string_view name, std::uint32_t hash)
{
    for (std::size_t slot = hash % kSlotCount; kSlots[slot] != kEmpty; slot = (slot + 1) % kSlotCount)
        if (kRows[kSlots[slot]].name == name)
            return &kRows[kSlots[slot]];
    return nullptr;
}

}  // namespace

const AttributeRow* findAttributeRow(std::string_view name)
{
    return findRow(name, hashName(name));
}

const AttributeRow& rowOf(AttributeId id)
{
    return kRows[static_cast<std::size_t>(id)];
}

AttributeId attributeIdOf(std::string_view prefix, std::string_view localName)
{
    // A name longer than every row's is none of them: no need to fold it.
    std::array<char, longestName()> folded;
    const std::size_t size = prefix.empty() ? localName.size() : prefix.size() + 1 + localName.size();
    if (size > folded.size())
        return AttributeId::Other;
    // Folds and hashes in the one pass.
    std::size_t length = 0;
    std::uint32_t hash = kHashBasis;
    const auto add = [&](char c) {
        c = toAsciiLower(c);
        folded[length++] = c;
        hash = hashStep(hash, c);
    };
    if (!prefix.empty()) {
        for (const char c : prefix)
            add(c);
        add(':');
    }
    for (const char c : localName)
        add(c);
    const AttributeRow* row = findRow(std::string_view(folded.data(), size), hash);
    return row ? static_cast<AttributeId>(row - kRows.data()) : AttributeId::Other;
}

std::string_view spellingOf(AttributeId id, Namespace ns)
{
    const AttributeRow& row = rowOf(id);
    const std::string_view foreign = ns == Namespace::Svg      ? row.svgName
                                     : ns == Namespace::MathMl ? row.mathMlName
                                                               : std::string_view();
    return foreign.empty() ? row.name : foreign;
}

}  // namespace morvane::render::names
