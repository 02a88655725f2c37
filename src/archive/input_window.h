#pragma once
// The bytes of a byte source held in a window, each with its offset in the
// source: what the gzip decoder reads from, and where the next gzip member
// is searched for after damage.

#include "archive/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvane::archive {

class InputWindow {
public:
    InputWindow(ByteSource& source, std::size_t capacity);

    // The bytes read and not yet taken.
    std::string_view held() const { return {buffer_.get() + begin_, end_ - begin_}; }
    void take(std::size_t count) { begin_ += count; }
    // The source offset of the first byte held.
    std::uint64_t offset() const { return readUntil_ - (end_ - begin_); }

    // Reads more, filling the window, when fewer than `want` bytes are
    // held. False when reading fails (error() says why); at the end of the
    // source fewer bytes are held.
    bool topUp(std::size_t want);
    // Drops what is held and goes on at the source's `offset`.
    bool moveTo(std::uint64_t offset);
    // Goes back to the source's `offset` among the bytes taken since the
    // window was last topped up; false when they are no longer held.
    bool moveBackTo(std::uint64_t offset);
    // After the source was read elsewhere: moves it back to where this
    // window reads next.
    bool resumeReading();
    // Goes on at the first gzip header at or after the source's offset
    // `from`: back in the source when it can seek, else among the bytes
    // still held and those that follow. False when no header follows.
    bool moveToMemberFrom(std::uint64_t from);

    const std::string& error() const { return error_; }
    std::size_t capacity() const { return capacity_; }

private:
    ByteSource& source_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t readUntil_ = 0;  // the source offset after the last byte read
    std::string error_;
};

// gzip's magic bytes and compression method (RFC 1952, 2.3.1).
inline constexpr std::string_view kGzipMagic("\x1F\x8B\x08", 3);

// Whether `bytes` holds a gzip header at `at`. A header's flags keep their
// top three bits clear; compressed bytes that look like one mostly do not.
bool opensGzipMember(std::string_view bytes, std::size_t at);

// The source offset of the first gzip header at or after `from`, read from
// a source that can seek (which is left anywhere); the source's size, or
// the largest offset, when there is none.
std::uint64_t nextGzipMember(ByteSource& source, std::uint64_t from);

}  // namespace morvane::archive
