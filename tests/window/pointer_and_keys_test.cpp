// The window routes its controls' events to the handlers: pointer feedback
// over buttons, fields and the bare window, the list's mouse and keys.

#include "shell/main_window.h"

#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

using shell::MainWindow;

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        testing::ClearSettings();
        form =
            std::make_unique<MainWindow>(shell::MainWindowServices{&dialogs, &launcher, &random, program.path(), {}});
        form->start();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // A move as the window system delivers it: to the widget under the
    // pointer, passed on to its parents when it does not take it.
    static void moveOver(QWidget* widget, QPoint at = QPoint(2, 2))
    {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    testing::FixedRandom random{50};
    QTemporaryDir program;
    std::unique_ptr<MainWindow> form;
    testing::WindowControls ui() const { return testing::WindowControls(*form); }
};

TEST_F(Events, PointerFeedbackFollowsWhatIsUnderThePointer)
{
    moveOver(ui().chooseOutputFolder);  // inside the frame: the frame and the window must not undo it
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Hand);
    moveOver(ui().outputFolder);
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
    moveOver(ui().start);
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Hand);
    moveOver(ui().outputFolderFrame, QPoint(ui().outputFolderFrame->width() - 3, ui().outputFolderFrame->height() - 3));
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
    moveOver(ui().addFiles);
    moveOver(ui().fileList->viewport());
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);

    // The hourglass stays over the controls, but not over the bare window.
    form->setPointer(MainWindow::Pointer::Busy);
    moveOver(ui().clearList);
    moveOver(ui().outputFolder);
    moveOver(ui().fileList->viewport());
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Busy);
    moveOver(form.get(), QPoint(form->width() - 2, form->height() - 2));
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
}

TEST_F(Events, ListKeysAndDoubleClicksReachTheirHandlers)
{
    for (const char* path : {"/a.htm", "/b.htm", "/c.htm"})
        new QTreeWidgetItem(ui().fileList, {QString::fromLatin1(path)});
    QWidget* viewport = ui().fileList->viewport();
    const auto centreOf = [&](int row) {
        return ui().fileList->visualItemRect(ui().fileList->topLevelItem(row)).center();
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(1));
    ASSERT_EQ(ui().fileList->currentItem()->text(0), QStringLiteral("/b.htm"));
    ui().fileList->setFocus();
    QTest::keyClick(ui().fileList, Qt::Key_A);  // any other key does nothing
    EXPECT_EQ(ui().fileList->topLevelItemCount(), 3);
    QTest::keyClick(ui().fileList, Qt::Key_Delete);
    ASSERT_EQ(ui().fileList->topLevelItemCount(), 2);
    EXPECT_EQ(ui().fileList->topLevelItem(1)->text(0), QStringLiteral("/c.htm"));

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(0));
    ASSERT_EQ(ui().fileList->topLevelItemCount(), 1);
    EXPECT_EQ(ui().fileList->topLevelItem(0)->text(0), QStringLiteral("/c.htm"));
}

TEST_F(Events, EnterAndSpacePressTheFocusedButton)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        ui().append({QStringLiteral("/a.htm")});
        ui().clearList->setFocus();
        QTest::keyClick(ui().clearList, key);
        EXPECT_TRUE(ui().entries().isEmpty()) << QKeySequence(key).toString().toStdString();
    }
}

TEST_F(Events, ButtonsRunTheirHandlers)
{
    new QTreeWidgetItem(ui().fileList, {QStringLiteral("/a.htm")});
    QTest::mouseClick(ui().clearList, Qt::LeftButton);  // Clear List
    EXPECT_EQ(ui().fileList->topLevelItemCount(), 0);

    ui().loadSamples->click();  // Load Sample/Example Files: asks its question
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, core::MessageButtons::YesNo);
}

}  // namespace
}  // namespace morvane
