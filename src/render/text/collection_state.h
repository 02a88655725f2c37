#pragma once
// What the rendered text collection steps carry from one node to the next,
// and the operations on the current line that every part of the walk uses:
// its pending collapsible space, its end, and atomic inlines in it.

#include "render/css/computed_style.h"
#include "render/css/counter_style.h"
#include "render/css/counters.h"
#include "render/text/text_builder.h"
#include "render/text/text_transform.h"
#include "render/text/white_space.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render::text {

// Separators between table cells and rows, for the nearest table. Chromium
// writes a row's line feed and a cell's tab after it when another row or
// cell, anonymous ones included, follows it; here they are written when
// that next one starts, so nothing needs to know what follows.
struct TableState {
    bool lineFeedBeforeNextRow = false;  // the last row was a visible element's
    bool tabBeforeNextCell = false;      // the last cell of the row was a visible element's
};

// Everything the walk carries from one node to the next: the output, the
// collapsible-space state of the current line, the capitalize word state,
// the tables open around the current node (real tables, and the anonymous
// tables around runs of rows and cells outside any table; the bottom entry
// is never popped), and the counters in scope.
struct CollectionState {
    CollectionState(TextSink& sink, const css::CounterStyles& counterStyles)
        : builder(sink), counterStyles(counterStyles)
    {
    }

    TextBuilder builder;
    WhiteSpaceCollapser spaces;
    TransformContext transform;
    // Whether the last text with a box ends inside a word, with no block
    // started since (the ends of blocks do not count).
    bool afterLetterInDocument = false;
    // The last in-flow box of the current block container is a block (not
    // one inside an inline box): inline content after it goes in an
    // anonymous block, which the look back for a word stops at.
    bool afterBlock = false;
    std::vector<TableState> tables{TableState{}};
    std::string scratch;
    // The builder holds the current line's pending space at its place (the
    // line's spaces are in `spaces`; an out-of-flow box keeps the outer
    // line's in its frame).
    bool spaceHeld = false;
    bool pendingSpaceVisible = true;  // the held-back space's text is visible
    // The ::first-letter of the block container around the current line,
    // until the line's first text takes it: the text-transform it has of its
    // own, whether it floats or sinks, and the ::first-line text-transform of
    // its block, which it inherits even where the block holds no first line
    // (Chromium: a list item with its marker outside).
    struct FirstLetter {
        std::optional<css::TextTransform> transform;
        bool outOfFlow = false;
        std::optional<css::TextTransform> lineTransform;
    };
    std::optional<FirstLetter> firstLetter;
    // The ::first-line text-transform of the block container whose first
    // line is being laid out, until that line ends; text whose own
    // transform is that of the innermost block the line is in (`inherited`)
    // takes it: the line's style overrides the blocks', not an inline box's.
    struct FirstLine {
        css::TextTransform transform;
        css::TextTransform inherited;
        bool hasInlines = false;  // an inline box (even an empty one) or text is on it
    };
    std::optional<FirstLine> firstLine;
    css::CounterScopes counters;
    const css::CounterStyles& counterStyles;
    // Scratch for a generated box's text: its pieces, and the counters' text they view.
    std::vector<css::GeneratedText> generatedText;
    std::deque<std::string> counterText;
    int quoteDepth = 0;  // the quotes generated boxes opened so far and did not close
};

// The line's pending space, if there is one, is held at this place in the
// output: required line breaks or an out-of-flow box's text come next.
void holdPendingSpace(CollectionState& state);

void requireLineBreaks(CollectionState& state, int count);

// The line ends: its pending space goes with it.
inline void breakLine(CollectionState& state)
{
    state.spaces.breakLine();
    if (state.spaceHeld) {
        state.builder.dropHeldSpace();
        state.spaceHeld = false;
    }
}

// A new line starts: the line ends, and text-transform: capitalize starts
// afresh at the next letter.
inline void startNewLine(CollectionState& state)
{
    // A first line that held spaces alone had no letter: the first letter
    // is not looked for on the lines after it.
    if (!state.spaces.atLineStart())
        state.firstLetter.reset();
    breakLine(state);
    state.transform.afterLetter = false;
}

// A collapsed space belongs to the text that held it, however late the
// collapser lets it through: after the line's collapser wrote to `scratch`,
// a space it let through at the start is written with that text's
// visibility, at the place where it was held. A pending space that the
// collapser removed instead (next to a zero width space) is dropped.
void takeHeldBackSpace(CollectionState& state, bool hadPendingSpace);

// An atomic inline starts: it keeps a space held back before it, and its
// contents lay out as lines of their own.
void enterAtomicInline(CollectionState& state);

// The line around an atomic inline goes on after it.
void leaveAtomicInline(CollectionState& state);

// Something whose text is no part of innerText sits on the line here (an
// inside list marker that ends in other than a space, a <br> that keeps
// spaces): the space pending before it is written, and like text on the
// line it keeps a space after it.
void placeOnLine(CollectionState& state);

}  // namespace morvane::render::text
