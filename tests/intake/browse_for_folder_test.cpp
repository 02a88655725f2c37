// The folder picker's answer as the buttons expect it.

#include "intake/browse_for_folder.h"
#include "intake/file_listing.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace morvane;

// Each case queues one answer for the scripted folder dialog, so pickFolder sees exactly that
// choice. An empty answer stands for a cancel and must come back empty, and a trailing separator
// is dropped everywhere except on the root.
TEST(PickFolderTest, GivesTheFolderWithoutTrailingSeparatorExceptTheRoot)
{
    const struct {
        QString chosen;
        QString returned;
    } cases[] = {
        {"", ""},  // cancelled
        {"/", "/"},
        {"/home/ann/Docs", "/home/ann/Docs"},
        {"/home/ann/Docs/", "/home/ann/Docs"},
    };
    for (const auto& c : cases) {
        morvane::testing::ScriptedDialogs dialogs;
        dialogs.folderAnswers.enqueue(c.chosen);
        EXPECT_EQ(intake::pickFolder(dialogs, "Please select folder:", "/start"), c.returned);
        // Each call must show exactly one dialog, with the title and start folder passed through
        // unchanged.
        ASSERT_EQ(dialogs.folders.size(), 1);
        EXPECT_EQ(dialogs.folders[0].title, "Please select folder:");
        EXPECT_EQ(dialogs.folders[0].startFolder, "/start");
    }
}

// Runs of trailing separators collapse too: "//" becomes the root and "/a//" becomes "/a".
TEST(FolderPathTest, HasNoTrailingSeparatorExceptTheRoot)
{
    EXPECT_EQ(intake::folderPath("/"), "/");
    EXPECT_EQ(intake::folderPath("//"), "/");
    EXPECT_EQ(intake::folderPath("/a"), "/a");
    EXPECT_EQ(intake::folderPath("/a//"), "/a");
}
