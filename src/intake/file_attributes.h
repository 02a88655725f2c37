#pragma once
// File attribute values in the form the window's handlers compare them: whole
// numbers made of the bits below. On Linux they are derived from the file's
// mode and name: read-only when its owner cannot write it, hidden when its
// name starts with ".", archive on every regular file, reparse point on a
// symbolic link (which otherwise takes the attributes of what it points to).
// System is never set.

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>

struct stat;

namespace morvane::intake {

enum FileAttribute : int {
    AttributeReadOnly = 1,
    AttributeHidden = 2,
    AttributeSystem = 4,
    AttributeDirectory = 16,
    AttributeArchive = 32,
    AttributeReparsePoint = 1024,
};

// A file-system call that failed; `error()` is its errno value.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(int error, const std::string& what) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }

private:
    int error_;
};

// Throws FileSystemError for `error` (an errno value) with a message naming
// what failed and where, for the user.
[[noreturn]] void throwFileSystemError(int error, std::string_view action, std::string_view path);

// The attribute value of an entry called `name`, given what stat() reports of
// it (for a symbolic link: of its target, or nullptr when the link dangles).
int AttributesFromStat(std::string_view name, const struct stat* target, bool isSymbolicLink);

// The attribute value of `path`. Throws FileSystemError when `path` is
// missing or cannot be examined. When `target` is given, it receives what
// stat() reports of the file `path` leads to (zeroed for a dangling link).
int FileAttributes(const QString& path, struct stat* target = nullptr);

}  // namespace morvane::intake
