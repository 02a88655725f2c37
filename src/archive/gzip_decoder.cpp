#include "archive/gzip_decoder.h"

#include "archive/deflate_resync.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace morvane::archive {

namespace {

// A member of up to half the input window whose bytes give at most this
// much is decoded in one call; a larger one is inflated this much at a time.
constexpr std::size_t kWholeOutput = 16 << 20;
constexpr std::size_t kStreamBlock = 1 << 18;
constexpr std::size_t kGzipTrailer = 8;  // CRC-32 and size
// A member decoded head first gives this much at first (a record's header
// and an HTTP response's head, most often), twice as much each time after
// that, and is decoded whole from its start once read on to about this much.
constexpr std::size_t kHeadOutput = 2 << 10;
constexpr std::size_t kMostHeadOutput = 32 << 10;
// Bytes enough to decode the first few of a member: its header, and that of
// its first deflate block.
constexpr std::size_t kProbeInput = 4 << 10;

std::uint32_t littleEndian32(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

struct GzipDecoder::Inflater {
    z_stream stream{};
    bool ready = false;

    explicit Inflater(int windowBits) { ready = inflateInit2(&stream, windowBits) == Z_OK; }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

GzipDecoder::GzipDecoder(InputWindow& input)
    : input_(input),
      inflater_(std::make_unique<Inflater>(15 + 16)),
      wholeDecoder_(libdeflate_alloc_decompressor()),
      output_(std::make_unique_for_overwrite<char[]>(kWholeOutput))
{
    if (!inflater_->ready || !wholeDecoder_)
        fail("the gzip decoder cannot start");
}

GzipDecoder::~GzipDecoder()
{
    libdeflate_free_decompressor(wholeDecoder_);
}

void GzipDecoder::fail(std::string reason)
{
    if (error_.empty())
        error_ = std::move(reason);
}

bool GzipDecoder::startMember()
{
    if (!error_.empty())
        return false;
    if (!input_.topUp(kGzipMagic.size())) {
        fail(input_.error());
        return false;
    }
    const std::string_view next = input_.held();
    if (next.empty())
        return false;
    if (!next.starts_with(kGzipMagic)) {
        fail("the archive holds bytes after its last gzip member that are not gzip");
        return false;
    }
    memberEnded_ = false;
    takenUp_ = false;
    fresh_ = true;
    streamOutput_ = kStreamBlock;
    decodedWhole_ = false;
    damageOffset_ = 0;
    memberOffset_ = input_.offset();
    return true;
}

void GzipDecoder::abandonMember()
{
    error_.clear();
    pendingError_.clear();
    head_.clear();
    memberEnded_ = true;
    takenUp_ = false;
    damageOffset_ = 0;
}

// The member that starts the window, decoded whole when it fits; false
// leaves its bytes in place for zlib, which also finds the words for any
// damage in them.
bool GzipDecoder::decodeWholeMember(std::size_t& produced)
{
    if (!input_.topUp(input_.capacity() / 2)) {
        fail(input_.error());
        return false;
    }
    const std::string_view held = input_.held();
    std::size_t used = 0;
    if (libdeflate_gzip_decompress_ex(wholeDecoder_, held.data(), held.size(), output_.get(), kWholeOutput, &used,
                                      &produced) != LIBDEFLATE_SUCCESS)
        return false;
    input_.take(used);
    memberEnded_ = true;
    decodedWhole_ = true;
    return true;
}

GzipDecoder::Decoded GzipDecoder::decode()
{
    if (!pendingError_.empty()) {
        fail(std::move(pendingError_));
        pendingError_.clear();
    }
    if (!error_.empty() || memberEnded_)
        return {};
    if (!head_.empty()) {
        std::copy(head_.begin(), head_.end(), output_.get());
        const std::size_t size = head_.size();
        head_.clear();
        return {{output_.get(), size}, 0};
    }
    if (fresh_) {
        fresh_ = false;
        std::size_t produced = 0;
        if (decoding_ == MemberDecoding::Whole && decodeWholeMember(produced))
            return {{output_.get(), produced}, 0};
        if (!error_.empty())
            return {};
        inflateReset(&inflater_->stream);
        if (decoding_ == MemberDecoding::HeadFirst)
            streamOutput_ = kHeadOutput;
    } else if (streamOutput_ < kStreamBlock && !takenUp_) {
        // Read on past its head.
        streamOutput_ *= 2;
        if (streamOutput_ >= kMostHeadOutput) {
            streamOutput_ = kStreamBlock;
            Decoded rest;
            if (decodeRestWhole(rest))
                return rest;
            if (!error_.empty())
                return {};
        }
    }
    for (;;) {
        if (!input_.topUp(1)) {
            fail(input_.error());
            return {};
        }
        const std::string_view held = input_.held();
        if (held.empty()) {
            fail("the archive is cut short: its last gzip member ends early");
            return {};
        }
        z_stream& z = (takenUp_ ? takenUpInflater_ : inflater_)->stream;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(held.data()));
        z.avail_in = uInt(std::min<std::size_t>(held.size(), ~uInt(0)));
        const std::size_t offered = z.avail_in;
        z.next_out = reinterpret_cast<Bytef*>(output_.get());
        z.avail_out = uInt(streamOutput_);
        const int status = inflate(&z, Z_NO_FLUSH);
        input_.take(offered - z.avail_in);
        const std::size_t produced = streamOutput_ - z.avail_out;
        std::size_t depending = 0;
        if (takenUp_ && agreed_ < kLostWindow &&
            !compareWithShadow(held.data(), offered, status, produced, depending))
            return {};
        if (status == Z_STREAM_END) {
            memberEnded_ = true;
            // A raw inflater leaves the gzip trailer, whose check covers lost bytes.
            if (takenUp_ && input_.topUp(kGzipTrailer))
                input_.take(std::min(kGzipTrailer, input_.held().size()));
        } else if (status != Z_OK && !(status == Z_BUF_ERROR && z.avail_in == 0)) {
            damageOffset_ = input_.offset();
            std::string reason = "a gzip member of the archive is corrupt (" + std::string(z.msg ? z.msg : "bad data") + ")";
            // The bytes decoded before the damage was found come first (at a
            // wrong CRC, all of them).
            if (produced == 0) {
                fail(std::move(reason));
                return {};
            }
            pendingError_ = std::move(reason);
            return {{output_.get(), produced}, depending};
        }
        if (produced > 0 || memberEnded_)
            return {{output_.get(), produced}, depending};
    }
}

// A member read on past its head: decoded again from its start, whole when
// it fits, and what was given already left out; else zlib goes on.
bool GzipDecoder::decodeRestWhole(Decoded& rest)
{
    const std::uint64_t resumeAt = input_.offset();
    const std::size_t given = inflater_->stream.total_out;
    if (!input_.moveBackTo(memberOffset_))
        return false;
    std::size_t produced = 0;
    if (decodeWholeMember(produced)) {
        const std::size_t from = std::min(given, produced);
        rest = {{output_.get() + from, produced - from}, 0};
        return true;
    }
    // The window still holds the member from its start.
    if (error_.empty())
        input_.take(std::size_t(resumeAt - memberOffset_));
    return false;
}

std::optional<std::uint64_t> GzipDecoder::skipRestOfMember(std::span<const std::uint64_t> sizes,
                                                           std::string_view nextStart)
{
    if (memberEnded_ || fresh_ || takenUp_ || !error_.empty() || !pendingError_.empty())
        return std::nullopt;
    const std::uint64_t given = inflater_->stream.total_out;
    const std::uint64_t most = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    if (most <= given)
        return std::nullopt;
    // A compressor's deflate data outgrow the bytes they hold by no more
    // than their blocks' headers (stored blocks, when nothing shrinks), and
    // none of the trailer has been read while bytes are still to come.
    const std::uint64_t left = most - given;
    if (left > input_.capacity())
        return std::nullopt;
    const std::uint64_t reach = left + left / 8 + kGzipTrailer + 64;
    if (reach + kProbeInput > input_.capacity())
        return std::nullopt;
    if (!input_.topUp(std::size_t(reach + kProbeInput))) {
        fail(input_.error());
        return std::nullopt;
    }
    const std::string_view held = input_.held();
    const auto sizeInTrailerBefore = [&](std::size_t end) -> std::optional<std::uint64_t> {
        const std::uint32_t isize = littleEndian32(held.substr(end - 4, 4));
        for (const std::uint64_t size : sizes)
            if (size > given && std::uint32_t(size) == isize)
                return size;
        return std::nullopt;
    };
    // The member's end is the one place in reach that has both, the input's
    // end counting as one for the last member. Compressed bytes can hold
    // any bytes (a stored block holds a body as it is, a gzip file in it
    // too): where two places have both, the member is decoded as ever.
    std::optional<std::pair<std::size_t, std::uint64_t>> end;
    const auto found = [&](std::size_t at, std::uint64_t size) {
        const bool first = !end;
        end.emplace(at, size);
        return first;
    };
    const std::string_view ahead = held.substr(0, std::size_t(std::min<std::uint64_t>(held.size(), reach + 4)));
    for (std::size_t at = ahead.find(kGzipMagic, kGzipTrailer); at != std::string_view::npos;
         at = ahead.find(kGzipMagic, at + 1)) {
        if (!opensGzipMember(held, at))
            continue;
        const std::optional<std::uint64_t> size = sizeInTrailerBefore(at);
        if (size && memberStartsWith(held.substr(at, kProbeInput), nextStart) && !found(at, *size))
            return std::nullopt;
    }
    const bool inputEnds = held.size() < reach + kProbeInput;
    if (inputEnds && held.size() >= kGzipTrailer && held.size() <= reach)
        if (const std::optional<std::uint64_t> size = sizeInTrailerBefore(held.size());
            size && !found(held.size(), *size))
            return std::nullopt;
    if (!end)
        return std::nullopt;
    input_.take(end->first);
    memberEnded_ = true;
    return end->second;
}

// Whether the gzip member that `bytes` begin with decodes to `prefix` first.
bool GzipDecoder::memberStartsWith(std::string_view bytes, std::string_view prefix)
{
    if (!probe_)
        probe_ = std::make_unique<Inflater>(15 + 16);
    z_stream& z = probe_->stream;
    char out[16];
    if (!probe_->ready || prefix.size() > sizeof out || inflateReset(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = uInt(prefix.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = prefix.size() - z.avail_out;
    return (status == Z_OK || status == Z_STREAM_END) && std::string_view(out, produced) == prefix;
}

// Decodes the same input with the shadow window and notes where the two
// last differ.
bool GzipDecoder::compareWithShadow(const char* input, std::size_t available, int status, std::size_t produced,
                                    std::size_t& depending)
{
    z_stream& z = shadow_->stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    z.avail_in = uInt(available);
    z.next_out = reinterpret_cast<Bytef*>(shadowOutput_.get());
    z.avail_out = uInt(kStreamBlock);
    if (inflate(&z, Z_NO_FLUSH) != status || kStreamBlock - z.avail_out != produced) {
        fail("a gzip member of the archive is corrupt (it decodes two ways after damage)");
        return false;
    }
    depending = agreementStart(output_.get(), shadowOutput_.get(), produced);
    if (depending > 0)
        agreed_ = 0;
    agreed_ += produced - depending;
    return true;
}

bool GzipDecoder::checkMember(ByteSource& source, InputWindow& window)
{
    if (decodedWhole_)
        return true;
    if (takenUp_ || !source.canSeek())
        return false;
    if (checked_ && checked_->first == memberOffset_)
        return checked_->second;
    Inflater check(15 + 16);
    bool whole = false;
    if (check.ready && source.seek(memberOffset_)) {
        const auto input = std::make_unique_for_overwrite<char[]>(kStreamBlock);
        const auto output = std::make_unique_for_overwrite<char[]>(kStreamBlock);
        int status = Z_OK;
        while (status == Z_OK || status == Z_BUF_ERROR) {
            if (check.stream.avail_in == 0) {
                const std::size_t n = source.read(input.get(), kStreamBlock);
                if (n == 0)
                    break;
                check.stream.next_in = reinterpret_cast<Bytef*>(input.get());
                check.stream.avail_in = uInt(n);
            }
            check.stream.next_out = reinterpret_cast<Bytef*>(output.get());
            check.stream.avail_out = uInt(kStreamBlock);
            status = inflate(&check.stream, Z_NO_FLUSH);
        }
        whole = status == Z_STREAM_END;
    }
    checked_.emplace(memberOffset_, whole);
    if (!window.resumeReading())
        fail(window.error());
    return whole;
}

bool GzipDecoder::takeUpAfterDamage(ByteSource& source, std::string_view marker)
{
    if (!source.canSeek() || damageOffset_ <= memberOffset_)
        return false;
    if (!takenUpInflater_) {
        takenUpInflater_ = std::make_unique<Inflater>(-15);
        shadow_ = std::make_unique<Inflater>(-15);
        shadowOutput_ = std::make_unique_for_overwrite<char[]>(kStreamBlock);
    }
    ResyncPoint point;
    if (!takenUpInflater_->ready || !shadow_->ready ||
        !findResyncPoint(source, damageOffset_, nextGzipMember(source, damageOffset_), marker,
                         takenUpInflater_->stream, shadow_->stream, point))
        return false;
    error_.clear();
    damageOffset_ = 0;
    if (!input_.moveTo(point.nextInput)) {
        fail(input_.error());
        return false;
    }
    agreed_ = point.agreed;
    head_ = std::move(point.head);
    memberEnded_ = false;
    fresh_ = false;
    streamOutput_ = kStreamBlock;
    takenUp_ = true;
    return true;
}

}  // namespace morvane::archive
