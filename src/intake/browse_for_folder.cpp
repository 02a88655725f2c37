#include "intake/browse_for_folder.h"

#include "core/dialogs.h"

namespace morvane::intake {

QString pickFolder(core::Dialogs& dialogs, const QString& title, const QString& startFolder)
{
    QString folder = dialogs.chooseFolder(title, startFolder);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

}  // namespace morvane::intake
