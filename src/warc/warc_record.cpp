#include "warc/warc_record.h"

#include "render/ascii.h"
#include "warc/header_fields.h"

#include <algorithm>
#include <charconv>

namespace morvane::warc {

namespace {

// Real header lines are short; a longer one means the bytes are not a header.
constexpr std::size_t kMaxHeaderLine = 64 * 1024;
constexpr std::size_t kMaxHeaderFields = 1024;
// The reason for a record that bytes lost before a resync reach into.
constexpr std::string_view kLostBytes = "the record depends on bytes lost to damage earlier in the gzip stream";

std::optional<std::uint64_t> parseLength(std::string_view text)
{
    text = trimOptionalWhitespace(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string_view RecordHeader::field(std::string_view name) const
{
    for (const auto& [key, value] : fields)
        if (render::equalsIgnoringAsciiCase(key, name))
            return value;
    return {};
}

RecordReader::Next RecordReader::next(RecordHeader& header)
{
    const Next result = readHeader(header);
    if (result == Next::Damaged && input_.dependsOnLostBytes(recordStart_))
        problem_ = kLostBytes;
    return result;
}

RecordReader::Next RecordReader::readHeader(RecordHeader& header)
{
    header = RecordHeader{};
    problem_.clear();
    if (exhausted_)
        return Next::End;
    if (foundVersion_) {
        header.version = std::move(*foundVersion_);
        foundVersion_.reset();
        problemOffset_ = header.offset = foundOffset_;
        recordStart_ = foundPosition_;
        recordOpensMember_ = false;
    } else {
        // Records are separated by two line ends; be lenient about how many.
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
        if (!input_.readLine(line_, kMaxHeaderLine) || !line_.starts_with("WARC/")) {
            problem_ = input_.error().empty() ? "no WARC record starts here" : input_.error();
            return Next::Damaged;
        }
        header.version = line_;
    }
    bool lengthSeen = false;
    for (;;) {
        if (!input_.readLine(line_, kMaxHeaderLine)) {
            problem_ = input_.error().empty() ? "the archive is cut short in a record header" : input_.error();
            return Next::Damaged;
        }
        if (line_.empty())
            break;
        if ((line_.front() == ' ' || line_.front() == '\t') && !header.fields.empty()) {
            header.fields.back().second.append(" ").append(trimOptionalWhitespace(line_));  // a folded line
            continue;
        }
        const std::size_t colon = line_.find(':');
        if (colon == std::string::npos || header.fields.size() >= kMaxHeaderFields) {
            problem_ = "a record header line is not a field: " + line_.substr(0, 80);
            return Next::Damaged;
        }
        header.fields.emplace_back(std::string(trimOptionalWhitespace(std::string_view(line_).substr(0, colon))),
                                   std::string(trimOptionalWhitespace(std::string_view(line_).substr(colon + 1))));
        if (!lengthSeen && render::equalsIgnoringAsciiCase(header.fields.back().first, "Content-Length")) {
            const auto length = parseLength(header.fields.back().second);
            if (!length) {
                problem_ = "the record's Content-Length is not a number: " + header.fields.back().second.substr(0, 40);
                return Next::Damaged;
            }
            header.contentLength = *length;
            lengthSeen = true;
        }
    }
    if (!lengthSeen) {
        problem_ = "the record has no Content-Length";
        return Next::Damaged;
    }
    blockLeft_ = header.contentLength;
    return Next::Record;
}

bool RecordReader::passBlock(std::string* block)
{
    const std::uint64_t length = blockLeft_;
    if (block) {
        // A Content-Length can lie: memory grows with the bytes that come.
        constexpr std::uint64_t kMostReserved = 16 << 20;
        block->clear();
        block->reserve(std::size_t(std::min(blockLeft_, kMostReserved)));
    }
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
            return true;
        if (!input_.atMemberEnd())
            break;
        if (input_.nextMemberStartsWith("WARC/")) {
            problem_ = "the record's Content-Length (" + std::to_string(length) +
                       " bytes) runs past the end of its gzip member (" + std::to_string(length - blockLeft_) +
                       " bytes)";
            blockLeft_ = 0;
            atNextRecord_ = true;
            return false;
        }
    }
    problem_ = input_.error().empty() ? "the archive is cut short in this record" : input_.error();
    return false;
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
    // Each record in its own gzip member: the next member is the next record.
    // A gzip stream that cannot be decoded further has nothing more to give
    // but from a later member.
    // A damaged member may be decoded again from a later block, as a
    // whole-file gzip archive needs; else the next member is the next record.
    const bool resynced = input_.compressed() && !input_.error().empty() && input_.resyncWithinMember("WARC/1.");
    if (!resynced && input_.compressed() && (recordOpensMember_ || !input_.error().empty()))
        return input_.resumeAtNextMember();
    if (!input_.error().empty())
        return false;
    // Else the next line that opens a record.
    std::string head;
    for (;;) {
        const std::uint64_t offset = input_.recordOffset();
        const std::uint64_t position = input_.position();
        if (!input_.readLineHead(head, 16))
            return false;
        if (head.starts_with("WARC/1.") || head.starts_with("WARC/0.")) {
            if (head.back() == '\r')
                head.pop_back();
            foundVersion_ = head;
            foundOffset_ = offset;
            foundPosition_ = position;
            return true;
        }
    }
}

}  // namespace morvane::warc
