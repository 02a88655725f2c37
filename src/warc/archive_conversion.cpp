#include "warc/archive_conversion.h"

#include "batch/replacing_file.h"
#include "batch/worker_pool.h"
#include "warc/archived_sheets.h"
#include "warc/gzip_member.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace morvane::warc {

namespace {

// What the records read ahead of the one delivered next may hold, for each
// job converting, and at least: enough to keep every job busy while one
// large page holds the line up. A record larger than what is left waits
// until the records before it are delivered.
constexpr std::size_t kAheadBytesPerJob = 8 << 20;
constexpr std::size_t kLeastAheadBytes = 64 << 20;
// What a record costs beyond its block: its fields and its place in line.
constexpr std::size_t kRecordOverhead = 1024;

struct Slot {
    PendingRecord record;
    RecordResult result;
    std::string encoded;
    std::size_t bytes = 0;  // counted against the read-ahead
    bool done = false;
};

// The records read ahead, converted on the pool and delivered in order.
class ReadAhead {
public:
    ReadAhead(unsigned jobs, const ResultEncoder& encode, const render::css::SheetSource* sheets,
              render::css::SheetCache& sheetCache)
        : encode_(encode), sheets_(sheets), sheetCache_(sheetCache),
          limit_(std::max(kLeastAheadBytes, kAheadBytesPerJob * jobs)), pool_(jobs)
    {
    }
    // The pool goes first: it waits for the conversions under way, which
    // fill slots that the line holds.
    ~ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool hasWorkers() const { return pool_.workerCount() > 0; }
    bool empty() const { return line_.empty(); }
    // Whether a record of `bytes` more fits; the first always does.
    bool fits(std::size_t bytes) const { return line_.empty() || held_ + bytes <= limit_; }

    void add(PendingRecord record)
    {
        auto slot = std::make_unique<Slot>();
        slot->bytes = record.block.size() + kRecordOverhead;
        held_ += slot->bytes;
        if (record.convert) {
            slot->record = std::move(record);
            Slot* target = slot.get();
            pool_.add([this, target](unsigned) { convert(*target); });
        } else {
            slot->result = std::move(record.result);
            slot->encoded = encode_ ? encode_(slot->result) : std::string();
            slot->done = true;
        }
        line_.push_back(std::move(slot));
    }

    // Waits for the first record in line and takes it out.
    std::unique_ptr<Slot> takeFirst()
    {
        {
            std::unique_lock lock(mutex_);
            Slot* first = line_.front().get();
            finished_.wait(lock, [first] { return first->done; });
        }
        std::unique_ptr<Slot> slot = std::move(line_.front());
        line_.pop_front();
        held_ -= slot->bytes;
        return slot;
    }

private:
    void convert(Slot& slot)
    {
        RecordResult result = convertRecord(std::move(slot.record), sheets_, &sheetCache_);
        std::string encoded = encode_ ? encode_(result) : std::string();
        {
            std::lock_guard lock(mutex_);
            slot.result = std::move(result);
            slot.encoded = std::move(encoded);
            slot.done = true;
        }
        finished_.notify_all();
    }

    const ResultEncoder& encode_;
    const render::css::SheetSource* sheets_;
    render::css::SheetCache& sheetCache_;
    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::unique_ptr<Slot>> line_;
    std::size_t held_ = 0;
    batch::WorkerPool pool_;  // last, so that it stops first
};

std::string currentDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return date;
}

