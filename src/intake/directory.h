#pragma once
// What the folder walk needs to know of folders. The walk reads the file
// system through this interface so that tests can give it what a test
// cannot make (listings that fail for a user who is allowed everything,
// facts that cannot be read).

#include <QString>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace morvane::intake {

// Which folder a path reaches, whatever links it went through.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

struct FolderFacts {
    std::optional<FolderIdentity> identity;
};

class Directory {
public:
    virtual ~Directory() = default;

    // True when `path` names an existing folder (also through a symbolic
    // link). Never throws.
    virtual bool isFolder(const QString& path) = 0;

    // The facts of the folder `path`. Throws when they cannot be read.
    virtual FolderFacts folder(const QString& path) = 0;

    // Calls `visit` with the name of each sub-folder of `folder`, in the
    // directory's own order. Throws intake::FileSystemError when the folder
    // cannot be listed, also after some names were given.
    virtual void forEachSubFolder(const QString& folder, const std::function<void(const QString&)>& visit) = 0;
};

// The real file system. A symbolic link to a folder is a sub-folder like any
// other; names are given as core::fileNameText gives them, so a name that is
// not valid UTF-8 keeps its bytes.
class SystemDirectory final : public Directory {
public:
    bool isFolder(const QString& path) override;
    FolderFacts folder(const QString& path) override;
    void forEachSubFolder(const QString& folder, const std::function<void(const QString&)>& visit) override;
};

}  // namespace morvane::intake
