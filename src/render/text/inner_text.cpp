#include "render/text/inner_text.h"

#include "render/ascii.h"
#include "render/css/content.h"
#include "render/css/style_resolver.h"
#include "render/dom/node.h"
#include "render/dom/shadow_trees.h"
#include "render/text/anonymous_tables.h"
#include "render/text/box_shaping.h"
#include "render/text/collection_state.h"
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
using names::Tag;

// Where text on a line comes from: a Text node of the document's own tree is
// part of innerText; one of a shadow tree is laid out as such but never
// written; the text of a ::before or ::after box is laid out (so it takes
// part in white-space collapsing and holds the first letter) but neither
// written nor transformed.
enum class TextSource : std::uint8_t { Node, ShadowTree, Generated };

// An element's box and where the walk is among its children in the flat
// tree.
// Chromium: innerText walks the document's own tree, so a shadow tree's
// text, breaks and separators are never written; its boxes are laid out
// around the children of its host that its slots take, so its text still
// collapses their spaces and a host's children that no slot takes have no
// box at all.
struct Frame : Box {
    Frame(Box box, const dom::ShadowTrees& trees, bool written)
        : Box(std::move(box)), children(*node, trees), written(written),
          reordersChildren(node->shadowRoot() && trees.reordersChildren(node)), summary(openDetailsSummary(*this))
    {
    }
    // The box of `element`, with its computed style, inside `parent`, shaped
    // where the frame lies rather than made aside and moved here (the style
    // is large).
    Frame(const Element* element, ComputedStyle&& style, const Box& parent, const dom::ShadowTrees& trees, bool written)
        : Box(element, std::move(style)), children(*element, trees), written(written),
          reordersChildren(element->shadowRoot() && trees.reordersChildren(element)), summary(nullptr)
    {
        shapeBox(*this, &parent);
        summary = openDetailsSummary(*this);
    }

    dom::FlatChildren children;
    bool written;  // in the document's own tree
    // A host whose children lay out in another order than the tree's:
    // innerText writes them in the tree's.
    bool reordersChildren;
    AnonymousTableRuns anonymous;  // around the children walked so far
    // White-space-only text after a run of rows and cells: dropped if more of
    // them follow, else it comes after the anonymous table.
    const dom::Text* deferredWhitespace = nullptr;
    TextSource deferredSource = TextSource::Node;
    // The box placed last among the children is text (or a break), its own
    // child's or (through display: contents) a descendant's: white space
    // after it is laid out with it even where white space alone is dropped
    // (Chromium keeps white space that follows text).
    bool afterText = false;
    // The last of the children in the flow is an inline box (an inline
    // block too): Chromium gives white space after it a box of its own.
    bool afterInlineBox = false;
    bool firstTaken = false;                             // SummaryOnly, SvgSwitch: the one child shown is past
    WhiteSpaceCollapser outerLine;                       // outOfFlow: the line around it, resumed on leaving
    bool outerSpaceHeld = false;                         // outOfFlow: that line's pending space is held
    bool outerPendingSpaceVisible = true;                // outOfFlow: and whether its text is visible
    std::optional<CollectionState::FirstLetter> outerFirstLetter;  // outOfFlow: the line's first letter, still to come
    std::optional<CollectionState::FirstLine> outerFirstLine;  // outOfFlow: the first line, still going on
    // The frame whose box lays out this one's children among the table
    // parts around them: its own, or for display: contents the parent's.
    std::size_t layoutIndex = 0;
    bool layoutInParent = false;
    // An open details' summary, and whether the children placed last are in
    // the box after it (see openDetailsSummary).
    const Element* summary;
    bool inDetailsContent = false;
};

// Whether the element's own breaks and separators are written.
bool writesBox(const Frame& frame)
{
    return frame.written && isVisible(frame.style) && !frame.contentsSkipped;
}

// An SVG <text>: a block of SVG text (its <tspan>s are inline in it).
bool isSvgTextBlock(const Frame& frame)
{
    return frame.content == ChildContent::SvgText && frame.outer == OuterBox::BlockLevel;
}

bool isRuby(Display display)
{
    return display == Display::Ruby || display == Display::BlockRuby;
}

// Chromium lays out the bidi controls of an inline box that embeds,
// isolates or overrides around its contents: a zero width space on one
// side removes no segment break on the other.
bool hasBidiControls(const Frame& frame)
{
    return frame.outer == OuterBox::Inline && !frame.outOfFlow && frame.style.unicodeBidi != css::UnicodeBidi::Normal;
}

// An in-flow box, or a break among the text, takes its place in its block
// container: inline-level content after a block goes in an anonymous
// block, where the word before it ends.
void placeInBlockContainer(CollectionState& state, bool inlineLevel)
{
    if (inlineLevel && state.afterBlock)
        state.afterLetterInDocument = false;
    state.afterBlock = false;
}

