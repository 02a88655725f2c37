#include "render/text/inner_text.h"

#include "render/ascii.h"
#include "render/css/style_resolver.h"
#include "render/dom/node.h"
#include "render/text/text_builder.h"
#include "render/text/text_transform.h"
#include "render/text/white_space.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::render::text {

namespace {

using css::ComputedStyle;
using css::Display;
using dom::Element;
using html::Tag;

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

struct Frame {
    const Element* node = nullptr;
    ComputedStyle style;
    const dom::Node* nextChild = nullptr;
    OuterBox outer = OuterBox::Inline;
    ChildContent content = ChildContent::Normal;
    int requiredBreaks = 0;   // on entering and leaving, when visible
    bool opensTable = false;  // pushed a TableState
    // CSS 2.1 17.2.1 anonymous table objects around runs of its children:
    bool anonymousTableOpen = false;  // a run of rows and cells (not in a table): pushed a TableState
    bool anonymousRowOpen = false;    // in a table or row group: a run of children that are not rows
    bool anonymousCellOpen = false;   // in a row (or an anonymous one): a run of children that are not cells
    // White-space-only text after a run of rows and cells: dropped if more of
    // them follow, else it comes after the anonymous table.
    const dom::Text* deferredWhitespace = nullptr;
    bool tableStructure = false;                         // a table, row group or row
    bool dropsWhitespaceOnlyText = false;                // white-space-only text children have no box
    bool sawSummary = false;                             // SummaryOnly: the first summary was rendered
    bool listBox = false;                                // OptionsOnly: in a list box, not a drop-down list
    bool outOfFlow = false;                              // a float or absolutely positioned box
    bool setsFirstLetter = false;                        // a block container with a ::first-letter text-transform
    bool childrenInInlineBox = false;                    // its children sit in an inline box (its own or, through
                                                         // display: contents, an ancestor's)
    WhiteSpaceCollapser outerLine;                       // outOfFlow: the line around it, resumed on leaving
    bool outerSpaceHeld = false;                         // outOfFlow: that line's pending space is held
    std::optional<css::TextTransform> outerFirstLetter;  // outOfFlow: the line's first letter, still to come
    CaseLanguage language = CaseLanguage::Default;
};

// Separators between table cells and rows, for the nearest table. Chromium
// writes a row's line feed and a cell's tab after it when another row or
// cell, anonymous ones included, follows it; here they are written when
// that next one starts, so nothing needs to know what follows.
struct TableState {
    bool lineFeedBeforeNextRow = false;  // the last row was a visible element's
    bool tabBeforeNextCell = false;      // the last cell of the row was a visible element's
};

// Everything the walk carries from one node to the next: the output, the
// collapsible-space state of the current line, the capitalize word state, and
// the tables open around the current node (real tables, and the anonymous
// tables around runs of rows and cells outside any table; the bottom entry
// is never popped).
struct CollectionState {
    explicit CollectionState(TextSink& sink) : builder(sink) {}

