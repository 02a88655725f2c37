#include "intake/browse_for_folder.h"

#include "platform/dialogs.h"

namespace morvane::intake {

QString BrowseForFolder(platform::Dialogs& dialogs, const QString& title, const QString& startFolder)
{
    QString folder = dialogs.chooseFolder(title, startFolder);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

}  // namespace morvane::intake
