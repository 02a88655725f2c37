#include "strip/output_folder.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace morvane::strip {

QString outputFolderFault(const QByteArray& folder)
{
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return QCoreApplication::translate("OutputFolder", "it is not a folder");
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

}  // namespace morvane::strip
