#pragma once
// Failures of the file-system calls behind the folder walk and the file
// listing, with the errno value that decides what the walk does next.

#include <QString>

#include <stdexcept>
#include <string>

namespace morvane::intake {

// A file-system call that failed; `error()` is its errno value.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(int error, const std::string& what) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }

private:
    int error_;
};

// Throws FileSystemError for `error` (an errno value) with a message for the
// user. `message` is a source text of the "FileSystemError" translation
// context (marked with QT_TRANSLATE_NOOP) holding %1 for `path` and %2 for
// the system's reason.
[[noreturn]] void throwFileSystemError(int error, const char* message, const QString& path);

}  // namespace morvane::intake
