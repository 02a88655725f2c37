#include "shell/form1.h"

#include "core/statements.h"
#include "filelist/list_paths.h"
#include "platform/key_codes.h"

#include <QCursor>
#include <QPixmap>
#include <QTreeWidget>

namespace morvane::shell {

namespace {

// Screen rows (pixels from the top of the screen) beyond which a drag
// scrolls the list by one entry.
constexpr int DragScrollUpBelowRow = 305;
constexpr int DragScrollDownFromRow = 365;

}  // namespace

void Form1::ListView1_MouseDown()
{
    listMouseDown_ = true;
}

void Form1::ListView1_ItemClick(QTreeWidgetItem* item)
{
    // The picture is read anew on every click; without it the list shows the
    // standard move pointer instead.
    const QPixmap picture(services_.programFolder + QStringLiteral("/drag.ico"));
    ListView1->setCursor(picture.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(picture));
    // Dragging an entry reorders the list; it never starts a transfer out of it.
    ListView1->setDragEnabled(false);
    dragItem_ = item ? item : ListView1->currentItem();
}

void Form1::ListView1_MouseMove(int x, int y)
{
    if (MousePointer() != PointerHourglass)
        setMousePointer(PointerDefault);
    if (!listMouseDown_)
        return;

    QTreeWidgetItem* hoverItem = ListView1->itemAt(x, y);
    if (!hoverItem || !dragItem_ || hoverItem->text(0) == dragItem_->text(0))
        return;

    // The two entries stay in place; only their texts change over.
    const QString draggedText = dragItem_->text(0);
    dragItem_->setText(0, hoverItem->text(0));
    hoverItem->setText(0, draggedText);
    ListView1->setCurrentItem(hoverItem);
    dragItem_ = hoverItem;

    const int hoverRow = ListView1->indexOfTopLevelItem(hoverItem);
    const int screenRow = QCursor::pos().y();
    if (screenRow < DragScrollUpBelowRow && hoverRow > 0)
        ListView1->scrollToItem(ListView1->topLevelItem(hoverRow - 1));
    else if (screenRow >= DragScrollDownFromRow && hoverRow + 1 < ListView1->topLevelItemCount())
        ListView1->scrollToItem(ListView1->topLevelItem(hoverRow + 1));
}

void Form1::ListView1_MouseUp()
{
    listMouseDown_ = false;
    ListView1->setCursor(Qt::ArrowCursor);
}

void Form1::ListView1_DblClick()
{
    removeSelectedEntry();
}

void Form1::ListView1_KeyDown(int keyCode)
{
    if (keyCode == platform::KeyCodeDelete)
        removeSelectedEntry();
}

void Form1::removeSelectedEntry()
{
    if (MousePointer() == PointerHourglass || ListView1->topLevelItemCount() == 0)
        return;
    // With nothing selected there is nothing to remove.
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* entry = selected.first();
    if (entry == dragItem_)
        dragItem_ = nullptr;
    delete entry;
}

void Form1::PushButton1_Click()
{
    core::Statements s(*services_.dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton1_Click "));
    s(100, [&] {
        if (MousePointer() != PointerHourglass) {
            dragItem_ = nullptr;
            ListView1->clear();
        }
    });
}

void Form1::Button_MouseMove()
{
    if (MousePointer() != PointerHourglass)
        setMousePointer(PointerCustom);
}

void Form1::Field_MouseMove()
{
    if (MousePointer() != PointerHourglass)
        setMousePointer(PointerDefault);
}

}  // namespace morvane::shell
