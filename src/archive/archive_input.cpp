#include "archive/archive_input.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace morvane::archive {

namespace {

// Bytes are read from the source a window at a time.
constexpr std::size_t kInputWindow = 4 << 20;

}  // namespace

ArchiveInput::ArchiveInput(const std::string& path)
{
    std::string error;
    std::unique_ptr<ByteSource> source = FileSource::open(path, error);
    if (!source) {
        fail(error);
        return;
    }
    start(std::move(source));
}

ArchiveInput::ArchiveInput(std::unique_ptr<ByteSource> source)
{
    start(std::move(source));
}

// The first bytes say whether the archive is gzip.
void ArchiveInput::start(std::unique_ptr<ByteSource> source)
{
    source_ = std::move(source);
    window_ = std::make_unique<InputWindow>(*source_, kInputWindow);
    if (!window_->topUp(2)) {
        fail(window_->error());
        return;
    }
    compressed_ = window_->held().starts_with("\x1F\x8B");
    if (compressed_) {
        decoder_ = std::make_unique<GzipDecoder>(*window_);
        if (!decoder_->error().empty())
            fail(decoder_->error());
    }
}

void ArchiveInput::fail(std::string reason)
{
    if (error_.empty())
        error_ = std::move(reason);
    ended_ = true;
    size_ = taken_ = 0;
}

std::uint64_t ArchiveInput::recordOffset() const
{
    if (atMemberStart())
        return decoder_->memberOffset();
    return positionKnown_ ? position_ : kUnknownOffset;
}

bool ArchiveInput::atMemberEnd() const
{
    return compressed_ && decoder_->memberEnded() && taken_ == size_ && !ended_;
}

bool ArchiveInput::fill()
{
    if (taken_ < size_)
        return true;
    size_ = taken_ = 0;
    if (ended_ || !source_)
        return false;
    return compressed_ ? fillCompressed() : fillPlain();
}

bool ArchiveInput::fillPlain()
{
    if (!window_->topUp(kInputWindow)) {
        fail(window_->error());
        return false;
    }
    // The bytes held are taken whole: they stay in the window until it is
    // topped up again, when they have been.
    const std::string_view held = window_->held();
    window_->take(held.size());
    data_ = held.data();
    size_ = held.size();
    ended_ = size_ == 0;
    return size_ > 0;
}

// Decodes until some bytes come out, stopping at the end of each member so
// that the next one's place in the file is known when its first byte is
// taken.
bool ArchiveInput::fillCompressed()
{
    for (;;) {
        if (decoder_->memberEnded()) {
            if (stopAtMemberEnd_)
                return false;
            if (!decoder_->startMember()) {
                if (!decoder_->error().empty())
                    fail(decoder_->error());
                ended_ = true;
                return false;
            }
            memberPosition_ = position_;
        }
        const GzipDecoder::Decoded decoded = decoder_->decode();
        if (!decoder_->error().empty()) {
            fail(decoder_->error());
            return false;
        }
        if (decoded.dependingOnLostBytes > 0)
            lostUntil_ = position_ + decoded.dependingOnLostBytes;
        if (!decoded.bytes.empty()) {
            data_ = decoded.bytes.data();
            size_ = decoded.bytes.size();
            return true;
        }
    }
}

bool ArchiveInput::passOverMember(std::span<const std::uint64_t> ends, std::string_view nextStart)
{
    if (!compressed_ || ended_ || !error_.empty() || memberPosition_ == kUnknownOffset)
        return false;
    std::array<std::uint64_t, 4> sizes{};
    std::size_t count = 0;
    for (const std::uint64_t end : ends.first(std::min(ends.size(), sizes.size())))
        if (end > position_)
            sizes[count++] = end - memberPosition_;
    const std::optional<std::uint64_t> size = decoder_->skipRestOfMember(std::span(sizes).first(count), nextStart);
    if (!decoder_->error().empty())
        fail(decoder_->error());
    if (!size)
        return false;
    position_ = memberPosition_ + *size;
    size_ = taken_ = 0;
    return true;
}

bool ArchiveInput::nextMemberStartsWith(std::string_view prefix)
{
    if (!atMemberEnd())
        return false;
    const bool stop = stopAtMemberEnd_;
    stopAtMemberEnd_ = false;
    const bool more = fill();
    stopAtMemberEnd_ = stop;
    return more && std::string_view(data_ + taken_, size_ - taken_).starts_with(prefix);
}

