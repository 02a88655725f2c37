// A failure in a button's handler is reported under the name users quote
// from the report, with the number of the step that failed, and the handler
// stops short without touching the list.

#include "intake_window.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace morvane {
namespace {

using ErrorReports = testing::IntakeWindow;

TEST_F(ErrorReports, NameTheHandlerAndTheFailingStep)
{
    const struct {
        const char* button;
        std::function<void()> press;
        QString location;
    } cases[] = {
        {"Add All HTML Files In Folder", [this] { ui().addFolderTree->click(); },
         "in Brellix2021/08/31.Form1.PushButton3_Click at line 100"},
        {"...", [this] { ui().chooseOutputFolder->click(); },
         "in Brellix2021/08/31.Form1.PushButton7_Click at line 100"},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.inputAnswers.enqueue(QStringLiteral("htm"));
        dialogs.folderAnswers.enqueue(tree.path());
        // The settings file's place is taken by a folder: every read fails.
        QTemporaryDir config;
        ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Vantrel.ini")));
        const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        c.press();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);

        ASSERT_EQ(dialogs.messages.size(), 1) << c.button;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Application Error")) << c.button;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\r\n") + c.location + QStringLiteral("\r\r")))
            << c.button << ": " << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(entries(), QStringList()) << c.button;
        dialogs.inputAnswers.clear();
        dialogs.folderAnswers.clear();
    }
}

}  // namespace
}  // namespace morvane
