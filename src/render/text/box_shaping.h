#pragma once
// Box shaping: the box an element has, as far as innerText depends on it
// (block-level, inline, atomic inline, table part or none), and which of
// its children have boxes at all, as Chromium lays out replaced elements,
// form controls, SVG and MathML.

#include "render/css/computed_style.h"
#include "render/dom/node.h"
#include "render/text/text_transform.h"

#include <cstdint>

namespace morvane::render::text {

// Which children of an element have boxes (and so text).
enum class ChildContent : std::uint8_t {
    Normal,
    Nothing,      // replaced elements: their children are never rendered
    OptionsOnly,  // <select>, <optgroup>: only option (and optgroup) boxes
    SummaryOnly,  // a closed <details>: only its first <summary>
    SvgGraphics,  // SVG outside <text>: elements yes, text no
    SvgText,      // inside SVG <text>: text is rendered
    MathLayout,   // MathML layout elements: text directly inside is not rendered
    OptionLabel,  // <option>: its label text stands for its children
};

// How an element's own box takes part in the text around it.
enum class OuterBox : std::uint8_t {
    None,           // display:contents, no box of its own
    Inline,         // inline content, transparent to collapsing
    AtomicInline,   // inline-block, image, form control: keeps spaces on both sides
    BlockLevel,     // block boundary: required line break
    TableInternal,  // rows, cells, row groups: their own separators
};

// An element's box, as the walk decides it on entering the element: how it
// sits among the text around it and which of its children have boxes.
struct Box {
    const dom::Element* node = nullptr;
    css::ComputedStyle style;  // with the display the box is laid out with
    OuterBox outer = OuterBox::Inline;
    ChildContent content = ChildContent::Normal;
    int requiredBreaks = 0;                // on entering and leaving, when visible
    bool opensTable = false;               // a table: separates the rows and cells in it
    bool tableStructure = false;           // a table, row group or row
    bool dropsWhitespaceOnlyText = false;  // white-space-only text children have no box
    bool listBox = false;                  // OptionsOnly: in a list box, not a drop-down list
    bool outOfFlow = false;                // a float or absolutely positioned box
    bool setsFirstLetter = false;          // a block container with a ::first-letter text-transform
    bool childrenInInlineBox = false;      // its children sit in an inline box (its own or, through
                                           // display: contents, an ancestor's)
    CaseLanguage language = CaseLanguage::Default;
};

inline bool isVisible(const css::ComputedStyle& style)
{
    return style.visibility == css::Visibility::Visible;
}

inline bool isBeingRendered(const css::ComputedStyle& style)
{
    return style.display != css::Display::None;
}

bool isAtomicInlineDisplay(css::Display display);

// Decides how `element` (with its computed style, not display:none) renders
// inside `parent` (nullptr for the element innerText starts at).
Box makeBox(const dom::Element* element, const css::ComputedStyle& style, const Box* parent);

// Whether `child` has a box at all inside a parent whose contents are
// restricted to certain element kinds. `summarySeen` says whether a closed
// <details>' summary came before; it is set when `child` is that summary.
bool isAllowedChild(const Box& parent, const dom::Element* child, bool& summarySeen);

// Chromium: a <select> shows the text of every option and group in it,
// whatever their own display. A drop-down list draws its options itself, so
// they are visible exactly when the list is, whatever their own visibility; a
// list box hides only an option hidden both itself and with the list
// (repros/select-visibility).
void showOption(css::ComputedStyle& style, const Box& list);

// Whether the Text children of the box are laid out.
bool rendersTextChildren(const Box& parent);

}  // namespace morvane::render::text
