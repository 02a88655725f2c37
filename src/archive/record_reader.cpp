#include "archive/record_reader.h"

#include "archive/arc_header.h"
#include "archive/block_digest.h"
#include "render/mime/header_block.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace morvane::archive {

namespace {

// Real header lines are short; a longer one means the bytes are not a header.
constexpr std::size_t kMaxHeaderLine = 64 * 1024;
constexpr std::size_t kMaxHeaderFields = 1024;
// A passed-over block this small is kept, so that the records a wrong
// Content-Length took into it can be found again.
constexpr std::uint64_t kKeptForRecovery = 1 << 20;
// The reason for a record that bytes lost before a resync reach into.
constexpr std::string_view kLostBytes = "the record depends on bytes lost to damage earlier in the gzip stream";
constexpr std::string_view kRecordStart = "WARC/";

std::optional<std::uint64_t> parseLength(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether a line opens a WARC record.
bool opensRecord(std::string_view line)
{
    return line.starts_with("WARC/1.") || line.starts_with("WARC/0.");
}

// Bytes for a message: control characters shown as '?'.
std::string shown(std::string_view bytes, std::size_t most)
{
    std::string out(bytes.substr(0, most));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return out;
}

}  // namespace

std::string_view RecordHeader::field(std::string_view name) const
{
    return render::mime::fieldValue(fields, name);
}

RecordReader::RecordReader(const std::string& path) : input_(path) {}

RecordReader::RecordReader(std::unique_ptr<ByteSource> source) : input_(std::move(source)) {}

std::string RecordReader::openingError()
{
    if (!input_.error().empty() && input_.position() == 0 && input_.peek() < 0)
        return input_.error();
    return {};
}

RecordReader::Next RecordReader::next(RecordHeader& header)
{
    const Next result = readHeader(header);
    if (result == Next::Damaged && input_.dependsOnLostBytes(recordStart_))
        problem_ = kLostBytes;
    // Bytes decoded from a member just before damage was found in it may be
    // what does not read as a header.
    else if (result == Next::Damaged && !input_.damageAhead().empty())
        problem_ = input_.damageAhead();
    return result;
}

RecordReader::Next RecordReader::readHeader(RecordHeader& header)
{
    header = RecordHeader{};
    problem_.clear();
    started_.clear();
    blockVerified_ = false;
    if (exhausted_)
        return Next::End;
    if (foundVersion_) {
        line_ = std::move(*foundVersion_);
        foundVersion_.reset();
        problemOffset_ = header.offset = foundOffset_;
        recordStart_ = foundPosition_;
        recordOpensMember_ = false;
    } else {
        // Records are separated by line ends; be lenient about how many.
        int c;
        while ((c = input_.peek()) == '\r' || c == '\n')
            input_.skip(1);
        recordOpensMember_ = input_.atMemberStart();
        recordStart_ = input_.position();
        problemOffset_ = header.offset = input_.recordOffset();
        if (c < 0) {
            if (input_.error().empty())
                return Next::End;
            problem_ = input_.error();
            return Next::Damaged;
        }
        if (input_.readLine(line_, kMaxHeaderLine) != ArchiveInput::Line::Read) {
            problem_ = !input_.error().empty() ? input_.error()
                       : arc_                  ? "no ARC record starts here"
                                               : "no WARC record starts here";
            return Next::Damaged;
        }
    }
    if (!line_.starts_with(kRecordStart)) {
        // An archive is WARC or ARC throughout: in a WARC file, a line that
        // happens to read as an ARC header is no record.
        std::optional<ArcHeader> arc = warc_ ? std::nullopt : readArcHeaderLine(line_);
        if (!arc) {
            problem_ = !input_.error().empty() ? input_.error()
                       : arc_                  ? "no ARC record starts here"
                                               : "no WARC record starts here";
            return Next::Damaged;
        }
        header.version = "ARC";
        header.fields = std::move(arc->fields);
        header.contentLength = arc->contentLength;
        arc_ = true;
        recordEnds_ = 1;
        blockLeft_ = contentLength_ = header.contentLength;
        blockStart_ = input_.position();
        blockDigest_.clear();
        return Next::Record;
    }
    header.version = line_;
    warc_ = true;
    recordEnds_ = 2;
    render::mime::HeaderBlockReader fields(render::mime::kWarcHeaderRules);
    for (;;) {
        const ArchiveInput::Line line = input_.readLine(line_, kMaxHeaderLine);
        if (line == ArchiveInput::Line::TooLong) {
            problem_ = "a record header line is longer than " + std::to_string(kMaxHeaderLine / 1024) + " KiB";
            return Next::Damaged;
        }
        if (line == ArchiveInput::Line::End) {
            problem_ = input_.error().empty() ? "the archive is cut short in a record header" : input_.error();
            return Next::Damaged;
        }
        const render::mime::HeaderBlockReader::Line taken = fields.take(line_);
        if (taken == render::mime::HeaderBlockReader::Line::End)
            break;
        if (taken == render::mime::HeaderBlockReader::Line::TooManyFields) {
            problem_ = "the record header has more than " +
                       std::to_string(render::mime::kWarcHeaderRules.mostFields) + " fields";
            return Next::Damaged;
        }
        if (taken == render::mime::HeaderBlockReader::Line::NotAField) {
            problem_ = "a record header line is not a field: " + shown(line_, 80);
            return Next::Damaged;
        }
    }
    header.fields = std::move(fields.fields());
    const std::string_view lengthField = header.field("Content-Length");
    const std::optional<std::uint64_t> length = parseLength(lengthField);
    if (lengthField.empty()) {
        problem_ = "the record has no Content-Length";
        return Next::Damaged;
    }
    if (!length) {
        problem_ = "the record's Content-Length is not a number: " + shown(lengthField, 40);
        return Next::Damaged;
    }
    header.contentLength = *length;
    blockLeft_ = contentLength_ = header.contentLength;
    blockStart_ = input_.position();
    blockDigest_ = header.field("WARC-Block-Digest");
    return Next::Record;
}

std::string_view RecordReader::blockStart(std::size_t most)
{
    if (started_.size() < most && blockLeft_ > 0) {
        input_.setStopAtMemberEnd(recordOpensMember_);
        blockLeft_ -= input_.read(std::min<std::uint64_t>(most - started_.size(), blockLeft_), started_);
        input_.setStopAtMemberEnd(false);
    }
    return std::string_view(started_).substr(0, most);
}

// A block passed over in a record with a gzip member of its own is not
// decoded when the member's trailer says the record ends with the block
// (and the line ends after it) and the next member opens a record.
bool RecordReader::passOverMember()
{
    if (!skimming_ || !warc_ || arc_ || !recordOpensMember_ || blockLeft_ == 0)
        return false;
    const std::uint64_t blockEnd = blockStart_ + contentLength_;
    const std::array<std::uint64_t, 2> ends{blockEnd + 4, blockEnd + 2};  // CR LF CR LF, or LF LF
    if (!input_.passOverMember(ends, kRecordStart))
        return false;
    blockLeft_ = 0;
    started_.clear();
    return true;
}

bool RecordReader::passBlock(std::string* block)
{
    if (!block && passOverMember())
        return true;
    const std::uint64_t length = contentLength_;
    // A small block passed over is read all the same, for recovery.
    if (!block && length <= kKeptForRecovery)
        block = &scratch_;
    if (block) {
        // A Content-Length can lie: memory grows with the bytes that come.
        constexpr std::uint64_t kMostReserved = 16 << 20;
        block->clear();
        block->reserve(std::size_t(std::min(length, kMostReserved)));
        block->append(started_);
    }
    started_.clear();
    for (;;) {
        // A blocked gzip file may split a record over several members, so
        // a member's end is the record's only where a record follows.
        input_.setStopAtMemberEnd(recordOpensMember_);
        blockLeft_ -= block ? input_.read(blockLeft_, *block) : input_.skip(blockLeft_);
        input_.setStopAtMemberEnd(false);
        if (blockLeft_ == 0 && input_.dependsOnLostBytes(recordStart_)) {
            problem_ = kLostBytes;
            atNextRecord_ = true;
            return false;
        }
        if (blockLeft_ == 0)
            break;
        if (!input_.atMemberEnd()) {
            problem_ = input_.error().empty() ? "the archive is cut short in this record" : input_.error();
            return false;
        }
        if (input_.nextMemberStartsWith(kRecordStart)) {
            problem_ = "the record's Content-Length (" + std::to_string(length) +
                       " bytes) runs past the end of its gzip member (" + std::to_string(length - blockLeft_) +
                       " bytes)";
            blockLeft_ = 0;
            atNextRecord_ = true;
            return false;
        }
    }
    const std::string_view bytes = block ? std::string_view(*block) : std::string_view();
    if (!checkRecordEnd(bytes))
        return false;
    if (block == &scratch_)
        return true;
    return !block || verifyBlock(bytes);
}

// The bytes after a block end the record: two line ends (CR LF CR LF, as
// the standard has it, or bare LFs; one LF in an ARC file), or the end of
// the archive or of the record's own gzip member. Else the Content-Length is wrong, and what it
// took in may hold the records after it, which are looked for from the
// block's start on.
bool RecordReader::checkRecordEnd(std::string_view block)
{
    std::string after;
    input_.setStopAtMemberEnd(recordOpensMember_);
    input_.read(4, after);
    std::size_t ends = 0;
    std::size_t at = 0;
    while (ends < recordEnds_ && at < after.size()) {
        if (after[at] == '\r' && at + 1 < after.size() && after[at + 1] == '\n')
            ++at;
        if (after[at] != '\n')
            break;
        ++at;
        ++ends;
    }
    const bool atEnd = after.size() < 4 && after.find_first_not_of("\r\n") == std::string::npos &&
                       (input_.atMemberEnd() || input_.peek() < 0);
    if (ends == recordEnds_ || atEnd) {
        input_.putBack(std::string_view(after).substr(at));
        // A record in a gzip member of its own: the member's end, where its
        // CRC is checked, follows.
        blockVerified_ = recordOpensMember_ && input_.peek() < 0 && input_.atMemberEnd();
        input_.setStopAtMemberEnd(false);
        if (!input_.error().empty()) {
            problem_ = input_.error();
            return false;
        }
        return true;
    }
    input_.setStopAtMemberEnd(false);
    problem_ = "the record does not end where its Content-Length (" + std::to_string(contentLength_) +
               " bytes) says: \"" + shown(after, 4) + "\" follows its block";
    if (block.size() == contentLength_) {
        // The next record may start inside the block: at WARC's version
        // line, or, in an ARC file, whose header lines bear no mark, at any
        // line, to be looked at by recover().
        const std::size_t found = arc_ ? block.find('\n') : block.find(std::string("\n") + std::string(kRecordStart));
        input_.putBack(found == std::string_view::npos ? std::string(after)
                                                       : std::string(block.substr(found + 1)) + after);
    } else if (!input_.compressed()) {
        input_.moveTo(blockStart_);  // a plain archive's records are found again in the file
    }
    return false;
}

bool RecordReader::verifyBlock(std::string_view block)
{
    const std::optional<bool> matches = matchesBlockDigest(blockDigest_, block);
    if (matches == false) {
        problem_ = "the record's block does not match its WARC-Block-Digest";
        atNextRecord_ = true;
        return false;
    }
    if (matches == true || !input_.compressed())
        blockVerified_ = true;
    else if (!blockVerified_)
        blockVerified_ = input_.memberChecksOut();
    return true;
}

bool RecordReader::recover()
{
    if (atNextRecord_) {
        atNextRecord_ = false;
        return true;
    }
    exhausted_ = !findNextRecord();
    return !exhausted_;
}

bool RecordReader::findNextRecord()
{
    blockLeft_ = 0;
    started_.clear();
    // A damaged member may be decoded again from a later block, as a
    // whole-file gzip archive needs; else, with each record in its own gzip
    // member, the next member is the next record. A gzip stream that cannot
    // be decoded further has nothing more to give but from a later member.
    const bool resynced = input_.compressed() && !input_.error().empty() && input_.resyncWithinMember("WARC/1.");
    if (!resynced && input_.compressed() && (recordOpensMember_ || !input_.error().empty()))
        return input_.resumeAtNextMember();
    if (!input_.error().empty())
        return false;
    // Else the next line that opens a record (a whole ARC header line).
    std::string head;
    for (;;) {
        const std::uint64_t offset = input_.recordOffset();
        const std::uint64_t position = input_.position();
        if (!input_.readLineHead(head, arc_ ? kMaxHeaderLine : 16))
            return false;
        if (!head.empty() && head.back() == '\r')
            head.pop_back();
        if (opensRecord(head) || (arc_ && readArcHeaderLine(head))) {
            foundVersion_ = head;
            foundOffset_ = offset;
            foundPosition_ = position;
            return true;
        }
    }
}

bool RecordReader::moveToRecord(std::uint64_t offset)
{
    if (!input_.moveTo(offset))
        return false;
    blockLeft_ = 0;
    started_.clear();
    foundVersion_.reset();
    atNextRecord_ = false;
    exhausted_ = false;
    return true;
}

}  // namespace morvane::archive
