#include "page_input.h"

#include "render/ascii.h"
#include "render/loader/document_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace morvane::text_tool {

namespace {

// The engine's reasons begin in upper case; the program's own, in lower.
std::string asOwnReason(std::string reason)
{
    if (!reason.empty())
        reason.front() = render::toAsciiLower(reason.front());
    return reason;
}

// The engine's message for `path` ends with the path; the reason is the rest.
std::string withoutPath(std::string error, std::string_view path)
{
    const std::string suffix = ": " + std::string(path);
    if (error.ends_with(suffix))
        error.resize(error.size() - suffix.size());
    return asOwnReason(std::move(error));
}

// A new file without a name in the temporary folder ($TMPDIR, else /tmp),
// open for reading and writing; -1 with errno set when none can be made.
int openNamelessFile()
{
    std::error_code error;
    std::string folder = std::filesystem::temp_directory_path(error).string();
    if (error)
        folder = "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without nameless files: the name goes the moment the
    // file is open.
    std::string pattern = folder + "/morvane-text-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(pattern.c_str());
    return named;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// Copies standard input into `copy`, stopping past the engine's bound on a
// page, which it would refuse anyway; the reason
// it failed, "" when all of it was copied.
std::string copyStandardInput(int copy)
{
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            return {};
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::string("it cannot be read (") + std::strerror(errno) + ")";
        }
        total += std::uint64_t(got);
        if (total > render::loader::MaxPageBytes)
            return asOwnReason(render::loader::pageTooLargeReason());
        if (!writeAll(copy, buffer, std::size_t(got)))
            return std::string("its temporary copy cannot be written (") + std::strerror(errno) + ")";
    }
}

}  // namespace

render::PageLoad writeFileText(const std::string& path, render::TextSink& sink, render::css::SheetCache* sheetCache)
{
    render::PageLoad load = render::writeBodyText(path, sink, std::nullopt, sheetCache);
    load.error = withoutPath(std::move(load.error), path);
    return load;
}

render::PageText fileText(const std::string& path, render::css::SheetCache* sheetCache)
{
    render::StringSink text;
    render::PageLoad load = writeFileText(path, text, sheetCache);
    return {load.loaded, load.loaded ? std::move(text.text) : std::string(), std::move(load.error)};
}

render::PageLoad writeStandardInputText(render::TextSink& sink)
{
    const int copy = openNamelessFile();
    if (copy < 0)
        return {false, std::string("no temporary file for it (") + std::strerror(errno) + ")"};
    const std::string fault = copyStandardInput(copy);
    render::PageLoad load{false, fault};
    if (fault.empty()) {
        // The engine reads the copy through the descriptor's own name; input
        // without a name is sniffed as a resource of unknown type.
        const std::string path = "/proc/self/fd/" + std::to_string(copy);
        load = render::writeBodyText(path, sink, render::loader::DocumentReader::Sniffed);
        load.error = withoutPath(std::move(load.error), path);
    }
    ::close(copy);
    return load;
}

}  // namespace morvane::text_tool
