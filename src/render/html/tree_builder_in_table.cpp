// The table insertion modes: "in table" to "in cell" (HTML standard
// 13.2.6.4.9 to 13.2.6.4.15).

#include "render/ascii.h"
#include "render/html/tree_builder.h"

#include <algorithm>

namespace morvane::render::html {

namespace {

// True only for the three row-group tags, tbody, thead and tfoot, so the caption and cell modes
// can test for a section tag in one call.
bool isTableSection(Tag tag)
{
    return tag == Tag::Tbody || tag == Tag::Thead || tag == Tag::Tfoot;
}
}  // namespace

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-intable
void TreeBuilder::inTableMode(const TreeToken& token)
{
    // Each handler returns true when it has consumed the token; a break falls through to the
    // foster-parenting path below instead.
    switch (token.kind) {
    case TokenKind::Characters:
        if (startTableText(token))
            return;
        break;
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        if (inTableStartTag(token))
            return;
        break;
    case TokenKind::EndTag:
        if (inTableEndTag(token))
            return;
        break;
    // End of file is handled as in body, which passes it to the template mode while any template
    // is open.
    case TokenKind::EndOfFile: inBodyMode(token); return;
    }
    // Anything else: parse error; the content goes before the table.
    fosterParenting_ = true;
    // The flag is set only for this one token, so everything in body inserts while handling it
    // lands before the table; clearing it afterwards keeps later tokens in normal placement.
    inBodyMode(token);
    fosterParenting_ = false;
}

// Characters where rows may go: collected "in table text", so that all but
// whitespace can be moved before the table. False elsewhere.
bool TreeBuilder::startTableText(const TreeToken& token)
{
    // Only a current node of table, tbody, template, tfoot, thead or tr starts a text run; any
    // other current node returns false, and the characters are foster-parented through in body.
    const dom::Element* current = open_.current();
    if (!(current->is(Tag::Table) || current->is(Tag::Tbody) || current->is(Tag::Template) || current->is(Tag::Tfoot) ||
          current->is(Tag::Thead) || current->is(Tag::Tr)))
        return false;
    // A new run starts with an empty buffer and is assumed whitespace until a token proves
    // otherwise.
    pendingTableText_.clear();
    pendingTableTextIsWhitespace_ = true;
    // The mode is saved so that inTableTextMode can return to it once the run ends.
    originalMode_ = mode_;
    mode_ = Mode::InTableText;
    // Reprocessing in the new mode appends this first token to the buffer.
    processUsing(mode_, token);
    return true;
}

// The start tags "in table" handles itself; false for the rest, which are
// foster-parented.
bool TreeBuilder::inTableStartTag(const TreeToken& token)
{
    switch (token.tag) {
    case Tag::Caption: openCaption(token); return true;
    case Tag::Colgroup: openTablePart(token, Mode::InColumnGroup); return true;
    // A col straight in a table gets a colgroup first, then is reprocessed in column group mode.
    case Tag::Col: openImpliedTablePart(token, Tag::Colgroup, Mode::InColumnGroup); return true;
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead: openTablePart(token, Mode::InTableBody); return true;
    case Tag::Td:
    case Tag::Th:
    case Tag::Tr: openImpliedTablePart(token, Tag::Tbody, Mode::InTableBody); return true;
    case Tag::Table: startTableInTable(token); return true;
    case Tag::Style:
    case Tag::Script:
    case Tag::Template: inHeadMode(token); return true;
    // The result of the hidden-input check decides whether the token is consumed or
    // foster-parented.
    case Tag::Input: return insertHiddenInputInTable(token);
    case Tag::Form: insertFormInTable(token); return true;
    default: return false;
    }
}

// A start tag "caption": a marker bounds its formatting elements.
void TreeBuilder::openCaption(const TreeToken& token)
{
    // The stack is cleared back to the table before the marker is pushed, so the marker bounds
    // only the caption's own formatting elements.
    clearStackBackToTableContext();
    formatting_.pushMarker();
    insertHtmlElement(token);
    mode_ = Mode::InCaption;
}

// A start tag "colgroup", "tbody", "tfoot" or "thead".
void TreeBuilder::openTablePart(const TreeToken& token, Mode mode)
{
    clearStackBackToTableContext();
    insertHtmlElement(token);
    mode_ = mode;
}

// A start tag "col", "td", "th" or "tr" straight in a table: the
// <colgroup> or <tbody> it needs is opened first, then the tag reprocessed.
void TreeBuilder::openImpliedTablePart(const TreeToken& token, Tag part, Mode mode)
{
    // For example, for "<table><tr>", the stack is cleared to the table, a tbody is inserted, and
    // the tr is reprocessed in table body mode, which opens it and moves to the row mode.
    clearStackBackToTableContext();
    insertHtmlElementNamed(part);
    mode_ = mode;
    processUsing(mode_, token);
}

// A start tag "table": parse error, the open table ends first.
void TreeBuilder::startTableInTable(const TreeToken& token)
{
    // Without a table in table scope the tag is dropped; otherwise the open table is popped and
    // the mode reset, so the reprocessed tag opens a new table after it rather than inside it.
    if (!open_.hasInScope(Tag::Table, Scope::Table))
        return;
    popUntil(Tag::Table);
    resetInsertionMode();
    processUsing(mode_, token);
}

// A start tag "input": a hidden input stays in the table (parse error);
// false for any other, which is foster-parented.
bool TreeBuilder::insertHiddenInputInTable(const TreeToken& token)
{
    if (!isHiddenInput(token))
        return false;
    // Inserting and at once popping leaves the input with no content inside the table.
    insertHtmlElement(token);  // parse error
    open_.pop();
    return true;
}

// A start tag "form": parse error, an empty form.
void TreeBuilder::insertFormInTable(const TreeToken& token)
{
    // The form is dropped while a template is open or a form pointer is already set.
    if (hasTemplateOnStack() || form_)
        return;
    // Setting the pointer makes later form start tags in body be ignored while no template is
    // open, even though this form was popped at once.
    form_ = insertHtmlElement(token);
    open_.pop();
}

// The end tags "in table" handles itself; false for the rest, which are
// foster-parented.
bool TreeBuilder::inTableEndTag(const TreeToken& token)
{
    switch (token.tag) {
    case Tag::Table:
        if (!open_.hasInScope(Tag::Table, Scope::Table))
            return true;  // parse error
        // After the table is popped, the mode is chosen afresh from the remaining stack.
        popUntil(Tag::Table);
        resetInsertionMode();
        return true;
    case Tag::Body:
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Html:
    case Tag::Tbody:
    case Tag::Td:
    case Tag::Tfoot:
    case Tag::Th:
    case Tag::Thead:
    // These end tags are dropped without changing the tree.
    case Tag::Tr: return true;  // parse error
    case Tag::Template: inHeadMode(token); return true;
    // Returning false sends the tag through in body with foster parenting.
    default: return false;
    }
}

// Collects character tokens into one buffer; the first token of any other kind flushes the buffer
// and is then reprocessed in the saved mode.
void TreeBuilder::inTableTextMode(const TreeToken& token)
{
    if (token.kind == TokenKind::Characters) {
        // As in body, the whole token is dropped when its first character is NUL.
        if (token.data.front() == '\0')
            return;  // parse error
        pendingTableText_ += token.data;
        // A token that is not all leading whitespace clears the flag for the rest of the run. For
        // example, " \n" keeps it set, while " x" (leading 1 of 2) clears it.
        if (leadingWhitespace(token.data).size() < token.data.size())
            pendingTableTextIsWhitespace_ = false;
        return;
    }
    if (!pendingTableTextIsWhitespace_) {
        // Parse error: the text goes before the table, as "in table" puts
        // anything else.
        fosterParenting_ = true;
        // Formatting elements are reconstructed under foster parenting, so they too open before
        // the table and hold the text.
        reconstructActiveFormattingElements();
        insertCharacters(pendingTableText_);
        framesetOk_ = false;
        fosterParenting_ = false;
    } else {
        // A whitespace-only run stays inside the table, and the frameset-ok flag is left
        // unchanged.
        insertCharacters(pendingTableText_);
    }
    // The buffer is cleared before the mode is restored, so nothing is inserted twice.
    pendingTableText_.clear();
    mode_ = originalMode_;
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-incaption
void TreeBuilder::inCaptionMode(const TreeToken& token)
{
    // These tokens close an open caption: its own end tag, </table>, or a start tag that opens
    // another table part.
    const bool endsCaption =
        token.isEnd(Tag::Caption) || token.isEnd(Tag::Table) ||
        (token.kind == TokenKind::StartTag &&
         (token.tag == Tag::Caption || token.tag == Tag::Col || token.tag == Tag::Colgroup ||
          isTableSection(token.tag) || token.tag == Tag::Td || token.tag == Tag::Th || token.tag == Tag::Tr));
    if (endsCaption) {
        // Without a caption in table scope the token is dropped.
        if (!open_.hasInScope(Tag::Caption, Scope::Table))
            return;  // parse error
        generateImpliedEndTags();
        popUntil(Tag::Caption);
        // Clears back to the marker that openCaption pushed.
        formatting_.clearToLastMarker();
        mode_ = Mode::InTable;
        // Only </caption> is consumed; for example, a <tr> inside a caption closes it, and table
        // mode then opens a tbody for the row.
        if (!token.isEnd(Tag::Caption))
            processUsing(mode_, token);
        return;
    }
    // These end tags are dropped inside a caption.
    if (token.kind == TokenKind::EndTag &&
        (token.tag == Tag::Body || token.tag == Tag::Col || token.tag == Tag::Colgroup || token.tag == Tag::Html ||
         isTableSection(token.tag) || token.tag == Tag::Td || token.tag == Tag::Th || token.tag == Tag::Tr))
        return;  // parse error
    inBodyMode(token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-incolgroup
void TreeBuilder::inColumnGroupMode(const TreeToken& token)
{
    // Pops the colgroup and reprocesses the token in table mode; when the current node is not a
    // colgroup, the token is dropped.
    const auto anythingElse = [this](const TreeToken& rest) {
        if (!isCurrent(Tag::Colgroup))
            return;  // parse error
        open_.pop();
        mode_ = Mode::InTable;
        processUsing(mode_, rest);
    };
    switch (token.kind) {
    case TokenKind::Characters: {
        const std::string_view rest = takeLeadingWhitespace(token, LeadingWhitespace::Insert);
        // Only when characters remain past the leading whitespace does a token carrying them go
        // through the anything-else path.
        if (!rest.empty())
            anythingElse(withData(token, rest));
        return;
    }
    case TokenKind::Comment: insertComment(token.data); return;
    case TokenKind::Doctype: return;
    case TokenKind::StartTag:
        switch (token.tag) {
        case Tag::Html: inBodyMode(token); return;
        case Tag::Col:
            // A col has no content: it is inserted and popped at once.
            insertHtmlElement(token);
            open_.pop();
            return;
        case Tag::Template: inHeadMode(token); return;
        default: break;
        }
        break;
    case TokenKind::EndTag:
        switch (token.tag) {
        case Tag::Colgroup:
            // </colgroup> closes only a colgroup that is the current node; otherwise it is
            // dropped.
            if (!isCurrent(Tag::Colgroup))
                return;  // parse error
            open_.pop();
            mode_ = Mode::InTable;
            return;
        case Tag::Col: return;  // parse error
        case Tag::Template: inHeadMode(token); return;
        default: break;
        }
        break;
    case TokenKind::EndOfFile: inBodyMode(token); return;
    }
    anythingElse(token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-intbody
void TreeBuilder::inTableBodyMode(const TreeToken& token)
{
    if (token.kind == TokenKind::StartTag) {
        switch (token.tag) {
        case Tag::Tr:
            // Clearing back to the section drops any stray open elements before the new row is
            // inserted.
            clearStackBackToTableBodyContext();
            insertHtmlElement(token);
            mode_ = Mode::InRow;
            return;
        case Tag::Th:
        case Tag::Td:
            // Parse error: a row is made up for the cell.
            clearStackBackToTableBodyContext();
            // For example, a td right in a tbody gets a tr, and the td is reprocessed in row mode,
            // which opens the cell.
            insertHtmlElementNamed(Tag::Tr);
            mode_ = Mode::InRow;
            processUsing(mode_, token);
            return;
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Tbody:
        case Tag::Tfoot:
        // These break to the section-ending code after the switch.
        case Tag::Thead: break;
        default: inTableMode(token); return;
        }
    } else if (token.kind == TokenKind::EndTag) {
        switch (token.tag) {
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead:
            // The same section tag must be in table scope, or the end tag is dropped.
            if (!open_.hasInScope(token.tag, Scope::Table))
                return;  // parse error
            clearStackBackToTableBodyContext();
            open_.pop();
            mode_ = Mode::InTable;
            return;
        case Tag::Table: break;
        case Tag::Body:
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Html:
        case Tag::Td:
        case Tag::Th:
        case Tag::Tr: return;  // parse error
        default: inTableMode(token); return;
        }
    } else {
        inTableMode(token);
        return;
    }
    // A start tag of caption, col, colgroup or a section, or </table>: the
    // section ends first.
    if (!open_.hasAnyInScope({Tag::Tbody, Tag::Thead, Tag::Tfoot}, Scope::Table))
        return;  // parse error
    // The open section is popped and the token reprocessed in table mode; for example, a thead
    // after an open tbody ends the tbody, then opens the thead.
    clearStackBackToTableBodyContext();
    open_.pop();
    mode_ = Mode::InTable;
    processUsing(mode_, token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-intr
void TreeBuilder::inRowMode(const TreeToken& token)
{
    // Callers check first that a tr is in table scope, so the pop removes the row.
    const auto endRow = [this] {
        clearStackBackToTableRowContext();
        open_.pop();
        mode_ = Mode::InTableBody;
    };
    if (token.kind == TokenKind::StartTag) {
        switch (token.tag) {
        case Tag::Th:
        case Tag::Td:
            clearStackBackToTableRowContext();
            insertHtmlElement(token);
            mode_ = Mode::InCell;
            // The marker follows the cell, and the cell's end clears back to it, so formatting
            // elements opened inside the cell stay inside it.
            formatting_.pushMarker();
            return;
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead:
        case Tag::Tr:
            if (!open_.hasInScope(Tag::Tr, Scope::Table))
                return;  // parse error
            endRow();
            // After the row ends, table body mode handles the tag; a tr start there opens the next
            // row.
            processUsing(mode_, token);
            return;
        default: inTableMode(token); return;
        }
    }
    if (token.kind == TokenKind::EndTag) {
        switch (token.tag) {
        case Tag::Tr:
            if (!open_.hasInScope(Tag::Tr, Scope::Table))
                return;  // parse error
            endRow();
            return;
        case Tag::Table:
            if (!open_.hasInScope(Tag::Tr, Scope::Table))
                return;  // parse error
            endRow();
            processUsing(mode_, token);
            return;
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead:
            // Both the section named and a row must be in table scope before the row can end.
            if (!open_.hasInScope(token.tag, Scope::Table) || !open_.hasInScope(Tag::Tr, Scope::Table))
                return;  // parse error
            endRow();
            processUsing(mode_, token);
            return;
        case Tag::Body:
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Html:
        case Tag::Td:
        case Tag::Th: return;  // parse error
        default: break;
        }
    }
    // All other tokens, and the start and end tags not handled above, are handled as in table.
    inTableMode(token);
}

// https://html.spec.whatwg.org/multipage/parsing.html#parsing-main-intd
void TreeBuilder::inCellMode(const TreeToken& token)
{
    if (token.kind == TokenKind::EndTag) {
        switch (token.tag) {
        case Tag::Td:
        case Tag::Th:
            if (!open_.hasInScope(token.tag, Scope::Table))
                return;  // parse error
            // Implied end tags close elements like an open p before the cell is popped.
            generateImpliedEndTags();
            popUntil(token.tag);
            // Removes formatting elements back to the marker that row mode pushed with the cell.
            formatting_.clearToLastMarker();
            mode_ = Mode::InRow;
            return;
        case Tag::Body:
        case Tag::Caption:
        case Tag::Col:
        case Tag::Colgroup:
        case Tag::Html: return;  // parse error
        case Tag::Table:
        case Tag::Tbody:
        case Tag::Tfoot:
        case Tag::Thead:
        case Tag::Tr:
            // The tag named must itself be in table scope; for example, </tr> with no open row is
            // dropped.
            if (!open_.hasInScope(token.tag, Scope::Table))
                return;  // parse error
            closeCell();
            // The token is reprocessed in whatever mode closeCell leaves.
            processUsing(mode_, token);
            return;
        default: break;
        }
    }
    if (token.kind == TokenKind::StartTag &&
        (token.tag == Tag::Caption || token.tag == Tag::Col || token.tag == Tag::Colgroup ||
         isTableSection(token.tag) || token.tag == Tag::Td || token.tag == Tag::Th || token.tag == Tag::Tr)) {
        // Either kind of cell in table scope allows the new table part to close it.
        if (!open_.hasAnyInScope({Tag::Td, Tag::Th}, Scope::Table))
            return;  // parse error
        closeCell();
        processUsing(mode_, token);
        return;
    }
    // Everything else in a cell is handled as in body.
    inBodyMode(token);
}

}  // namespace morvane::render::html
