#pragma once
// A small file system of its own (a 64 KB tmpfs) mounted over a folder for the
// life of the object, where the test may mount one (it needs root); tests
// skip with error() otherwise.

#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace morvane::testing {

class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& at) : at_(at)
    {
        if (::mount("morvane-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Remounts it read-only, as the system does with a file system after
    // errors; false when it cannot (a file is open for writing on it).
    bool makeReadOnly() const
    {
        return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace morvane::testing
