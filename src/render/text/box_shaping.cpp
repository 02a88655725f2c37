#include "render/text/box_shaping.h"

#include "render/ascii.h"
#include "render/css/element_states.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace morvane::render::text {

using css::ComputedStyle;
using css::Display;
using css::OuterBox;
using css::TablePart;
using dom::Element;
using names::AttributeId;
using names::Tag;

namespace {

// Chromium: a box of its own kind is never a table or a table part. A
// control drawn with the platform's look is then an inline-block (an
// <input> with display: table-cell is no cell, and sits in an anonymous
// one); any other box (an image, a frame, a fieldset, an <svg> in HTML)
// is a block, or an inline-block for an inline table.
Display withoutTableLayout(const Element* element, Display display)
{
    if (hasTrait(display, css::TableRoot))
        return outerBoxOf(display) == OuterBox::AtomicInline ? Display::InlineBlock : Display::Block;
    if (tablePartOf(display) != TablePart::None)
        return element->hasKind(names::NativeAppearance) ? Display::InlineBlock : Display::Block;
    return display;
}

bool isRowOrCell(Display display)
{
    const TablePart part = tablePartOf(display);
    return part == TablePart::Row || part == TablePart::Cell;
}

// Chromium: innerText writes no line breaks around such a block that has a
// row's or a cell's display.
bool isRowOrCellAsBlock(const Element* element, Display display, Display usedDisplay)
{
    return element->hasKind(names::OwnLayout) && isRowOrCell(display) && usedDisplay == Display::Block;
}

// A <form> start tag inside a table leaves an empty form element in the
// table, its section or its row (where the parser foster-parents). Chromium
// gives such a form no box.
bool isFormInTable(const Element* parent, const Element* child)
{
    return child->is(Tag::Form) && parent->hasKind(names::FosterParenting);
}

// https://html.spec.whatwg.org/multipage/iframe-embed-object.html#the-embed-element:
// an <embed> with neither src nor type represents nothing.
bool isEmbedWithoutResource(const Element* element)
{
    return element->is(Tag::Embed) && !element->hasAttribute(AttributeId::Src) &&
           !element->hasAttribute(AttributeId::Type);
}

// Whether an <object> has fallback content: a child other than white space
// and <param> (a comment counts).
bool hasFallbackContent(const Element* object)
{
    for (const dom::Node* child = object->firstChild(); child; child = child->nextSibling()) {
        if (const dom::Text* text = child->asText()) {
            if (!isAsciiWhitespaceOnly(text->data()))
                return true;
        } else if (!child->asElement() || !child->asElement()->is(Tag::Param)) {
            return true;
        }
    }
    return false;
}

// Chromium: an <object> without fallback content is an empty replaced box
// when it has nothing to load, or names a type that is neither an image nor
// a document (a plugin it has no player for). One that loads a resource
// which is not there shows its fallback content (none) instead.
bool isEmptyObject(const Element* element)
{
    if (!element->is(Tag::Object) || hasFallbackContent(element))
        return false;
    const dom::Attribute* data = element->findAttribute(AttributeId::Data);
    if (!data || data->value().empty())
        return true;
    const dom::Attribute* type = element->findAttribute(AttributeId::Type);
    const std::string_view mime = type ? trimAsciiWhitespace(type->value()) : std::string_view();
    return !mime.empty() && !startsWithIgnoringAsciiCase(mime, "image/") && !startsWithIgnoringAsciiCase(mime, "text/");
}

// https://html.spec.whatwg.org/multipage/form-elements.html#concept-select-size
bool isListBox(const Element* select)
{
    if (select->isSet(AttributeId::Multiple))
        return true;
    const dom::Attribute* size = select->findAttribute(AttributeId::Size);
    return size && parseNonNegativeInteger(size->value()).value_or(0) > 1;
}

bool isOutOfFlow(const Element* element, const ComputedStyle& style)
{
    if (isBreakInText(element))
        return false;
    return style.floating != css::Float::None || style.position == css::Position::Absolute ||
           style.position == css::Position::Fixed;
}

// The display the element's box is laid out with (the computed one is
// already blockified or inlinified): never a table part for an element with
// a layout of its own, and inline for a break among the text.
Display usedDisplay(const Element* element, const ComputedStyle& style)
{
    if (isBreakInText(element))
        return Display::Inline;
    return element->hasKind(names::OwnLayout) ? withoutTableLayout(element, style.display) : style.display;
}

int requiredBreaksOf(OuterBox outer)
{
    return outer == OuterBox::BlockLevel ? 1 : 0;
}

// SVG content: only <text> renders text, each as a block, and only the
// elements an SVG container lets lay out have boxes (Chromium makes no
// layout object for <desc>, a shape's or a gradient's children, or an
// unknown element); an <svg> in HTML is an atomic inline, and a
// <foreignObject> is a block that holds HTML again.
void shapeSvgBox(Box& box, ChildContent parentContent)
{
    const Element* element = box.node;
    const bool inSvg = parentContent == ChildContent::SvgText || parentContent == ChildContent::SvgGraphics ||
                       parentContent == ChildContent::SvgSwitch;
    box.outer = OuterBox::Inline;
    if (!inSvg) {
        box.outer =
            outerBoxOf(box.style.display) == OuterBox::BlockLevel ? OuterBox::BlockLevel : OuterBox::AtomicInline;
        box.content = ChildContent::SvgGraphics;
    } else if (parentContent == ChildContent::SvgText) {
        box.content = element->hasKind(names::SvgInlineText) ? ChildContent::SvgText : ChildContent::Nothing;
    } else if (element->tag() == Tag::Text) {
        box.outer = OuterBox::BlockLevel;
        box.content = ChildContent::SvgText;
    } else if (element->tag() == Tag::ForeignObject) {
        box.outer = OuterBox::BlockLevel;
        box.content = ChildContent::Normal;
    } else if (element->tag() == Tag::Switch) {
        box.content = ChildContent::SvgSwitch;
    } else {
        box.content = element->hasKind(names::SvgContainer) ? ChildContent::SvgGraphics : ChildContent::Nothing;
    }
    box.requiredBreaks = requiredBreaksOf(box.outer);
    // Inside, Chromium lays SVG out by rules of its own: a display other than
    // none and contents changes nothing (a table part's makes no cell or row).
    if (inSvg)
        box.style.display = box.outer == OuterBox::BlockLevel ? Display::Block : Display::Inline;
}

// Chromium: the language that systemLanguage matches, that of an English
// browser: a tag matches when its primary subtag is "en".
constexpr std::string_view kUserLanguage = "en";

// https://www.w3.org/TR/SVG2/struct.html#ConditionalProcessing, as Chromium
// evaluates it: requiredExtensions names only namespaces it can render
// inline (XHTML and MathML), and systemLanguage holds a tag of the user's
// language. requiredFeatures is not read any more.
bool passesConditionalProcessing(const Element* element)
{
    if (const dom::Attribute* extensions = element->findAttribute(AttributeId::RequiredExtensions)) {
        bool any = false;
        const bool unknown = anyAsciiWhitespaceToken(extensions->value(), [&](std::string_view extension) {
            any = true;
            return extension != names::kHtmlNamespaceUri && extension != names::kMathMlNamespaceUri;
        });
        if (unknown || !any)
            return false;
    }
    if (const dom::Attribute* languages = element->findAttribute(AttributeId::SystemLanguage)) {
        bool matched = false;
        std::string_view rest = languages->value();
        while (!matched && !rest.empty()) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            const std::string_view tag = trimAsciiWhitespace(rest.substr(0, comma));
            matched = equalsIgnoringAsciiCase(tag.substr(0, tag.find('-')), kUserLanguage);
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        if (!matched)
            return false;
    }
    return true;
}

// Chromium: <math> lays out as an atomic inline, and every MathML box inside
// it as a block, so each token sits on a line of its own (corpus page
// mathjax). Its tables separate cells and rows as HTML tables do.
void shapeMathBox(Box& box, ChildContent parentContent)
{
    const Tag tag = box.node->tag();
    if (tag == Tag::Math)
        box.outer =
            outerBoxOf(box.style.display) == OuterBox::BlockLevel ? OuterBox::BlockLevel : OuterBox::AtomicInline;
    else
        box.outer = box.style.display == Display::Contents ? OuterBox::None : OuterBox::BlockLevel;
    // Its tables are CSS tables, which lay out text and any child as an
    // HTML table's parts do (<mlabeledtr> is no row: a math block). A math
    // box blockifies its children (a row or cell in one is a block).
    const bool cssTable = tag == Tag::Mtable || tag == Tag::Mtr || tag == Tag::Mtd;
    if (tag == Tag::Mtable) {
        box.style.display = Display::Table;
        box.opensTable = box.tableStructure = box.dropsWhitespaceOnlyText = true;
    } else if ((tag == Tag::Mtr || tag == Tag::Mtd) && parentContent == ChildContent::MathLayout) {
        box.style.display = Display::Block;
    } else if (tag == Tag::Mtr) {
        box.style.display = Display::TableRow;
        box.outer = OuterBox::TableInternal;
        box.tableStructure = box.dropsWhitespaceOnlyText = true;
    } else if (tag == Tag::Mtd) {
        box.style.display = Display::TableCell;
        box.outer = OuterBox::TableInternal;
    }
    box.requiredBreaks = requiredBreaksOf(box.outer);
    // The token elements (text integration points) hold text; the other
    // layout elements do not; <mspace> is blank space, whatever it holds.
    if (tag == Tag::Mspace)
        box.content = ChildContent::Nothing;
    else if (cssTable || box.node->hasKind(names::MathTextIntegrationPoint))
        box.content = ChildContent::Normal;
    else
        box.content = ChildContent::MathLayout;
}

// The box of an HTML element, or of one of a namespace the engine does not
// know, from its display.
void shapeBoxByDisplay(Box& box)
{
    const Display display = box.style.display;
    box.outer = outerBoxOf(display);
    box.tableStructure = hasTrait(display, css::HoldsTableParts);
    // Chromium: but for the flex box of a button or fieldset, and a details,
    // whose children but its summary lay out in a block of its own.
    box.dropsWhitespaceOnlyText =
        hasTrait(display, css::DropsWhitespaceText) &&
        !(hasTrait(display, css::BlockifiesChildren) &&
          (box.node->is(Tag::Button) || box.node->is(Tag::Fieldset) || box.node->is(Tag::Details)));
    box.opensTable = hasTrait(display, css::TableRoot);
    box.requiredBreaks = requiredBreaksOf(box.outer);
}

// A box with content-visibility: hidden has no boxes for its children where
// it applies (CSS Contain 2: not to inline boxes, tables, table parts other
// than cells, or ruby; Chromium: nor to a caption, but to every SVG box,
// every MathML block and a canvas). A break among the text has an inline
// box whatever its display, but whether containment applies goes by the
// display it is given: a block-level or atomic <br> with
// content-visibility: hidden breaks no line.
bool skipsContents(const Box& box, Display computedDisplay)
{
    if (box.style.contentVisibility != css::ContentVisibility::Hidden)
        return false;
    const bool breakInText = isBreakInText(box.node);
    const Display display = breakInText ? computedDisplay : box.style.display;
    const OuterBox outer = breakInText ? outerBoxOf(computedDisplay) : box.outer;
    // Chromium: a canvas is a replaced element to containment, even where it
    // lays out its fallback content as an inline box.
    if (tablePartOf(display) == TablePart::Cell || box.node->ns() == names::Namespace::Svg ||
        box.node->is(Tag::Canvas))
        return true;
    return (outer == OuterBox::BlockLevel || outer == OuterBox::AtomicInline) && !hasTrait(display, css::NoContainment);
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
        if (box.outer != OuterBox::None && !isRowOrCell(box.style.display))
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
    case Tag::Button:
    case Tag::Fieldset:
        // HTML's rendering of buttons and fieldsets: one with an inline
        // display (not flex or grid) lays out as an inline block, and its
        // contents flow (a ruby display makes no ruby of them).
        if (box.outer == OuterBox::Inline)
            box.outer = OuterBox::AtomicInline;
        if (box.style.display == Display::Ruby)
            box.style.display = Display::InlineBlock;
        else if (box.style.display == Display::BlockRuby)
            box.style.display = Display::FlowRoot;
        break;
    case Tag::Details:
        if (!box.node->isSet(AttributeId::Open))
            box.content = ChildContent::SummaryOnly;
        break;
    default: break;
    }
    // A replaced element's contents never render, but where display:
    // contents leaves it without a box (Chromium: on the few replaced
    // elements it does not unbox, a <fencedframe>).
    if (box.outer != OuterBox::None && (box.node->hasKind(names::Replaced) || isEmptyObject(box.node))) {
        box.content = ChildContent::Nothing;
        if (box.outer == OuterBox::Inline)
            box.outer = OuterBox::AtomicInline;
    }
}

