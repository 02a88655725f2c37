// The numbered statements under the error report: report, resume, guarded parts.
#include "core/statements.h"
#include "core/error_report.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace morvane::core {
namespace {

using testing::ScriptedDialogs;

const QString Location = QStringLiteral("in Brellix2021/08/31.Form1.PushButton2_Click ");

void failDeepInside(int depth)
{
    if (depth == 0)
        throw std::runtime_error("Path not found");
    failDeepInside(depth - 1);
}

TEST(ErrorReport, MessageLayoutTitleIconAndButton)
{
    ScriptedDialogs dialogs;
    showErrorReport(dialogs, Location, 154, QStringLiteral("Permission denied"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const testing::ShownMessage& box = dialogs.messages.front();
    EXPECT_EQ(box.text, QStringLiteral("Permission denied\r\nin Brellix2021/08/31.Form1.PushButton2_Click at line 154"
                                       "\r\rPlease email screenshot of this message to support@morvane.org"));
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.icon, core::MessageIcon::Warning);
    EXPECT_EQ(box.buttons, core::MessageButtons::Ok);
}

TEST(Statements, FailingStatementIsReportedAndTheNextOneRuns)
{
    ScriptedDialogs dialogs;
    std::vector<int> ran;
    {
        Statements s(dialogs, Location);
        s(100, [&] { ran.push_back(100); });
        s(102, [&] {
            ran.push_back(102);
            throw Failure(QStringLiteral("Disk full"));
            ran.push_back(-1);  // abandoned
        });
        s(104, [&] { ran.push_back(104); });
    }
    EXPECT_EQ(ran, (std::vector<int>{100, 102, 104}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Disk full\r\n") + Location + "at line 102\r\r"));
}

TEST(Statements, FailingTestRunsThePartItGuards)
{
    ScriptedDialogs dialogs;
    Statements s(dialogs, Location);
    bool guardedRan = false;
    if (s.test(104, []() -> bool { throw std::runtime_error("Bad file name"); }))
        s(106, [&] { guardedRan = true; });
    EXPECT_TRUE(guardedRan);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("at line 104")));

    // A test that holds or fails without a failure is its plain value.
    EXPECT_FALSE(s.test(108, [] { return false; }));
    EXPECT_TRUE(s.test(110, [] { return true; }));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(Statements, FailureDeepInsideACalledProcedureNamesTheCallingStatement)
{
    ScriptedDialogs dialogs;
    Statements s(dialogs, Location);
    s(126, [] { failDeepInside(5); });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, errorReportText(Location, 126, QStringLiteral("Path not found")));
}

TEST(Statements, TwoFailuresGiveTwoBoxesWithTheirOwnNumbers)
{
    ScriptedDialogs dialogs;
    Statements s(dialogs, Location);
    for (int number : {140, 142, 144})
        s(number, [&] {
            if (number != 142)
                throw std::runtime_error("Input past end of file");
        });
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("at line 140\r\r")));
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("at line 144\r\r")));
}

TEST(Statements, ValueOfAFailedStatementIsEmpty)
{
    ScriptedDialogs dialogs;
    Statements s(dialogs, Location);
    EXPECT_EQ(s.value(100, [] { return 7; }), 7);
    EXPECT_EQ(s.value(102, []() -> int { throw std::runtime_error("Overflow"); }), std::nullopt);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

}  // namespace
}  // namespace morvane::core