// An in-flow box starts: the first letter and the first line go into it or
// end.
void enterInFlowBox(const Frame& frame, CollectionState& state)
{
    // The first letter is not looked for in a table (its own or an
    // anonymous one around a row, cell or caption), a flex or a grid
    // container, nor (Chromium) in a block inside an inline box.
    if (frame.outer == OuterBox::TableInternal || tablePartOf(frame.style.display) != TablePart::None ||
        (frame.outer == OuterBox::BlockLevel &&
         (!hasTrait(frame.style.display, css::FlowContainer) || frame.inInlineBox)))
        state.firstLetter.reset();
    // The first line ends at an atomic inline (Chromium styles no text
    // after it), at a block boundary after text, and at a box that holds
    // no first line; a first block starting it takes it.
    if (!state.firstLine)
        return;
    const bool lineStarted = state.firstLine->hasInlines || !state.spaces.atLineStart();
    if (frame.outer == OuterBox::AtomicInline || frame.outer == OuterBox::TableInternal ||
        (frame.outer == OuterBox::BlockLevel && (lineStarted || !holdsFirstLine(frame))))
        state.firstLine.reset();
    else if (frame.outer == OuterBox::Inline)
        state.firstLine->hasInlines = true;
    else if (frame.outer == OuterBox::BlockLevel)
        state.firstLine->inherited = frame.style.textTransform;
}

// Leading breaks and separators of an element's box: the rendered text
// collection steps 6-9, run before the children rather than after them (a
// separator goes before every cell and row but the first, so nothing needs
// to know what follows).
void enterElement(Frame& frame, CollectionState& state)
{
    const bool visible = writesBox(frame);
    if (frame.opensTable)
        state.tables.push_back(TableState{});
    if (frame.outOfFlow) {
        // Chromium: a float or absolutely positioned box leaves the line
        // around it whole: spaces on both sides collapse into one, written
        // before the box's text if the line goes on (corpus page yahoo-4).
        holdPendingSpace(state);
        frame.outerSpaceHeld = state.spaceHeld;
        frame.outerPendingSpaceVisible = state.pendingSpaceVisible;
        state.afterBlock = false;
        state.spaceHeld = false;
        frame.outerLine = state.spaces;
        state.spaces = WhiteSpaceCollapser{};
        frame.outerFirstLetter = state.firstLetter;
        state.firstLetter.reset();
        // Chromium: text after a float has no ::first-line style; the line
        // goes on past an absolutely positioned box.
        if (frame.style.floating == css::Float::None)
            frame.outerFirstLine = state.firstLine;
        state.firstLine.reset();
    } else {
        enterInFlowBox(frame, state);
    }
    if (isRuby(frame.style.display) || hasBidiControls(frame))
        state.spaces.separateFromZeroWidthSpace();
    if (isSvgTextBlock(frame))
        state.spaces.keepSegmentBreaksAtZeroWidthSpaces(true);
    const bool absolutelyPositioned = frame.outOfFlow && frame.style.floating == css::Float::None;
    if (frame.outer != OuterBox::None && !frame.outOfFlow)
        placeInBlockContainer(state, frame.outer == OuterBox::Inline || frame.outer == OuterBox::AtomicInline);
    switch (frame.outer) {
    case OuterBox::None:
    case OuterBox::Inline: break;
    case OuterBox::AtomicInline:
        enterAtomicInline(state);
        state.afterLetterInDocument = false;
        break;
    case OuterBox::BlockLevel:
    case OuterBox::TableInternal:
        startNewLine(state);
        if (!absolutelyPositioned)
            state.afterLetterInDocument = false;
        break;
    }
    // Chromium: an absolutely positioned box's text goes on with the word
    // of the text before it (capitalize), even past the end of a block
    // (though not past the start of one, a float's or an inline block's
    // among them), as the text after it goes on with the box's.
    // A list item's marker ending in a space comes first.
    if (absolutelyPositioned)
        state.transform.afterLetter =
            state.afterLetterInDocument &&
            !(frame.style.display == Display::ListItem && frame.style.listMarkerEnd == css::ListMarkerEnd::Space);
    if (visible && frame.requiredBreaks > 0)
        requireLineBreaks(state, frame.requiredBreaks);
    if (frame.setsFirstLetter)
        state.firstLetter = CollectionState::FirstLetter{frame.style.firstLetterTextTransform,
                                                         frame.style.firstLetterOutOfFlow,
                                                         frame.style.firstLineTextTransform};
    if (frame.setsFirstLine)
        state.firstLine = CollectionState::FirstLine{*frame.style.firstLineTextTransform, frame.style.textTransform};

    switch (tablePartOf(frame.style.display)) {
    case TablePart::Row: startRow(state, visible); break;
    case TablePart::Cell: startCell(state, visible); break;
    default: break;
    }
}

