#pragma once
// The window as the folder-intake tests drive it: a fresh main window with scripted
// dialogs and no stored settings, and a temporary folder tree to add from.

#include "shell/main_window.h"

#include "../intake/temp_tree.h"
#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace morvane::testing {

class IntakeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearSettings();
        form = std::make_unique<shell::MainWindow>(
            shell::MainWindowServices{&dialogs, &launcher, &random, programFolder.path(), [] { return QString(); }});
    }

    // The list's entries, first to last.
    QStringList entries() const { return ui().entries(); }

    ScriptedDialogs dialogs;
    ScriptedLauncher launcher;
    FixedRandom random;
    QTemporaryDir programFolder;
    TempTree tree;
    std::unique_ptr<shell::MainWindow> form;
    testing::WindowControls ui() const { return testing::WindowControls(*form); }
};

// The entries sorted within each run of entries of one folder: the order of
// the files inside a folder is the file system's own, the order of the
// folders is the walk's.
inline QStringList sortedWithinFolders(const QStringList& paths)
{
    QStringList result;
    qsizetype runStart = 0;
    auto folderOf = [](const QString& path) { return path.left(path.lastIndexOf(u'/')); };
    for (qsizetype i = 0; i <= paths.size(); ++i) {
        if (i == paths.size() || folderOf(paths[i]) != folderOf(paths[runStart])) {
            QStringList run = paths.mid(runStart, i - runStart);
            run.sort();
            result.append(run);
            runStart = i;
        }
    }
    return result;
}

}  // namespace morvane::testing
