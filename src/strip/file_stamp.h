#pragma once
// What a file was when it was read: enough to tell, later, that it has been
// changed, replaced or removed since.

#include <string>

#include <sys/types.h>

namespace morvane::strip {

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;
    long long changedNanoseconds = 0;  // status change: a rename over it, say

    // The stamp of the file at `path` as it is now (a file that cannot be
    // examined: exists is false).
    static FileStamp of(const std::string& path);

    bool operator==(const FileStamp&) const = default;
};

}  // namespace morvane::strip