bool setsFirstLine(const Box& box)
{
    return box.node->isHtml() && box.style.firstLineTextTransform.has_value() && holdsFirstLine(box);
}

// ::first-letter applies to block containers only: not to flex, grid or
// table containers. Chromium: a button laid out inline has one, as an
// inline block does (a fieldset does not).
bool setsFirstLetter(const Box& box)
{
    return (box.style.firstLetterTextTransform.has_value() || box.style.firstLetterOutOfFlow) &&
           box.content == ChildContent::Normal &&
           (hasTrait(box.style.display, css::FlowContainer) ||
            (box.node->is(Tag::Button) && box.outer == OuterBox::AtomicInline));
}

}  // namespace

bool holdsFirstLine(const Box& box)
{
    if (box.content != ChildContent::Normal)
        return false;
    if (box.style.display == Display::ListItem)
        return box.style.listStylePosition == css::ListStylePosition::Inside || box.laysOutBlocks ||
               box.style.listMarkerEnd == css::ListMarkerEnd::None;
    return hasTrait(box.style.display, css::FlowContainer);
}

void takeBlockChildren(Box& box)
{
    box.laysOutBlocks = true;
    box.setsFirstLine = setsFirstLine(box);
}

// Chromium: an SVG element other than <svg> has a box only inside another
// SVG element (an XML document can put one anywhere).
bool hasSvgParentIfNeeded(const Element* element)
{
    if (element->tag() == Tag::Svg)
        return true;
    const Element* parent = element->parentElement();
    return parent && parent->ns() == names::Namespace::Svg;
}

