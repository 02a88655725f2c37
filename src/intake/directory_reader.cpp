#include "intake/directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace morvane::intake {

namespace {

// The kernel's record layout for getdents64.
struct KernelDirent64 {
    ino64_t inode;
    off64_t offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

DirectoryReader::DirectoryReader(const char* path) : fd_(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0)
        error_ = errno;
}

DirectoryReader::~DirectoryReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool DirectoryReader::next(Entry& entry)
{
    if (fd_ < 0 || error_ != 0)
        return false;
    for (;;) {
        if (offset_ >= filled_) {
            const ssize_t read = ::getdents64(fd_, buffer_, BufferSize);
            if (read < 0) {
                error_ = errno;
                return false;
            }
            if (read == 0)
                return false;
            filled_ = static_cast<std::size_t>(read);
            offset_ = 0;
        }
        const auto* record = reinterpret_cast<const KernelDirent64*>(buffer_ + offset_);
        offset_ += record->length;
        if (isDotOrDotDot(record->name))
            continue;
        entry = {record->name, record->type};
        return true;
    }
}

}  // namespace morvane::intake
