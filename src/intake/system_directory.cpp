#include "intake/directory.h"

#include "core/file_names.h"
#include "intake/directory_reader.h"
#include "intake/file_system_error.h"
#include "strip/path_utilities.h"


#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

namespace morvane::intake {

bool SystemDirectory::isFolder(const QString& path)
{
    return strip::isFolder(path);
}

FolderFacts SystemDirectory::folder(const QString& path)
{
    const QByteArray encoded = core::fileNameBytes(path);
    struct stat target {};
    if (encoded.isEmpty() || ::stat(encoded.constData(), &target) != 0)
        intake::throwFileSystemError(encoded.isEmpty() ? ENOENT : errno,
                                     QT_TRANSLATE_NOOP("FileSystemError", "Cannot examine the folder \"%1\": %2"),
                                     path);
    FolderFacts facts;
    facts.identity =
        FolderIdentity{static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino)};
    return facts;
}

void SystemDirectory::forEachSubFolder(const QString& folder, const std::function<void(const QString&)>& visit)
{
    const QByteArray encoded = core::fileNameBytes(folder);
    DirectoryReader reader(encoded.constData());
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        bool isSubFolder = entry.type == DT_DIR;
        if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
            struct stat target {};
            isSubFolder = ::fstatat(reader.fd(), entry.name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        if (isSubFolder)
            visit(core::fileNameText(entry.name));
    }
    if (reader.error() != 0)
        intake::throwFileSystemError(reader.error(),
                                     QT_TRANSLATE_NOOP("FileSystemError", "Cannot list the folder \"%1\": %2"), folder);
}

}  // namespace morvane::intake
