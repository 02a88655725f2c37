#include "shell/desktop_folder.h"

#include "shell/statements.h"

#include <QStandardPaths>

namespace morvane::shell {

QString DesktopFolderFrom(const QString& desktopPath)
{
    if (desktopPath.isEmpty())
        throw Failure(QStringLiteral("The desktop folder cannot be determined."));
    QString folder = desktopPath;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString GetDesktopFolder()
{
    return DesktopFolderFrom(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

}  // namespace morvane::shell