bool isScript(const dom::Node* node)
{
    const Element* element = node->asElement();
    return element && (element->is(Tag::Script) || element->is(names::Namespace::Svg, Tag::Script));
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

// What an <input> shows in its box, as far as a word after it goes
// (Chromium): a text field's value, a button's label, a file chooser's
// "No file chosen"; nothing where the text is no letters or a control ends
// the box (password bullets, search and number fields, dates, boxes).
std::string_view inputShownText(const Element* input)
{
    struct Shown {
        std::string_view type;
        bool value;                // shows its value, when it has one
        std::string_view label;    // else this
    };
    static constexpr Shown kShown[] = {
        {"text", true, ""},      {"email", true, ""},   {"url", true, ""},
        {"tel", true, ""},       {"button", true, ""},  {"submit", true, "Submit"},
        {"reset", true, "Reset"}, {"file", false, "No file chosen"},
        {"password", false, ""}, {"search", false, ""}, {"number", false, ""},
        {"date", false, ""},     {"month", false, ""},  {"week", false, ""},
        {"time", false, ""},     {"datetime-local", false, ""}, {"range", false, ""},
        {"color", false, ""},    {"checkbox", false, ""}, {"radio", false, ""},
        {"image", false, ""},    {"hidden", false, ""},
    };
    const std::string_view type = input->attributeValue(names::AttributeId::Type);
    const auto row = std::find_if(std::begin(kShown), std::end(kShown),
                                  [&](const Shown& shown) { return equalsIgnoringAsciiCase(type, shown.type); });
    const Shown& shown = row != std::end(kShown) ? *row : kShown[0];  // an unknown type is a text field
    const dom::Attribute* value = shown.value ? input->findAttribute(names::AttributeId::Value) : nullptr;
    return value ? value->value() : shown.label;
}

// The option a <select> shows last in its box: a drop-down list its
// selected one (the last marked so, else the first), a list box its last.
const Element* lastShownOption(const Element* select, bool listBox)
{
    const Element* first = nullptr;
    const Element* shown = nullptr;
    const auto take = [&](const Element* option) {
        if (!option->is(Tag::Option))
            return;
        first = first ? first : option;
        if (listBox || option->hasAttribute(names::AttributeId::Selected))
            shown = option;
    };
    for (const Element* child = select->firstElementChild(); child; child = child->nextElementSibling()) {
        if (!child->is(Tag::Optgroup)) {
            take(child);
            continue;
        }
        for (const Element* option = child->firstElementChild(); option; option = option->nextElementSibling())
            take(option);
    }
    return shown ? shown : first;
}

// Chromium: a replaced box shows text that innerText leaves out (an image
// with no source, none or an empty one, its alternative text; a form
// control its value or label; a text area its text), and a word in it goes
// on after the box (capitalize).
std::string shownText(const Frame& frame)
{
    const Element* element = frame.node;
    if (element->is(Tag::Input))
        return std::string(inputShownText(element));
    if (element->is(Tag::Textarea))
        return descendantText(element, false);
    if (element->is(Tag::Select)) {
        const Element* option = lastShownOption(element, frame.listBox);
        if (!option)
            return {};
        const std::string_view label = option->attributeValue("label");
        return label.empty() ? optionLabel(option) : std::string(label);
    }
    if (!element->is(Tag::Img))
        return {};
    if (const dom::Attribute* src = element->findAttribute(names::AttributeId::Src); src && !src->value().empty())
        return {};
    return std::string(element->attributeValue("alt"));
}

// Trailing breaks of an element's box (steps 8 and 9 again, after the children).
void leaveElement(const Frame& frame, CollectionState& state)
{
    if (frame.setsFirstLetter)
        state.firstLetter.reset();
    if (frame.setsFirstLine || frame.outer == OuterBox::BlockLevel)
        state.firstLine.reset();  // the first line ends with the block, even an empty one
    if (isRuby(frame.style.display) || frame.style.display == Display::RubyText || hasBidiControls(frame))
        state.spaces.separateFromZeroWidthSpace();
    if (isSvgTextBlock(frame))
        state.spaces.keepSegmentBreaksAtZeroWidthSpaces(false);
    if (frame.outOfFlow) {
        breakLine(state);  // the box's last line
        // Chromium: the text after the box goes on with the word of the
        // box's last text, even one in a block inside it (not past a
        // block or an atomic inline that comes after that text).
        state.transform.afterLetter = state.afterLetterInDocument;
    } else {
        switch (frame.outer) {
        case OuterBox::None:
        case OuterBox::Inline: break;
        case OuterBox::AtomicInline:
            leaveAtomicInline(state);
            // Chromium: the text after it goes on with the word of its last
            // text, as after an out-of-flow box; it follows no block.
            state.transform.afterLetter = state.afterLetterInDocument;
            state.afterBlock = false;
            passText(shownText(frame), state.transform);
            break;
        case OuterBox::BlockLevel:
        case OuterBox::TableInternal: {
            // Chromium looks for the first letter in the first block and
            // no further, even when that block has no letter.
            state.firstLetter.reset();
            // Chromium: the text after a block inside an inline box goes on
            // with the block's last word (capitalize).
            const bool afterLetter = state.transform.afterLetter;
            startNewLine(state);
            if (frame.inInlineBox)
                state.transform.afterLetter = afterLetter;
            state.afterBlock = frame.outer == OuterBox::BlockLevel && !frame.inInlineBox;
            break;
        }
        }
    }
    if (writesBox(frame) && frame.requiredBreaks > 0)
        requireLineBreaks(state, frame.requiredBreaks);
    if (frame.opensTable && state.tables.size() > 1)
        state.tables.pop_back();
    if (frame.outOfFlow) {
        // The line around the box goes on.
        state.spaces = frame.outerLine;
        state.spaceHeld = frame.outerSpaceHeld;
        state.pendingSpaceVisible = frame.outerPendingSpaceVisible;
        // Chromium: an anonymous block around inline content after a block
        // starts before the out-of-flow boxes in front of that content.
        state.afterBlock = false;
        state.firstLetter = frame.outerFirstLetter;
        state.firstLine = frame.outerFirstLine;
    }
}

// Chromium: a floated or sunk ::first-letter (the first `letter` bytes of
// `rest`) leaves the line: it takes its own transform, else the first
// line's (its block's, even where the block holds no first line), else the
// text's; the first line's style reaches no further text, and the line
// after it starts afresh, at a new word and without the collapsible space
// that followed it. The rest of the text.
std::string_view takeFirstLetterOutOfLine(const Frame& parent, std::string_view rest, std::size_t letter,
                                          std::string_view original, const CollectionState::FirstLetter& firstLetter,
                                          CollectionState& state, std::string& transformed)
{
    const css::TextTransform inherited = state.firstLine ? state.firstLine->transform
                                          : firstLetter.lineTransform.value_or(
                                                transformForText(parent.style.textTransform, original));
    const css::TextTransform transform = firstLetter.transform.value_or(inherited);
    applyTextTransform(rest.substr(0, letter), transform, parent.language, state.transform, transformed);
    rest.remove_prefix(letter);
    state.firstLine.reset();
    state.transform.afterLetter = false;
    const css::WhiteSpaceCollapse whiteSpace = parent.style.whiteSpaceCollapse;
    if (whiteSpace == css::WhiteSpaceCollapse::Collapse || whiteSpace == css::WhiteSpaceCollapse::PreserveBreaks) {
        if (rest.empty())
            state.spaces.breakLine();  // a space that follows is at the line's start
        else if (rest.front() == ' ')
            rest.remove_prefix(1);
    }
    return rest;
}

// A Text node's text on the line, after white-space processing: the
// ::first-letter and ::first-line transforms where they reach, then the
// element's own (`original` is the node's text before processing).
void transformText(const Frame& parent, std::string_view rest, std::string_view original, CollectionState& state,
                   std::string& transformed)
{
    if (state.firstLetter && !isFirstLetterSpaceOnly(rest)) {
        const std::size_t letter = firstLetterLength(rest);
        const CollectionState::FirstLetter firstLetter = *std::exchange(state.firstLetter, std::nullopt);
        if (firstLetter.outOfFlow) {
            rest = takeFirstLetterOutOfLine(parent, rest, letter, original, firstLetter, state, transformed);
        } else if (state.firstLine) {
            // Chromium: on a first line with a ::first-line style, innerText
            // leaves the ::first-letter text out.
            // FIXME: so it does for a ::first-letter rule that sets no
            // property we compute (only color, say), which the style lacks.
            passText(rest.substr(0, letter), state.transform);
            rest.remove_prefix(letter);
        } else if (firstLetter.transform) {
            applyTextTransform(rest.substr(0, letter), *firstLetter.transform, parent.language, state.transform,
                               transformed);
            rest.remove_prefix(letter);
        }
    }
    if (state.firstLine) {
        // The first line runs to a preserved line break, a <br> or the
        // block's end.
        // FIXME: a first line that wraps ends at the last word that fits,
        // which needs line layout with the page's fonts (corpus case 0069:
        // width: 0 ends it at the first space).
        const std::size_t lineEnd = rest.find('\n');
        const std::string_view onFirstLine = rest.substr(0, lineEnd);
        if (parent.style.textTransform == state.firstLine->inherited) {
            applyTextTransform(onFirstLine, state.firstLine->transform, parent.language, state.transform, transformed);
            rest.remove_prefix(onFirstLine.size());
        }
        if (lineEnd != std::string_view::npos)
            state.firstLine.reset();
    }
    applyTextTransform(rest, transformForText(parent.style.textTransform, original), parent.language, state.transform,
                       transformed);
}

// CSS Ruby suppresses forced line breaks in ruby content: Chromium lays out
// a preserved line feed there as a space (a <br> still breaks the line).
css::WhiteSpaceCollapse inRubyContent(css::WhiteSpaceCollapse whiteSpace)
{
    switch (whiteSpace) {
    case css::WhiteSpaceCollapse::Preserve:
    case css::WhiteSpaceCollapse::BreakSpaces: return css::WhiteSpaceCollapse::PreserveSpaces;
    case css::WhiteSpaceCollapse::PreserveBreaks: return css::WhiteSpaceCollapse::Collapse;
    case css::WhiteSpaceCollapse::Collapse:
    case css::WhiteSpaceCollapse::PreserveSpaces: return whiteSpace;
    }
    return whiteSpace;
}

// A piece of text as white-space processing leaves it (in `state.scratch`,
// not empty) goes on the line: transformed and written if it is a visible
// node's; a generated piece only moves the first letter and the word on.
void placeLaidOutPiece(const Frame& parent, const css::GeneratedText& piece, TextSource source, bool visible,
                       CollectionState& state)
{
    if (source == TextSource::Generated) {
        // Chromium: ::first-letter looks past a counter's text (cases in
        // css_counters_test). One that floats or sinks leaves the line (see
        // takeFirstLetterOutOfLine).
        if (!piece.counter) {
            if (state.firstLetter && state.firstLetter->outOfFlow && !isFirstLetterSpaceOnly(state.scratch)) {
                state.firstLine.reset();
                if (firstLetterLength(state.scratch) == state.scratch.size())
                    state.spaces.breakLine();
            }
            state.firstLetter.reset();
        }
        // Chromium: a word goes on past a closing quotation mark, as if it were not there.
        if (!piece.closingQuote)
            passText(state.scratch, state.transform);
        return;
    }
    // OPTIMIZATION: text that no transform reaches is written as it
    // stands (transformText is the reference).
    if (!state.firstLetter && !state.firstLine &&
        transformForText(parent.style.textTransform, piece.text) == css::TextTransform::None) {
        passText(state.scratch, state.transform);
        if (visible)
            state.builder.emitText(state.scratch);
        return;
    }
    // Transformed even when not written: capitalize needs to know whether
    // a word goes on.
    std::string transformed;
    transformText(parent, state.scratch, piece.text, state, transformed);
    if (visible)
        state.builder.emitText(transformed);
}

// Step 4: a Text node's text after CSS white-space processing and
// text-transform; step 2: nothing of it when it is not visible. A generated
// box's text comes in pieces and is never written: all that counts of it is
// the spaces it collapses and the word it leaves the line in, so it is
// laid out piece by piece and not transformed.
void collectText(const Frame& parent, std::span<const css::GeneratedText> pieces, css::WhiteSpaceCollapse whiteSpace,
                 TextSource source, CollectionState& state)
{
    if (parent.dropsWhitespaceOnlyText && !parent.afterText &&
        std::all_of(pieces.begin(), pieces.end(),
                    [](const css::GeneratedText& piece) { return isAsciiWhitespaceOnly(piece.text); }))
        return;
    if (parent.childrenInRuby)
        whiteSpace = inRubyContent(whiteSpace);
    const bool hadPendingSpace = state.spaces.hasPendingSpace();
    const bool afterLetterBefore = state.transform.afterLetter;
    const bool visible = source == TextSource::Node && isVisible(parent.style);
    bool wroteSomething = false;
    // Chromium: capitalize starts a word after white space in the text, even
    // a space that collapses away (at a line start, or held back at its end).
    const auto breaksWord = [](std::string_view text, bool atEnd) {
        return !text.empty() && isAsciiWhitespace(atEnd ? text.back() : text.front());
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (breaksWord(pieces[i].text, false) || (i > 0 && breaksWord(pieces[i - 1].text, true)))
            state.transform.afterLetter = false;
        state.scratch.clear();
        state.spaces.appendText(pieces[i].text, whiteSpace, state.scratch);
        if (state.scratch.empty())
            continue;
        if (!wroteSomething) {
            wroteSomething = true;
            takeHeldBackSpace(state, hadPendingSpace);
        }
        if (state.scratch.empty())
            continue;
        placeLaidOutPiece(parent, pieces[i], source, visible, state);
    }
    state.scratch.clear();
    if (!pieces.empty() && breaksWord(pieces.back().text, true))
        state.transform.afterLetter = false;
    // Chromium: white space that collapses away entirely, at a line start or
    // into a space before it, has no box, so it starts no word; but in an
    // inline box or right after one it has one.
    const bool boxed =
        source != TextSource::Generated && (parent.outer == OuterBox::Inline || parent.afterInlineBox);
    if (!wroteSomething && (hadPendingSpace || !state.spaces.hasPendingSpace()) && !boxed)
        state.transform.afterLetter = afterLetterBefore;
    // Only white space that collapses away at a line start has no box.
    if (wroteSomething || state.spaces.hasPendingSpace() || boxed) {
        state.afterLetterInDocument = state.transform.afterLetter;
        state.afterBlock = false;
    }
    // A space still held back is this text's own unless the whole text was
    // spaces collapsing into an earlier one.
    if (state.spaces.hasPendingSpace() && (!hadPendingSpace || wroteSomething))
        state.pendingSpaceVisible = visible;
    // While the text is written out of order, the space is held in the
    // text it belongs to.
    if (state.builder.reordering())
        holdPendingSpace(state);
}

void collectText(const Frame& parent, std::string_view text, css::WhiteSpaceCollapse whiteSpace, TextSource source,
                 CollectionState& state)
{
    const css::GeneratedText piece{.text = text};
    collectText(parent, std::span(&piece, 1), whiteSpace, source, state);
}

// Step 5: <br> gives a line feed.
void collectBreak(const Frame& frame, CollectionState& state)
{
    placeInBlockContainer(state, true);
    state.afterLetterInDocument = false;  // a line feed's text
    // Chromium: like a line feed that keeps spaces, a <br> that keeps them
    // keeps the collapsible space before it.
    const css::WhiteSpaceCollapse whiteSpace = frame.style.whiteSpaceCollapse;
    if (whiteSpace == css::WhiteSpaceCollapse::Preserve || whiteSpace == css::WhiteSpaceCollapse::BreakSpaces)
        placeOnLine(state);
    // Chromium: one whose box skips its contents (content-visibility: hidden
    // on a block-level or atomic <br>) ends the line but writes nothing.
    if (writesBox(frame) && !frame.contentsSkipped)
        state.builder.emitNewline();
    startNewLine(state);
    state.firstLetter.reset();  // the first line ended without a letter
    state.firstLine.reset();
}

// The children of a box end, and with them the anonymous table objects
// among them.
void endTableRuns(Frame& frame, CollectionState& state)
{
    closeAnonymousTable(frame, frame.anonymous, state);
    closeAnonymousRow(frame.anonymous, state);
    if (const dom::Text* whitespace = std::exchange(frame.deferredWhitespace, nullptr))
        collectText(frame, whitespace->data(), frame.style.whiteSpaceCollapse, frame.deferredSource, state);
}

// A child of an open details with a summary goes in the summary's box or in
// the box of the other children. Each box has lines and anonymous tables of
// its own; innerText writes no breaks for them, as they are the shadow
// tree's.
// FIXME: a summary between other children ends their line and anonymous
// table, where Chromium goes on with them after it.
void enterDetailsBox(Frame& details, const dom::Node* child, CollectionState& state)
{
    if (!details.summary)
        return;
    // What display: contents lays out here goes where its ancestor among
    // the details' children goes.
    const dom::Node* own = child;
    while (own->parent() && own->parent() != details.node)
        own = own->parent();
    const bool content = own != details.summary;
    if (details.inDetailsContent == content)
        return;
    details.inDetailsContent = content;
    endTableRuns(details, state);
    startNewLine(state);
    state.firstLetter.reset();
    state.firstLine.reset();
}

// Before a child with a box of its own (`child`: null for a generated box):
// the anonymous table objects it belongs in, and the white-space held back
// after a run of rows and cells.
void placeChild(Frame& parent, const dom::Node* child, TablePart part, CollectionState& state)
{
    if (child)
        enterDetailsBox(parent, child, state);
    const dom::Text* whitespace = std::exchange(parent.deferredWhitespace, nullptr);
    // Chromium: a break is text too.
    const Element* element = child ? child->asElement() : nullptr;
    parent.afterText = child && (child->isText() || (element && isBreakInText(element)));
    placeInTable(parent, parent.anonymous, part, state);
    // Chromium: white space alone after an anonymous table in an inline box
    // has no box.
    if (whitespace && !parent.anonymous.table && !parent.childrenInInlineBox)
        collectText(parent, whitespace->data(), parent.style.whiteSpaceCollapse, parent.deferredSource, state);
}

// A Text child of `parent`'s box, laid out among the table parts of
// `layout`'s: white space after a run of rows and cells waits to see what
// follows; other text goes in the anonymous cell around it.
void collectTextNode(Frame& parent, Frame& layout, const dom::Text* node, TextSource source,
                     CollectionState& state)
{
    const std::string_view text = node->data();
    enterDetailsBox(layout, node, state);
    const bool whitespaceOnly = isAsciiWhitespaceOnly(text);
    // Chromium: white space alone that is kept (pre, pre-wrap, pre-line,
    // break-spaces) has a box like any text, one that ends an anonymous
    // table, but among table parts or flex or grid items.
    const bool keptWhitespace = whitespaceOnly && !layout.dropsWhitespaceOnlyText &&
                                parent.style.whiteSpaceCollapse != css::WhiteSpaceCollapse::Collapse;
    if (whitespaceOnly && !keptWhitespace && layout.anonymous.table) {
        layout.deferredWhitespace = node;
        layout.deferredSource = source;
        return;
    }
    // White space alone among table parts or flex or grid items has no box
    // (but after text), also where display: contents puts it there.
    if (whitespaceOnly && layout.dropsWhitespaceOnlyText && !layout.afterText)
        return;
    if (!whitespaceOnly || keptWhitespace)
        placeChild(layout, node, TablePart::None, state);
    collectText(parent, text, parent.style.whiteSpaceCollapse, source, state);
    parent.afterInlineBox = false;
}

// A <wbr> writes nothing, but the segment break right after it goes.
void collectWordBreak(CollectionState& state)
{
    placeInBlockContainer(state, true);
    state.spaces.appendWordBreak();
}

// A <br> or <wbr> (a break among the text, with no children to walk):
// whether the frame's element is one.
bool collectBreakElement(const Frame& frame, CollectionState& state)
{
    if (frame.node->is(Tag::Br))
        collectBreak(frame, state);
    else if (frame.node->is(Tag::Wbr))
        collectWordBreak(state);
    else
        return false;
    return true;
}

// Chromium: a ::before or ::after box is laid out like an element's box but
// innerText walks the DOM only, so it writes neither the box's text nor its
// required line breaks; its text still collapses the spaces around it (corpus
// pages wikipedia-4, breitbart; cases 0097, 0098), and in a table or row it
// sits in an anonymous row or cell, which the separators count.
void collectGeneratedBox(Frame& owner, const css::GeneratedContent& box, CollectionState& state)
{
    placeChild(owner, nullptr, tablePartOf(box.display), state);
    // The box is a child of its element: its counters change before its
    // text reads them, and those it makes end with it or with the element.
    state.counters.enterBox(box.counters.get());
    std::vector<css::GeneratedText>& text = state.generatedText;
    text.clear();
    state.counterText.clear();
    css::appendGeneratedText(*box.content, box.quotes, owner.node, state.counters, state.counterStyles,
                             state.counterText, text, state.quoteDepth);
    state.counters.leaveBox();
    if (box.outOfFlow)
        return;  // the line around it stays whole
    if (hasTrait(box.display, css::InlineFlow)) {
        // An image in the content is an atomic inline between its runs of text.
        std::span<const css::GeneratedText> rest(text);
        while (!rest.empty()) {
            const std::size_t run = static_cast<std::size_t>(
                std::find_if(rest.begin(), rest.end(), [](const css::GeneratedText& piece) { return piece.image; }) -
                rest.begin());
            if (run > 0)
                collectText(owner, rest.first(run), box.whiteSpaceCollapse, TextSource::Generated, state);
            if (run == rest.size())
                break;
            enterAtomicInline(state);
            leaveAtomicInline(state);
            rest = rest.subspan(run + 1);
        }
    } else if (outerBoxOf(box.display) == OuterBox::AtomicInline) {
        enterAtomicInline(state);
        leaveAtomicInline(state);
    } else {
        startNewLine(state);
        state.afterLetterInDocument = false;  // a block starts
        // The first letter is in it, or (Chromium) nowhere, even when it is
        // empty; an image takes the place of the first letter too.
        state.firstLetter.reset();
    }
}

// Generated boxes exist where an HTML element's children are laid out.
bool hasGeneratedBoxes(const Frame& frame)
{
    return frame.node->isHtml() &&
           (frame.content == ChildContent::Normal || frame.content == ChildContent::SummaryOnly);
}

// An element's box starts among the counters; display: contents gives no
// box to change them (cases in css_counters_test).
void enterCounters(const Element* element, const ComputedStyle& style, css::CounterScopes& counters)
{
    if (style.display == Display::Contents)
        counters.enterBox(nullptr);
    else
        counters.enterBox(style.counters.get(), css::impliedListItem(element, style.display));
}

// An element's box opens, then its ::before box, ahead of its children.
void openElement(Frame& frame, CollectionState& state)
{
    enterCounters(frame.node, frame.style, state.counters);
    enterElement(frame, state);
    if (frame.style.display == Display::ListItem && frame.style.listStylePosition == css::ListStylePosition::Inside &&
        frame.style.listMarkerEnd == css::ListMarkerEnd::Text)
        placeOnLine(state);
    if (frame.style.before && hasGeneratedBoxes(frame))
        collectGeneratedBox(frame, *frame.style.before, state);
    if (hasDefaultSummary(frame)) {
        startNewLine(state);
        state.firstLetter.reset();
        state.firstLine.reset();
    }
    if (frame.content == ChildContent::OptionLabel)
        collectText(frame, optionLabel(frame.node), css::WhiteSpaceCollapse::Collapse,
                    frame.written ? TextSource::Node : TextSource::ShadowTree, state);
    if (frame.reordersChildren) {
        holdPendingSpace(state);  // the text before the host's keeps it
        state.builder.reorderingStarts();
    }
}

// After the children, the ::after box, then the element's box closes.
void closeElement(Frame& frame, CollectionState& state)
{
    if (frame.style.after && hasGeneratedBoxes(frame))
        collectGeneratedBox(frame, *frame.style.after, state);
    if (!frame.layoutInParent)
        endTableRuns(frame, state);
    if (frame.reordersChildren)
        state.builder.reorderingEnds();
    state.counters.leaveBox();
    leaveElement(frame, state);
}

// The computed style of `element`, from its ancestors' styles computed
// top-down; the ancestors' boxes start in `counters`.
ComputedStyle styleWithAncestors(const Element* element, const css::StyleResolver& styles, css::CounterScopes& counters)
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
        if (*it != element)
            enterCounters(*it, style, counters);
        parent = &style;
    }
    return style;
}

