// The file list of the window: adding through the open dialog, removing,
// clearing, the busy-pointer guard and reordering by dragging.

#include "core/app_title.h"
#include "shell/form1.h"

#include "filelist/add_files_dialog.h"
#include "scripted_dialogs.h"
#include "test_application.h"

#include <QCursor>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

using shell::Form1;

class FileList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        testing::ClearSettings();
        form = std::make_unique<Form1>(shell::Form1Services{&dialogs, &launcher, &random, programFolder.path(), {}});
        form->Form_Load();
        // Out of the way of the screen positions the drag tests put the pointer at.
        form->move(300, 0);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QStringList entries() const
    {
        QStringList texts;
        for (int row = 0; row < form->ListView1->topLevelItemCount(); ++row)
            texts.append(form->ListView1->topLevelItem(row)->text(0));
        return texts;
    }

    void fill(const QStringList& paths)
    {
        for (const QString& path : paths)
            new QTreeWidgetItem(form->ListView1, {path});
    }

    QTreeWidgetItem* entry(int row) const { return form->ListView1->topLevelItem(row); }
    QPoint centreOf(int row) const { return form->ListView1->visualItemRect(entry(row)).center(); }

    bool isWhollyShown(int row) const
    {
        return form->ListView1->viewport()->rect().contains(form->ListView1->visualItemRect(entry(row)));
    }

    QTemporaryDir programFolder;
    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    testing::FixedRandom random{50};
    std::unique_ptr<Form1> form;
};

TEST_F(FileList, AddFilesAppendsWhatTheDialogGave)
{
    dialogs.fileAnswers.enqueue({"/in/b.htm", "/in/a.html", "/in/c.txt"});
    dialogs.fileAnswers.enqueue({"/in//one file.htm"});  // one file: taken as it came
    dialogs.fileAnswers.enqueue({"/root.htm", "/other.htm"});
    dialogs.fileAnswers.enqueue({"/in/b.htm"});  // listed again
    for (int press = 0; press < 4; ++press)
        form->PushButton4->click();
    form->PushButton4->click();  // cancelled

    EXPECT_EQ(entries(), (QStringList{"/in/b.htm", "/in/a.html", "/in/c.txt", "/in//one file.htm", "/root.htm",
                                      "/other.htm", "/in/b.htm"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);
    EXPECT_EQ(dialogs.fileDialogTitles.first(), "Load List(s) - Hold Ctrl to select multiple list files");
    EXPECT_EQ(dialogs.fileDialogFilters.first(), "HTML Files (*.htm *.html);;All Files (*)");
}

TEST_F(FileList, TooManyFilesAreRefusedWithAMessage)
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many.append(
            QStringLiteral("/data/%1-a-rather-long-file-name-for-the-buffer-test.htm").arg(i, 140, 10, QChar('0')));
    dialogs.fileAnswers.enqueue(many);
    form->setMousePointer(Form1::PointerCustom);
    form->PushButton4->click();

    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              "You've selected too many files to add.\r\r"
              "Please try adding via the \"Add All\" button.");
    EXPECT_EQ(dialogs.messages[0].title, core::AppTitle());
    EXPECT_EQ(dialogs.messages[0].buttons, core::MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages[0].icon, core::MessageIcon::None);
    EXPECT_EQ(form->MousePointer(), Form1::PointerCustom);  // not touched
}

