#include "archive/input_window.h"

#include <algorithm>
#include <cstring>

namespace morvane::archive {

InputWindow::InputWindow(ByteSource& source, std::size_t capacity)
    : source_(source), capacity_(capacity), buffer_(std::make_unique_for_overwrite<char[]>(capacity))
{
}

bool InputWindow::topUp(std::size_t want)
{
    if (end_ - begin_ >= want)
        return true;
    // Taken bytes stay until now, so that a search after damage may go back
    // to them in a source that cannot seek.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < capacity_) {
        const std::size_t n = source_.read(buffer_.get() + end_, capacity_ - end_);
        if (n == 0) {
            if (!source_.error().empty()) {
                error_ = source_.error();
                return false;
            }
            break;
        }
        end_ += n;
        readUntil_ += n;
    }
    return true;
}

bool InputWindow::moveTo(std::uint64_t offset)
{
    begin_ = end_ = 0;
    if (!source_.seek(offset)) {
        error_ = source_.error();
        return false;
    }
    readUntil_ = offset;
    return true;
}

bool InputWindow::moveBackTo(std::uint64_t offset)
{
    const std::uint64_t bufferStart = readUntil_ - end_;
    if (offset < bufferStart || offset > readUntil_ - (end_ - begin_))
        return false;
    begin_ = std::size_t(offset - bufferStart);
    return true;
}

bool InputWindow::resumeReading()
{
    if (!source_.seek(readUntil_)) {
        error_ = source_.error();
        return false;
    }
    return true;
}

bool InputWindow::moveToMemberFrom(std::uint64_t from)
{
    const std::uint64_t windowStart = readUntil_ - end_;
    if ((from < windowStart || from > readUntil_) && source_.canSeek()) {
        if (!moveTo(from))
            return false;
    } else {
        begin_ = std::size_t(std::min<std::uint64_t>(from > windowStart ? from - windowStart : 0, end_));
    }
    for (;;) {
        const std::string_view bytes = held();
        for (std::size_t at = bytes.find(kGzipMagic); at != std::string_view::npos;
             at = bytes.find(kGzipMagic, at + 1))
            if (opensGzipMember(bytes, at)) {
                begin_ += at;
                return true;
            }
        // Keep what may begin a header, then read on.
        begin_ = end_ - std::min(end_ - begin_, kGzipMagic.size());
        const std::size_t kept = end_ - begin_;
        if (!topUp(capacity_) || end_ - begin_ == kept)
            return false;
    }
}

bool opensGzipMember(std::string_view bytes, std::size_t at)
{
    return at + kGzipMagic.size() < bytes.size() && bytes.substr(at).starts_with(kGzipMagic) &&
           (bytes[at + kGzipMagic.size()] & 0xE0) == 0;
}

std::uint64_t nextGzipMember(ByteSource& source, std::uint64_t from)
{
    constexpr std::size_t kBlock = 1 << 18;
    const std::uint64_t none = source.size().value_or(~std::uint64_t(0));
    std::string block(kBlock, '\0');
    for (;;) {
        if (!source.seek(from))
            return none;
        std::size_t n = 0;
        while (n < kBlock) {
            const std::size_t got = source.read(block.data() + n, kBlock - n);
            if (got == 0)
                break;
            n += got;
        }
        const std::string_view bytes(block.data(), n);
        for (std::size_t at = bytes.find(kGzipMagic); at != std::string_view::npos;
             at = bytes.find(kGzipMagic, at + 1))
            if (opensGzipMember(bytes, at))
                return from + at;
        if (n < kBlock)
            return none;
        from += n - (kGzipMagic.size() - 1);
    }
}

}  // namespace morvane::archive
