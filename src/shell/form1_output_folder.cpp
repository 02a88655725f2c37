#include "shell/form1.h"

#include "platform/dialogs.h"
#include "shell/app_title.h"
#include "shell/settings_store.h"

#include <QLineEdit>

#include <exception>

namespace morvane::shell {

// FIXME: not built yet.
void Form1::PushButton7_Click() {}

void Form1::Text1_Change()
{
    try {
        WriteSetting(QStringLiteral("Output Folder"), Text1->text());
        outputFolderUnsaved_ = false;
    } catch (const std::exception& failure) {
        // Every keystroke saves: tell the user once, not once per keystroke.
        if (outputFolderUnsaved_)
            return;
        outputFolderUnsaved_ = true;
        services_.dialogs->messageBox(
            QStringLiteral("The output folder could not be saved for the next start.\r\n") + QString::fromUtf8(failure.what()),
            AppTitle(), platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    }
}

}  // namespace morvane::shell
