#include "folder_conversion.h"

#include "command_line.h"
#include "manifest.h"
#include "page_input.h"
#include "progress_line.h"
#include "reports.h"
#include "result_paths.h"
#include "strip/output_folder.h"
#include "strip/result_file.h"
#include "batch/worker_pool.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace morvane::text_tool {

namespace {

// Why no result can be written into `folder` at all, "" when it can be.
std::string folderFault(const std::string& folder)
{
    return strip::outputFolderFault(QByteArray::fromStdString(folder)).toStdString();
}

std::string folderFaultReason(const std::string& fault)
{
    return "the output folder cannot be written (" + fault + ")";
}

std::string withoutTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

// Whether the file at `result` exists and is not older than `input`.
bool isUpToDate(const std::string& result, const std::string& input)
{
    struct stat resultStatus {};
    struct stat inputStatus {};
    if (::stat(result.c_str(), &resultStatus) != 0 || !S_ISREG(resultStatus.st_mode) ||
        ::stat(input.c_str(), &inputStatus) != 0)
        return false;
    const timespec& made = resultStatus.st_mtim;
    const timespec& changed = inputStatus.st_mtim;
    return made.tv_sec != changed.tv_sec ? made.tv_sec > changed.tv_sec : made.tv_nsec >= changed.tv_nsec;
}

// Why a result was not written, and the system's error number (0 when it
// gave none).
struct WriteFault {
    std::string reason;
    int error = 0;
};

// Makes `subfolder` of `folder` and the folders above it as needed; why it
// cannot, an empty reason when it is there.
WriteFault makeFolders(const std::string& folder, const std::string& subfolder)
{
    if (subfolder.empty())
        return {};
    const std::string path = folder + '/' + subfolder;
    // Most results go into a folder that is there already.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return {};
    for (std::size_t end = path.find('/', folder.size() + 1);; end = path.find('/', end + 1)) {
        if (::mkdir(path.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            return {"the folder " + path.substr(0, end) + " cannot be made (" + std::strerror(error) + ")", error};
        }
        if (end == std::string::npos)
            return {};
    }
}

struct FileEnd {
    Outcome outcome;
    std::string reason;
    bool folderLost = false;  // the output folder can take no result at all
};

FileEnd convertOne(const std::string& input, const ResultPath& result, const std::string& folder, bool skipExisting,
                   render::css::SheetCache& sheetCache)
{
    if (!result.fault.empty())
        return {Outcome::Failed, result.fault};
    if (skipExisting && isUpToDate(result.path, input))
        return {Outcome::Skipped, "the result is not older than the input"};
    const render::PageText page = fileText(input, &sheetCache);
    if (!page.loaded)
        return {Outcome::Failed, page.error};
    WriteFault fault = makeFolders(folder, result.subfolder);
    if (fault.reason.empty()) {
        try {
            // The text is written from where it lies, not copied: it can be
            // most of the page's size.
            const QByteArray text = QByteArray::fromRawData(page.text.data(), static_cast<qsizetype>(page.text.size()));
            strip::writeResultFile(text, QByteArray::fromStdString(result.path));
            return {Outcome::Converted, {}};
        } catch (const strip::WriteFailure& failure) {
            fault = {"cannot write " + result.path + ": " + failure.reason().toStdString(), failure.error()};
        }
    }
    // A file that cannot be written fails alone and the run goes on; an
    // output that can take no more files (full, read-only, gone) ends it.
    if (strip::outputCanTakeNoMore(fault.error))
        return {Outcome::Failed, folderFaultReason(std::strerror(fault.error)), true};
    if (const std::string lost = folderFault(folder); !lost.empty())
        return {Outcome::Failed, folderFaultReason(lost), true};
    return {Outcome::Failed, fault.reason};
}

}  // namespace

bool convertIntoFolder(const Options& options)
{
    const std::vector<std::string>& files = options.files;
    const std::string folder = withoutTrailingSlashes(options.outputFolder);
    std::optional<Manifest> manifest;
    try {
        manifest.emplace(options.manifest);
    } catch (const batch::WriteFailure& failure) {
        std::fprintf(stderr, "%s\n", fileMessage(options.manifest, failure.reason()).c_str());
        return false;
    }
    const std::vector<ResultPath> results = planResultPaths(files, {folder, options.keepTree, options.relativeTo});

    const unsigned workerCount = unsigned(std::clamp<std::size_t>(files.size(), 1, options.jobs));
    ProgressLine progress(files.size(), workerCount,
                          options.quiet ? ProgressLine::Shown::Never : ProgressLine::Shown::OnATerminal);
    std::atomic<std::size_t> failed{0};
    std::atomic<std::size_t> skipped{0};
    std::atomic<bool> stopped{false};
    std::once_flag folderLost;
    std::string folderLostReason = folderFault(folder);
    if (!folderLostReason.empty()) {
        folderLostReason = folderFaultReason(folderLostReason);
        stopped = true;
    }

    render::css::SheetCache sheetCache;  // a site's pages link the same sheets
    batch::WorkerPool pool(workerCount);
    pool.forEachIndex(files.size(), [&](std::size_t i, unsigned worker) {
        // Once the folder is lost, the files not begun are not converted.
        if (stopped) {
            manifest->record(i, files[i], results[i].path, Outcome::Failed, folderLostReason);
            ++failed;
            return;
        }
        progress.fileStarted(worker, files[i]);
        const FileEnd end = convertOne(files[i], results[i], folder, options.skipExisting, sheetCache);
        if (end.folderLost) {
            std::call_once(folderLost, [&] { folderLostReason = end.reason; });
            stopped = true;
        } else if (end.outcome == Outcome::Failed && !options.quiet) {
            progress.report(fileMessage(files[i], end.reason));
        }
        failed += end.outcome == Outcome::Failed;
        skipped += end.outcome == Outcome::Skipped;
        manifest->record(i, files[i], results[i].path, end.outcome, end.reason);
        progress.fileDone(worker);
    });
    progress.finish();

    if (stopped)
        std::fprintf(stderr, "%s\n", fileMessage(folder, folderLostReason).c_str());
    const std::string manifestFault = manifest->commit();
    if (!manifestFault.empty())
        std::fprintf(stderr, "%s\n", fileMessage(options.manifest, manifestFault).c_str());
    if (const std::string summary = summaryLine({files.size(), failed, skipped}); !summary.empty())
        std::fprintf(stderr, "%s\n", summary.c_str());
    return failed == 0 && manifestFault.empty();
}

}  // namespace morvane::text_tool
