#pragma once
// The records of a WARC file (ISO 28500): each header read as it comes, its
// block then read whole, passed over, or found cut short.

#include "warc/archive_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::warc {

struct RecordHeader {
    std::string version;  // "WARC/1.0", "WARC/1.1"
    std::vector<std::pair<std::string, std::string>> fields;
    std::uint64_t contentLength = 0;
    std::uint64_t offset = 0;  // of the record in the archive file (ArchiveInput::recordOffset)

    // The first field of that name (case does not matter), "" when none.
    std::string_view field(std::string_view name) const;
    std::string_view type() const { return field("WARC-Type"); }
};

class RecordReader {
public:
    explicit RecordReader(ArchiveInput& input) : input_(input) {}

    enum class Next {
        Record,   // `header` holds the next record's header; its block follows
        End,      // no more records
        Damaged,  // the next record cannot be read; `problem` says why; recover() goes on
    };
    Next next(RecordHeader& header);
    const std::string& problem() const { return problem_; }
    // The offset of the damaged record.
    std::uint64_t problemOffset() const { return problemOffset_; }

    // The current record's block; false when the archive ends (or is
    // damaged) before the block does. A record that opens a gzip member ends
    // with it when the next member opens a record: a Content-Length past
    // that end is wrong, and recover() goes on at that record.
    bool readBlock(std::string& block) { return passBlock(&block); }
    // Passes over the current record's block; false as readBlock.
    bool skipBlock() { return passBlock(nullptr); }
    // After a Damaged record or a block cut short: moves to the next record
    // that can be found; false when none can.
    bool recover();
    // Whether the current record shares a gzip member with the records
    // before it (a whole-file gzip archive): damage there can change its
    // bytes without zlib noticing until the member's end.
    bool sharesGzipMember() const { return input_.compressed() && !recordOpensMember_; }

private:
    Next readHeader(RecordHeader& header);
    bool passBlock(std::string* block);
    bool findNextRecord();

    ArchiveInput& input_;
    std::uint64_t blockLeft_ = 0;
    std::string problem_;
    std::uint64_t problemOffset_ = 0;
    std::string line_;
    std::optional<std::string> foundVersion_;  // a version line recover() found
    std::uint64_t foundOffset_ = 0;
    std::uint64_t foundPosition_ = 0;
    std::uint64_t recordStart_ = 0;  // the record's position in the uncompressed stream
    bool recordOpensMember_ = false;
    bool atNextRecord_ = false;  // a block ended early where the next record starts
    bool exhausted_ = false;  // recover() found nothing further
};

}  // namespace morvane::warc
