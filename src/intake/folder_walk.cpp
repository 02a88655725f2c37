#include "intake/folder_walk.h"

#include "core/error_locations.h"
#include "core/event_pump.h"
#include "core/statements.h"
#include "intake/directory.h"
#include "intake/file_listing.h"
#include "intake/file_system_error.h"
#include "intake/name_order.h"
#include "strip/path_utilities.h"

#include <QElapsedTimer>

#include <cerrno>
#include <climits>
#include <optional>
#include <set>

namespace morvane::intake {

namespace {

// Whether no path of a file in `folder` would fit the platform's limit.
bool exceedsPathLimit(const QString& folder)
{
    return folder.toUtf8().size() + 1 >= PATH_MAX;  // the folder and a "/"
}

// Listing failures after which the folder is left out of the list: access
// denied, or the folder is gone.
bool dropsFolder(int error)
{
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

class Walk {
public:
    Walk(core::Dialogs& dialogs, Directory& directory)
        : statements_(dialogs, core::errorLocationText(core::ErrorLocation::FolderWalk)), directory_(directory)
    {
    }

    // The outcome of looking at one folder of the list before walking it.
    enum class Verdict { Walk, KeepUnwalked, Refuse };

    Verdict inspect(const QString& folder, bool givenByCaller);

    // The sub-folders of `folder`; false when the listing failed in a way
    // that drops the folder from the list.
    bool listSubFolders(const QString& folder, QStringList& subFolders);

    // Hands control to the window's event loop, at most once in a while.
    void processPendingEvents();

private:
    core::Statements statements_;
    Directory& directory_;
    QElapsedTimer sinceEvents_;
    std::set<FolderIdentity> walked_;
};

void Walk::processPendingEvents()
{
    // OPTIMIZATION: a window that handles its events every few milliseconds
    // is as responsive as one that does so for every folder, and asking the
    // event loop costs a system call; a walk meets ~3 such points a folder.
    constexpr qint64 interval = 10;  // milliseconds
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < interval)
        return;
    core::processPendingEvents();
    sinceEvents_.start();
}

Walk::Verdict Walk::inspect(const QString& folder, bool givenByCaller)
{
    if (!directory_.isFolder(folder))
        return Verdict::Refuse;
    const bool tooLong = exceedsPathLimit(folder);
    const std::optional<FolderFacts> facts = statements_.value(112, [&] { return directory_.folder(folder); });
    processPendingEvents();
    // A folder whose facts could not be read was reported once, and is refused.
    if (!facts)
        return Verdict::Refuse;

    // A folder reached a second time (through a symbolic link) is left out,
    // so that no walk loops; the caller's own folders are always kept.
    if (facts->identity && !walked_.insert(*facts->identity).second && !givenByCaller)
        return Verdict::Refuse;
    return tooLong ? Verdict::KeepUnwalked : Verdict::Walk;
}

bool Walk::listSubFolders(const QString& folder, QStringList& subFolders)
{
    // Failures from here on are no one's business but the walk's: the folder
    // is dropped when it cannot be read, and the walk goes on.
    QStringList names;
    bool keep = true;
    try {
        directory_.forEachSubFolder(folder, [&](const QString& name) {
            processPendingEvents();
            if (!hasRefusedCharacter(name) && name != u"." && name != u"..")
                names.append(name);
        });
    } catch (const intake::FileSystemError& failure) {
        keep = !dropsFolder(failure.error());
    } catch (const std::exception&) {
    }
    sortInNameOrder(names);
    for (const QString& name : std::as_const(names))
        subFolders.append(strip::pathIn(folder, name));
    return keep;
}

}  // namespace

void addSubFolders(QStringList& folders, bool recurse, core::Dialogs& dialogs, Directory& directory)
{
    Walk walk(dialogs, directory);

    // The caller's folders: refused ones stay in the list, unwalked; those
    // whose listing fails for good are taken out.
    QStringList level;
    QStringList kept;
    for (const QString& folder : std::as_const(folders)) {
        if (walk.inspect(folder, true) != Walk::Verdict::Walk || walk.listSubFolders(folder, level))
            kept.append(folder);
    }
    folders = std::move(kept);

    // Level by level (no recursion, so no depth is too deep): a sub-folder
    // that is refused, or whose listing fails, is left out together with
    // everything below it.
    while (!level.isEmpty()) {
        QStringList deeper;
        for (const QString& folder : std::as_const(level)) {
            const Walk::Verdict verdict = walk.inspect(folder, false);
            if (verdict == Walk::Verdict::KeepUnwalked ||
                (verdict == Walk::Verdict::Walk && (!recurse || walk.listSubFolders(folder, deeper))))
                folders.append(folder);
        }
        level = recurse ? std::move(deeper) : QStringList();
    }
}

void addSubFolders(QStringList& folders, bool recurse, core::Dialogs& dialogs)
{
    SystemDirectory directory;
    addSubFolders(folders, recurse, dialogs, directory);
}

QStringList treeFolders(const QString& root, core::Dialogs& dialogs)
{
    QStringList folders{folderPath(root)};
    addSubFolders(folders, true, dialogs);
    return folders;
}

}  // namespace morvane::intake
