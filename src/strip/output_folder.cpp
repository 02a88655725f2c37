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

bool outputCanTakeNoMore(int error)
{
    switch (error) {
    // The file system is full, or the user's quota on it used up: every
    // further result would fail the same way (the next one may be small
    // enough to fit, but a run that leaves some files out at random is worse
    // than one that stops and says why).
    case ENOSPC:
    case EDQUOT:
    // It is (or was remounted, after errors) read-only.
    case EROFS:
    // The device fails or has gone (a disk error, a drive pulled out, a
    // network share lost): not this file's fault, and writing more into a
    // failing device can only harm what it holds.
    case EIO:
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN: return true;
    // Everything else belongs to one file: a file larger than the file
    // system or the process may write (EFBIG: a smaller one still fits), a
    // result the user protected (EACCES, EPERM), a name that cannot be made
    // (ENAMETOOLONG, EISDIR, EEXIST). A folder that is gone or may not be
    // written is found by outputFolderFault.
    default: return false;
    }
}

}  // namespace morvane::strip
