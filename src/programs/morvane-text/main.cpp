// morvane-text: prints the body innerText of a local HTML file, or converts
// many files into a folder of .txt results. Exit status: 0 all converted,
// 1 some file failed, 2 the command line was not understood.

#include "command_line.h"
#include "folder_conversion.h"
#include "render/page_text.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using morvane::text_tool::Options;

constexpr int AllConverted = 0;
constexpr int SomeFailed = 1;
constexpr int UsageError = 2;

int usageError(const std::string& message)
{
    std::fprintf(stderr, "morvane-text: %s\nTry 'morvane-text --help' for more information.\n", message.c_str());
    return UsageError;
}

bool copyStream(std::FILE* from, std::FILE* to)
{
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
        if (std::fwrite(buffer, 1, got, to) != got)
            return false;
    }
    return !std::ferror(from);
}

// Standard input, read into a file of its own in an empty private folder: the
// engine reads a page from a file, and a relative link of a page that has
// no folder finds nothing there. The file name has no extension, so the
// page's type comes from its first bytes.
morvane::render::PageText standardInputText()
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        return {false,
                {},
                "Standard input cannot be read: no temporary folder (" + folder.errorString().toStdString() + ")."};
    const std::string path = folder.filePath(QStringLiteral("standard-input")).toStdString();
    std::FILE* copy = std::fopen(path.c_str(), "wb");
    const bool copied = copy && copyStream(stdin, copy);
    if (copy && std::fclose(copy) != 0)
        return {false, {}, "Standard input cannot be read: the temporary copy could not be written."};
    if (!copied)
        return {false, {}, "Standard input cannot be read."};
    morvane::render::PageText page = morvane::render::renderBodyText(path);
    if (const std::size_t at = page.error.find(path); at != std::string::npos)
        page.error.replace(at, path.size(), "standard input");
    return page;
}

int printOne(const std::string& file)
{
    const morvane::render::PageText page = file == "-" ? standardInputText() : morvane::render::renderBodyText(file);
    if (!page.loaded) {
        std::fprintf(stderr, "%s\n", page.error.c_str());
        return SomeFailed;
    }
    if (std::fwrite(page.text.data(), 1, page.text.size(), stdout) != page.text.size() || std::fflush(stdout) != 0) {
        std::fputs("The text could not be written to standard output.\n", stderr);
        return SomeFailed;
    }
    return AllConverted;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::string error = morvane::text_tool::parseCommandLine(argc, argv, options); !error.empty())
        return usageError(error);
    switch (options.action) {
    case Options::Action::Help: std::fputs(morvane::text_tool::helpText(), stdout); return AllConverted;
    case Options::Action::Version: std::puts("morvane-text " MORVANE_VERSION); return AllConverted;
    case Options::Action::Convert: break;
    }
    if (options.outputFolder.empty())
        return printOne(options.files.front());

    if (!options.filesFrom.empty()) {
        if (const std::string error =
                morvane::text_tool::readNameList(options.filesFrom, options.nullSeparated, options.files);
            !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return SomeFailed;
        }
    }
    const unsigned jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    return morvane::text_tool::convertIntoFolder(options.files, options.outputFolder, jobs) ? AllConverted : SomeFailed;
}
