#include "shell/form1.h"

#include "core/app_title.h"
#include "core/desktop.h"
#include "core/dialogs.h"
#include "core/statements.h"
#include "filelist/samples.h"

#include <QTreeWidget>
#include <QUrl>

namespace morvane::shell {

void Form1::PushButton5_Click()
{
    core::Statements s(*services_.dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton5_Click "));
    s(100, [&] {
        filelist::LoadSampleFiles(*ListView1->model());
        const core::MessageAnswer answer = services_.dialogs->messageBox(
            QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                           "(so that you can view them before working with them)?"),
            core::AppTitle(), core::MessageButtons::YesNo, core::MessageIcon::None);
        if (answer == core::MessageAnswer::Yes)  // whether the folder opened is not checked
            services_.launcher->openUrl(QUrl::fromLocalFile(services_.programFolder + QStringLiteral("/Samples/")));
    });
}

}  // namespace morvane::shell