std::string baseName(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void ConversionCounts::count(RecordResult::Status status)
{
    switch (status) {
    case RecordResult::Status::Ok: ++ok; break;
    case RecordResult::Status::Skipped: ++skipped; break;
    case RecordResult::Status::Revisit: ++revisit; break;
    case RecordResult::Status::Failed: ++failed; break;
    }
}

std::string forEachRecordResult(archive::RecordReader& reader, unsigned jobs,
                                const std::function<void(RecordResult&&)>& deliver,
                                const render::css::SheetSource* sheets)
{
    return forEachEncodedResult(
        reader, jobs, nullptr, [&deliver](RecordResult&& result, std::string&&) { deliver(std::move(result)); },
        sheets);
}

namespace {

// The reader of the archive at `path` and the sheets its pages take, or
// nullptr with `error` saying why the archive cannot be read.
std::unique_ptr<archive::RecordReader> openArchive(const std::string& path, Replay replay,
                                                   std::optional<ArchivedSheets>& sheets, std::string& error)
{
    std::unique_ptr<archive::ByteSource> source =
        path == "-" ? archive::FileSource::standardInput() : archive::FileSource::open(path, error);
    if (source)
        source = findArchivedSheets(std::move(source), replay, sheets, error);
    if (!source)
        return nullptr;
    auto reader = std::make_unique<archive::RecordReader>(std::move(source));
    if (error = reader->openingError(); !error.empty())
        return nullptr;
    return reader;
}

}  // namespace

std::string forEachRecordResult(const std::string& path, unsigned jobs,
                                const std::function<void(RecordResult&&)>& deliver, Replay replay)
{
    std::optional<ArchivedSheets> sheets;
    std::string error;
    const std::unique_ptr<archive::RecordReader> reader = openArchive(path, replay, sheets, error);
    if (!reader)
        return error;
    return forEachRecordResult(*reader, jobs, deliver, sheets ? &*sheets : nullptr);
}

std::string forEachEncodedResult(archive::RecordReader& reader, unsigned jobs, const ResultEncoder& encode,
                                 const std::function<void(RecordResult&&, std::string&&)>& deliver,
                                 const render::css::SheetSource* sheets)
{
    if (std::string error = reader.openingError(); !error.empty())
        return error;
    render::css::SheetCache sheetCache;
    const auto convertHere = [&] {
        while (std::optional<PendingRecord> record = readRecord(reader)) {
            RecordResult result = convertRecord(std::move(*record), sheets, &sheetCache);
            std::string bytes = encode ? encode(result) : std::string();
            deliver(std::move(result), std::move(bytes));
        }
    };
    if (jobs <= 1) {
        convertHere();
        return {};
    }
    ReadAhead ahead(jobs, encode, sheets, sheetCache);
    if (!ahead.hasWorkers()) {
        convertHere();
        return {};
    }
    std::optional<PendingRecord> next = readRecord(reader);
    while (next || !ahead.empty()) {
        while (next && ahead.fits(next->block.size() + kRecordOverhead)) {
            ahead.add(std::move(*next));
            next = readRecord(reader);
        }
        const std::unique_ptr<Slot> first = ahead.takeFirst();
        deliver(std::move(first->result), std::move(first->encoded));
    }
    return {};
}

ArchiveConversion convertArchive(archive::RecordReader& reader, std::string_view archiveName,
                                 const std::string& resultPath, ResultFormat format, unsigned jobs,
                                 const render::css::SheetSource* sheets, const GoOn& goOn)
{
    ArchiveConversion conversion;
    struct Stopped {};
    try {
        if (conversion.error = reader.openingError(); !conversion.error.empty())
            return conversion;
        // One sync an archive costs nothing beside its thousands of records.
        batch::ReplacingFile file(resultPath, batch::Durability::Synced);
        if (format == ResultFormat::Wet)
            file.write(gzipMember(wetInfoRecord(baseName(archiveName), currentDate())));
        const ResultEncoder encode = [format](const RecordResult& result) {
            if (format == ResultFormat::JsonLines)
                return gzipMember(jsonLine(result) + "\n");
            return result.status == RecordResult::Status::Ok ? gzipMember(wetConversionRecord(result)) : std::string();
        };
        bool empty = true;
        conversion.error = forEachEncodedResult(
            reader, jobs, encode,
            [&](RecordResult&& result, std::string&& bytes) {
                conversion.counts.count(result.status);
                empty = empty && bytes.empty();
                file.write(bytes);
                if (goOn && !goOn())
                    throw Stopped{};
            },
            sheets);
        if (!conversion.error.empty())
            return conversion;
        // No bytes at all are no gzip file: an archive without records
        // gives an empty member.
        if (empty && format == ResultFormat::JsonLines)
            file.write(gzipMember(""));
        // Dated at the start of 1970, older than any archive (even one put
        // back later with its old date), so that a result with failed
        // records is never taken as up to date.
        if (conversion.counts.failed > 0)
            file.setModificationTime({0, 0});
        file.commit();
        conversion.written = true;
    } catch (const Stopped&) {
        conversion.stopped = true;
        conversion.error = "stopped";
    } catch (const batch::WriteFailure& failure) {
        conversion.error = failure.what();
        conversion.writeFailure = failure;
    } catch (const std::exception& e) {
        conversion.error = e.what();
    }
    return conversion;
}

ArchiveConversion convertArchive(const std::string& archivePath, const std::string& resultPath, ResultFormat format,
                                 unsigned jobs, Replay replay, const GoOn& goOn)
{
    std::optional<ArchivedSheets> sheets;
    ArchiveConversion conversion;
    const std::unique_ptr<archive::RecordReader> reader = openArchive(archivePath, replay, sheets, conversion.error);
    if (!reader)
        return conversion;
    return convertArchive(*reader, archivePath, resultPath, format, jobs, sheets ? &*sheets : nullptr, goOn);
}

bool resultIsUpToDate(const std::string& archivePath, const std::string& resultPath)
{
    std::error_code error;
    const auto archiveTime = std::filesystem::last_write_time(archivePath, error);
    if (error)
        return false;
    const auto resultTime = std::filesystem::last_write_time(resultPath, error);
    return !error && resultTime >= archiveTime;
}

}  // namespace morvane::warc
