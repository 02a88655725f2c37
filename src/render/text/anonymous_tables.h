#pragma once
// Tables in innerText: the separators between rows and cells, and the
// anonymous table objects (CSS 2.1 17.2.1) that Chromium makes around rows
// and cells outside a table and around other boxes inside one, which
// separate their text as real ones do.

#include "render/css/display_types.h"
#include "render/text/box_shaping.h"
#include "render/text/collection_state.h"

#include <cstdint>

namespace morvane::render::text {

// A box's place in the table model (CSS 2.1 17.2.1).
using css::TablePart;

// The anonymous table objects open around a run of an element's children
// (CSS 2.1 17.2.1).
struct AnonymousTableRuns {
    bool table = false;  // a run of rows and cells (not in a table): pushed a TableState
    bool row = false;    // in a table or row group: a run of children that are not rows
    bool cell = false;   // in a row (or an anonymous one): a run of children that are not cells
    // In that anonymous cell, a run of rows and other table parts: the
    // anonymous table around them pushed a TableState.
    bool tableInCell = false;
};

// A row starts in the nearest table: the last row's line feed, then a new
// run of cells.
void startRow(CollectionState& state, bool visibleElement);

// A cell starts in the current row: the last cell's tab first.
void startCell(CollectionState& state, bool visibleElement);

// CSS 2.1 17.2.1 (CSS Tables 3, fixing up the table structure): before a
// child with a box of its own, open or close the anonymous table, row and
// cell that it belongs in. Rows and cells outside a table share an
// anonymous table; in a table a run of children that are not rows, row
// groups, captions or columns shares an anonymous row, and so in a row
// group does a run of children that are not rows; in a row a run of
// children that are not cells shares an anonymous cell, in which table
// parts are misplaced again and share an anonymous table of their own.
void placeInTable(const Box& parent, AnonymousTableRuns& runs, TablePart part, CollectionState& state);

// The children end: the anonymous table around the last of them closes.
void closeAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state);
// The children end: the anonymous row and cell around the last of them close.
void closeAnonymousRow(AnonymousTableRuns& runs, CollectionState& state);

// The work of the three above where there is any: they are inline, with the
// answer for the usual case (a child that is no table part, in a box that is
// none, with no anonymous table open).
void placeAmongTableParts(const Box& parent, AnonymousTableRuns& runs, TablePart part, CollectionState& state);
void closeOpenAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state);
void closeOpenAnonymousRow(AnonymousTableRuns& runs, CollectionState& state);

inline void placeInTable(const Box& parent, AnonymousTableRuns& runs, TablePart part, CollectionState& state)
{
    if (!parent.tableStructure && part == TablePart::None && !runs.table)
        return;
    placeAmongTableParts(parent, runs, part, state);
}

inline void closeAnonymousTable(const Box& parent, AnonymousTableRuns& runs, CollectionState& state)
{
    if (runs.table)
        closeOpenAnonymousTable(parent, runs, state);
}

inline void closeAnonymousRow(AnonymousTableRuns& runs, CollectionState& state)
{
    if (runs.cell || runs.row)
        closeOpenAnonymousRow(runs, state);
}

}  // namespace morvane::render::text
