#include "warc/archive_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvane::warc {

namespace {

constexpr std::size_t kBlock = 1 << 16;
constexpr std::string_view kGzipMagic("\x1F\x8B\x08", 3);

}  // namespace

struct ArchiveInput::Inflater {
    z_stream stream{};
    std::string input = std::string(kBlock, '\0');
    bool ready = false;

    Inflater() { ready = inflateInit2(&stream, 15 + 16) == Z_OK; }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

ArchiveInput::ArchiveInput(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno == ENOENT ? "the archive does not exist"
                             : "the archive cannot be opened (" + std::string(std::strerror(errno)) + ")");
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        fail("the archive is not a regular file");
        return;
    }
    fileSize_ = std::uint64_t(info.st_size);
    char head[2] = {};
    const ssize_t n = ::pread(fd_, head, 2, 0);
    compressed_ = n == 2 && head[0] == '\x1F' && head[1] == '\x8B';
    if (compressed_) {
        inflater_ = std::make_unique<Inflater>();
        if (!inflater_->ready)
            fail("the gzip decoder cannot start");
    }
}

ArchiveInput::~ArchiveInput()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ArchiveInput::fail(std::string reason)
{
    if (error_.empty())
        error_ = std::move(reason);
    ended_ = true;
    buffer_.clear();
    taken_ = 0;
}

std::uint64_t ArchiveInput::recordOffset() const
{
    return compressed_ && position_ == memberPosition_ ? memberFileOffset_ : position_;
}

bool ArchiveInput::seekFile(std::uint64_t offset)
{
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
        fail("the archive cannot be read (" + std::string(std::strerror(errno)) + ")");
        return false;
    }
    fileOffset_ = offset;
    return true;
}

bool ArchiveInput::fill()
{
    if (taken_ < buffer_.size())
        return true;
    buffer_.clear();
    taken_ = 0;
    if (ended_ || fd_ < 0)
        return false;
    if (compressed_)
        return fillCompressed();
    buffer_.resize(kBlock);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), kBlock);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail("the archive cannot be read (" + std::string(std::strerror(errno)) + ")");
            return false;
        }
        buffer_.resize(std::size_t(n));
        fileOffset_ += std::uint64_t(n);
        if (n == 0)
            ended_ = true;
        return n > 0;
    }
}

// Inflates until some bytes come out, stopping at the end of each member so
// that the next one's place in the file is known when its first byte is
// taken.
bool ArchiveInput::fillCompressed()
{
    Inflater& in = *inflater_;
    z_stream& z = in.stream;
    buffer_.resize(kBlock);
    for (;;) {
        if (z.avail_in == 0) {
            ssize_t n;
            do
                n = ::read(fd_, in.input.data(), kBlock);
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                fail("the archive cannot be read (" + std::string(std::strerror(errno)) + ")");
                return false;
            }
            fileOffset_ += std::uint64_t(n);
            z.next_in = reinterpret_cast<Bytef*>(in.input.data());
            z.avail_in = uInt(n);
            if (n == 0) {
                if (!memberEnded_)
                    fail("the archive is cut short: its last gzip member ends early");
                ended_ = true;
                buffer_.clear();
                return false;
            }
        }
        if (memberEnded_) {
            // Another member follows, or bytes that are none.
            if (z.avail_in < kGzipMagic.size() && z.next_in[0] == 0x1F) {
                // Too few bytes to tell; keep them and read on.
                std::memmove(in.input.data(), z.next_in, z.avail_in);
                ssize_t n;
                do
                    n = ::read(fd_, in.input.data() + z.avail_in, kBlock - z.avail_in);
                while (n < 0 && errno == EINTR);
                if (n > 0)
                    fileOffset_ += std::uint64_t(n);
                z.next_in = reinterpret_cast<Bytef*>(in.input.data());
                z.avail_in += uInt(std::max<ssize_t>(n, 0));
            }
            const std::string_view next(reinterpret_cast<const char*>(z.next_in), z.avail_in);
            if (!next.starts_with(kGzipMagic)) {
                fail("the archive holds bytes after its last gzip member that are not gzip");
                return false;
            }
            memberEnded_ = false;
            memberFileOffset_ = fileOffset_ - z.avail_in;
            memberPosition_ = position_;
            inflateReset(&z);
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer_.data());
        z.avail_out = uInt(buffer_.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = buffer_.size() - z.avail_out;
        if (status == Z_STREAM_END) {
            memberEnded_ = true;
        } else if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_in == 0)) {
            fail("a gzip member of the archive is corrupt (" + std::string(z.msg ? z.msg : "bad data") + ")");
            return false;
        }
        if (produced > 0) {
            buffer_.resize(produced);
            return true;
        }
    }
}