TEST_F(FileList, RemovingAndClearingWaitWhileBusy)
{
    fill({"/a.htm", "/b.htm", "/c.htm"});
    form->ListView1->setCurrentItem(entry(1));

    form->setMousePointer(Form1::PointerHourglass);
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(1));
    form->PushButton1->click();
    EXPECT_EQ(entries(), (QStringList{"/a.htm", "/b.htm", "/c.htm"}));

    form->setMousePointer(Form1::PointerDefault);
    form->ListView1->setCurrentItem(entry(1));
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    EXPECT_EQ(entries(), (QStringList{"/a.htm", "/c.htm"}));
    QTest::keyClick(form->ListView1, Qt::Key_Backspace);  // only Delete removes
    EXPECT_EQ(entries().size(), 2);
    form->ListView1->setCurrentItem(entry(0));
    QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(entries(), QStringList{"/c.htm"});
    form->PushButton1->click();
    EXPECT_TRUE(entries().isEmpty());

    // On an empty list nothing happens and nothing is reported.
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    form->ListView1_DblClick();
    form->PushButton1->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FileList, DraggingExchangesTextsRowByRow)
{
    fill({"/a", "/b", "/c", "/a"});
    QCursor::setPos(5, 330);  // between the scroll thresholds
    QTest::mousePress(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(0));
    ASSERT_EQ(form->ListView1->currentItem(), entry(0));

    form->ListView1_MouseMove(centreOf(1).x(), centreOf(1).y());
    EXPECT_EQ(entries(), (QStringList{"/b", "/a", "/c", "/a"}));
    EXPECT_EQ(form->ListView1->currentItem(), entry(1));
    form->ListView1_MouseMove(centreOf(2).x(), centreOf(2).y());
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));
    // Over an entry with the same text: nothing changes.
    form->ListView1_MouseMove(centreOf(3).x(), centreOf(3).y());
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));
    EXPECT_EQ(form->ListView1->currentItem(), entry(2));

    QTest::mouseRelease(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(2));
    form->ListView1_MouseMove(centreOf(0).x(), centreOf(0).y());  // button up: no drag
    EXPECT_EQ(entries(), (QStringList{"/b", "/c", "/a", "/a"}));

    // A press on a blank part of the list drags the entry moved last.
    const QPoint blank(centreOf(0).x(), form->ListView1->viewport()->height() - 2);
    ASSERT_EQ(form->ListView1->itemAt(blank), nullptr);
    form->ListView1_MouseDown();
    form->ListView1_MouseMove(centreOf(1).x(), centreOf(1).y());
    EXPECT_EQ(entries(), (QStringList{"/b", "/a", "/c", "/a"}));
}

TEST_F(FileList, DraggingNearTheScreenEdgesScrollsByOneEntry)
{
    QStringList paths;
    for (int i = 0; i < 60; ++i)
        paths.append(QStringLiteral("/page%1.htm").arg(i, 2, 10, QChar('0')));
    fill(paths);

    // Drags entry `from` over entry `to` with the pointer at screen row `screenRow`.
    const auto dragOver = [&](int from, int to, int screenRow) {
        form->ListView1->scrollToItem(
            entry(to), from < to ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtTop);
        QCursor::setPos(5, screenRow);
        form->ListView1_MouseDown();
        form->ListView1_ItemClick(entry(from));
        form->ListView1_MouseMove(centreOf(to).x(), centreOf(to).y());
        form->ListView1_MouseUp();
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

TEST_F(FileList, RemovedDraggedEntryIsForgotten)
{
    fill({"/a", "/b", "/c"});
    form->ListView1_MouseDown();
    form->ListView1_ItemClick(entry(0));
    form->ListView1_MouseUp();
    form->ListView1->setCurrentItem(entry(0));
    form->ListView1_KeyDown(46);
    ASSERT_EQ(entries(), (QStringList{"/b", "/c"}));
    form->ListView1_MouseDown();
    form->ListView1_MouseMove(centreOf(1).x(), centreOf(1).y());
    EXPECT_EQ(entries(), (QStringList{"/b", "/c"}));
}

TEST_F(FileList, EntryClickShowsTheDragPicture)
{
    fill({"/a", "/b"});
    // Without "drag.ico" beside the program: the standard move pointer.
    QTest::mousePress(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(form->ListView1->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_EQ(form->ListView1->cursor().shape(), Qt::ArrowCursor);

#ifdef MORVANE_RESOURCES_DIR
    // The picture is read on every click, so one put there now is used.
    ASSERT_TRUE(QFile::copy(MORVANE_RESOURCES_DIR "/drag.ico", programFolder.filePath("drag.ico")));
    QTest::mousePress(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(form->ListView1->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(form->ListView1->cursor().pixmap().isNull());
    QTest::mouseRelease(form->ListView1->viewport(), Qt::LeftButton, {}, centreOf(1));
#endif
}

TEST_F(FileList, PointerFeedbackLeavesTheBusyPointerAlone)
{
    form->setMousePointer(Form1::PointerDefault);
    form->Button_MouseMove();
    EXPECT_EQ(form->MousePointer(), Form1::PointerCustom);
    form->Field_MouseMove();
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);
    form->setMousePointer(Form1::PointerCustom);
    form->ListView1_MouseMove(1, 1);
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);

    form->setMousePointer(Form1::PointerHourglass);
    form->Button_MouseMove();
    form->Field_MouseMove();
    form->ListView1_MouseMove(1, 1);
    EXPECT_EQ(form->MousePointer(), Form1::PointerHourglass);
}

}  // namespace
}  // namespace morvane
