#pragma once
// Failures of the file-system calls behind the folder walk and the file
// listing, with the errno value that decides what the walk does next.

#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane::intake {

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

}  // namespace morvane::intake
