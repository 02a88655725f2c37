#pragma once
// What each value of display means for the box it gives: one row per value
// in display_types.inc, read by the style adjuster, the keyword table of the
// display property, box shaping and the anonymous table objects alike.

#include "render/css/computed_style.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace morvane::render::css {

// How a box takes part in the text around it.
enum class OuterBox : std::uint8_t {
    None,           // display:contents, no box of its own
    Inline,         // inline content, transparent to collapsing
    AtomicInline,   // inline-block, image, form control: keeps spaces on both sides
    BlockLevel,     // block boundary: required line break
    TableInternal,  // rows, cells, row groups: their own separators
};

// A box's place in the table model (CSS 2.1 17.2.1).
enum class TablePart : std::uint8_t {
    None,  // not a table part: inside a table, it goes in an anonymous cell
    Row,
    Cell,
    ProperChild,  // row groups, captions and columns: children of a table as they are
};

// What a display value makes of the box's children, as bits.
enum DisplayTrait : std::uint16_t {
    TableRoot = 1u << 0,           // a table: separates the rows and cells in it
    HoldsTableParts = 1u << 1,     // a table, row group or row: other children go in anonymous table boxes
    DropsWhitespaceText = 1u << 2, // white-space-only text children have no box, whatever their white-space
    BlockifiesChildren = 1u << 3,  // a flex or grid container
    InlinifiesChildren = 1u << 4,  // a ruby container, or ruby text (even outside one)
    // An inline box, or no box of its own: its contents lie in the line
    // around it, so a ruby container's inlinifying reaches through it.
    InlineFlow = 1u << 5,
    FlowContainer = 1u << 6,       // a block container of flow layout: ::first-line reaches its lines
    ChildrenUnrendered = 1u << 7,  // a column or column group: no child has a box
    // Chromium applies no content-visibility to it even as a block-level or
    // atomic inline box (CSS Contain 2 exempts tables and ruby; Chromium
    // captions too).
    NoContainment = 1u << 8,
};

struct DisplayType {
    std::string_view keyword;
    OuterBox outer;
    Display blockified;  // https://www.w3.org/TR/css-display-3/#blockify
    Display inlinified;  // https://www.w3.org/TR/css-display-3/#inlinify
    TablePart tablePart;
    std::uint16_t traits;
};

namespace detail {
inline constexpr std::array kDisplayTypes = {
#define DISPLAY(identifier, keyword, outer, blockified, inlinified, tablePart, traits) \
    DisplayType{keyword, OuterBox::outer, Display::blockified, Display::inlinified, TablePart::tablePart, traits},
#include "render/css/display_types.inc"
#undef DISPLAY
};
}  // namespace detail

constexpr const DisplayType& displayType(Display display)
{
    return detail::kDisplayTypes[static_cast<std::size_t>(display)];
}

constexpr bool hasTrait(Display display, DisplayTrait trait)
{
    return (displayType(display).traits & trait) != 0;
}

constexpr Display blockified(Display display)
{
    return displayType(display).blockified;
}

constexpr Display inlinified(Display display)
{
    return displayType(display).inlinified;
}

constexpr OuterBox outerBoxOf(Display display)
{
    return displayType(display).outer;
}

constexpr TablePart tablePartOf(Display display)
{
    return displayType(display).tablePart;
}

}  // namespace morvane::render::css
