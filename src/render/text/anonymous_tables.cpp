#include "render/text/anonymous_tables.h"

namespace morvane::render::text {

using css::Display;

namespace {

// Chromium: an anonymous table inside an inline box is an inline table, an
// atomic inline that keeps the spaces around it; elsewhere it is a block.
// Neither writes line breaks: innerText writes those for elements only.
void openAnonymousTable(bool inInlineBox, bool& open, CollectionState& state)
{
    if (inInlineBox)
        enterAtomicInline(state);
    else
        startNewLine(state);
    state.tables.push_back(TableState{});
    open = true;
}

void closeAnonymousTable(bool inInlineBox, bool& open, CollectionState& state)
{
    if (!open)
        return;
    state.tables.pop_back();
    open = false;
    if (inInlineBox)
        leaveAtomicInline(state);
    else
        startNewLine(state);
}

void closeAnonymousCell(AnonymousTableRuns& runs, CollectionState& state)
{
    if (!runs.cell)
        return;
    closeAnonymousTable(false, runs.tableInCell, state);
    startNewLine(state);
    runs.cell = false;
}

// Whether the box lays out a table's children: a table, or the anonymous
// table around misplaced table parts among the children of a box that is
// no table part.
bool holdsTableChildren(const Box& parent)
{
    return !parent.tableStructure || hasTrait(parent.style.display, css::TableRoot);
}

}  // namespace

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

void closeOpenAnonymousRow(AnonymousTableRuns& runs, CollectionState& state)
{
    closeAnonymousCell(runs, state);
    if (runs.row) {
        startNewLine(state);
        runs.row = false;
    }
}

void closeOpenAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state)
{
    closeAnonymousRow(runs, state);
    closeAnonymousTable(parent.childrenInInlineBox, runs.table, state);
}

void placeAmongTableParts(const Box& parent, AnonymousTableRuns& runs, TablePart part, CollectionState& state)
{
    if (!parent.tableStructure) {
        if (part == TablePart::None) {
            closeAnonymousTable(parent, runs, state);
            return;
        }
        if (!runs.table)
            openAnonymousTable(parent.childrenInInlineBox, runs.table, state);
    }
    if (tablePartOf(parent.style.display) != TablePart::Row) {
        // In a table or a row group.
        if (part == TablePart::Row || (part == TablePart::ProperChild && holdsTableChildren(parent))) {
            closeAnonymousRow(runs, state);
            return;
        }
        if (!runs.row) {
            startNewLine(state);
            startRow(state, false);
            runs.row = true;
        }
    }
    // In a row.
    if (part == TablePart::Cell) {
        closeAnonymousCell(runs, state);
        return;
    }
    if (!runs.cell) {
        startNewLine(state);
        startCell(state, false);
        runs.cell = true;
        // A block that capitalize's look back for a word stops at (around
        // a positioned box in a row, say).
        state.afterLetterInDocument = false;
    }
    // In an anonymous cell.
    if (part == TablePart::None)
        closeAnonymousTable(false, runs.tableInCell, state);
    else if (!runs.tableInCell)
        openAnonymousTable(false, runs.tableInCell, state);
}

}  // namespace morvane::render::text
