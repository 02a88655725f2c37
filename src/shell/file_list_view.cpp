#include "shell/file_list_view.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace morvane::shell {

namespace {

// Screen rows (pixels from the top of the screen) beyond which a drag
// scrolls the list by one entry.
constexpr int DragScrollUpBelowRow = 305;
constexpr int DragScrollDownFromRow = 365;

// The local paths a drag offers (its text/uri-list), in the source's order.
QStringList droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

}  // namespace

FileListView::FileListView(QString programFolder, QWidget* parent)
    : QTreeWidget(parent), m_programFolder(std::move(programFolder))
{
    setColumnCount(1);
    setHeaderLabels({QString()});  // the column gets its caption at start-up
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    // Dragging an entry only exchanges it with the entry under the pointer:
    // the view's own drag selection and edge scrolling would move the
    // selection and the view under a drag that is still going on.
    setAutoScroll(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
}

void FileListView::clearEntries()
{
    m_draggedEntry = nullptr;
    clear();
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    m_buttonDown = true;
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* entry = itemAt(event->position().toPoint()))
        takeDraggedEntry(entry);
}

void FileListView::takeDraggedEntry(QTreeWidgetItem* entry)
{
    // The picture is read anew on every press; without it the list shows the
    // standard move pointer.
    const QPixmap picture(m_programFolder + QStringLiteral("/drag.ico"));
    setCursor(picture.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(picture));
    m_draggedEntry = entry;
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_buttonDown) {
        QTreeWidget::mouseMoveEvent(event);  // hover feedback only
        return;
    }
    dragOver(itemAt(event->position().toPoint()));
}

void FileListView::dragOver(QTreeWidgetItem* hoverEntry)
{
    if (!hoverEntry || !m_draggedEntry || hoverEntry->text(0) == m_draggedEntry->text(0))
        return;

    // The two entries stay in place; only their texts change over.
    const QString draggedText = m_draggedEntry->text(0);
    m_draggedEntry->setText(0, hoverEntry->text(0));
    hoverEntry->setText(0, draggedText);
    setCurrentItem(hoverEntry);
    m_draggedEntry = hoverEntry;

    const int hoverRow = indexOfTopLevelItem(hoverEntry);
    const int screenRow = QCursor::pos().y();
    if (screenRow < DragScrollUpBelowRow && hoverRow > 0)
        scrollToItem(topLevelItem(hoverRow - 1));
    else if (screenRow >= DragScrollDownFromRow && hoverRow + 1 < topLevelItemCount())
        scrollToItem(topLevelItem(hoverRow + 1));
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttonDown = false;
    setCursor(Qt::ArrowCursor);
    QTreeWidget::mouseReleaseEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    removeSelectedEntry();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        removeSelectedEntry();
    QTreeWidget::keyPressEvent(event);
}

void FileListView::removeSelectedEntry()
{
    if (m_locked)
        return;
    // With nothing selected there is nothing to remove.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* entry = selected.first();
    if (entry == m_draggedEntry)
        m_draggedEntry = nullptr;
    delete entry;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    event->acceptProposedAction();
    if (!paths.isEmpty())
        emit pathsDropped(paths);
}

}  // namespace morvane::shell
