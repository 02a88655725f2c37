// The "..." button of the output folder: the folder dialog, the box and the
// two settings it keeps.

#include "intake_window.h"

#include "core/settings_store.h"

#include <QLineEdit>

namespace morvane {
namespace {

using core::readSetting;

using OutputFolder = testing::IntakeWindow;

TEST_F(OutputFolder, ChosenFolderGoesIntoTheBoxWithOneTrailingSeparator)
{
    const struct {
        QString chosen;      // as the dialog gives it
        QString remembered;  // "LastFolderDot"
        QString box;         // the box and "Output Folder"
    } cases[] = {
        {"/home/ann/Results", "/home/ann/Results", "/home/ann/Results/"},
        {"/home/ann/Results/", "/home/ann/Results", "/home/ann/Results/"},
        {"/", "/", "/"},
    };
    QString previous;
    for (const auto& c : cases) {
        dialogs.folderAnswers.enqueue(c.chosen);
        form->chooseOutputFolder();
        EXPECT_EQ(dialogs.folders.last().title, "Please select folder:");
        EXPECT_EQ(dialogs.folders.last().startFolder, previous);  // the last folder chosen here
        EXPECT_EQ(ui().outputFolder->text(), c.box);
        EXPECT_EQ(readSetting("Output Folder", "?"), c.box);
        EXPECT_EQ(readSetting("LastFolderDot", "?"), c.remembered);
        previous = c.remembered;
    }
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
}

TEST_F(OutputFolder, CancellingChangesNeitherTheBoxNorTheSettings)
{
    core::writeSetting("LastFolderDot", "/earlier");
    ui().outputFolder->setText("/typed/");
    dialogs.folderAnswers.enqueue("");
    form->chooseOutputFolder();

    EXPECT_EQ(dialogs.folders.at(0).startFolder, "/earlier");
    EXPECT_EQ(ui().outputFolder->text(), "/typed/");
    EXPECT_EQ(readSetting("Output Folder", "?"), "/typed/");
    EXPECT_EQ(readSetting("LastFolderDot", "?"), "/earlier");
}

TEST_F(OutputFolder, TypingLeavesTheBrowseStartAlone)
{
    dialogs.folderAnswers.enqueue("/picked");
    form->chooseOutputFolder();
    ui().outputFolder->setText("/typed/by/hand/");
    form->chooseOutputFolder();  // cancelled

    EXPECT_EQ(dialogs.folders.at(1).startFolder, "/picked");
    EXPECT_EQ(readSetting("LastFolderDot", "?"), "/picked");
    EXPECT_EQ(readSetting("Output Folder", "?"), "/typed/by/hand/");
}

}  // namespace
}  // namespace morvane
