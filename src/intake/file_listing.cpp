#include "intake/file_listing.h"

#include "core/file_names.h"
#include "intake/directory_reader.h"
#include "intake/file_name_pattern.h"
#include "intake/file_system_error.h"
#include "intake/folder_walk.h"
#include "intake/name_order.h"
#include "strip/path_utilities.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace morvane::intake {

namespace {

// Whether the listing's type of an entry leaves it possible that the entry
// is, or leads to, a regular file.
bool mayBeFile(unsigned char type)
{
    return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}

}  // namespace

std::vector<FoundFile> listFoundFiles(const QString& folder, const QString& pattern)
{
    QByteArray path = core::fileNameBytes(folder);
    if (!path.endsWith('/'))
        path += '/';

    std::vector<FoundFile> found;
    DirectoryReader reader(path.constData());
    const FileNamePattern matcher(pattern);
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        if (!mayBeFile(entry.type))
            continue;
        QString name = core::fileNameText(entry.name);
        if (!matcher.matches(name))
            continue;

        // Links and unknown types are looked up; so are dot-files, whose mode
        // decides whether they are plain hidden files.
        const bool hidden = entry.name[0] == '.';
        bool isLink = entry.type == DT_LNK;
        struct stat target {};
        if (entry.type != DT_REG || hidden) {
            if (::fstatat(reader.fd(), entry.name, &target, 0) != 0 || !S_ISREG(target.st_mode))
                continue;
            struct stat own {};
            if (entry.type == DT_UNKNOWN && ::fstatat(reader.fd(), entry.name, &own, AT_SYMLINK_NOFOLLOW) == 0)
                isLink = S_ISLNK(own.st_mode);
        }
        // OPTIMIZATION: a file that cannot be opened for reading is not
        // listed. The kernel's access check for reading answers that without
        // the cost of opening and closing (a third of it here), which a walk
        // over 100,000 files feels; isReadableFile opens for real.
        if (::faccessat(reader.fd(), entry.name, R_OK, AT_EACCESS) != 0)
            continue;

        const bool plainHidden = hidden && !isLink && (target.st_mode & S_IWUSR) != 0;
        found.push_back({std::move(name), plainHidden});
    }
    // A folder that is gone or closed to us has no files for us; anything
    // else is a failure worth a message.
    const bool openFailed = reader.fd() < 0;
    const int error = reader.error();
    if (openFailed && (error == ENOENT || error == ENOTDIR || error == EACCES))
        return found;
    if (error != 0)
        intake::throwFileSystemError(error, QT_TRANSLATE_NOOP("FileSystemError", "Cannot list the files of \"%1\": %2"),
                                     core::fileNameText(path));
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return precedesInNameOrder(a.name, b.name); });
    return found;
}

QStringList matchingFileNames(const QString& folder, const QString& pattern)
{
    QStringList names;
    for (const FoundFile& file : listFoundFiles(folder, pattern))
        names.append(file.name);
    return names;
}

bool isReadableFile(const QString& path)
{
    const QByteArray encoded = core::fileNameBytes(path);
    if (encoded.isEmpty())
        return false;
    // Look before opening: opening a device or a pipe can have effects of its own.
    struct stat target {};
    if (::stat(encoded.constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QStringList filesToAdd(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const FoundFile& file : listFoundFiles(folder, pattern)) {
        if (file.name.startsWith(u'~') || file.plainHidden)
            continue;
        paths.append(strip::pathIn(folder, file.name));
    }
    return paths;
}

QString folderPath(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

}  // namespace morvane::intake
