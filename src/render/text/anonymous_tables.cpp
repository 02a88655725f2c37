#include "render/text/anonymous_tables.h"

namespace morvane::render::text {

using css::Display;

namespace {

void closeAnonymousCell(AnonymousTableRuns& runs, CollectionState& state)
{
    if (!runs.cell)
        return;
    startNewLine(state);
    runs.cell = false;
}

// Chromium: an anonymous table inside an inline box is an inline table, an
// atomic inline that keeps the spaces around it; elsewhere it is a block.
// Neither writes line breaks: innerText writes those for elements only.
void openAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state)
{
    if (parent.childrenInInlineBox)
        enterAtomicInline(state);
    else
        startNewLine(state);
    state.tables.push_back(TableState{});
    runs.table = true;
}

}  // namespace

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

void closeAnonymousRow(AnonymousTableRuns& runs, CollectionState& state)
{
    closeAnonymousCell(runs, state);
    if (runs.row) {
        startNewLine(state);
        runs.row = false;
    }
}

void closeAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state)
{
    if (!runs.table)
        return;
    closeAnonymousRow(runs, state);
    state.tables.pop_back();
    runs.table = false;
    if (parent.childrenInInlineBox)
        leaveAtomicInline(state);
    else
        startNewLine(state);
}

void placeInTable(const Box& parent, AnonymousTableRuns& runs, TablePart part, CollectionState& state)
{
    if (!parent.tableStructure) {
        const bool misparented = part != TablePart::None;
        if (!misparented) {
            closeAnonymousTable(parent, runs, state);
            return;
        }
        if (!runs.table)
            openAnonymousTable(parent, runs, state);
    }
    if (parent.style.display != Display::TableRow) {
        if (part == TablePart::Row || part == TablePart::ProperChild) {
            closeAnonymousRow(runs, state);
            return;
        }
        if (!runs.row) {
            startNewLine(state);
            startRow(state, false);
            runs.row = true;
        }
    }
    if (part == TablePart::Cell) {
        closeAnonymousCell(runs, state);
    } else if (!runs.cell) {
        startNewLine(state);
        startCell(state, false);
        runs.cell = true;
    }
}

}  // namespace morvane::render::text