    TextBuilder builder;
    WhiteSpaceCollapser spaces;
    TransformContext transform;
    std::vector<TableState> tables{TableState{}};
    std::string scratch;
    // The builder holds the current line's pending space at its place (the
    // line's spaces are in `spaces`; an out-of-flow box keeps the outer
    // line's in its frame).
    bool spaceHeld = false;
    bool pendingSpaceVisible = true;  // the held-back space's text is visible
    // The ::first-letter text-transform of the block container around the
    // current line, until the line's first text takes it.
    std::optional<css::TextTransform> firstLetter;
};

// Where text on a line comes from: a Text node is part of innerText; the text
// of a ::before or ::after box is laid out (so it takes part in white-space
// collapsing and holds the first letter) but never written.
enum class TextSource : std::uint8_t { Node, Generated };

// The line's pending space, if there is one, is held at this place in the
// output: required line breaks or an out-of-flow box's text come next.
void holdPendingSpace(CollectionState& state)
{
    if (state.spaces.hasPendingSpace() && !state.spaceHeld) {
        state.builder.holdSpace();
        state.spaceHeld = true;
    }
}

void requireLineBreaks(CollectionState& state, int count)
{
    holdPendingSpace(state);
    state.builder.requireLineBreaks(count);
}

// The line ends: its pending space goes with it.
void breakLine(CollectionState& state)
{
    state.spaces.breakLine();
    if (state.spaceHeld) {
        state.builder.dropHeldSpace();
        state.spaceHeld = false;
    }
}

// A new line starts: the line ends, and text-transform: capitalize starts
// afresh at the next letter.
void startNewLine(CollectionState& state)
{
    breakLine(state);
    state.transform.afterLetter = false;
}

// A collapsed space belongs to the text that held it, however late the
// collapser lets it through: after the line's collapser wrote to `scratch`,
// a space it let through at the start is written with that text's
// visibility, at the place where it was held. A pending space that the
// collapser removed instead (next to a zero width space) is dropped.
void takeHeldBackSpace(CollectionState& state, bool hadPendingSpace)
{
    if (!hadPendingSpace || state.scratch.empty())
        return;  // nothing written: the space, if any, is still pending
    const bool letThrough = !state.scratch.empty() && state.scratch[0] == ' ';
    if (letThrough)
        state.scratch.erase(0, 1);
    const bool written = letThrough && state.pendingSpaceVisible;
    if (state.spaceHeld) {
        if (written)
            state.builder.keepHeldSpace();
        else
            state.builder.dropHeldSpace();
        state.spaceHeld = false;
    } else if (written) {
        state.builder.emitText(" ");
    }
    if (written)
        state.transform.afterLetter = false;
}

bool isVisible(const ComputedStyle& style)
{
    return style.visibility == css::Visibility::Visible;
}

// An atomic inline starts: it keeps a space held back before it, and its
// contents lay out as lines of their own.
void enterAtomicInline(CollectionState& state)
{
    state.scratch.clear();
    const bool hadPendingSpace = state.spaces.hasPendingSpace();
    state.spaces.appendAtomicInline(state.scratch);
    takeHeldBackSpace(state, hadPendingSpace);
    state.scratch.clear();
    startNewLine(state);
    state.firstLetter.reset();  // the line starts with the box, not with a letter
}

// The line around an atomic inline goes on after it.
void leaveAtomicInline(CollectionState& state)
{
    breakLine(state);
    state.spaces.appendAtomicInline(state.scratch);  // nothing is pending after breakLine
    state.scratch.clear();
}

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

bool isAtomicInlineDisplay(Display display)
{
    return display == Display::InlineBlock || display == Display::InlineTable || display == Display::InlineFlex ||
           display == Display::InlineGrid || display == Display::WebkitInlineBox;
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

bool isBeingRendered(const ComputedStyle& style)
{
    return style.display != Display::None;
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

// Whether `child` has a box at all inside a parent whose contents are
// restricted to certain element kinds.
bool isAllowedChild(Frame& parent, const Element* child)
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
        if (parent.sawSummary || !child->is(Tag::Summary))
            return false;
        parent.sawSummary = true;
        return true;
    default: return true;
    }
}

// Chromium: a <select> shows the text of every option and group in it,
// whatever their own display. A drop-down list draws its options itself, so
// they are visible exactly when the list is, whatever their own visibility; a
// list box hides only an option hidden both itself and with the list
// (repros/select-visibility).
void showOption(ComputedStyle& style, const Frame& list)
{
    if (style.display == Display::None)
        style.display = Display::Block;
    if (isVisible(list.style) || (list.listBox && isVisible(style)))
        style.visibility = css::Visibility::Visible;
    else
        style.visibility = list.style.visibility;
}

// https://html.spec.whatwg.org/multipage/form-elements.html#concept-select-size
bool isListBox(const Element* select)
{
    if (select->hasAttribute("multiple"))
        return true;
    const dom::Attribute* size = select->findAttribute("size");
    return size && parseNonNegativeInteger(size->value).value_or(0) > 1;
}

bool rendersTextChildren(const Frame& parent)
{
    switch (parent.content) {
    case ChildContent::Normal:
    case ChildContent::SvgText: return true;
    default: return false;
    }
}

bool isWhitespaceOnly(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r\f") == std::string_view::npos;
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
void shapeSvgBox(Frame& frame, ChildContent parentContent)
{
    const Tag tag = frame.node->tag();
    if (tag == Tag::Svg && parentContent != ChildContent::SvgGraphics && parentContent != ChildContent::SvgText) {
        frame.outer = isBlockLevel(frame.style.display) ? OuterBox::BlockLevel : OuterBox::AtomicInline;
        frame.content = ChildContent::SvgGraphics;
    } else if (tag == Tag::Text) {
        frame.outer = OuterBox::BlockLevel;
        frame.content = ChildContent::SvgText;
    } else if (tag == Tag::ForeignObject) {
        frame.outer = OuterBox::AtomicInline;
    } else {
        frame.outer = OuterBox::Inline;
        frame.content = parentContent == ChildContent::SvgText ? ChildContent::SvgText : ChildContent::SvgGraphics;
    }
    frame.requiredBreaks = requiredBreaksOf(frame.outer);
}

// Chromium: <math> lays out as an atomic inline, and every MathML box inside
// it as a block, so each token sits on a line of its own (corpus page
// mathjax). Its tables separate cells and rows as HTML tables do.
void shapeMathBox(Frame& frame)
{
    const Tag tag = frame.node->tag();
    if (tag == Tag::Math)
        frame.outer = isBlockLevel(frame.style.display) ? OuterBox::BlockLevel : OuterBox::AtomicInline;
    else
        frame.outer = frame.style.display == Display::Contents ? OuterBox::None : OuterBox::BlockLevel;
    if (tag == Tag::Mtable) {
        frame.style.display = Display::Table;
        frame.opensTable = frame.tableStructure = frame.dropsWhitespaceOnlyText = true;
    } else if (tag == Tag::Mtr || tag == Tag::Mlabeledtr) {
        frame.style.display = Display::TableRow;
        frame.outer = OuterBox::TableInternal;
        frame.tableStructure = frame.dropsWhitespaceOnlyText = true;
    } else if (tag == Tag::Mtd) {
        frame.style.display = Display::TableCell;
        frame.outer = OuterBox::TableInternal;
    }
    frame.requiredBreaks = requiredBreaksOf(frame.outer);
    // The token elements (text integration points) hold text; the layout elements do not.
    frame.content =
        frame.node->hasKind(html::MathTextIntegrationPoint) ? ChildContent::Normal : ChildContent::MathLayout;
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
void shapeHtmlBox(Frame& frame)
{
    const Display display = frame.style.display;
    frame.outer = outerBoxOf(display);
    frame.tableStructure = isTableStructure(display);
    // Chromium: white-space-only text has no box in these, whatever its
    // white-space, but for the flex box of a button or fieldset.
    frame.dropsWhitespaceOnlyText =
        frame.tableStructure || display == Display::WebkitBox || display == Display::WebkitInlineBox ||
        (isFlexOrGrid(display) && !frame.node->is(Tag::Button) && !frame.node->is(Tag::Fieldset));
    frame.opensTable = display == Display::Table || display == Display::InlineTable;
    frame.requiredBreaks = requiredBreaksOf(frame.outer);
}

// Columns have no boxes for their children, nor has a box with
// content-visibility: hidden where it applies (CSS Contain 2: not to inline
// boxes, tables, table parts or ruby).
bool hidesChildren(const Frame& frame)
{
    const Display display = frame.style.display;
    if (display == Display::TableColumn || display == Display::TableColumnGroup)
        return true;
    return frame.style.contentVisibility == css::ContentVisibility::Hidden &&
           (frame.outer == OuterBox::BlockLevel || frame.outer == OuterBox::AtomicInline) &&
           display != Display::Table && display != Display::InlineTable && display != Display::BlockRuby;
}

// HTML elements whose boxes follow rules of their own.
void applyElementRules(Frame& frame, ChildContent parentContent)
{
    const Tag tag = frame.node->tag();
    switch (tag) {
    case Tag::P:
        // The standard's two required line breaks apply whatever the display,
        // as long as there is a box. Chromium: but not to a paragraph that
        // is a table cell or row, which gets their separators instead.
        if (frame.outer != OuterBox::None && frame.style.display != Display::TableCell &&
            frame.style.display != Display::TableRow)
            frame.requiredBreaks = 2;
        break;
    case Tag::Select:
        // Chromium: a <select> is an inline-block whose only boxes are its options (cases 0116-0123).
        frame.content = ChildContent::OptionsOnly;
        frame.listBox = isListBox(frame.node);
        if (frame.outer == OuterBox::Inline)
            frame.outer = OuterBox::AtomicInline;
        break;
    case Tag::Optgroup:
    case Tag::Option:
        // Block-level boxes in a <select> (cases 0121-0127). Elsewhere a
        // group has the display it is given, and so has an option, which
        // Chromium still gives a block's line breaks.
        if (frame.outer != OuterBox::None && parentContent == ChildContent::OptionsOnly)
            frame.outer = OuterBox::BlockLevel;
        if (frame.outer != OuterBox::None && (tag == Tag::Option || parentContent == ChildContent::OptionsOnly))
            frame.requiredBreaks = 1;
        if (tag == Tag::Optgroup && parentContent == ChildContent::OptionsOnly)
            frame.content = ChildContent::OptionsOnly;
        // Chromium: an option shows its label (its text with white-space
        // stripped and collapsed, hidden children and all), untransformed.
        if (tag == Tag::Option) {
            frame.content = ChildContent::OptionLabel;
            frame.style.textTransform = css::TextTransform::None;
        }
        break;
    case Tag::Details:
        if (!frame.node->hasAttribute("open"))
            frame.content = ChildContent::SummaryOnly;
        break;
    default: break;
    }
    if (frame.node->hasKind(html::Replaced)) {
        frame.content = ChildContent::Nothing;
        if (frame.outer == OuterBox::Inline || frame.outer == OuterBox::None)
            frame.outer = OuterBox::AtomicInline;
    }
}

// ::first-letter applies to block containers only.
bool setsFirstLetter(const Frame& frame)
{
    return frame.style.firstLetterTextTransform.has_value() && frame.content == ChildContent::Normal &&
           (frame.outer == OuterBox::BlockLevel || frame.outer == OuterBox::AtomicInline ||
            frame.style.display == Display::TableCell);
}

// Decides how `element` (with its computed style, not display:none) renders.
Frame makeFrame(const Element* element, const ComputedStyle& style, const Frame* parent)
{
    Frame frame;
    frame.node = element;
    frame.style = style;
    frame.language = parent ? parent->language : CaseLanguage::Default;
    if (const dom::Attribute* lang = element->findAttribute("lang"))
        frame.language = caseLanguageOf(lang->value);
    frame.style.display = usedDisplay(element, style);
    frame.outOfFlow = isOutOfFlow(style) && frame.style.display != Display::Contents;

    const ChildContent parentContent = parent ? parent->content : ChildContent::Normal;
    switch (element->ns()) {
    case html::Namespace::Svg: shapeSvgBox(frame, parentContent); break;
    case html::Namespace::MathMl: shapeMathBox(frame); break;
    case html::Namespace::Html:
        shapeHtmlBox(frame);
        applyElementRules(frame, parentContent);
        if (frame.content == ChildContent::OptionsOnly && parentContent == ChildContent::OptionsOnly)
            frame.listBox = parent->listBox;  // a group shows its options as its list does
        if (hidesChildren(frame)) {
            // Chromium: nor does innerText write the breaks of such a box.
            frame.content = ChildContent::Nothing;
            frame.requiredBreaks = 0;
        }
        frame.setsFirstLetter = setsFirstLetter(frame);
        break;
    }
    frame.childrenInInlineBox =
        frame.outer == OuterBox::Inline || (frame.outer == OuterBox::None && parent && parent->childrenInInlineBox);
    return frame;
}

// A box's place in the table model (CSS 2.1 17.2.1).
enum class TablePart : std::uint8_t {
    None,  // not a table part: inside a table, it goes in an anonymous cell
    Row,
    Cell,
    ProperChild,  // row groups, captions and columns: children of a table as they are
};

TablePart tablePartOf(Display display)
{
    switch (display) {
    case Display::TableRow: return TablePart::Row;
    case Display::TableCell: return TablePart::Cell;
    case Display::TableRowGroup:
    case Display::TableHeaderGroup:
    case Display::TableFooterGroup:
    case Display::TableCaption:
    case Display::TableColumn:
    case Display::TableColumnGroup: return TablePart::ProperChild;
    default: return TablePart::None;
    }
}

// A row starts in the nearest table: the last row's line feed, then a new
// run of cells.
void startRow(CollectionState& state, bool visibleElement)
{
    TableState& table = state.tables.back();
    if (table.lineFeedBeforeNextRow)
        state.builder.emitNewline();
    table.lineFeedBeforeNextRow = visibleElement;
    table.tabBeforeNextCell = false;
}

void startCell(CollectionState& state, bool visibleElement)
{
    TableState& table = state.tables.back();
    if (table.tabBeforeNextCell)
        state.builder.emitTab();
    table.tabBeforeNextCell = visibleElement;
}

void closeAnonymousCell(Frame& parent, CollectionState& state)
{
    if (!parent.anonymousCellOpen)
        return;
    startNewLine(state);
    parent.anonymousCellOpen = false;
}

void closeAnonymousRow(Frame& parent, CollectionState& state)
{
    closeAnonymousCell(parent, state);
    if (parent.anonymousRowOpen) {
        startNewLine(state);
        parent.anonymousRowOpen = false;
    }
}

// Chromium: an anonymous table inside an inline box is an inline table, an
// atomic inline that keeps the spaces around it; elsewhere it is a block.
// Neither writes line breaks: innerText writes those for elements only.
void openAnonymousTable(Frame& parent, CollectionState& state)
{
    if (parent.childrenInInlineBox)
        enterAtomicInline(state);
    else
        startNewLine(state);
    state.tables.push_back(TableState{});
    parent.anonymousTableOpen = true;
}

void closeAnonymousTable(Frame& parent, CollectionState& state)
{
    if (!parent.anonymousTableOpen)
        return;
    closeAnonymousRow(parent, state);
    state.tables.pop_back();
    parent.anonymousTableOpen = false;
    if (parent.childrenInInlineBox)
        leaveAtomicInline(state);
    else
        startNewLine(state);
}

// CSS 2.1 17.2.1 (CSS Tables 3, fixing up the table structure): before a
// child with a box of its own, open or close the anonymous table, row and
// cell that it belongs in. Rows and cells outside a table share an
// anonymous table; in a table or row group, a run of children that are not
// rows shares an anonymous row, and in a row a run of children that are not
// cells shares an anonymous cell.
void placeInTable(Frame& parent, TablePart part, CollectionState& state)
{
    if (!parent.tableStructure) {
        const bool misparented = part != TablePart::None;
        if (!misparented) {
            closeAnonymousTable(parent, state);
            return;
        }
        if (!parent.anonymousTableOpen)
            openAnonymousTable(parent, state);
    }
    if (parent.style.display != Display::TableRow) {
        if (part == TablePart::Row || part == TablePart::ProperChild) {
            closeAnonymousRow(parent, state);
            return;
        }
        if (!parent.anonymousRowOpen) {
            startNewLine(state);
            startRow(state, false);
            parent.anonymousRowOpen = true;
        }
    }
    if (part == TablePart::Cell) {
        closeAnonymousCell(parent, state);
    } else if (!parent.anonymousCellOpen) {
        startNewLine(state);
        startCell(state, false);
        parent.anonymousCellOpen = true;
    }
}

// Leading breaks and separators of an element's box: the rendered text
// collection steps 6-9, run before the children rather than after them (a
// separator goes before every cell and row but the first, so nothing needs
// to know what follows).
void enterElement(Frame& frame, CollectionState& state)
{
    const bool visible = isVisible(frame.style);
    if (frame.opensTable)
        state.tables.push_back(TableState{});
    if (frame.outOfFlow) {
        // Chromium: a float or absolutely positioned box leaves the line
        // around it whole: spaces on both sides collapse into one, written
        // before the box's text if the line goes on (corpus page yahoo-4).
        holdPendingSpace(state);
        frame.outerSpaceHeld = state.spaceHeld;
        state.spaceHeld = false;
        frame.outerLine = state.spaces;
        state.spaces = WhiteSpaceCollapser{};
        frame.outerFirstLetter = state.firstLetter;
        state.firstLetter.reset();
    }
    switch (frame.outer) {
    case OuterBox::None:
    case OuterBox::Inline: break;
    case OuterBox::AtomicInline: enterAtomicInline(state); break;
    case OuterBox::BlockLevel:
    case OuterBox::TableInternal: startNewLine(state); break;
    }
    if (visible && frame.requiredBreaks > 0)
        requireLineBreaks(state, frame.requiredBreaks);
    if (frame.setsFirstLetter)
        state.firstLetter = frame.style.firstLetterTextTransform;

    if (frame.style.display == Display::TableRow)
        startRow(state, visible);
    else if (frame.style.display == Display::TableCell)
        startCell(state, visible);
}

// Trailing breaks of an element's box (steps 8 and 9 again, after the children).
void leaveElement(const Frame& frame, CollectionState& state)
{
    if (frame.setsFirstLetter)
        state.firstLetter.reset();
    if (frame.outOfFlow) {
        breakLine(state);  // the box's last line
        if (isVisible(frame.style) && frame.requiredBreaks > 0)
            state.builder.requireLineBreaks(frame.requiredBreaks);
        if (frame.opensTable && state.tables.size() > 1)
            state.tables.pop_back();
        state.spaces = frame.outerLine;
        state.spaceHeld = frame.outerSpaceHeld;
        state.firstLetter = frame.outerFirstLetter;
        return;
    }
    switch (frame.outer) {
    case OuterBox::None:
    case OuterBox::Inline: break;
    case OuterBox::AtomicInline: leaveAtomicInline(state); break;
    case OuterBox::BlockLevel:
    case OuterBox::TableInternal: startNewLine(state); break;
    }
    if (isVisible(frame.style) && frame.requiredBreaks > 0)
        requireLineBreaks(state, frame.requiredBreaks);
    if (frame.opensTable && state.tables.size() > 1)
        state.tables.pop_back();
}

// Step 4: a Text node's text after CSS white-space processing and
// text-transform; step 2: nothing of it when it is not visible. A generated
// box's text comes in pieces and is never written: all that counts of it is
// the spaces it collapses and the word it leaves the line in, so it is
// laid out piece by piece and not transformed.
void collectText(const Frame& parent, std::span<const std::string_view> pieces, css::WhiteSpaceCollapse whiteSpace,
                 TextSource source, CollectionState& state)
{
    if (parent.dropsWhitespaceOnlyText &&
        std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) { return isWhitespaceOnly(piece); }))
        return;
    const bool hadPendingSpace = state.spaces.hasPendingSpace();
    const bool visible = source == TextSource::Node && isVisible(parent.style);
    bool wroteSomething = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        state.scratch.clear();
        state.spaces.appendText(pieces[i], whiteSpace, state.scratch,
                                i + 1 < pieces.size() ? Piece::MoreFollow : Piece::Last);
        if (state.scratch.empty())
            continue;
        if (!wroteSomething) {
            wroteSomething = true;
            takeHeldBackSpace(state, hadPendingSpace);
        }
        if (state.scratch.empty())
            continue;
        if (source == TextSource::Generated) {
            state.firstLetter.reset();
            passText(state.scratch, state.transform);
            continue;
        }
        // Transformed even when not written: capitalize needs to know whether
        // a word goes on.
        std::string transformed;
        std::string_view rest = state.scratch;
        if (state.firstLetter) {
            const std::size_t letter = firstLetterLength(rest);
            applyTextTransform(rest.substr(0, letter), *state.firstLetter, parent.language, state.transform,
                               transformed);
            rest.remove_prefix(letter);
            state.firstLetter.reset();
        }
        applyTextTransform(rest, transformForText(parent.style.textTransform, pieces[i]), parent.language,
                           state.transform, transformed);
        if (visible)
            state.builder.emitText(transformed);
    }
    state.scratch.clear();
    // A space still held back is this text's own unless the whole text was
    // spaces collapsing into an earlier one.
    if (state.spaces.hasPendingSpace() && (!hadPendingSpace || wroteSomething))
        state.pendingSpaceVisible = visible;
}

