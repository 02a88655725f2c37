#include "shell/form1.h"

#include "filelist/samples.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "shell/app_title.h"
#include "shell/statements.h"

#include <QTreeWidget>
#include <QUrl>

namespace morvane::shell {

void Form1::PushButton5_Click()
{
    Statements s(*services_.dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton5_Click "));
    s(100, [&] {
        filelist::LoadSampleFiles(*ListView1->model());
        const platform::MessageAnswer answer = services_.dialogs->messageBox(
            QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                           "(so that you can view them before working with them)?"),
            AppTitle(), platform::MessageButtons::YesNo, platform::MessageIcon::None);
        if (answer == platform::MessageAnswer::Yes)  // whether the folder opened is not checked
            services_.launcher->openUrl(QUrl::fromLocalFile(services_.programFolder + QStringLiteral("/Samples/")));
    });
}

}  // namespace morvane::shell
