// The real dialogs behind the window: what they show of the texts given them.

#include "platform/qt_dialogs.h"

#include "modal_dialog.h"
#include "test_application.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace morvane::platform {
namespace {

// The texts carry carriage returns as line breaks ("\r\r" between two
// paragraphs, "\r\n" in a report); a user must see them as broken lines.
TEST(QtDialogs, TextsShowTheirLineBreaks)
{
    testing::EnsureApplication();
    QtDialogs dialogs;
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"input box", [&] { dialogs.inputBox(QStringLiteral("first:\r\r(second)"), QStringLiteral("T"), {}); }},
        {"message box",
         [&] {
             dialogs.messageBox(QStringLiteral("first:\r\r(second)"), QStringLiteral("T"), core::MessageButtons::Ok,
                                core::MessageIcon::None);
         }},
        {"report", [&] {
             dialogs.messageBox(QStringLiteral("first:\r\n\r(second)"), QStringLiteral("T"), core::MessageButtons::Ok,
                                core::MessageIcon::Warning);
         }}};
    for (const auto& c : cases) {
        QString shown;
        int height = 0;
        int lineSpacing = 0;
        ASSERT_TRUE(testing::InspectModalDialog(c.open, [&](QWidget& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().contains(QStringLiteral("first:"))) {
                    shown = label->text();
                    height = label->sizeHint().height();
                    lineSpacing = label->fontMetrics().lineSpacing();
                }
            }
        })) << c.name;
        EXPECT_EQ(shown, QStringLiteral("first:\n\n(second)")) << c.name;
        EXPECT_GE(height, 3 * lineSpacing) << c.name;
    }
}

}  // namespace
}  // namespace morvane::platform
