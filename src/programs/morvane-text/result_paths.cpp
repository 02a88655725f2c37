#include "result_paths.h"

#include "strip/path_utilities.h"
#include "strip/result_names.h"

#include <QByteArray>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <unistd.h>

namespace morvane::text_tool {

namespace {

// The part of `path` before its last "/" ("/" for the root, "" without
// one).
std::string_view folderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
}

QByteArray asBytes(std::string_view name)
{
    return QByteArray(name.data(), qsizetype(name.size()));
}

std::string currentFolder()
{
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? folder.get() : "/";
}

// `folder` made absolute against `current` and written without ".", ".."
// and empty parts: "/srv/site/a", or "" for the root. Lexical, as the names
// were written: a link is not followed.
std::string normalFolder(std::string_view folder, std::string_view current)
{
    std::string normal;
    const auto append = [&normal](std::string_view path) {
        for (std::size_t start = 0; start <= path.size();) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos)
                end = path.size();
            const std::string_view part = path.substr(start, end - start);
            if (part == "..")
                normal.resize(normal.empty() ? 0 : normal.rfind('/'));
            else if (!part.empty() && part != ".")
                normal.append("/").append(part);
            start = end + 1;
        }
    };
    if (!folder.starts_with('/'))
        append(current);
    append(folder);
    return normal;
}

// Whether `folder` is `base` or lies beneath it; both normal.
bool isWithin(std::string_view folder, std::string_view base)
{
    return folder.starts_with(base) && (folder.size() == base.size() || folder[base.size()] == '/');
}

// The longest folder that holds all of `folders` (normal ones).
std::string commonFolder(const std::vector<std::string>& folders)
{
    if (folders.empty())
        return {};
    std::string_view common = folders.front();
    for (const std::string_view folder : folders) {
        std::size_t same = 0;
        while (same < common.size() && same < folder.size() && common[same] == folder[same])
            ++same;
        // Only whole parts count: "/site/a" and "/site/ab" share "/site".
        const auto partEnds = [same](std::string_view path) { return same == path.size() || path[same] == '/'; };
        if (!partEnds(common) || !partEnds(folder))
            same = common.rfind('/', same);
        common = common.substr(0, same);
    }
    return std::string(common);
}

}  // namespace

std::vector<ResultPath> planResultPaths(const std::vector<std::string>& files, const ResultPlan& plan)
{
    std::vector<ResultPath> results(files.size());
    std::vector<std::string> folders(files.size());  // each input's normal folder with keepTree
    std::string base;
    if (plan.keepTree) {
        const std::string current = currentFolder();
        for (std::size_t i = 0; i < files.size(); ++i)
            folders[i] = normalFolder(folderOf(files[i]), current);
        base = plan.relativeTo.empty() ? commonFolder(folders) : normalFolder(plan.relativeTo, current);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (isWithin(folders[i], base))
                results[i].subfolder = folders[i].substr(std::min(folders[i].size(), base.size() + 1));
            else
                results[i].fault = "not in the folder " + plan.relativeTo + " (--relative-to)";
        }
    }

    // Names per folder; a folder the run writes into takes its name in its
    // parent, so no result is given that name.
    std::unordered_map<std::string, strip::ResultNames> names;
    std::unordered_set<std::string> registered;
    for (const ResultPath& result : results) {
        std::string_view folder = result.fault.empty() ? std::string_view(result.subfolder) : std::string_view();
        while (!folder.empty() && registered.emplace(folder).second) {
            const std::string_view parent = folderOf(folder);
            names[std::string(parent)].take(asBytes(strip::fileNameOf(folder)));
            folder = parent;
        }
    }
    const std::string prefix = plan.outputFolder + '/';
    for (std::size_t i = 0; i < files.size(); ++i) {
        ResultPath& result = results[i];
        if (!result.fault.empty())
            continue;
        const QByteArray name = names[result.subfolder].next(asBytes(strip::fileNameOf(files[i])));
        result.path = prefix + (result.subfolder.empty() ? "" : result.subfolder + '/') + name.toStdString();
    }
    return results;
}

}  // namespace morvane::text_tool
