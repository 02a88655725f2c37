#include "shell/form1.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "core/settings_store.h"
#include "core/statements.h"
#include "intake/browse_for_folder.h"

#include <QLineEdit>

#include <exception>

namespace morvane::shell {

void Form1::PushButton7_Click()
{
    core::Dialogs& dialogs = *services_.dialogs;
    core::Statements s(dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton7_Click "));

    // The dialog opens at the folder last chosen here, not at the box's folder.
    QString chosen;
    s(100, [&] {
        lastFolderDot_ = core::ReadSetting(QStringLiteral("LastFolderDot"), QString());
        chosen = intake::BrowseForFolder(dialogs, QStringLiteral("Please select folder:"), lastFolderDot_);
    });
    if (s.test(102, [&] { return chosen.isEmpty(); }))
        return;
    s(104, [&] {
        lastFolderDot_ = chosen;
        core::WriteSetting(QStringLiteral("LastFolderDot"), chosen);
    });
    // Setting the box saves it under "Output Folder" (Text1_Change).
    if (s.test(104, [&] { return !chosen.endsWith(u'/'); }))
        s(106, [&] { Text1->setText(chosen + u'/'); });
    else
        s(108, [&] { Text1->setText(chosen); });
}

void Form1::Text1_Change()
{
    try {
        core::WriteSetting(QStringLiteral("Output Folder"), Text1->text());
        outputFolderUnsaved_ = false;
    } catch (const std::exception& failure) {
        // Every keystroke saves: tell the user once, not once per keystroke.
        if (outputFolderUnsaved_)
            return;
        outputFolderUnsaved_ = true;
        const QString text = QStringLiteral("The output folder could not be saved for the next start.\r\n") +
                             QString::fromUtf8(failure.what());
        services_.dialogs->messageBox(text, core::AppTitle(), core::MessageButtons::Ok, core::MessageIcon::Warning);
    }
}

}  // namespace morvane::shell
