#pragma once
// The members of a gzip file (RFC 1952) decoded in turn from an input
// window. A member small enough to hold whole is decoded in one call
// (libdeflate, about twice as fast as streaming); a larger one, as a
// whole-file gzip archive is, a block at a time (zlib). After damage inside
// a member, decoding can take it up again from a later deflate block.

#include "archive/input_window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct libdeflate_decompressor;

namespace morvane::archive {

class GzipDecoder {
public:
    explicit GzipDecoder(InputWindow& input);
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    enum class MemberDecoding {
        // Each member decoded whole when it fits: the fastest way to read all of it.
        Whole,
        // Each member's first bytes decoded alone, so that the rest of it can
        // be passed over undecoded (skipRestOfMember); read on, it is decoded
        // whole from its start when it fits.
        HeadFirst,
    };
    void setMemberDecoding(MemberDecoding decoding) { decoding_ = decoding; }

    // Why decoding stopped short; "" while all is well.
    const std::string& error() const { return error_; }
    // Damage found at the end of the bytes decode() gave last, which
    // error() gives from the next call on; "" when none was.
    const std::string& damageAhead() const { return pendingError_; }

    // Whether the last member has ended, so that the next byte opens
    // another (or the input ends).
    bool memberEnded() const { return memberEnded_; }
    // Starts the member that opens at the window's next byte. False at the
    // end of the input, or, with error() set, when the bytes there are no
    // gzip member.
    bool startMember();
    // The source offset of the current member's first byte.
    std::uint64_t memberOffset() const { return memberOffset_; }
    // Gives up the current member after damage, so that the window can be
    // moved to another.
    void abandonMember();

    struct Decoded {
        std::string_view bytes;  // empty at the member's end or on damage
        // How many of them, from the first, depend on bytes lost before
        // decoding was taken up again (repeated strings carry them on).
        std::size_t dependingOnLostBytes = 0;
    };
    // The next bytes of the current member.
    Decoded decode();

    // Passes over the rest of the current member without decoding it, when
    // its trailer says that it holds one of `sizes` bytes in all and the
    // member after it (if any) decodes to bytes that begin with `nextStart`:
    // the one gzip header in the bytes ahead, as far as a member of that
    // size can reach, that has both opens the next member. Gives the size
    // it found, or nothing (having passed over nothing) when no header or
    // more than one has both, or the member was decoded whole already.
    std::optional<std::uint64_t> skipRestOfMember(std::span<const std::uint64_t> sizes, std::string_view nextStart);

    // Whether the current member is whole: its CRC checks out. One decoded
    // at once was checked then; a larger one is decoded once more from its
    // start in `source`, which must seek, and the window's reading is then
    // taken up where it was. The answer is kept for the member.
    bool checkMember(ByteSource& source, InputWindow& window);

    // After damage inside the current member: goes on at the first line in
    // a later deflate block of it that starts with `marker` and decodes
    // without the lost bytes. The bytes from that line on come from
    // decode(). Needs a source that can seek.
    bool takeUpAfterDamage(ByteSource& source, std::string_view marker);
    // Whether the current member was taken up after damage: nothing tells
    // where its bytes lie in the uncompressed stream.
    bool takenUp() const { return takenUp_; }

private:
    struct Inflater;
    bool decodeWholeMember(std::size_t& produced);
    bool decodeRestWhole(Decoded& rest);
    bool memberStartsWith(std::string_view bytes, std::string_view prefix);
    bool compareWithShadow(const char* input, std::size_t available, int status, std::size_t produced,
                           std::size_t& depending);
    void fail(std::string reason);

    InputWindow& input_;
    std::unique_ptr<Inflater> inflater_;
    libdeflate_decompressor* wholeDecoder_ = nullptr;
    std::unique_ptr<char[]> output_;
    std::string error_;
    std::string pendingError_;  // damage found after the bytes last decoded, which come first
    std::uint64_t memberOffset_ = 0;
    std::uint64_t damageOffset_ = 0;  // where the decoder stopped at damage; 0 when it did not
    bool memberEnded_ = true;
    bool fresh_ = false;  // the member has just started: try decoding it whole
    bool decodedWhole_ = false;
    MemberDecoding decoding_ = MemberDecoding::Whole;
    std::size_t streamOutput_ = 0;                           // the most bytes the next streamed decoding gives
    std::unique_ptr<Inflater> probe_;                        // decodes the first bytes of a member found ahead
    std::optional<std::pair<std::uint64_t, bool>> checked_;  // a member's offset, and whether it checked out

    // Taking up a member after damage: a raw inflater from a later block,
    // and the same with a window that differs in every byte, side by side
    // until kLostWindow bytes in a row agree.
    std::unique_ptr<Inflater> takenUpInflater_;
    std::unique_ptr<Inflater> shadow_;
    std::unique_ptr<char[]> shadowOutput_;
    std::size_t agreed_ = 0;
    std::string head_;  // the first bytes after taking up, from the marker on
    bool takenUp_ = false;
};

}  // namespace morvane::archive
