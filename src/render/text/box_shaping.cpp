#include "render/text/box_shaping.h"

#include "render/ascii.h"

namespace morvane::render::text {

using css::ComputedStyle;
using css::Display;
using dom::Element;
using html::Tag;

namespace {

bool isBlockLevel(Display display)
{
    switch (display) {
    case Display::Block:
    case Display::ListItem:
    case Display::FlowRoot:
    case Display::Table:
    case Display::Flex:
    case Display::Grid:
    case Display::WebkitBox:
    case Display::BlockRuby:
    case Display::TableCaption: return true;
    default: return false;
    }
}

bool isTableStructure(Display display)
{
    return display == Display::Table || display == Display::InlineTable || display == Display::TableRowGroup ||
           display == Display::TableHeaderGroup || display == Display::TableFooterGroup || display == Display::TableRow;
}

bool isFlexOrGrid(Display display)
{
    return display == Display::Flex || display == Display::InlineFlex || display == Display::Grid ||
           display == Display::InlineGrid;
}

// Chromium: such a box is never a table or a table part (an <input> with
// display: table-cell is no cell, and sits in an anonymous one).
Display withoutTableLayout(Display display)
{
    switch (display) {
    case Display::Table: return Display::Block;
    case Display::InlineTable:
    case Display::TableRowGroup:
    case Display::TableHeaderGroup:
    case Display::TableFooterGroup:
    case Display::TableRow:
    case Display::TableCell:
    case Display::TableCaption:
    case Display::TableColumn:
    case Display::TableColumnGroup: return Display::InlineBlock;
    default: return display;
    }
}

// A <form> start tag inside a table leaves an empty form element in the
// table, its section or its row (where the parser foster-parents). Chromium
// gives such a form no box.
bool isFormInTable(const Element* parent, const Element* child)
{
    return child->is(Tag::Form) && parent->hasKind(html::FosterParenting);
}

// https://html.spec.whatwg.org/multipage/form-elements.html#concept-select-size
bool isListBox(const Element* select)
{
    if (select->hasAttribute("multiple"))
        return true;
    const dom::Attribute* size = select->findAttribute("size");
    return size && parseNonNegativeInteger(size->value).value_or(0) > 1;
}

bool isOutOfFlow(const ComputedStyle& style)
{
    return style.floating != css::Float::None || style.position == css::Position::Absolute ||
           style.position == css::Position::Fixed;
}

// The display the element's box is laid out with (the computed one is
// already blockified or inlinified): never a table part for an element with
// a layout of its own.
Display usedDisplay(const Element* element, const ComputedStyle& style)
{
    return element->hasKind(html::OwnLayout) ? withoutTableLayout(style.display) : style.display;
}

int requiredBreaksOf(OuterBox outer)
{
    return outer == OuterBox::BlockLevel ? 1 : 0;
}

// SVG content: only <text> renders text, each as a block; an <svg> in HTML
// is an atomic inline, a <foreignObject> holds HTML again.
void shapeSvgBox(Box& box, ChildContent parentContent)
{
    const Tag tag = box.node->tag();
    if (tag == Tag::Svg && parentContent != ChildContent::SvgGraphics && parentContent != ChildContent::SvgText) {
        box.outer = isBlockLevel(box.style.display) ? OuterBox::BlockLevel : OuterBox::AtomicInline;
        box.content = ChildContent::SvgGraphics;
    } else if (tag == Tag::Text) {
        box.outer = OuterBox::BlockLevel;
        box.content = ChildContent::SvgText;
    } else if (tag == Tag::ForeignObject) {
        box.outer = OuterBox::AtomicInline;
    } else {
        box.outer = OuterBox::Inline;
        box.content = parentContent == ChildContent::SvgText ? ChildContent::SvgText : ChildContent::SvgGraphics;
    }
    box.requiredBreaks = requiredBreaksOf(box.outer);
}

// Chromium: <math> lays out as an atomic inline, and every MathML box inside
// it as a block, so each token sits on a line of its own (corpus page
// mathjax). Its tables separate cells and rows as HTML tables do.
void shapeMathBox(Box& box)
{
    const Tag tag = box.node->tag();
    if (tag == Tag::Math)
        box.outer = isBlockLevel(box.style.display) ? OuterBox::BlockLevel : OuterBox::AtomicInline;
    else
        box.outer = box.style.display == Display::Contents ? OuterBox::None : OuterBox::BlockLevel;
    if (tag == Tag::Mtable) {
        box.style.display = Display::Table;
        box.opensTable = box.tableStructure = box.dropsWhitespaceOnlyText = true;
    } else if (tag == Tag::Mtr || tag == Tag::Mlabeledtr) {
        box.style.display = Display::TableRow;
        box.outer = OuterBox::TableInternal;
        box.tableStructure = box.dropsWhitespaceOnlyText = true;
    } else if (tag == Tag::Mtd) {
        box.style.display = Display::TableCell;
        box.outer = OuterBox::TableInternal;
    }
    box.requiredBreaks = requiredBreaksOf(box.outer);
    // The token elements (text integration points) hold text; the layout elements do not.
    box.content = box.node->hasKind(html::MathTextIntegrationPoint) ? ChildContent::Normal : ChildContent::MathLayout;
}

OuterBox outerBoxOf(Display display)
{
    if (display == Display::Contents)
        return OuterBox::None;
    if (isBlockLevel(display))
        return OuterBox::BlockLevel;
    if (isAtomicInlineDisplay(display))
        return OuterBox::AtomicInline;
    if (display == Display::TableRowGroup || display == Display::TableHeaderGroup ||
        display == Display::TableFooterGroup || display == Display::TableRow || display == Display::TableCell)
        return OuterBox::TableInternal;
    return OuterBox::Inline;
}

// An HTML element's box, from its display.
void shapeHtmlBox(Box& box)
{
    const Display display = box.style.display;
    box.outer = outerBoxOf(display);
    box.tableStructure = isTableStructure(display);
    // Chromium: white-space-only text has no box in these, whatever its
    // white-space, but for the flex box of a button or fieldset.
    box.dropsWhitespaceOnlyText = box.tableStructure || display == Display::WebkitBox ||
                                  display == Display::WebkitInlineBox ||
                                  (isFlexOrGrid(display) && !box.node->is(Tag::Button) && !box.node->is(Tag::Fieldset));
    box.opensTable = display == Display::Table || display == Display::InlineTable;
    box.requiredBreaks = requiredBreaksOf(box.outer);
}

// Columns have no boxes for their children, nor has a box with
// content-visibility: hidden where it applies (CSS Contain 2: not to inline
// boxes, tables, table parts or ruby).
bool hidesChildren(const Box& box)
{
    const Display display = box.style.display;
    if (display == Display::TableColumn || display == Display::TableColumnGroup)
        return true;
    return box.style.contentVisibility == css::ContentVisibility::Hidden &&
           (box.outer == OuterBox::BlockLevel || box.outer == OuterBox::AtomicInline) && display != Display::Table &&
           display != Display::InlineTable && display != Display::BlockRuby;
}

// HTML elements whose boxes follow rules of their own.
void applyElementRules(Box& box, ChildContent parentContent)
{
    const Tag tag = box.node->tag();
    switch (tag) {
    case Tag::P:
        // The standard's two required line breaks apply whatever the display,
        // as long as there is a box. Chromium: but not to a paragraph that
        // is a table cell or row, which gets their separators instead.
        if (box.outer != OuterBox::None && box.style.display != Display::TableCell &&
            box.style.display != Display::TableRow)
            box.requiredBreaks = 2;
        break;
    case Tag::Select:
        // Chromium: a <select> is an inline-block whose only boxes are its options (cases 0116-0123).
        box.content = ChildContent::OptionsOnly;
        box.listBox = isListBox(box.node);
        if (box.outer == OuterBox::Inline)
            box.outer = OuterBox::AtomicInline;
        break;
    case Tag::Optgroup:
    case Tag::Option:
        // Block-level boxes in a <select> (cases 0121-0127). Elsewhere a
        // group has the display it is given, and so has an option, which
        // Chromium still gives a block's line breaks.
        if (box.outer != OuterBox::None && parentContent == ChildContent::OptionsOnly)
            box.outer = OuterBox::BlockLevel;
        if (box.outer != OuterBox::None && (tag == Tag::Option || parentContent == ChildContent::OptionsOnly))
            box.requiredBreaks = 1;
        if (tag == Tag::Optgroup && parentContent == ChildContent::OptionsOnly)
            box.content = ChildContent::OptionsOnly;
        // Chromium: an option shows its label (its text with white-space
        // stripped and collapsed, hidden children and all), untransformed.
        if (tag == Tag::Option) {
            box.content = ChildContent::OptionLabel;
            box.style.textTransform = css::TextTransform::None;
        }
        break;
    case Tag::Details:
        if (!box.node->hasAttribute("open"))
            box.content = ChildContent::SummaryOnly;
        break;
    default: break;
    }
    if (box.node->hasKind(html::Replaced)) {
        box.content = ChildContent::Nothing;
        if (box.outer == OuterBox::Inline || box.outer == OuterBox::None)
            box.outer = OuterBox::AtomicInline;
    }
}

// ::first-letter applies to block containers only.
bool setsFirstLetter(const Box& box)
{
    return box.style.firstLetterTextTransform.has_value() && box.content == ChildContent::Normal &&
           (box.outer == OuterBox::BlockLevel || box.outer == OuterBox::AtomicInline ||
            box.style.display == Display::TableCell);
}

}  // namespace

bool isAtomicInlineDisplay(Display display)
{
    return display == Display::InlineBlock || display == Display::InlineTable || display == Display::InlineFlex ||
           display == Display::InlineGrid || display == Display::WebkitInlineBox;
}

bool isAllowedChild(const Box& parent, const Element* child, bool& summarySeen)
{
    if (isFormInTable(parent.node, child))
        return false;
    switch (parent.content) {
    case ChildContent::Nothing:
    case ChildContent::OptionLabel: return false;
    case ChildContent::OptionsOnly:
        return child->is(Tag::Option) ||
               (parent.node->is(Tag::Select) && (child->is(Tag::Optgroup) || child->is(Tag::Hr)));
    case ChildContent::SummaryOnly:
        if (summarySeen || !child->is(Tag::Summary))
            return false;
        summarySeen = true;
        return true;
    default: return true;
    }
}

void showOption(ComputedStyle& style, const Box& list)
{
    if (style.display == Display::None)
        style.display = Display::Block;
    if (isVisible(list.style) || (list.listBox && isVisible(style)))
        style.visibility = css::Visibility::Visible;
    else
        style.visibility = list.style.visibility;
}

bool rendersTextChildren(const Box& parent)
{
    switch (parent.content) {
    case ChildContent::Normal:
    case ChildContent::SvgText: return true;
    default: return false;
    }
}

Box makeBox(const Element* element, const ComputedStyle& style, const Box* parent)
{
    Box box;
    box.node = element;
    box.style = style;
    box.language = parent ? parent->language : CaseLanguage::Default;
    if (const dom::Attribute* lang = element->findAttribute("lang"))
        box.language = caseLanguageOf(lang->value);
    box.style.display = usedDisplay(element, style);
    box.outOfFlow = isOutOfFlow(style) && box.style.display != Display::Contents;

    const ChildContent parentContent = parent ? parent->content : ChildContent::Normal;
    switch (element->ns()) {
    case html::Namespace::Svg: shapeSvgBox(box, parentContent); break;
    case html::Namespace::MathMl: shapeMathBox(box); break;
    case html::Namespace::Html:
        shapeHtmlBox(box);
        applyElementRules(box, parentContent);
        if (box.content == ChildContent::OptionsOnly && parentContent == ChildContent::OptionsOnly)
            box.listBox = parent->listBox;  // a group shows its options as its list does
        if (hidesChildren(box)) {
            // Chromium: nor does innerText write the breaks of such a box.
            box.content = ChildContent::Nothing;
            box.requiredBreaks = 0;
        }
        box.setsFirstLetter = setsFirstLetter(box);
        break;
    }
    box.childrenInInlineBox =
        box.outer == OuterBox::Inline || (box.outer == OuterBox::None && parent && parent->childrenInInlineBox);
    return box;
}

}  // namespace morvane::render::text
