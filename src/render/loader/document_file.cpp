#include "render/loader/document_file.h"

#include "render/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

namespace morvane::render::loader {

namespace {

// The MIME Sniffing standard's "HTML" patterns: a tag name after leading
// whitespace, followed by a space or ">".
bool looksLikeHtml(std::string_view bytes)
{
    static constexpr std::array<std::string_view, 17> kTags = {
        "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
        "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
    const std::size_t start = bytes.find_first_not_of(" \t\n\f\r");
    if (start == std::string_view::npos)
        return false;
    const std::string_view rest = bytes.substr(start);
    for (std::string_view tag : kTags) {
        if (!startsWithIgnoringAsciiCase(rest, tag))
            continue;
        if (tag == "<!--")
            return true;
        if (rest.size() > tag.size() && (rest[tag.size()] == ' ' || rest[tag.size()] == '>'))
            return true;
    }
    return false;
}

bool looksLikeImage(std::string_view bytes)
{
    return bytes.starts_with("\x89PNG\r\n\x1A\n") || bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a") ||
           bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("BM") ||
           (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") ||
           bytes.starts_with(std::string_view("\0\0\1\0", 4));
}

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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = "The file cannot be read (" + describeErrno(errno) + "): " + path;
        return file;
    }
    if (std::uint64_t(info.st_size) > MaxPageBytes) {
        file.error = pageTooLargeReason() + ": " + path;
        return file;
    }
    file.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            file.error = "The file cannot be read (" + describeErrno(errno) + "): " + path;
            file.bytes.clear();
            ::close(fd);
            return file;
        }
        if (file.bytes.size() + std::size_t(n) > MaxPageBytes) {
            file.error = pageTooLargeReason() + ": " + path;
            std::string().swap(file.bytes);
            ::close(fd);
            return file;
        }
        file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    file.loaded = true;
    return file;
}

}  // namespace

bool looksBinary(std::string_view bytes)
{
    // Byte-order marks of UTF-16 and UTF-8 announce text.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xEF\xBB\xBF"))
        return false;
    const std::string_view head = bytes.substr(0, 512);
    for (unsigned char c : head) {
        if (c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F))
            return true;
    }
    return false;
}

std::optional<DocumentReader> sniffDocumentType(std::string_view bytes)
{
    if (looksLikeImage(bytes))
        return DocumentReader::NoText;
    if (looksBinary(bytes))
        return std::nullopt;
    return looksLikeHtml(bytes.substr(0, 512)) ? DocumentReader::Html : DocumentReader::PlainText;
}

std::string pageTooLargeReason()
{
    return "The page is larger than " + std::to_string(MaxPageMebibytes) + " MiB, the most Morvane reads";
}

DocumentFile loadDocumentFile(const std::string& path, std::optional<DocumentReader> reader)
{
    try {
        DocumentFile file = readFile(path);
        if (!file.loaded)
            return file;
        // A name that gives no type: text, unless binary data makes the
        // browser download it.
        if (!reader)
            reader = readerForFileName(path);
        if (!reader)
            reader = looksBinary(file.bytes) ? DocumentReader::Download : DocumentReader::PlainText;
        // What a browser would download is read as a resource of unknown
        // type: a user who lists a mirrored site's .php pages wants their text.
        if (*reader == DocumentReader::Download || *reader == DocumentReader::Sniffed) {
            const std::optional<DocumentReader> sniffed = sniffDocumentType(file.bytes);
            if (!sniffed) {
                file = DocumentFile{};
                file.error = "The file holds binary data, not a document: " + path;
                return file;
            }
            reader = sniffed;
        }
        file.reader = *reader;
        return file;
    } catch (const std::exception& e) {
        DocumentFile file;
        file.error = std::string("The file cannot be loaded (") + e.what() + "): " + path;
        return file;
    }
}

}  // namespace morvane::render::loader