void collectText(const Frame& parent, std::string_view text, css::WhiteSpaceCollapse whiteSpace, TextSource source,
                 CollectionState& state)
{
    collectText(parent, std::span(&text, 1), whiteSpace, source, state);
}

// Step 5: <br> gives a line feed.
void collectBreak(const Frame& frame, CollectionState& state)
{
    if (isVisible(frame.style))
        state.builder.emitNewline();
    startNewLine(state);
    state.firstLetter.reset();  // the first line ended without a letter
}

bool isGeneratedInline(Display display)
{
    return display == Display::Inline || display == Display::Contents || display == Display::Ruby ||
           display == Display::RubyText;
}

// Chromium: a ::before or ::after box is laid out like an element's box but
// innerText walks the DOM only, so it writes neither the box's text nor its
// required line breaks; its text still collapses the spaces around it (corpus
// pages wikipedia-4, breitbart; cases 0097, 0098).
void collectGeneratedBox(const Frame& owner, const css::GeneratedContent& box, CollectionState& state)
{
    if (box.outOfFlow)
        return;  // the line around it stays whole
    if (isGeneratedInline(box.display)) {
        if (!box.text.empty())
            collectText(owner, box.text, box.whiteSpaceCollapse, TextSource::Generated, state);
    } else if (isAtomicInlineDisplay(box.display)) {
        enterAtomicInline(state);
        leaveAtomicInline(state);
    } else {
        startNewLine(state);
        if (!box.text.empty())
            state.firstLetter.reset();
    }
}

