#include "folder_conversion.h"

#include "progress_line.h"
#include "render/page_text.h"
#include "strip/output_folder.h"
#include "strip/result_file.h"
#include "strip/result_names.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace morvane::text_tool {

namespace {

// Why no result can be written into `folder` at all, "" when it can be.
std::string folderFault(const std::string& folder)
{
    return strip::outputFolderFault(QByteArray::fromStdString(folder)).toStdString();
}

// The part of `path` after its last "/", as bytes.
QByteArray fileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return QByteArray::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string notConvertedReport(const std::string& folder, const std::string& reason, std::size_t count)
{
    return "The output folder " + folder + " cannot be written (" + reason + "): " + std::to_string(count) +
           (count == 1 ? " file was" : " files were") + " not converted.";
}

}  // namespace

bool convertIntoFolder(const std::vector<std::string>& files, const std::string& folder, unsigned jobs)
{
    if (const std::string fault = folderFault(folder); !fault.empty()) {
        std::fprintf(stderr, "%s\n", notConvertedReport(folder, fault, files.size()).c_str());
        return false;
    }

    QList<QByteArray> inputNames;
    inputNames.reserve(qsizetype(files.size()));
    for (const std::string& path : files)
        inputNames.append(fileNameOf(path));
    const QList<QByteArray> resultNames = strip::resultFileNames(inputNames);
    const QByteArray folderPrefix = QByteArray::fromStdString(folder) + '/';

    ProgressLine progress(files.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};  // converted, or failed and reported
    std::atomic<bool> failed{false};
    std::once_flag folderLost;
    std::string folderLostReason;
    std::atomic<bool> stopped{false};

    const auto work = [&] {
        for (std::size_t i = next++; i < files.size() && !stopped; i = next++) {
            progress.fileStarted(files[i]);
            const render::PageText page = render::renderBodyText(files[i]);
            std::string error = page.error;
            if (page.loaded) {
                try {
                    strip::writeResultFile(QByteArray::fromStdString(page.text), folderPrefix + resultNames[i]);
                } catch (const std::exception& e) {
                    // A file that cannot be written is reported alone and the
                    // run goes on; a folder that cannot take any file ends it.
                    if (const std::string fault = folderFault(folder); !fault.empty()) {
                        std::call_once(folderLost, [&] { folderLostReason = fault; });
                        stopped = true;
                        break;
                    }
                    error = files[i] + ": " + e.what();
                }
            }
            if (!error.empty()) {
                failed = true;
                progress.report(error);
            }
            ++finished;
            progress.fileDone();
        }
    };
    const unsigned workerCount = unsigned(std::min<std::size_t>(jobs, files.size()));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < workerCount; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    progress.finish();

    if (stopped) {
        std::fprintf(stderr, "%s\n", notConvertedReport(folder, folderLostReason, files.size() - finished).c_str());
        return false;
    }
    return !failed;
}

}  // namespace morvane::text_tool