// Whether the box has block-level children: boxes it lays out as blocks,
// or rows and cells (in an anonymous table), its own or through display:
// contents; floats and absolutely positioned boxes are none. Its
// children's styles are computed ahead to tell.
bool laysOutBlocks(const Box& box, const dom::ShadowTrees& trees, const css::StyleResolver& styles)
{
    dom::FlatChildren children(*box.node, trees);
    bool firstTaken = false;
    while (const dom::Node* node = children.next()) {
        const Element* child = node->asElement();
        if (!child)
            continue;
        switch (childBoxIn(box, child, firstTaken)) {
        case ChildBox::None: continue;
        case ChildBox::ContentsOnly:
            if (laysOutBlocks(contentsOnlyBox(box, child), trees, styles))
                return true;
            continue;
        case ChildBox::Own: break;
        }
        ComputedStyle style = styles.computeStyle(child, &box.style);
        if (!isBeingRendered(style))
            continue;
        const Box childBox = makeBox(child, std::move(style), &box);
        if (childBox.style.display == Display::Contents
                ? laysOutBlocks(childBox, trees, styles)
                : !childBox.outOfFlow &&
                      (childBox.outer == OuterBox::BlockLevel || childBox.outer == OuterBox::TableInternal))
            return true;
    }
    return false;
}

