#include "render/loader/document_file.h"

#include "render/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

namespace morvane::render::loader {

namespace {

std::string describeErrno(int error)
{
    return std::strerror(error);
}

// Reads the whole file, or says why it cannot.
DocumentFile readFile(const std::string& path)
{
    DocumentFile file;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        file.error = errno == ENOENT || errno == ENOTDIR
                         ? "The file does not exist: " + path
                         : "The file cannot be read (" + describeErrno(errno) + "): " + path;
        return file;
    }
    if (S_ISDIR(info.st_mode)) {
        file.error = "This is a folder, not a file: " + path;
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.error = "This is not a regular file: " + path;
        return file;
    }
    if (std::uint64_t(info.st_size) > MaxPageBytes) {
        file.error = pageTooLargeReason() + ": " + path;
        return file;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = "The file cannot be read (" + describeErrno(errno) + "): " + path;
        return file;
    }
    // Read straight into the result, a byte larger than the file says it
    // is (so that its end is read without growing it), and grown if the file
    // grows as it is read, up to a byte past the largest page.
    constexpr std::size_t kLimit = MaxPageBytes + 1;
    const std::size_t expected = static_cast<std::size_t>(info.st_size) + 1;
    std::size_t size = 0;
    file.bytes.resize(std::min(std::max<std::size_t>(expected, 4096), kLimit));
    for (;;) {
        if (size == file.bytes.size())
            file.bytes.resize(std::min(2 * size, kLimit));
        const ssize_t n = ::read(fd, file.bytes.data() + size, file.bytes.size() - size);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            file.error = "The file cannot be read (" + describeErrno(errno) + "): " + path;
            std::string().swap(file.bytes);
            ::close(fd);
            return file;
        }
        size += static_cast<std::size_t>(n);
        if (size > MaxPageBytes) {
            file.error = pageTooLargeReason() + ": " + path;
            std::string().swap(file.bytes);
            ::close(fd);
            return file;
        }
    }
    file.bytes.resize(size);
    ::close(fd);
    file.loaded = true;
    return file;
}

}  // namespace

std::string pageTooLargeReason()
{
    return "The page is larger than " + std::to_string(MaxPageMebibytes) + " MiB, the most Morvane reads";
}

DocumentFile readDocumentFile(const std::string& path)
{
    try {
        return readFile(path);
    } catch (const std::exception& e) {
        DocumentFile file;
        file.error = std::string("The file cannot be loaded (") + e.what() + "): " + path;
        return file;
    }
}

}  // namespace morvane::render::loader
