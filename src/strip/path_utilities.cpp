#include "strip/path_utilities.h"

#include "core/file_names.h"

#include <sys/stat.h>

namespace morvane::strip {

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string_view fileNameOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

QString pathIn(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool isFolder(const QString& path)
{
    const QByteArray bytes = core::fileNameBytes(path);
    struct stat status {};
    return !bytes.isEmpty() && !bytes.contains('\0') && ::stat(bytes.constData(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

}  // namespace morvane::strip