ArchiveInput::Line ArchiveInput::readLine(std::string& line, std::size_t maxLength)
{
    line.clear();
    for (;;) {
        if (!fill())
            return Line::End;
        const char* from = data_ + taken_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', size_ - taken_));
        std::size_t length = end ? std::size_t(end - from) : size_ - taken_;
        const bool tooLong = line.size() + length > maxLength;
        if (tooLong)
            length = maxLength - line.size();
        line.append(from, length);
        position_ += length;
        taken_ += length;
        if (tooLong)
            return Line::TooLong;
        if (end) {
            ++taken_;
            ++position_;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return Line::Read;
        }
    }
}

std::uint64_t ArchiveInput::read(std::uint64_t count, std::string& out)
{
    std::uint64_t done = 0;
    while (done < count && fill()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count - done, size_ - taken_));
        out.append(data_ + taken_, n);
        taken_ += n;
        position_ += n;
        done += n;
    }
    return done;
}

std::uint64_t ArchiveInput::skip(std::uint64_t count)
{
    std::uint64_t done = std::min<std::uint64_t>(count, size_ - taken_);
    taken_ += std::size_t(done);
    position_ += done;
    if (!compressed_ && done < count && !ended_ && canSeek()) {
        // A plain file is passed over without reading it: every byte held
        // has been taken, so the window stands where the file does.
        const std::uint64_t here = window_->offset();
        const std::uint64_t size = source_->size().value_or(0);
        const std::uint64_t step = std::min(count - done, size > here ? size - here : 0);
        if (!window_->moveTo(here + step)) {
            fail(window_->error());
            return done;
        }
        position_ += step;
        done += step;
        return done;
    }
    while (done < count && fill()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(count - done, size_ - taken_));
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
    return static_cast<unsigned char>(data_[taken_]);
}

bool ArchiveInput::readLineHead(std::string& head, std::size_t keep)
{
    head.clear();
    for (;;) {
        if (!fill())
            return !head.empty();
        const char* from = data_ + taken_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', size_ - taken_));
        const std::size_t length = end ? std::size_t(end - from) : size_ - taken_;
        if (head.size() < keep)
            head.append(from, std::min(keep - head.size(), length));
        position_ += length;
        taken_ += length;
        if (end) {
            ++taken_;
            ++position_;
            return true;
        }
    }
}

void ArchiveInput::putBack(std::string_view bytes)
{
    // Bytes just taken from those held go back by stepping back over them,
    // not by copying the rest held (a window, or a whole member) after them.
    if (bytes.size() <= taken_ && std::string_view(data_ + taken_ - bytes.size(), bytes.size()) == bytes) {
        taken_ -= bytes.size();
        position_ -= bytes.size();
        return;
    }
    std::string joined;
    joined.reserve(bytes.size() + (size_ - taken_));
    joined.append(bytes).append(data_ + taken_, size_ - taken_);
    putBack_ = std::move(joined);
    data_ = putBack_.data();
    size_ = putBack_.size();
    taken_ = 0;
    position_ -= bytes.size();
}

bool ArchiveInput::resumeAtNextMember()
{
    if (!compressed_ || !source_)
        return false;
    const std::uint64_t from = decoder_->memberOffset() + 1;
    error_.clear();
    ended_ = false;
    size_ = taken_ = 0;
    decoder_->abandonMember();
    if (!window_->moveToMemberFrom(from)) {
        if (!window_->error().empty())
            fail(window_->error());
        ended_ = true;
        return false;
    }
    return true;
}

bool ArchiveInput::moveTo(std::uint64_t offset)
{
    if (!canSeek())
        return false;
    error_.clear();
    ended_ = false;
    size_ = taken_ = 0;
    putBack_.clear();
    lostUntil_ = 0;
    position_ = offset;
    if (!window_->moveTo(offset)) {
        fail(window_->error());
        return false;
    }
    if (compressed_) {
        decoder_->abandonMember();
        if (!window_->topUp(kGzipMagic.size() + 1) || !opensGzipMember(window_->held(), 0)) {
            fail("no gzip member starts at offset " + std::to_string(offset));
            return false;
        }
        // Where the member's bytes lie in the uncompressed stream is not known.
        positionKnown_ = false;
    }
    return true;
}

bool ArchiveInput::memberChecksOut()
{
    return compressed_ && decoder_->checkMember(*source_, *window_);
}

bool ArchiveInput::resyncWithinMember(std::string_view marker)
{
    if (!compressed_ || !source_ || !decoder_->takeUpAfterDamage(*source_, marker))
        return false;
    lostUntil_ = position_;
    error_.clear();
    ended_ = false;
    size_ = taken_ = 0;
    memberPosition_ = kUnknownOffset;  // the bytes from here on open no member
    positionKnown_ = false;
    return true;
}

}  // namespace morvane::archive
