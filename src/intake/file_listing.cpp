#include "intake/file_listing.h"

#include "intake/file_name_pattern.h"
#include "intake/folder_walk.h"
#include "intake/utf8_name.h"
#include "platform/file_attributes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::intake {

namespace {

constexpr int OpenForTest = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

class DirectoryStream {
public:
    explicit DirectoryStream(int fd) : dir_(::fdopendir(fd))
    {
        if (!dir_)
            ::close(fd);
    }
    ~DirectoryStream()
    {
        if (dir_)
            ::closedir(dir_);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;

    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether the listing's type of an entry leaves it possible that the entry
// is, or leads to, a regular file. Opening it tells for sure.
bool mayBeFile(unsigned char type)
{
    return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}

}  // namespace

std::vector<FoundFile> ListFoundFiles(const QString& folder, const QString& pattern)
{
    QByteArray path = QFile::encodeName(folder);
    if (!path.endsWith('/'))
        path += '/';

    std::vector<FoundFile> found;
    const int folderFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == EACCES)
            return found;
        platform::throwFileSystemError(errno, "Cannot list the files of", path.toStdString());
    }
    DirectoryStream stream(folderFd);
    if (!stream.get())
        platform::throwFileSystemError(errno, "Cannot list the files of", path.toStdString());

    const FileNamePattern matcher(pattern);
    found.reserve(100);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (!mayBeFile(entry->d_type) || isDotOrDotDot(name) || !IsValidUtf8(name))
            continue;
        const QString qName = QString::fromUtf8(name);
        if (!matcher.matches(qName))
            continue;

        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat own {};
            if (::fstatat(folderFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            isLink = S_ISLNK(own.st_mode);
        }
        const int fd = ::openat(folderFd, name, OpenForTest);
        if (fd < 0)
            continue;
        struct stat target {};
        const bool regular = ::fstat(fd, &target) == 0 && S_ISREG(target.st_mode);
        ::close(fd);
        if (regular)
            found.push_back({qName, platform::AttributesFromStat(name, &target, isLink)});
    }
    if (errno != 0)
        platform::throwFileSystemError(errno, "Cannot list the files of", path.toStdString());
    found.shrink_to_fit();
    return found;
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern)
{
    QStringList names;
    for (const FoundFile& file : ListFoundFiles(folder, pattern))
        names.append(file.name);
    return names;
}

bool IsExistingFile(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty())
        return false;
    // Look before opening: opening a device or a pipe can have effects of its own.
    struct stat target {};
    if (::stat(encoded.constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    const int fd = ::open(encoded.constData(), OpenForTest);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QStringList FilesToAdd(const QString& folder, const QString& pattern)
{
    constexpr int hiddenArchive = platform::AttributeHidden | platform::AttributeArchive;
    QStringList paths;
    for (const FoundFile& file : ListFoundFiles(folder, pattern)) {
        if (file.name.startsWith(u'~') || file.attributes == hiddenArchive)
            continue;
        paths.append(folder + u'/' + file.name);
    }
    return paths;
}

QString FolderEntry(QString folder)
{
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u'/';
}

}  // namespace morvane::intake
