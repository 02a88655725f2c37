#include "intake/browse_for_folder.h"

#include "core/dialogs.h"
#include "intake/file_listing.h"

namespace morvane::intake {

QString pickFolder(core::Dialogs& dialogs, const QString& title, const QString& startFolder)
{
    return folderPath(dialogs.chooseFolder(title, startFolder));
}

}  // namespace morvane::intake