bool ArchiveInput::readLine(std::string& line, std::size_t maxLength)
{
    line.clear();
    for (;;) {
        if (!fill())
            return false;
        const std::size_t end = buffer_.find('\n', taken_);
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (line.size() + (stop - taken_) > maxLength) {
            fail("a header line is longer than " + std::to_string(maxLength) + " bytes");
            return false;
        }
        line.append(buffer_, taken_, stop - taken_);
        position_ += stop - taken_;
        taken_ = stop;
        if (end != std::string::npos) {
            ++taken_;
            ++position_;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
    }
}

std::uint64_t ArchiveInput::read(std::uint64_t count, std::string& out)
{
    std::uint64_t done = 0;
    while (done < count && fill()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count - done, buffer_.size() - taken_));
        out.append(buffer_, taken_, n);
        taken_ += n;
        position_ += n;
        done += n;
    }
    return done;
}

std::uint64_t ArchiveInput::skip(std::uint64_t count)
{
    std::uint64_t done = std::min<std::uint64_t>(count, buffer_.size() - taken_);
    taken_ += std::size_t(done);
    position_ += done;
    if (!compressed_ && done < count && !ended_ && fd_ >= 0) {
        // A plain file is passed over without reading it.
        const std::uint64_t left = fileSize_ > fileOffset_ ? fileSize_ - fileOffset_ : 0;
        const std::uint64_t step = std::min(count - done, left);
        if (!seekFile(fileOffset_ + step))
            return done;
        position_ += step;
        done += step;
        return done;
    }
    while (done < count && fill()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count - done, buffer_.size() - taken_));
        taken_ += n;
        position_ += n;
        done += n;
    }
    return done;
}

int ArchiveInput::peek()
{
    if (!fill())
        return -1;
    return static_cast<unsigned char>(buffer_[taken_]);
}

bool ArchiveInput::readLineHead(std::string& head, std::size_t keep)
{
    head.clear();
    for (;;) {
        if (!fill())
            return !head.empty();
        const std::size_t end = buffer_.find('\n', taken_);
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (head.size() < keep)
            head.append(buffer_, taken_, std::min(keep - head.size(), stop - taken_));
        position_ += stop - taken_;
        taken_ = stop;
        if (end != std::string::npos) {
            ++taken_;
            ++position_;
            return true;
        }
    }
}

bool ArchiveInput::resumeAtNextMember()
{
    if (fd_ < 0 || !compressed_)
        return false;
    // Look for the next gzip header from just past the current member's start.
    std::uint64_t from = memberFileOffset_ + 1;
    std::string block(kBlock, '\0');
    for (;;) {
        ssize_t n;
        do
            n = ::pread(fd_, block.data(), kBlock, off_t(from));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            break;
        const std::string_view bytes(block.data(), std::size_t(n));
        const std::size_t at = bytes.find(kGzipMagic);
        if (at != std::string_view::npos && (at + kGzipMagic.size() <= bytes.size())) {
            const std::uint64_t member = from + at;
            error_.clear();
            ended_ = false;
            buffer_.clear();
            taken_ = 0;
            inflater_ = std::make_unique<Inflater>();
            if (!seekFile(member))
                return false;
            memberEnded_ = false;
            memberFileOffset_ = member;
            memberPosition_ = position_;
            return true;
        }
        if (std::size_t(n) < kBlock)
            break;
        from += std::uint64_t(n) - (kGzipMagic.size() - 1);
    }
    ended_ = true;
    return false;
}

}  // namespace morvane::warc