// Generated boxes exist where an HTML element's children are laid out.
bool hasGeneratedBoxes(const Frame& frame)
{
    return frame.node->isHtml() &&
           (frame.content == ChildContent::Normal || frame.content == ChildContent::SummaryOnly);
}

// Before a child with a box of its own: the anonymous table objects it
// belongs in, and the white-space held back after a run of rows and cells.
void placeChild(Frame& parent, TablePart part, CollectionState& state)
{
    const dom::Text* whitespace = std::exchange(parent.deferredWhitespace, nullptr);
    placeInTable(parent, part, state);
    if (whitespace && !parent.anonymousTableOpen)
        collectText(parent, whitespace->data(), parent.style.whiteSpaceCollapse, TextSource::Node, state);
}

// The children end, and with them the anonymous table objects among them.
void endTableRuns(Frame& frame, CollectionState& state)
{
    closeAnonymousTable(frame, state);
    closeAnonymousRow(frame, state);
    if (const dom::Text* whitespace = std::exchange(frame.deferredWhitespace, nullptr))
        collectText(frame, whitespace->data(), frame.style.whiteSpaceCollapse, TextSource::Node, state);
}

bool isScript(const dom::Node* node)
{
    const Element* element = node->asElement();
    return element && (element->is(Tag::Script) || element->is(html::Namespace::Svg, Tag::Script));
}