// The frame on top of the stack ends: its element's box closes, and the
// parent's children go on after it.
void closeFrame(std::vector<Frame>& stack, std::vector<const Element*>& reorderingHosts, CollectionState& state)
{
    Frame& frame = stack.back();
    if (frame.reordersChildren)
        reorderingHosts.pop_back();
    closeElement(frame, state);
    const bool inFlow = !frame.outOfFlow && !frame.layoutInParent;
    const bool inlineBox = frame.outer == OuterBox::Inline || frame.outer == OuterBox::AtomicInline;
    stack.pop_back();
    if (!stack.empty() && inFlow)
        stack.back().afterInlineBox = inlineBox;
}

// Whether a row follows `caption` in its table: a row, a row group with
// anything in it, or the anonymous row around anything else with a box (in
// an anonymous table, only its own rows and cells). Captions and columns
// are no rows. Their styles are computed ahead to tell.
bool rowFollowsCaption(const Frame& caption, const Box& parent, const css::StyleResolver& styles)
{
    const bool anonymousTable = !hasTrait(parent.style.display, css::TableRoot);
    for (const dom::Node* node = caption.node->nextSibling(); node; node = node->nextSibling()) {
        if (const dom::Text* text = node->asText()) {
            if (!isAsciiWhitespaceOnly(text->data()))
                return !anonymousTable;
            continue;
        }
        const Element* sibling = node->asElement();
        if (!sibling)
            continue;
        ComputedStyle style = styles.computeStyle(sibling, &parent.style);
        if (!isBeingRendered(style))
            continue;
        const Box box = makeBox(sibling, std::move(style), &parent);
        const Display display = box.style.display;
        if (display == Display::TableCaption || hasTrait(display, css::ChildrenUnrendered))
            continue;
        if (!hasTrait(display, css::HoldsTableParts) || tablePartOf(display) != TablePart::ProperChild)
            return !anonymousTable || tablePartOf(display) != TablePart::None;
        for (const Element* child = sibling->firstElementChild(); child; child = child->nextElementSibling())
            if (isBeingRendered(styles.computeStyle(child, &box.style)))
                return true;
    }
    return false;
}

