#pragma once
// The records of a crawl archive (WARC, ISO 28500, or the ARC files before
// it, read with the fields WARC would give them): each header read as it
// comes, its block then read whole, passed over, or found cut short. Damage
// gives a record that cannot be read, with the reason, and reading goes on
// at the next record that can be found. Knows nothing of what the blocks
// hold.

#include "archive/archive_input.h"
#include "render/mime/header_block.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::archive {

struct RecordHeader {
    std::string version;  // "WARC/1.0", "WARC/1.1"; "ARC" for an ARC file's record
    render::mime::HeaderFields fields;
    std::uint64_t contentLength = 0;
    // Of the record in the archive file: ArchiveInput::recordOffset.
    std::uint64_t offset = 0;

    // The first field of that name (case does not matter), "" when none.
    std::string_view field(std::string_view name) const;
    std::string_view type() const { return field("WARC-Type"); }
};

class RecordReader {
public:
    // The archive at `path`, or the bytes of `source`; openingError() says
    // when it cannot be read at all.
    explicit RecordReader(const std::string& path);
    explicit RecordReader(std::unique_ptr<ByteSource> source);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Why the archive cannot be read at all ("the archive does not exist");
    // "" when it can.
    std::string openingError();

    enum class Next {
        Record,   // `header` holds the next record's header; its block follows
        End,      // no more records
        Damaged,  // the next record cannot be read; `problem` says why; recover() goes on
    };
    Next next(RecordHeader& header);
    const std::string& problem() const { return problem_; }
    // The offset of the damaged record.
    std::uint64_t problemOffset() const { return problemOffset_; }

    // For a reader that passes over most blocks, as a first pass over an
    // archive does: each gzip member is decoded only as far as it is read,
    // and the rest of a block passed over is not decoded at all when its
    // record has a gzip member of its own whose trailer says the record ends
    // with the block, and the next member opens a WARC record. Such a block
    // is not checked: skipBlock() is true for it however its bytes read.
    void skimBlocks()
    {
        input_.decodeMemberHeadsFirst();
        skimming_ = true;
    }

    // The first `most` bytes of the current block (fewer when the block is
    // shorter or cut short), read ahead: readBlock() and skipBlock() then
    // take the block from its start all the same.
    std::string_view blockStart(std::size_t most);

    // The current record's block; false, with problem() saying why, when it
    // cannot be trusted: the archive ends (or is damaged) before the block
    // does, the block does not match its WARC-Block-Digest, or the record
    // does not end after it (a Content-Length that runs into the records
    // after it). recover() then goes on at the next record.
    bool readBlock(std::string& block) { return passBlock(&block); }
    // Passes over the current record's block; false as readBlock.
    bool skipBlock() { return passBlock(nullptr); }
    // After a Damaged record or a block that failed: moves to the next
    // record that can be found; false when none can.
    bool recover();

    // Whether a check confirmed the bytes of the block just read: its
    // WARC-Block-Digest, the CRC of the gzip member that holds it (checked
    // before the block is handed on, also for a whole-file gzip archive
    // read from a source that can seek), or, in a plain archive, that it
    // ends where its record does.
    bool blockVerified() const { return blockVerified_; }

    // Goes to the record at `offset` (as RecordHeader::offset gave it), so
    // that next() reads it: in a plain archive and a gzip archive with a
    // member per record, from a source that can seek. False when it cannot:
    // a whole-file gzip archive's records lie inside one member, which can
    // only be decoded from its start.
    bool moveToRecord(std::uint64_t offset);

    // The bytes as they come, for reading the archive's bytes themselves.
    ArchiveInput& input() { return input_; }

private:
    Next readHeader(RecordHeader& header);
    bool passBlock(std::string* block);
    bool passOverMember();
    bool checkRecordEnd(std::string_view block);
    bool verifyBlock(std::string_view block);
    bool findNextRecord();

    ArchiveInput input_;
    std::uint64_t blockLeft_ = 0;
    std::uint64_t contentLength_ = 0;
    std::uint64_t blockStart_ = 0;  // in the uncompressed stream
    std::string problem_;
    std::uint64_t problemOffset_ = 0;
    std::string line_;
    std::string scratch_;  // a passed-over block, kept for recovery when small
    std::string started_;  // the block's first bytes, read ahead by blockStart()
    std::string blockDigest_;
    std::optional<std::string> foundVersion_;  // a version line recover() found
    std::uint64_t foundOffset_ = 0;
    std::uint64_t foundPosition_ = 0;
    std::uint64_t recordStart_ = 0;  // the record's position in the uncompressed stream
    bool recordOpensMember_ = false;
    bool blockVerified_ = false;
    bool atNextRecord_ = false;  // a block ended early where the next record starts
    bool exhausted_ = false;     // recover() found nothing further
    bool skimming_ = false;      // skimBlocks()
    bool arc_ = false;           // an ARC file's records were read
    bool warc_ = false;          // a WARC file's records were read
    std::size_t recordEnds_ = 2;        // line ends after a block: 2 in WARC, 1 in ARC
};

}  // namespace morvane::archive
