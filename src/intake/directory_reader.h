#pragma once
// Reads the entries of one folder straight from the kernel (getdents64):
// fewer system calls per folder than opendir/readdir, which matters when a
// walk opens tens of thousands of folders.

#include <cstddef>
#include <string_view>

namespace morvane::intake {

class DirectoryReader {
public:
    struct Entry {
        const char* name;    // NUL-terminated, valid until the next call of next()
        unsigned char type;  // DT_* of <dirent.h>; DT_UNKNOWN when the file system does not tell
    };

    // Opens `path` (NUL-terminated); check error() before reading.
    explicit DirectoryReader(const char* path);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // The folder's descriptor, for the *at() calls on its entries.
    int fd() const { return fd_; }

    // The errno of the failed open or read, 0 while all went well.
    int error() const { return error_; }

    // The next entry other than "." and ".."; false at the end or on a
    // failure (see error()).
    bool next(Entry& entry);

private:
    static constexpr std::size_t BufferSize = 32 * 1024;

    int fd_ = -1;
    int error_ = 0;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    alignas(8) char buffer_[BufferSize];
};

}  // namespace morvane::intake
