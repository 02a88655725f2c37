/*
 * Keeps the current line's pending collapsible space in step with the builder: it is held at its
 * place before breaks or out-of-flow text, then written or dropped once the collapser lets
 * following text through, including around atomic inlines.
 */
#include "render/text/collection_state.h"

namespace morvane::render::text {

void holdPendingSpace(CollectionState& state)
{
    // The flag keeps one pending space from being held twice.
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

void takeHeldBackSpace(CollectionState& state, bool hadPendingSpace)
{
    if (!hadPendingSpace || state.scratch.empty())
        return;  // nothing written: the space, if any, is still pending
    // A leading space in scratch is the pending space let through; it goes to its held place, not
    // with the new text.
    const bool letThrough = state.scratch[0] == ' ';
    if (letThrough)
        state.scratch.erase(0, 1);
    // Scratch " ab" with an invisible pending space: scratch becomes "ab" and the held space is
    // dropped.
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
}

void enterAtomicInline(CollectionState& state)
{
    state.scratch.clear();
    const bool hadPendingSpace = state.spaces.hasPendingSpace();
    state.spaces.appendAtomicInline(state.scratch);
    takeHeldBackSpace(state, hadPendingSpace);
    state.scratch.clear();
    // Only after the pending space is taken does the line end, so the box's contents start a line
    // of their own.
    startNewLine(state);
    state.firstLetter.reset();  // the line starts with the box, not with a letter
}

void placeOnLine(CollectionState& state)
{
    state.scratch.clear();
    const bool hadPendingSpace = state.spaces.hasPendingSpace();
    state.spaces.appendAtomicInline(state.scratch);
    takeHeldBackSpace(state, hadPendingSpace);
    state.scratch.clear();
}

void leaveAtomicInline(CollectionState& state)
{
    breakLine(state);
    state.spaces.appendAtomicInline(state.scratch);  // nothing is pending after breakLine
    state.scratch.clear();
}

}  // namespace morvane::render::text
