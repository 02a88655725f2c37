#include "warc/archive_conversion.h"

#include "strip/replacing_file.h"
#include "warc/archive_input.h"

#include <zlib.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane::warc {

namespace {

// Results converted ahead of the one written next, per thread: enough to
// keep every thread busy while one large page holds the line up.
constexpr std::size_t kAheadPerJob = 4;

struct Slot {
    PendingRecord record;
    RecordResult result;
    bool done = false;
};

// Converts slots on `jobs` threads; the reading thread waits for each in turn.
class ConversionLine {
public:
    explicit ConversionLine(unsigned jobs)
    {
        for (unsigned i = 0; i < jobs; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~ConversionLine()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    ConversionLine(const ConversionLine&) = delete;
    ConversionLine& operator=(const ConversionLine&) = delete;

    void add(Slot* slot)
    {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(slot);
        }
        wake_.notify_one();
    }
    void waitFor(Slot* slot)
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [slot] { return slot->done; });
    }

private:
    void work()
    {
        for (;;) {
            Slot* slot;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                slot = waiting_.front();
                waiting_.pop_front();
            }
            RecordResult result = convertRecord(std::move(slot->record));
            {
                std::lock_guard lock(mutex_);
                slot->result = std::move(result);
                slot->done = true;
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Slot*> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// gzip output: one member for the whole file, or one per record as WARC
// files have it.
class GzipWriter {
public:
    explicit GzipWriter(strip::ReplacingFile& file) : file_(file)
    {
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("the gzip encoder cannot start");
    }
    ~GzipWriter() { deflateEnd(&stream_); }
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void write(std::string_view bytes) { run(bytes, Z_NO_FLUSH); }
    // Ends the current member; what is written next opens another.
    void endMember()
    {
        run({}, Z_FINISH);
        deflateReset(&stream_);
    }

private:
    void run(std::string_view bytes, int flush)
    {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_.avail_in = uInt(bytes.size());
        char block[1 << 16];
        int status;
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(block);
            stream_.avail_out = sizeof block;
            status = deflate(&stream_, flush);
            file_.write(std::string_view(block, sizeof block - stream_.avail_out));
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    strip::ReplacingFile& file_;
    z_stream stream_{};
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

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string forEachRecordResult(const std::string& path, unsigned jobs,
                                const std::function<void(RecordResult&&)>& deliver)
{
    ArchiveInput input(path);
    if (!input.error().empty() && input.position() == 0 && input.peek() < 0)
        return input.error();
    RecordReader reader(input);
    if (jobs <= 1) {
        while (std::optional<PendingRecord> record = readRecord(reader))
            deliver(convertRecord(std::move(*record)));
        return {};
    }
    ConversionLine line(jobs);
    std::deque<std::unique_ptr<Slot>> ahead;
    bool more = true;
    while (more || !ahead.empty()) {
        while (more && ahead.size() < kAheadPerJob * jobs) {
            std::optional<PendingRecord> record = readRecord(reader);
            if (!record) {
                more = false;
                break;
            }
            auto slot = std::make_unique<Slot>();
            if (record->convert) {
                slot->record = std::move(*record);
                line.add(slot.get());
            } else {
                slot->result = std::move(record->result);
                slot->done = true;
            }
            ahead.push_back(std::move(slot));
        }
        if (ahead.empty())
            break;
        line.waitFor(ahead.front().get());
        deliver(std::move(ahead.front()->result));
        ahead.pop_front();
    }
    return {};
}

ArchiveConversion convertArchive(const std::string& archivePath, const std::string& resultPath, ResultFormat format,
                                 unsigned jobs)
{
    ArchiveConversion conversion;
    try {
        strip::ReplacingFile file(QByteArray::fromStdString(resultPath));
        GzipWriter gzip(file);
        if (format == ResultFormat::Wet) {
            gzip.write(wetInfoRecord(baseName(archivePath), currentDate()));
            gzip.endMember();
        }
        conversion.error = forEachRecordResult(archivePath, jobs, [&](RecordResult&& result) {
            conversion.counts.count(result.status);
            if (format == ResultFormat::JsonLines) {
                gzip.write(jsonLine(result));
                gzip.write("\n");
            } else if (result.status == RecordResult::Status::Ok) {
                gzip.write(wetConversionRecord(result));
                gzip.endMember();
            }
        });
        if (!conversion.error.empty())
            return conversion;
        if (format == ResultFormat::JsonLines)
            gzip.endMember();
        file.commit();
        conversion.written = true;
    } catch (const std::exception& e) {
        conversion.error = e.what();
    }
    return conversion;
}

}  // namespace morvane::warc
