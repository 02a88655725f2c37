#pragma once
// The computed values of the properties that innerText depends on.

#include <cstdint>

namespace morvane::render::css {

enum class Display : std::uint8_t {
    None,
    Contents,
    Inline,
    Block,
    InlineBlock,
    ListItem,
    FlowRoot,
    Table,
    InlineTable,
    TableRowGroup,
    TableHeaderGroup,
    TableFooterGroup,
    TableRow,
    TableCell,
    TableColumnGroup,
    TableColumn,
    TableCaption,
    Flex,
    InlineFlex,
    Grid,
    InlineGrid,
    Ruby,
    RubyText,
};

enum class Visibility : std::uint8_t { Visible, Hidden, Collapse };

// CSS Text 4 splits white-space into these two longhands.
enum class WhiteSpaceCollapse : std::uint8_t { Collapse, Preserve, PreserveBreaks, PreserveSpaces, BreakSpaces };
enum class TextWrapMode : std::uint8_t { Wrap, NoWrap };

enum class TextTransform : std::uint8_t { None, Capitalize, Uppercase, Lowercase, FullWidth, FullSizeKana };

enum class Float : std::uint8_t { None, Left, Right };
enum class Position : std::uint8_t { Static, Relative, Absolute, Fixed, Sticky };
enum class ContentVisibility : std::uint8_t { Visible, Auto, Hidden };

struct ComputedStyle {
    Display display = Display::Inline;
    Visibility visibility = Visibility::Visible;                    // inherited
    WhiteSpaceCollapse whiteSpaceCollapse = WhiteSpaceCollapse::Collapse;  // inherited
    TextWrapMode textWrapMode = TextWrapMode::Wrap;                 // inherited
    TextTransform textTransform = TextTransform::None;              // inherited
    Float floating = Float::None;
    Position position = Position::Static;
    ContentVisibility contentVisibility = ContentVisibility::Visible;
};

}  // namespace morvane::render::css
