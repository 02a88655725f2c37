#include "strip/result_file.h"

#include "core/statements.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::strip {

namespace {

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates a new file in the folder `folderFd` under a name no other file has,
// beside `base`, with the permissions `mode` (less the umask); returns its
// descriptor and name.
int createTemporaryBeside(int folderFd, const QByteArray& base, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::openat(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// One rule for names held as text and as file-system bytes.
template <typename Name>
Name withTextExtension(const Name& inputFileName)
{
    const qsizetype lastDot = inputFileName.lastIndexOf('.');
    const Name stem = lastDot < 0 ? inputFileName : inputFileName.left(lastDot);
    return stem + ".txt";
}

}  // namespace

QString resultFileName(const QString& inputFileName)
{
    return withTextExtension(inputFileName);
}

QByteArray resultFileName(const QByteArray& inputFileName)
{
    return withTextExtension(inputFileName);
}

void writeResultFile(const QByteArray& utf8, const QString& path)
{
    writeResultFile(utf8, QFile::encodeName(path));
}

void writeResultFile(const QByteArray& utf8, const QByteArray& path)
{
    const auto failure = [&path](const QString& reason) {
        return core::Failure(QCoreApplication::translate("ResultFile", "The result file \"%1\" cannot be written: %2")
                                 .arg(QFile::decodeName(path), reason));
    };

    // A link is followed: the file it points at is replaced, the link stays.
    QByteArray target = path;
    struct stat targetStatus {};
    const bool replacing = ::stat(path.constData(), &targetStatus) == 0;
    struct stat linkStatus {};
    if (replacing && ::lstat(path.constData(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        if (char* resolved = ::realpath(path.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    if (replacing && S_ISDIR(targetStatus.st_mode))
        throw failure(QCoreApplication::translate("ResultFile", "a folder of that name exists."));
    // Renaming over a file ignores the file's own permissions, so a file the
    // user made read-only (owner may not write) is honoured here, as an
    // editor would, for every user.
    if (replacing && (::access(target.constData(), W_OK) != 0 || (targetStatus.st_mode & S_IWUSR) == 0))
        throw failure(QCoreApplication::translate("ResultFile", "the file is read-only."));

    // The text goes to a new file beside the target, which then replaces the
    // target in one rename: the earlier result survives any failure, and no
    // reader ever sees a half-written file. A replaced file keeps its
    // permissions. There is no sync per file (it costs about a millisecond
    // each); file systems such as ext4 write a file replaced by rename before
    // the rename itself.
    const mode_t mode = replacing ? (targetStatus.st_mode & 07777) : 0666;

    // Every step names the file within the folder held open, so a folder
    // removed or moved meanwhile cannot leave the temporary file behind.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray base = target.mid(slash + 1);
    const int folderFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throw failure(systemMessage(errno));
    QByteArray temporary;
    const int fd = createTemporaryBeside(folderFd, base, mode, temporary);
    if (fd < 0) {
        const int error = errno;
        ::close(folderFd);
        throw failure(systemMessage(error));
    }
    bool written = writeAll(fd, utf8);
    int error = errno;
    if (written && replacing && ::fchmod(fd, mode) != 0) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::renameat(folderFd, temporary.constData(), folderFd, base.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written)
        ::unlinkat(folderFd, temporary.constData(), 0);
    ::close(folderFd);
    if (!written)
        throw failure(systemMessage(error));
}

void writeTextFile(const QString& text, const QString& path)
{
    writeResultFile(text.toUtf8(), path);
}

}  // namespace morvane::strip
