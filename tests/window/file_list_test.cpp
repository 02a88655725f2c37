// The file list of the window: adding through the open dialog, removing,
// clearing, the busy-pointer guard and reordering by dragging.

#include "core/app_title.h"
#include "shell/main_window.h"

#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

using shell::MainWindow;

class FileList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        testing::ClearSettings();
        form = std::make_unique<MainWindow>(
            shell::MainWindowServices{&dialogs, &launcher, &random, programFolder.path(), {}});
        form->start();
        // Out of the way of the screen positions the drag tests put the pointer at.
        form->move(300, 0);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QStringList entries() const { return ui().entries(); }
    void fill(const QStringList& paths) const { ui().append(paths); }

    // Mouse events as the window system delivers them to the list, with the
    // left button held from press to release.
    void press(QPoint at) const { QTest::mousePress(ui().fileList->viewport(), Qt::LeftButton, {}, at); }
    void release(QPoint at) const { QTest::mouseRelease(ui().fileList->viewport(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at, Qt::MouseButtons held) const
    {
        QWidget* viewport = ui().fileList->viewport();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    void dragTo(int row) const { moveTo(centreOf(row), Qt::LeftButton); }

    QTreeWidgetItem* entry(int row) const { return ui().fileList->topLevelItem(row); }
    QPoint centreOf(int row) const { return ui().fileList->visualItemRect(entry(row)).center(); }

    bool isWhollyShown(int row) const
    {
        return ui().fileList->viewport()->rect().contains(ui().fileList->visualItemRect(entry(row)));
    }

    testing::WindowControls ui() const { return testing::WindowControls(*form); }

    QTemporaryDir programFolder;
    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    testing::FixedRandom random{50};
    std::unique_ptr<MainWindow> form;
};

TEST_F(FileList, AddFilesAppendsWhatTheDialogGave)
{
    dialogs.fileAnswers.enqueue({"/in/b.htm", "/in/a.html", "/in/c.txt"});
    dialogs.fileAnswers.enqueue({"/in//one file.htm"});  // one file: taken as it came
    dialogs.fileAnswers.enqueue({"/root.htm", "/other.htm"});
    dialogs.fileAnswers.enqueue({"/in/b.htm"});  // listed again
    for (int press = 0; press < 4; ++press)
        ui().addFiles->click();
    ui().addFiles->click();  // cancelled

    EXPECT_EQ(entries(), (QStringList{"/in/b.htm", "/in/a.html", "/in/c.txt", "/in//one file.htm", "/root.htm",
                                      "/other.htm", "/in/b.htm"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
    EXPECT_EQ(dialogs.fileDialogTitles.first(), "Load List(s) - Hold Ctrl to select multiple list files");
    EXPECT_EQ(dialogs.fileDialogFilters.first(), "HTML Files (*.htm *.html);;All Files (*)");
}

TEST_F(FileList, EveryPickedFileIsAddedHoweverMany)
{
    // Far more than any fixed buffer for the names would hold.
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many.append(QStringLiteral("/data/%1-a-rather-long-file-name.htm").arg(i, 140, 10, QChar('0')));
    dialogs.fileAnswers.enqueue(many);
    ui().addFiles->click();

    EXPECT_EQ(entries(), many);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
}

TEST_F(FileList, RemovingAndClearingWaitWhileBusy)
{
    fill({"/a.htm", "/b.htm", "/c.htm"});
    ui().fileList->setCurrentItem(entry(1));

    form->setPointer(MainWindow::Pointer::Busy);
    QTest::keyClick(ui().fileList, Qt::Key_Delete);
    QTest::mouseDClick(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(1));
    ui().clearList->click();
    EXPECT_EQ(entries(), (QStringList{"/a.htm", "/b.htm", "/c.htm"}));

    form->setPointer(MainWindow::Pointer::Default);
    ui().fileList->setCurrentItem(entry(1));
    QTest::keyClick(ui().fileList, Qt::Key_Delete);
    EXPECT_EQ(entries(), (QStringList{"/a.htm", "/c.htm"}));
    QTest::keyClick(ui().fileList, Qt::Key_Backspace);  // only Delete removes
    EXPECT_EQ(entries().size(), 2);
    ui().fileList->setCurrentItem(entry(0));
    QTest::mouseDClick(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(entries(), QStringList{"/c.htm"});
    ui().clearList->click();
    EXPECT_TRUE(entries().isEmpty());

    // On an empty list nothing happens and nothing is reported.
    QTest::keyClick(ui().fileList, Qt::Key_Delete);
    QTest::mouseDClick(ui().fileList->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ui().clearList->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FileList, DraggingExchangesTextsRowByRow)
{
    fill({"/a", "/b", "/c", "/a"});
    QCursor::setPos(5, 330);  // between the scroll thresholds
    press(centreOf(0));
    ASSERT_EQ(ui().fileList->currentItem(), entry(0));

    dragTo(1);
    EXPECT_EQ(entries(), (QStringList{"/b", "/a", "/c", "/a"}));
    EXPECT_EQ(ui().fileList->currentItem(), entry(1));
    dragTo(2);
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));
    // Over an entry with the same text: nothing changes.
    dragTo(3);
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));
    EXPECT_EQ(ui().fileList->currentItem(), entry(2));

    release(centreOf(2));
    moveTo(centreOf(0), Qt::NoButton);  // button up: no drag
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));

    // A press on a blank part of the list drags the entry moved last.
    const QPoint blank(centreOf(0).x(), ui().fileList->viewport()->height() - 2);
    ASSERT_EQ(ui().fileList->itemAt(blank), nullptr);
    press(blank);
    dragTo(1);
    EXPECT_EQ(entries(), (QStringList{"/b", "/a", "/c", "/a"}));
    release(blank);
}

TEST_F(FileList, DraggingNearTheScreenEdgesScrollsByOneEntry)
{
    QStringList paths;
    for (int i = 0; i < 60; ++i)
        paths.append(QStringLiteral("/page%1.htm").arg(i, 2, 10, QChar('0')));
    fill(paths);

    // Drags entry `from` over entry `to` with the pointer at screen row `screenRow`.
    const auto dragOver = [&](int from, int to, int screenRow) {
        ui().fileList->scrollToItem(entry(to),
                                    from < to ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtTop);
        QCursor::setPos(5, screenRow);
        press(centreOf(from));
        dragTo(to);
        release(centreOf(to));
    };

    dragOver(31, 30, 304);
    EXPECT_EQ(entry(30)->text(0), "/page31.htm");
    EXPECT_TRUE(isWhollyShown(29));
    dragOver(21, 20, 305);
    EXPECT_FALSE(isWhollyShown(19));
    dragOver(39, 40, 364);
    EXPECT_FALSE(isWhollyShown(41));
    dragOver(49, 50, 365);
    EXPECT_EQ(entry(50)->text(0), "/page49.htm");
    EXPECT_TRUE(isWhollyShown(51));
    // The first and last entries have nothing beyond them to show.
    dragOver(1, 0, 100);
    EXPECT_EQ(entry(0)->text(0), "/page01.htm");
    dragOver(58, 59, 500);
    EXPECT_EQ(entry(59)->text(0), "/page58.htm");
}

TEST_F(FileList, DraggingAtTheBottomEdgeOnlyExchanges)
{
    QStringList paths;
    for (int i = 0; i < 60; ++i)
        paths.append(QStringLiteral("/page%1.htm").arg(i, 2, 10, QChar('0')));
    fill(paths);
    QCursor::setPos(5, 330);  // between the scroll thresholds: the drag itself never scrolls

    // Onto the entry at the very bottom of the list, and held there.
    QWidget* viewport = ui().fileList->viewport();
    const QPoint nearEdge(centreOf(0).x(), viewport->height() - 2);
    const int edgeRow = ui().fileList->indexOfTopLevelItem(ui().fileList->itemAt(nearEdge));
    ASSERT_GT(edgeRow, 0);
    const int scrolled = ui().fileList->verticalScrollBar()->value();
    press(centreOf(edgeRow - 1));
    moveTo(nearEdge, Qt::LeftButton);
    QTest::qWait(400);  // long enough for a view's own auto-scroll to run
    moveTo(nearEdge, Qt::LeftButton);
    release(nearEdge);

    QStringList expected = paths;
    expected.swapItemsAt(edgeRow - 1, edgeRow);
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(ui().fileList->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(ui().fileList->selectedItems(), QList<QTreeWidgetItem*>{entry(edgeRow)});
}

TEST_F(FileList, RemovedDraggedEntryIsForgotten)
{
    fill({"/a", "/b", "/c"});
    press(centreOf(0));
    release(centreOf(0));
    ui().fileList->setFocus();
    QTest::keyClick(ui().fileList, Qt::Key_Delete);
    ASSERT_EQ(entries(), (QStringList{"/b", "/c"}));

    const QPoint blank(centreOf(0).x(), ui().fileList->viewport()->height() - 2);
    press(blank);
    dragTo(1);
    release(blank);
    EXPECT_EQ(entries(), (QStringList{"/b", "/c"}));
}

TEST_F(FileList, EntryClickShowsTheDragPicture)
{
    fill({"/a", "/b"});
    // Without "drag.ico" beside the program: the standard move pointer.
    QTest::mousePress(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(ui().fileList->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(ui().fileList->cursor().shape(), Qt::ArrowCursor);

#ifdef MORVANE_RESOURCES_DIR
    // The picture is read on every click, so one put there now is used.
    ASSERT_TRUE(QFile::copy(MORVANE_RESOURCES_DIR "/drag.ico", programFolder.filePath("drag.ico")));
    QTest::mousePress(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(ui().fileList->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(ui().fileList->cursor().pixmap().isNull());
    QTest::mouseRelease(ui().fileList->viewport(), Qt::LeftButton, {}, centreOf(1));
#endif
}

}  // namespace
}  // namespace morvane