// Chromium writes a row's line feed right after the row when a row follows
// in its table; this walk writes it as the next row starts. A caption
// between the two takes its place after the line feed.
void breakRowsBeforeCaption(const Frame& caption, const Box& parent, CollectionState& state,
                            const css::StyleResolver& styles)
{
    TableState& table = state.tables.back();
    if (caption.style.display != Display::TableCaption || !table.lineFeedBeforeNextRow)
        return;
    if (rowFollowsCaption(caption, parent, styles))
        state.builder.emitNewline();
    table.lineFeedBeforeNextRow = false;
}

// A list item whose marker sits outside holds a first line only when it
// lays out blocks; it is asked only where a first line may reach it.
void findFirstLineOfListItem(Frame& frame, const CollectionState& state, const dom::ShadowTrees& trees,
                             const css::StyleResolver& styles)
{
    if (frame.style.display == Display::ListItem && !holdsFirstLine(frame) &&
        (state.firstLine || frame.style.firstLineTextTransform) && laysOutBlocks(frame, trees, styles))
        takeBlockChildren(frame);
}

}  // namespace

std::string textContent(const dom::Node* node)
{
    return descendantText(node, false);
}

// The rendered text collection steps run over the subtree of `element`, as
// one iterative walk: entering an element writes its leading breaks and
// separators, leaving it writes its trailing breaks.
void innerText(const Element* element, const dom::ShadowTrees& trees, const css::StyleResolver& styles, TextSink& sink)
{
    CollectionState state(sink, styles.counterStyles());
    // FIXME: the counters of boxes before `element` other than its
    // ancestors' are not counted (for <body>, there are none).
    const ComputedStyle elementStyle = styleWithAncestors(element, styles, state.counters);
    // Step 1 of the getter: an element without a box gives its text content.
    if (!isBeingRendered(elementStyle)) {
        sink.write(textContent(element));
        return;
    }

    std::vector<Frame> stack;
    // The hosts whose children are written in the tree's order, innermost last.
    std::vector<const Element*> reorderingHosts;
    stack.emplace_back(makeBox(element, elementStyle, nullptr), trees, trees.inDocumentTree(*element));
    openElement(stack.back(), state);
    if (stack.back().reordersChildren)
        reorderingHosts.push_back(element);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // The box whose children the node lays out among (see Frame::layoutIndex).
        Frame& layout = stack[top.layoutIndex];
        const dom::Node* node = top.children.next();
        if (!node) {
            closeFrame(stack, reorderingHosts, state);
            continue;
        }
        if (!reorderingHosts.empty() && node->parent() == reorderingHosts.back())
            state.builder.selectSegment(trees.placeAmongChildren(node));
        const bool written = trees.inDocumentTree(*node);
        if (const dom::Text* textNode = node->asText()) {
            if (rendersTextChildren(top))
                collectTextNode(top, layout, textNode, written ? TextSource::Node : TextSource::ShadowTree, state);
            continue;
        }
        const Element* child = node->asElement();
        if (!child)
            continue;
        switch (childBoxIn(top, child, top.firstTaken)) {
        case ChildBox::None: continue;
        case ChildBox::ContentsOnly:
            stack.emplace_back(contentsOnlyBox(top, child), trees, written);
            stack.back().layoutIndex = stack[stack.size() - 2].layoutIndex;
            stack.back().layoutInParent = true;
            state.counters.enterBox(nullptr);
            continue;
        case ChildBox::Own: break;
        }
        ComputedStyle childStyle = styles.computeStyle(child, &top.style);
        if (top.content == ChildContent::OptionsOnly)
            showOption(childStyle, top);
        if (!isBeingRendered(childStyle))
            continue;
        // The frame is made where it stays (frames are large); `top` and
        // `layout` may move with the stack, so they are found by their places.
        const std::size_t parentIndex = stack.size() - 1;
        const std::size_t layoutIndex = top.layoutIndex;
        stack.emplace_back(child, std::move(childStyle), top, trees, written);
        Frame& frame = stack.back();
        // CSS Display 3: the children of a display: contents element are its
        // parent's, in the table structure around them too; it has no box to place.
        frame.layoutInParent = frame.style.display == Display::Contents;
        frame.layoutIndex = frame.layoutInParent ? stack[parentIndex].layoutIndex : parentIndex + 1;
        if (!frame.layoutInParent)
            placeChild(stack[layoutIndex], child, tablePartOf(frame.style.display), state);
        if (collectBreakElement(frame, state)) {
            stack.pop_back();
            stack.back().afterInlineBox = false;  // a break is text
            continue;
        }
        findFirstLineOfListItem(frame, state, trees, styles);
        breakRowsBeforeCaption(frame, stack[parentIndex], state, styles);
        openElement(frame, state);
        if (frame.reordersChildren)
            reorderingHosts.push_back(child);
    }
    state.builder.finish();
}

}  // namespace morvane::render::text
