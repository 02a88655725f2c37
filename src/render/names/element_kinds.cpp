#include "render/names/element_kinds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace morvane::render::names {

namespace {

struct Row {
    std::string_view name;
    std::uint32_t htmlKinds;
    TextKind text;
    std::string_view display;
    Namespace foreignNamespace;
    std::uint32_t foreignKinds;
};

using enum TextKind;
using enum Namespace;

constexpr std::array<Row, kKnownTagCount> kRows = {{
#define TAG(identifier, name, htmlKinds, text, display, foreignNamespace, foreignKinds) \
    {name, htmlKinds, text, display, foreignNamespace, foreignKinds},
#include "render/names/element_kinds.inc"
#undef TAG
}};

constexpr std::uint32_t hashName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

constexpr char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsLowered(std::string_view lower, std::string_view name)
{
    if (lower.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower[i] != toLower(name[i]))
            return false;
    return true;
}

constexpr std::uint32_t hashLowered(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(toLower(c))) * 16777619u;
    return hash;
}

// Open addressing over the rows, built at compile time: a slot holds a row
// index, or kEmpty.
constexpr std::size_t kSlots = 1024;
constexpr std::uint16_t kEmpty = 0xffff;
static_assert(kKnownTagCount * 2 < kSlots);

template <typename Include, typename Hash>
constexpr std::array<std::uint16_t, kSlots> buildIndex(Include include, Hash hash)
{
    std::array<std::uint16_t, kSlots> slots{};
    for (auto& slot : slots)
        slot = kEmpty;
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        if (!include(kRows[row]))
            continue;
        std::size_t slot = hash(kRows[row].name) % kSlots;
        while (slots[slot] != kEmpty)
            slot = (slot + 1) % kSlots;
        slots[slot] = static_cast<std::uint16_t>(row);
    }
    return slots;
}

constexpr bool hasUppercase(std::string_view name)
{
    for (const char c : name)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

// Every name by its first eight bytes and its length, for the parser's
// lookup of each tag it reads: most names are found, or not, without
// reading their row (OPTIMIZATION: findKnownTag ran for every start and end
// tag, hashing byte by byte and comparing through the row's name).
struct HeadSlot {
    std::uint64_t head = 0;
    std::uint16_t row = kEmpty;
    std::uint16_t size = 0;
};

template <typename Word>
std::uint64_t loaded(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The name's first eight bytes as a number, the first byte lowest.
constexpr std::uint64_t headOf(std::string_view name)
{
    const std::size_t size = name.size();
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        // Two loads that overlap where the name is shorter than both:
        // the bytes they share are the same.
        const char* bytes = name.data();
        if (size >= 8)
            return loaded<std::uint64_t>(bytes);
        if (size >= 4)
            return loaded<std::uint32_t>(bytes) | loaded<std::uint32_t>(bytes + size - 4) << (8 * (size - 4));
        if (size >= 2)
            return loaded<std::uint16_t>(bytes) | loaded<std::uint16_t>(bytes + size - 2) << (8 * (size - 2));
        return size == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
    }
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i)
        head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return head;
}

constexpr std::size_t headSlotOf(std::uint64_t head, std::size_t size)
{
    return static_cast<std::size_t>(((head + size) * 0x9E3779B97F4A7C15u) >> 54) % kSlots;
}

constexpr std::array<HeadSlot, kSlots> buildHeadIndex()
{
    std::array<HeadSlot, kSlots> slots{};
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        const std::string_view name = kRows[row].name;
        std::size_t slot = headSlotOf(headOf(name), name.size());
        while (slots[slot].row != kEmpty)
            slot = (slot + 1) % kSlots;
        slots[slot] = {headOf(name), static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(name.size())};
    }
    return slots;
}

constexpr auto kByHead = buildHeadIndex();
// SVG names with capitals, by their lowercase form.
constexpr auto kSvgByLowercase =
    buildIndex([](const Row& row) { return row.foreignNamespace == Svg && hasUppercase(row.name); }, hashLowered);

const Row* rowOf(Tag tag)
{
    return isKnown(tag) ? &kRows[static_cast<std::uint32_t>(tag)] : nullptr;
}

}  // namespace

std::uint32_t foreignKindsOf(Namespace ns, Tag tag)
{
    const Row* row = rowOf(tag);
    return row && ns == row->foreignNamespace ? row->foreignKinds : 0;
}

TextKind textKindOf(Tag tag)
{
    const Row* row = rowOf(tag);
    return row ? row->text : Data;
}

std::string_view defaultDisplayOf(Tag tag)
{
    const Row* row = rowOf(tag);
    return row ? row->display : "inline";
}

std::string_view nameOf(Tag tag)
{
    const Row* row = rowOf(tag);
    return row ? row->name : std::string_view();
}

bool isValidCustomElementName(std::string_view name)
{
    // The names that specifications gave elements with a hyphen before
    // custom elements existed.
    static constexpr std::array<std::string_view, 8> kReserved = {
        "annotation-xml", "color-profile",    "font-face",      "font-face-src",
        "font-face-uri",  "font-face-format", "font-face-name", "missing-glyph",
    };
    return !name.empty() && name.front() >= 'a' && name.front() <= 'z' && name.find('-') != std::string_view::npos &&
           !hasUppercase(name) && std::find(kReserved.begin(), kReserved.end(), name) == kReserved.end();
}

std::uint32_t knownTagRow(std::string_view name)
{
    const std::uint64_t head = headOf(name);
    for (std::size_t slot = headSlotOf(head, name.size()); kByHead[slot].row != kEmpty; slot = (slot + 1) % kSlots) {
        const HeadSlot& found = kByHead[slot];
        if (found.head == head && found.size == name.size() &&
            (name.size() <= 8 || kRows[found.row].name.substr(8) == name.substr(8)))
            return found.row;
    }
    return kKnownTagCount;
}

std::optional<Tag> adjustedSvgTag(std::string_view lowerName)
{
    for (std::size_t slot = hashName(lowerName) % kSlots; kSvgByLowercase[slot] != kEmpty; slot = (slot + 1) % kSlots) {
        if (equalsLowered(lowerName, kRows[kSvgByLowercase[slot]].name))
            return static_cast<Tag>(kSvgByLowercase[slot]);
    }
    return std::nullopt;
}

}  // namespace morvane::render::names