// The text of every Text node below `node`, in tree order, leaving out what
// is inside scripts when asked to.
std::string descendantText(const dom::Node* node, bool skipScripts)
{
    std::string out;
    const dom::Node* current = node;
    while (current) {
        if (const dom::Text* text = current->asText())
            out.append(text->data());
        const dom::Node* next = skipScripts && isScript(current) ? nullptr : current->firstChild();
        while (!next && current != node) {
            next = current->nextSibling();
            if (!next)
                current = current->parent();
        }
        current = next;
    }
    return out;
}

// https://html.spec.whatwg.org/multipage/form-elements.html#dom-option-text
std::string optionLabel(const Element* option)
{
    return stripAndCollapseAsciiWhitespace(descendantText(option, true));
}

// An element's box opens, then its ::before box, ahead of its children.
void openElement(Frame& frame, CollectionState& state)
{
    enterElement(frame, state);
    if (frame.style.before && hasGeneratedBoxes(frame))
        collectGeneratedBox(frame, *frame.style.before, state);
    if (frame.content == ChildContent::OptionLabel)
        collectText(frame, optionLabel(frame.node), css::WhiteSpaceCollapse::Collapse, TextSource::Node, state);
}

// After the children, the ::after box, then the element's box closes.
void closeElement(Frame& frame, CollectionState& state)
{
    endTableRuns(frame, state);
    if (frame.style.after && hasGeneratedBoxes(frame))
        collectGeneratedBox(frame, *frame.style.after, state);
    leaveElement(frame, state);
}

