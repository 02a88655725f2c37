#include "warc/archived_sheets.h"

#include "render/ascii.h"
#include "render/mime/content_type.h"
#include "archive/record_reader.h"
#include "warc/http_response.h"
#include "warc/temporary_file.h"
#include "warc/two_passes.h"

#include <unistd.h>

#include <functional>

namespace morvane::warc {

namespace {

using archive::RecordHeader;
using archive::RecordReader;
using render::css::MaxSheetBytes;

// A response's head is small: a block larger than a sheet and its head
// holds no sheet, and is passed over unread.
constexpr std::uint64_t kMostHeadBytes = 64 * 1024;

std::uint64_t hashOf(std::string_view url)
{
    return std::hash<std::string_view>{}(url);
}

// The URL as the record names it; some writers put it in angle brackets.
std::string_view targetUri(const RecordHeader& header)
{
    std::string_view url = header.field("WARC-Target-URI");
    if (url.size() >= 2 && url.front() == '<' && url.back() == '>')
        url = url.substr(1, url.size() - 2);
    return url;
}

// Whether a browser could load anything at `url` as a sheet: only what it
// would have fetched over the network is replayed.
bool isWebUrl(std::string_view url)
{
    return url.starts_with("http:") || url.starts_with("https:");
}

// Whether a body of `mimeType` at `url` can be a style sheet. A page takes a
// sheet of a CSS type, or of none; a quirks-mode page of the same origin
// takes one of any type, and of those the ones that are sheets in practice
// are kept (plain text, or a URL that names a .css file), not every page.
bool canBeStyleSheet(std::string_view mimeType, std::string_view url)
{
    if (mimeType.empty() || mimeType == "text/css" || mimeType == "application/x-unknown-content-type" ||
        mimeType == "text/plain")
        return true;
    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    return render::asciiLowercase(path).ends_with(".css");
}

// Whether the start of a capture's block shows that it is no style sheet,
// as add() and addBody() would find it, so that the rest need not be read:
// a resource of a type no sheet has, a response whose HTTP head says so.
bool startShowsNoSheet(RecordReader& reader, std::string_view type, const RecordHeader& header, std::string_view url)
{
    if (type == "resource")
        return !canBeStyleSheet(render::mime::parseContentType(header.field("Content-Type")).mimeType, url);
    // Most heads fit in the first bytes, read first.
    for (const std::size_t most : {std::size_t(1 << 10), std::size_t(4 << 10), std::size_t(kMostHeadBytes)}) {
        const std::string_view start = reader.blockStart(most);
        HttpHead head;
        std::string problem;
        if (!parseHttpHead(start, head, problem))
            return false;
        // A head that runs to the end of the bytes read may go on past them.
        if (head.bodyStart >= start.size() && start.size() < header.contentLength)
            continue;
        return head.status < 200 || head.status > 299 ||
               !canBeStyleSheet(render::mime::parseContentType(head.joined("Content-Type")).mimeType, url);
    }
    return false;
}

}  // namespace

ArchivedSheets::ArchivedSheets(std::unique_ptr<archive::ByteSource> archive)
{
    file_ = openTemporaryFile(error_);
    if (file_ < 0) {
        error_ = "the archive's style sheets cannot be kept: " + error_;
        return;
    }
    RecordReader reader(std::move(archive));
    reader.skimBlocks();
    std::string block;
    for (;;) {
        RecordHeader header;
        const RecordReader::Next next = reader.next(header);
        if (next == RecordReader::Next::End)
            break;
        if (next == RecordReader::Next::Damaged) {
            if (!reader.recover())
                break;
            continue;
        }
        const std::string type = render::asciiLowercase(header.type());
        const std::string_view url = targetUri(header);
        if ((type != "response" && type != "resource") || !isWebUrl(url) || captured(url)) {
            if (!reader.skipBlock())
                reader.recover();
            continue;
        }
        if (header.contentLength > MaxSheetBytes + kMostHeadBytes) {
            otherCaptures_.insert(hashOf(url));
            if (!reader.skipBlock())
                reader.recover();
            continue;
        }
        // What is no sheet is passed over: the URL is captured once the
        // record's block is found to end where the record says.
        if (startShowsNoSheet(reader, type, header, url)) {
            if (reader.skipBlock())
                otherCaptures_.insert(hashOf(url));
            else
                reader.recover();
            continue;
        }
        // A capture cut short, or that fails a check (its digest), answers nothing.
        if (!reader.readBlock(block)) {
            reader.recover();
            continue;
        }
        std::string key(url);
        if (type == "resource")
            addBody(std::move(key), block, header.field("Content-Type"));
        else
            add(std::move(key), block);
        if (!error_.empty())
            return;
    }
}

ArchivedSheets::~ArchivedSheets()
{
    if (file_ >= 0)
        ::close(file_);
}

bool ArchivedSheets::captured(std::string_view url) const
{
    return otherCaptures_.count(hashOf(url)) != 0 || sheets_.find(std::string(url)) != sheets_.end();
}

// A response record: its HTTP response, if it can be read, is the URL's
// capture, whatever its status.
void ArchivedSheets::add(std::string url, std::string_view httpBlock)
{
    HttpHead head;
    std::string problem;
    if (!parseHttpHead(httpBlock, head, problem))
        return;  // no response: the URL waits for a capture that is one
    if (head.status < 200 || head.status > 299) {
        otherCaptures_.insert(hashOf(url));
        return;
    }
    const std::string contentType = head.joined("Content-Type");
    if (!canBeStyleSheet(render::mime::parseContentType(contentType).mimeType, url)) {
        otherCaptures_.insert(hashOf(url));
        return;
    }
    std::string body(httpBlock.substr(head.bodyStart));
    if (!decodeHttpBody(head, body, MaxSheetBytes, problem))
        return;  // a body that cannot be decoded is passed over, as the replay passes it over
    addBody(std::move(url), body, contentType);
}

void ArchivedSheets::addBody(std::string url, std::string_view body, std::string_view contentType)
{
    const render::mime::ContentType type = render::mime::parseContentType(contentType);
    if (body.size() > MaxSheetBytes || !canBeStyleSheet(type.mimeType, url)) {
        otherCaptures_.insert(hashOf(url));
        return;
    }
    if (!writeAt(file_, fileSize_, body, error_)) {
        error_ = "the archive's style sheets cannot be kept: " + error_;
        return;
    }
    sheets_.emplace(std::move(url), Capture{fileSize_, static_cast<std::uint32_t>(body.size()), type.mimeType,
                                            type.charset});
    fileSize_ += body.size();
}

std::optional<render::css::FetchedSheet> ArchivedSheets::fetch(std::string_view url) const
{
    const auto found = sheets_.find(std::string(url));
    if (found == sheets_.end())
        return std::nullopt;
    const Capture& capture = found->second;
    render::css::FetchedSheet sheet;
    sheet.bytes.resize(capture.size);
    std::string error;
    for (std::size_t done = 0; done < capture.size;) {
        const std::size_t got = readAt(file_, capture.at + done, sheet.bytes.data() + done, capture.size - done, error);
        if (got == 0)
            return std::nullopt;
        done += got;
    }
    sheet.mimeType = capture.mimeType;
    sheet.charset = capture.charset;
    return sheet;
}

std::unique_ptr<archive::ByteSource> findArchivedSheets(std::unique_ptr<archive::ByteSource> source, Replay replay,
                                                        std::optional<ArchivedSheets>& sheets, std::string& error)
{
    if (replay == Replay::RecordsAlone)
        return source;
    TwoPasses passes(std::move(source));
    if (!passes.error().empty()) {
        error = passes.error();
        return nullptr;
    }
    sheets.emplace(passes.firstPass());
    if (!sheets->error().empty()) {
        error = sheets->error();
        return nullptr;
    }
    source = passes.secondPass();
    if (!source)
        error = passes.error();
    return source;
}

}  // namespace morvane::warc
