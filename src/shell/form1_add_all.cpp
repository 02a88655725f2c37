#include "shell/form1.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "core/settings_store.h"
#include "core/statements.h"
#include "filelist/list_paths.h"
#include "intake/browse_for_folder.h"
#include "intake/file_listing.h"
#include "intake/folder_walk.h"

#include <QTreeWidget>

namespace morvane::shell {

namespace {

const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r"
    "(* for all files, txt for all txt files, doc for all doc files, etc.)");

}  // namespace

void Form1::PushButton3_Click()
{
    core::Dialogs& dialogs = *services_.dialogs;
    core::Statements s(dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton3_Click "));
    const QString extensionKey = QStringLiteral("Extension");

    QString answer;
    s(100, [&] {
        answer =
            dialogs.inputBox(ExtensionPrompt, core::AppTitle(), core::ReadSetting(extensionKey, QStringLiteral("htm")));
        if (!answer.isEmpty())
            core::WriteSetting(extensionKey, answer);
    });
    if (s.test(102, [&] { return answer.isEmpty(); }))
        return;
    s(104, [&] { core::WriteSetting(extensionKey, answer); });

    QString chosen;
    s(106, [&] {
        lastAddFolder_ = core::ReadSetting(QStringLiteral("LastFolder"), QString());
        chosen = intake::BrowseForFolder(dialogs, QStringLiteral("Please select folder:"), lastAddFolder_);
    });
    if (s.test(108, [&] { return chosen.isEmpty(); }))
        return;
    s(333, [&] { lastAddFolder_ = chosen; });
    s(334, [&] { core::WriteSetting(QStringLiteral("LastFolder"), chosen); });

    s(114, [&] { setMousePointer(PointerHourglass); });
    QStringList folders;
    s(116, [&] { folders = {intake::FolderEntry(chosen)}; });
    s(118, [&] { intake::GetSubDirectories2016(folders, true, dialogs); });

    // The answer is used as typed: "*" gives "*.*", every file.
    const QString pattern = QStringLiteral("*.") + answer;
    for (const QString& folder : std::as_const(folders)) {
        QStringList paths;
        s(124, [&] { paths = intake::FilesToAdd(folder.chopped(1), pattern); });
        s(134, [&] {
            for (const QString& path : std::as_const(paths))
                filelist::AppendPath(*ListView1->model(), filelist::CollapseDoubleBackslashes(path));
        });
    }
    s(138, [&] { setMousePointer(PointerDefault); });
}

}  // namespace morvane::shell