ChildBox childBoxIn(const Box& parent, const Element* child, bool& firstTaken)
{
    if (isFormInTable(parent.node, child) || isEmbedWithoutResource(child))
        return ChildBox::None;
    if (child->ns() == names::Namespace::Svg && (!passesConditionalProcessing(child) || !hasSvgParentIfNeeded(child)))
        return ChildBox::None;
    switch (parent.content) {
    case ChildContent::Nothing:
    case ChildContent::OptionLabel: return ChildBox::None;
    case ChildContent::OptionsOnly:
        // Chromium: a <select> draws every option among its descendants,
        // whatever the elements around it and their display (a separator
        // <hr> breaks no line of its own).
        if (child->is(Tag::Option) || (parent.node->is(Tag::Select) && child->is(Tag::Optgroup)))
            return ChildBox::Own;
        return child->is(Tag::Hr) ? ChildBox::None : ChildBox::ContentsOnly;
    case ChildContent::SummaryOnly:
        if (firstTaken || !child->is(Tag::Summary))
            return ChildBox::None;
        firstTaken = true;
        return ChildBox::Own;
    case ChildContent::SvgSwitch:
        if (firstTaken || child->ns() != names::Namespace::Svg)
            return ChildBox::None;
        firstTaken = true;
        return ChildBox::Own;
    case ChildContent::SvgGraphics:
    case ChildContent::SvgText: return child->ns() == names::Namespace::Svg ? ChildBox::Own : ChildBox::None;
    case ChildContent::MathLayout:
        // Chromium: a MathML layout box lays out MathML children only (the
        // HTML in an <annotation-xml> has no box).
        // FIXME: but an author's display: block makes it a block like any
        // other (<annotation-xml encoding="text/html" style="display:block">
        // shows its HTML in Chromium); the engine keeps no math display
        // type to tell the two apart.
        return child->ns() == names::Namespace::MathMl ? ChildBox::Own : ChildBox::None;
    case ChildContent::Normal: return ChildBox::Own;
    }
    return ChildBox::None;
}

