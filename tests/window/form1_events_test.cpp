// The window routes its controls' events to the handlers: pointer feedback
// over buttons, fields and the bare window, the list's mouse and keys.

#include "shell/form1.h"

#include "scripted_dialogs.h"
#include "test_application.h"

#include <QApplication>
#include <QGroupBox>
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

using shell::Form1;

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        testing::ClearSettings();
        form = std::make_unique<Form1>(shell::Form1Services{&dialogs, &launcher, &random, program.path(), {}});
        form->Form_Load();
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
    std::unique_ptr<Form1> form;
};

TEST_F(Events, PointerFeedbackFollowsWhatIsUnderThePointer)
{
    moveOver(form->PushButton7);  // inside the frame: the frame and the window must not undo it
    EXPECT_EQ(form->MousePointer(), Form1::PointerCustom);
    moveOver(form->Text1);
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);
    moveOver(form->PushButton2);
    EXPECT_EQ(form->MousePointer(), Form1::PointerCustom);
    moveOver(form->Frame1, QPoint(form->Frame1->width() - 3, form->Frame1->height() - 3));
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);
    moveOver(form->PushButton4);
    moveOver(form->ListView1->viewport());
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);

    // The hourglass stays over the controls, but not over the bare window.
    form->setMousePointer(Form1::PointerHourglass);
    moveOver(form->PushButton1);
    moveOver(form->Text1);
    EXPECT_EQ(form->MousePointer(), Form1::PointerHourglass);
    moveOver(form.get(), QPoint(form->width() - 2, form->height() - 2));
    EXPECT_EQ(form->MousePointer(), Form1::PointerDefault);
}

TEST_F(Events, ListKeysAndDoubleClicksReachTheirHandlers)
{
    for (const char* path : {"/a.htm", "/b.htm", "/c.htm"})
        new QTreeWidgetItem(form->ListView1, {QString::fromLatin1(path)});
    QWidget* viewport = form->ListView1->viewport();
    const auto centreOf = [&](int row) {
        return form->ListView1->visualItemRect(form->ListView1->topLevelItem(row)).center();
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(1));
    ASSERT_EQ(form->ListView1->currentItem()->text(0), QStringLiteral("/b.htm"));
    form->ListView1->setFocus();
    QTest::keyClick(form->ListView1, Qt::Key_A);  // any other key does nothing
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 3);
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(form->ListView1->topLevelItem(1)->text(0), QStringLiteral("/c.htm"));

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(0));
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView1->topLevelItem(0)->text(0), QStringLiteral("/c.htm"));
}

TEST_F(Events, ButtonsRunTheirHandlers)
{
    new QTreeWidgetItem(form->ListView1, {QStringLiteral("/a.htm")});
    QTest::mouseClick(form->PushButton1, Qt::LeftButton);  // Clear List
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);

    form->PushButton5->click();  // Load Sample/Example Files: asks its question
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, core::MessageButtons::YesNo);
}

}  // namespace
}  // namespace morvane