// The computed style of `element`, from its ancestors' styles computed top-down.
ComputedStyle styleWithAncestors(const Element* element, const css::StyleResolver& styles)
{
    std::vector<const Element*> chain;
    for (const Element* node = element; node; node = node->parentElement())
        chain.push_back(node);
    ComputedStyle style;
    const ComputedStyle* parent = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        style = styles.computeStyle(*it, parent);
        if (!isBeingRendered(style))
            return style;
        parent = &style;
    }
    return style;
}

}  // namespace

std::string textContent(const dom::Node* node)
{
    return descendantText(node, false);
}

// The rendered text collection steps run over the subtree of `element`, as
// one iterative walk: entering an element writes its leading breaks and
// separators, leaving it writes its trailing breaks.
void innerText(const Element* element, const css::StyleResolver& styles, TextSink& sink)
{
    const ComputedStyle elementStyle = styleWithAncestors(element, styles);
    // Step 1 of the getter: an element without a box gives its text content.
    if (!isBeingRendered(elementStyle)) {
        sink.write(textContent(element));
        return;
    }

    CollectionState state(sink);
    std::vector<Frame> stack;
    stack.push_back(makeFrame(element, elementStyle, nullptr));
    stack.back().nextChild = element->firstChild();
    openElement(stack.back(), state);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.nextChild) {
            closeElement(top, state);
            stack.pop_back();
            continue;
        }
        const dom::Node* node = std::exchange(top.nextChild, top.nextChild->nextSibling());
        if (const dom::Text* textNode = node->asText()) {
            if (rendersTextChildren(top)) {
                const std::string_view text = textNode->data();
                if (isWhitespaceOnly(text) && top.anonymousTableOpen) {
                    top.deferredWhitespace = textNode;
                    continue;
                }
                if (!isWhitespaceOnly(text))
                    placeChild(top, TablePart::None, state);
                collectText(top, text, top.style.whiteSpaceCollapse, TextSource::Node, state);
            }
            continue;
        }
        const Element* child = node->asElement();
        if (!child || !isAllowedChild(top, child))
            continue;
        ComputedStyle childStyle = styles.computeStyle(child, &top.style);
        if (top.content == ChildContent::OptionsOnly)
            showOption(childStyle, top);
        if (!isBeingRendered(childStyle))
            continue;
        Frame frame = makeFrame(child, childStyle, &top);
        placeChild(top, tablePartOf(frame.style.display), state);
        if (child->is(Tag::Br)) {
            collectBreak(frame, state);
            continue;
        }
        frame.nextChild = child->firstChild();
        openElement(frame, state);
        stack.push_back(std::move(frame));
    }
    state.builder.finish();
}

}  // namespace morvane::render::text
