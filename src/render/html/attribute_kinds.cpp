#include "render/html/attribute_kinds.h"

#include <algorithm>
#include <array>

namespace morvane::render::html {

namespace {

using enum dom::AttributeNamespace;

constexpr std::array kRows = std::to_array<AttributeRow>({
#define ATTRIBUTE(name, kinds, svgName, mathMlName, ns, localName) {name, kinds, svgName, mathMlName, ns, localName},
#include "render/html/attribute_kinds.inc"
#undef ATTRIBUTE
});

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < kRows.size(); ++i)
        if (!(kRows[i - 1].name < kRows[i].name))
            return false;
    return true;
}
static_assert(sortedByName());

}  // namespace

const AttributeRow* findAttributeRow(std::string_view name)
{
    const auto found = std::lower_bound(kRows.begin(), kRows.end(), name,
                                        [](const AttributeRow& row, std::string_view n) { return row.name < n; });
    return found != kRows.end() && found->name == name ? &*found : nullptr;
}

}  // namespace morvane::render::html
