#include "intake/file_system_error.h"

#include <cstring>

namespace morvane::intake {

void throwFileSystemError(int error, std::string_view action, std::string_view path)
{
    std::string what(action);
    what += " \"";
    what += path;
    what += "\": ";
    what += std::strerror(error);
    throw FileSystemError(error, what);
}

}  // namespace morvane::intake
