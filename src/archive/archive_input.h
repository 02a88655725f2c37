#pragma once
// The bytes of a crawl archive as they come, uncompressed: a plain file, or
// gzip, whether one member holds the whole file or each record has its own.
// Read in blocks, never held whole; each byte's place in the uncompressed
// stream is known until damage loses some.

#include "archive/byte_source.h"
#include "archive/gzip_decoder.h"
#include "archive/input_window.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace morvane::archive {

class ArchiveInput {
public:
    // Opens the file at `path`; error() says why when it cannot.
    explicit ArchiveInput(const std::string& path);
    // Reads `source` from where it stands.
    explicit ArchiveInput(std::unique_ptr<ByteSource> source);
    ArchiveInput(const ArchiveInput&) = delete;
    ArchiveInput& operator=(const ArchiveInput&) = delete;

    // Why reading stopped short: the file cannot be opened or read, or a
    // gzip member is corrupt or ends early; "" while all is well.
    const std::string& error() const { return error_; }
    bool compressed() const { return compressed_; }
    // Damage found at the end of the bytes decoded last, before error()
    // says so (the bytes before it are taken first); "" when none was.
    std::string_view damageAhead() const { return decoder_ ? decoder_->damageAhead() : std::string_view(); }
    // Whether it can move back and forth in its source (a regular file).
    bool canSeek() const { return source_ && source_->canSeek(); }

    // Where the next byte lies in the uncompressed stream.
    std::uint64_t position() const { return position_; }
    // The byte offset in the file of the next record that starts here: the
    // start of its gzip member when the record opens one (as a per-record
    // gzip archive has it), else its place in the uncompressed stream, or
    // kUnknownOffset once bytes were lost inside a member.
    static constexpr std::uint64_t kUnknownOffset = ~std::uint64_t(0);
    std::uint64_t recordOffset() const;

    // One line, its end ("\n", and a "\r" before it) removed; false at the
    // end of the input, or when the line is longer than `maxLength`: then
    // `line` holds its first `maxLength` bytes and the rest of it waits.
    enum class Line { Read, End, TooLong };
    Line readLine(std::string& line, std::size_t maxLength);
    // Appends up to `count` bytes to `out`; returns how many it appended
    // (fewer only at the end of the input or on an error).
    std::uint64_t read(std::uint64_t count, std::string& out);
    // Passes over up to `count` bytes without keeping them; returns how many.
    std::uint64_t skip(std::uint64_t count);
    // The next byte without taking it; -1 at the end.
    int peek();
    // One line of any length, of which only the first `keep` bytes are kept
    // in `head`; false at the end of the input.
    bool readLineHead(std::string& head, std::size_t keep);
    // Puts `bytes`, which were taken last, back in front of what comes next.
    void putBack(std::string_view bytes);

    // For a reader that passes over most of what it reads: each gzip member
    // is decoded from its start only as far as bytes are taken, so that the
    // rest of it can be passed over undecoded (passOverMember).
    void decodeMemberHeadsFirst()
    {
        if (decoder_)
            decoder_->setMemberDecoding(GzipDecoder::MemberDecoding::HeadFirst);
    }
    // Passes over the rest of the current gzip member without decoding it,
    // when its trailer says that it ends at one of the positions `ends` of
    // the uncompressed stream and the next member's bytes begin with
    // `nextStart` (GzipDecoder::skipRestOfMember). False, having passed
    // over nothing, when they do not, or the member is decoded already.
    bool passOverMember(std::span<const std::uint64_t> ends, std::string_view nextStart);

    // Whether the next byte opens a gzip member.
    bool atMemberStart() const { return compressed_ && position_ == memberPosition_; }
    // While set, reading stops at the end of the current gzip member, as at
    // the end of the input; atMemberEnd() then says so.
    void setStopAtMemberEnd(bool stop) { stopAtMemberEnd_ = stop; }
    bool atMemberEnd() const;
    // At a member's end: whether the next member's bytes begin with
    // `prefix`. They are decoded, not taken.
    bool nextMemberStartsWith(std::string_view prefix);

    // After damage (a corrupt gzip member, a record that cannot be read):
    // goes on at the next gzip member after the current one's start (from
    // a source that cannot seek, the first one after the bytes still held).
    // False when there is none: the rest of the input is lost.
    bool resumeAtNextMember();
    // After damage inside a gzip member (as in a whole-file gzip archive):
    // goes on in the same member at the first line that starts with
    // `marker` and decodes without the lost bytes, before any later member.
    // Positions in the uncompressed stream are unknown from then on. Only
    // a source that can seek allows it.
    bool resyncWithinMember(std::string_view marker);
    // Goes on at `offset` of the file, where a record starts: in a plain
    // archive its place in the stream, in a gzip one a member's start.
    // False when the source cannot seek, or no gzip member starts there (a
    // whole-file gzip archive can only be decoded from its start); the
    // input then stops with error() saying so.
    bool moveTo(std::uint64_t offset);
    // Whether the gzip member the last bytes came from is whole: its CRC
    // checks out. A member too large to decode at once is decoded once more
    // from its start for this, once, from a source that can seek; without
    // one the answer is false.
    bool memberChecksOut();

    // Whether any byte taken since `position` depends on bytes lost before
    // a resync (repeated strings carry them on for a while).
    bool dependsOnLostBytes(std::uint64_t position) const { return lostUntil_ > position; }

private:
    void start(std::unique_ptr<ByteSource> source);
    // Makes more bytes available; false at the end or on error.
    bool fill();
    bool fillPlain();
    bool fillCompressed();
    void fail(std::string reason);

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<InputWindow> window_;
    std::unique_ptr<GzipDecoder> decoder_;  // for gzip input
    bool compressed_ = false;
    std::string error_;
    bool ended_ = false;

    // Uncompressed bytes not yet taken: data_[taken_, size_), in the
    // decoder's output, the window, or putBack_.
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t taken_ = 0;
    std::string putBack_;

    std::uint64_t position_ = 0;
    std::uint64_t memberPosition_ = 0;  // where the current member's bytes start in the uncompressed stream
    bool positionKnown_ = true;
    std::uint64_t lostUntil_ = 0;  // the position after the last byte that depends on lost ones
    bool stopAtMemberEnd_ = false;
};

}  // namespace morvane::archive
