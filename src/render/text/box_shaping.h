#pragma once
// Box shaping: the box an element has, as far as innerText depends on it
// (block-level, inline, atomic inline, table part or none), and which of
// its children have boxes at all, as Chromium lays out replaced elements,
// form controls, SVG and MathML.

#include "render/css/computed_style.h"
#include "render/css/display_types.h"
#include "render/dom/node.h"
#include "render/names/element_kinds.h"
#include "render/text/text_transform.h"

#include <cstdint>
#include <utility>

namespace morvane::render::text {

// Which children of an element have boxes (and so text).
enum class ChildContent : std::uint8_t {
    Normal,
    Nothing,      // replaced elements: their children are never rendered
    OptionsOnly,  // <select>, <optgroup>: only the options among their descendants
    SummaryOnly,  // a closed <details>: only its first <summary>
    SvgGraphics,  // an SVG container: SVG elements yes, text no
    SvgSwitch,    // an SVG <switch>: only its first SVG child that passes its conditions
    SvgText,      // inside SVG <text>: text is rendered
    MathLayout,   // MathML layout elements: MathML children only, and no text directly inside
    OptionLabel,  // <option>: its label text stands for its children
};

// What box a child element has inside its parent's box.
enum class ChildBox : std::uint8_t {
    None,          // none, nor have its descendants
    Own,           // its own, as its style gives it
    ContentsOnly,  // none of its own, while its children are laid out as the parent's
};

// How an element's own box takes part in the text around it.
using css::OuterBox;

// An element's box, as the walk decides it on entering the element: how it
// sits among the text around it and which of its children have boxes.
struct Box {
    Box() = default;
    // (A constructor, not aggregate initialization: that zeroes the whole
    // box before the style is moved in.)
    Box(const dom::Element* element, css::ComputedStyle&& computed) : node(element), style(std::move(computed)) {}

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
    // Its children are skipped (content-visibility: hidden).
    // Chromium: nor does innerText write its breaks and separators.
    bool contentsSkipped = false;
    bool setsFirstLetter = false;      // a block container with a ::first-letter text-transform
    bool setsFirstLine = false;        // a block container with a ::first-line text-transform
    bool laysOutBlocks = false;        // a list item with block-level children (known once asked)
    bool childrenInInlineBox = false;  // its children sit in an inline box (its own or, through
                                       // display: contents, an ancestor's)
    bool inInlineBox = false;          // it sits in one: its parent's children do
    bool childrenInRuby = false;       // its children sit in ruby content: a ruby container's,
                                       // or through inline boxes inside one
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

// Chromium: a <br> or <wbr> is a break among the text whatever its style:
// never a block or a table cell, nor moved by floats and positioning.
inline bool isBreakInText(const dom::Element* element)
{
    return element->is(names::Tag::Br) || element->is(names::Tag::Wbr);
}

// Whether the box lays out lines that ::first-line reaches: a block container
// that is neither a table, a flex or grid container, nor a list item with a
// marker outside and inline content (Chromium gives those no first line).
bool holdsFirstLine(const Box& box);

// The list item `box`, its marker outside, turned out to lay out blocks
// (its children's boxes are known only once they are made): Chromium gives
// it a first line then, that of the anonymous block its inline content
// sits in.
void takeBlockChildren(Box& box);

// Decides how `element` (with its computed style, not display:none) renders
// inside `parent` (nullptr for the element innerText starts at).
Box makeBox(const dom::Element* element, css::ComputedStyle style, const Box* parent);
// The same for a box whose node and computed style are set already.
void shapeBox(Box& box, const Box* parent);

// The box of `child` inside a parent whose contents may be restricted to
// certain elements. `firstTaken` says whether the one child that a closed
// <details> or an SVG <switch> shows came before; it is set when `child` is it.
ChildBox childBoxIn(const Box& parent, const dom::Element* child, bool& firstTaken);

// The box that lays out the children of `element` as those of `parent` (ChildBox::ContentsOnly).
Box contentsOnlyBox(const Box& parent, const dom::Element* element);

// Chromium: a <select> shows the text of every option and group in it, each
// on lines of its own, whatever their own display and content-visibility. A drop-down list draws its options itself, so
// they are visible exactly when the list is, whatever their own visibility; a
// list box hides only an option hidden both itself and with the list
// (repros/select-visibility).
void showOption(css::ComputedStyle& style, const Box& list);

// The summary of an open <details>: its first <summary> child, if any.
// Chromium lays it out in a box of the details' shadow tree ahead of the
// box that holds the other children, whatever their order in the tree.
const dom::Element* openDetailsSummary(const Box& box);

// Chromium: a <details> without a <summary> child lays out a summary of its
// own (its shadow tree's "Details") after its ::before box: a block line
// that takes the first letter and the first line, and is never written.
bool hasDefaultSummary(const Box& box);

// Whether the Text children of the box are laid out.
inline bool rendersTextChildren(const Box& parent)
{
    return parent.content == ChildContent::Normal || parent.content == ChildContent::SvgText;
}

}  // namespace morvane::render::text
