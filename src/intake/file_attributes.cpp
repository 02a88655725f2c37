#include "intake/file_attributes.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace morvane::intake {

namespace {

// The last component of `path`, trailing separators ignored ("" for "/").
std::string_view lastComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void throwFileSystemError(int error, std::string_view action, std::string_view path)
{
    std::string what(action);
    what += " \"";
    what += path;
    what += "\": ";
    what += std::strerror(error);
    throw FileSystemError(error, what);
}

int AttributesFromStat(std::string_view name, const struct stat* target, bool isSymbolicLink)
{
    int attributes = 0;
    if (isSymbolicLink)
        attributes |= AttributeReparsePoint;
    if (name.size() > 0 && name.front() == '.' && name != "." && name != "..")
        attributes |= AttributeHidden;
    if (target) {
        if (S_ISDIR(target->st_mode))
            attributes |= AttributeDirectory;
        else if (S_ISREG(target->st_mode))
            attributes |= AttributeArchive;
        if ((target->st_mode & S_IWUSR) == 0)
            attributes |= AttributeReadOnly;
    }
    return attributes;
}

int FileAttributes(const QString& path, struct stat* target)
{
    const QByteArray encoded = QFile::encodeName(path);
    // lstat() follows a link when the path ends in "/", so look at the bare name.
    std::string_view bare(encoded.constData(), encoded.size());
    while (bare.size() > 1 && bare.back() == '/')
        bare.remove_suffix(1);
    const std::string linkPath(bare);

    struct stat own {};
    if (encoded.isEmpty() || ::lstat(linkPath.c_str(), &own) != 0)
        throwFileSystemError(encoded.isEmpty() ? ENOENT : errno, "Cannot read the attributes of",
                             encoded.toStdString());
    struct stat reached = own;
    const bool isLink = S_ISLNK(own.st_mode);
    const bool reachable = !isLink || ::stat(linkPath.c_str(), &reached) == 0;
    if (!reachable)
        reached = {};
    if (target)
        *target = reached;
    return AttributesFromStat(lastComponent(bare), reachable ? &reached : nullptr, isLink);
}

}  // namespace morvane::intake