Box contentsOnlyBox(const Box& parent, const Element* element)
{
    Box box;
    box.node = element;
    box.style = parent.style;
    box.outer = OuterBox::None;
    box.content = parent.content;
    box.listBox = parent.listBox;
    box.childrenInInlineBox = parent.childrenInInlineBox;
    box.childrenInRuby = parent.childrenInRuby;
    box.language = parent.language;
    return box;
}

void showOption(ComputedStyle& style, const Box& list)
{
    style.display = Display::Block;
    style.contentVisibility = css::ContentVisibility::Visible;
    if (isVisible(list.style) || (list.listBox && isVisible(style)))
        style.visibility = css::Visibility::Visible;
    else
        style.visibility = list.style.visibility;
}


const Element* openDetailsSummary(const Box& box)
{
    if (!box.node->is(Tag::Details) || box.content != ChildContent::Normal)
        return nullptr;
    return css::detailsSummary(box.node);
}

bool hasDefaultSummary(const Box& box)
{
    return box.node->is(Tag::Details) && box.content != ChildContent::Nothing && !css::detailsSummary(box.node);
}

Box makeBox(const Element* element, ComputedStyle style, const Box* parent)
{
    Box box(element, std::move(style));
    shapeBox(box, parent);
    return box;
}

void shapeBox(Box& box, const Box* parent)
{
    const Element* element = box.node;
    const Display computedDisplay = box.style.display;
    // The box a walk starts at (the body) takes the language its ancestors
    // declare, <html lang> among them; the others inherit their parent box's.
    const std::optional<std::string_view> lang = parent ? css::declaredLanguage(element) : css::languageOf(element);
    box.language = lang ? caseLanguageOf(*lang) : parent ? parent->language : CaseLanguage::Default;
    box.style.display = usedDisplay(element, box.style);
    // Chromium: a float in a flex or grid container is an item like any
    // other, and an absolutely positioned child ends the anonymous item of
    // the text before it as one does.
    box.outOfFlow = isOutOfFlow(element, box.style) && box.style.display != Display::Contents &&
                    !(parent && parent->style.blockifiesChildren);

    const ChildContent parentContent = parent ? parent->content : ChildContent::Normal;
    switch (element->ns()) {
    case names::Namespace::Svg: shapeSvgBox(box, parentContent); break;
    case names::Namespace::MathMl: shapeMathBox(box, parentContent); break;
    case names::Namespace::Other:
    case names::Namespace::Html: shapeBoxByDisplay(box); break;
    }
    if (isRowOrCellAsBlock(element, computedDisplay, box.style.display))
        box.requiredBreaks = 0;
    if (element->isHtml()) {
        applyElementRules(box, parentContent);
        if (box.content == ChildContent::OptionsOnly && parentContent == ChildContent::OptionsOnly)
            box.listBox = parent->listBox;  // a group shows its options as its list does
    }
    if (skipsContents(box, computedDisplay)) {
        box.content = ChildContent::Nothing;
        box.contentsSkipped = true;
    } else if (hasTrait(box.style.display, css::ChildrenUnrendered)) {
        box.content = ChildContent::Nothing;  // columns: their own breaks only
    }
    if (element->isHtml()) {
        box.setsFirstLetter = setsFirstLetter(box);
        box.setsFirstLine = setsFirstLine(box);
    }
    box.inInlineBox = parent && parent->childrenInInlineBox;
    box.childrenInInlineBox = box.outer == OuterBox::Inline || (box.outer == OuterBox::None && box.inInlineBox);
    const Display display = box.style.display;
    box.childrenInRuby = display == Display::Ruby || display == Display::RubyText || display == Display::BlockRuby ||
                         (parent && parent->childrenInRuby && box.childrenInInlineBox);
}

}  // namespace morvane::render::text
