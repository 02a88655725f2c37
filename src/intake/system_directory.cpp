#include "intake/directory.h"

#include "intake/utf8_name.h"
#include "platform/file_attributes.h"
#include "strip/path_utilities.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::intake {

namespace {

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool isRootPath(const QByteArray& path)
{
    return !path.isEmpty() && path.count('/') == path.size();
}

}  // namespace

bool SystemDirectory::isFolder(const QString& path)
{
    return strip::IsFolder(path);
}

FolderFacts SystemDirectory::folder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat target {};
    if (encoded.isEmpty() || ::stat(encoded.constData(), &target) != 0)
        platform::throwFileSystemError(encoded.isEmpty() ? ENOENT : errno, "Cannot open the folder",
                                       encoded.toStdString());
    FolderFacts facts;
    facts.isRoot = isRootPath(encoded);
    facts.attributes = platform::FileAttributes(path);
    facts.identity = FolderIdentity{static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino)};
    return facts;
}

void SystemDirectory::forEachSubFolder(const QString& folder, const std::function<void(const QString&)>& visit)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const int folderFd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        platform::throwFileSystemError(errno, "Cannot list the folder", encoded.toStdString());
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        const int error = errno;
        ::close(folderFd);
        platform::throwFileSystemError(error, "Cannot list the folder", encoded.toStdString());
    }
    struct Closer {
        DIR* listing;
        ~Closer() { ::closedir(listing); }
    } closer{listing};

    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (isDotOrDotDot(name))
            continue;
        bool isSubFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target {};
            isSubFolder = ::fstatat(folderFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        if (isSubFolder)
            visit(IsValidUtf8(name) ? QString::fromUtf8(name) : QStringLiteral("?"));
    }
    if (errno != 0)
        platform::throwFileSystemError(errno, "Cannot list the folder", encoded.toStdString());
}

}  // namespace morvane::intake
