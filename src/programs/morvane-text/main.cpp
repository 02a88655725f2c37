// morvane-text: prints the body innerText of a local HTML file, or converts
// many files into a folder of .txt results.
//
//   morvane-text FILE                  the text on stdout, exit 0; or a message on stderr, exit 1
//   morvane-text -o DIR [-j N] FILE... one result file per input in DIR, N files at a time

#include "render/page_text.h"
#include "strip/result_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string outputFolder;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> files;
};

int usage()
{
    std::fputs(
        "usage: morvane-text FILE\n"
        "       morvane-text -o DIR [-j N] FILE...\n",
        stderr);
    return 1;
}

bool parseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" && i + 1 < argc) {
            options.outputFolder = argv[++i];
        } else if (argument == "-j" && i + 1 < argc) {
            try {
                const int jobs = std::stoi(argv[++i]);
                if (jobs < 1)
                    return false;
                options.jobs = static_cast<unsigned>(jobs);
            } catch (const std::exception&) {
                return false;
            }
        } else if (argument == "--") {
            options.files.insert(options.files.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return false;
        } else {
            options.files.push_back(argument);
        }
    }
    return !options.files.empty() && (!options.outputFolder.empty() || options.files.size() == 1);
}

int printOne(const std::string& path)
{
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    if (!page.loaded) {
        std::fprintf(stderr, "%s\n", page.error.c_str());
        return 1;
    }
    if (std::fwrite(page.text.data(), 1, page.text.size(), stdout) != page.text.size() || std::fflush(stdout) != 0) {
        std::fputs("The text could not be written to standard output.\n", stderr);
        return 1;
    }
    return 0;
}

// Converts one file; returns an error message, empty on success.
std::string convertOne(const std::string& path, const QDir& folder)
{
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    if (!page.loaded)
        return page.error;
    const QString inputName = QFileInfo(QFile::decodeName(path.c_str())).fileName();
    const QString resultPath = folder.filePath(morvane::strip::resultFileName(inputName));
    try {
        morvane::strip::writeResultFile(QByteArray::fromStdString(page.text), resultPath);
    } catch (const std::exception& e) {
        return path + ": " + e.what();
    }
    return {};
}

int convertMany(const Options& options)
{
    const QDir folder(QFile::decodeName(options.outputFolder.c_str()));
    if (!folder.exists()) {
        std::fprintf(stderr, "The output folder does not exist: %s\n", options.outputFolder.c_str());
        return 1;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> anyFailed{false};
    std::mutex stderrLock;
    const auto work = [&] {
        for (std::size_t i = next++; i < options.files.size(); i = next++) {
            const std::string error = convertOne(options.files[i], folder);
            if (error.empty())
                continue;
            anyFailed = true;
            const std::lock_guard lock(stderrLock);
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min<std::size_t>(options.jobs, options.files.size());
    for (std::size_t i = 1; i < count; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    return anyFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, options))
        return usage();
    if (options.outputFolder.empty())
        return printOne(options.files.front());
    return convertMany(options);
}
