#pragma once
// What each record of a crawl archive gives: read in archive order by
// readRecord (one thread), converted by convertRecord (any thread).

#include "archive/record_reader.h"
#include "render/css/sheet_cache.h"
#include "render/css/sheet_source.h"

#include <cstdint>
#include <optional>
#include <string>

namespace morvane::warc {

struct RecordResult {
    enum class Status { Ok, Skipped, Revisit, Failed };
    Status status = Status::Ok;
    std::string recordId;  // WARC-Record-ID as written
    std::string url;       // WARC-Target-URI
    std::string date;      // WARC-Date
    std::string reason;    // why, for any status but Ok
    int httpStatus = 0;    // 0 when there is no HTTP response
    std::string contentType;
    std::string charset;  // the encoding the page was decoded with
    std::uint64_t offset = 0;  // archive::ArchiveInput::kUnknownOffset when bytes before it were lost
    // Whether a check confirmed the record's bytes (archive::RecordReader::
    // blockVerified): false for a record of a whole-file gzip archive that
    // carries no digest when the archive could not be checked first.
    bool verified = false;
    std::string text;  // for Ok
};

std::string_view statusName(RecordResult::Status status);

// A record as read: either its result is already known (it was passed over,
// or is damaged), or its block waits to be converted.
struct PendingRecord {
    RecordResult result;  // the fields from the WARC header
    bool convert = false;
    bool httpBlock = false;  // the block is an HTTP response (else a resource's payload)
    std::string block;
};

// The next record that gives a line (response, resource, revisit, or a
// damaged one), its block read only when it is to be converted; nothing at
// the end of the archive. Records of other types are passed over; after
// damage the reader goes on at the next record it can find.
std::optional<PendingRecord> readRecord(archive::RecordReader& reader);

// Undoes the HTTP codings and makes the page's text, with the style sheets
// it links and imports from `sheets` (none when null). The records of an
// archive share a `sheetCache`, so that the sheets of a site are compiled once.
RecordResult convertRecord(PendingRecord record, const render::css::SheetSource* sheets = nullptr,
                           render::css::SheetCache* sheetCache = nullptr);

}  // namespace morvane::warc
