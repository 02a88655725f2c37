#include "core/file_tests.h"

#include "core/file_names.h"

#include <sys/stat.h>

namespace morvane::core {

bool hasModificationTime(const QString& path) noexcept
{
    try {
        if (path.isEmpty() || path.contains(QChar(u'\0')))
            return false;
        struct stat status {};
        return ::stat(fileNameBytes(path).constData(), &status) == 0;
    } catch (...) {
        return false;
    }
}

}  // namespace morvane::core
