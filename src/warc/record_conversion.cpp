#include "warc/record_conversion.h"

#include "render/ascii.h"
#include "render/loader/document_file.h"
#include "render/page_text.h"
#include "warc/http_response.h"

namespace morvane::warc {

namespace {

using archive::RecordHeader;
using archive::RecordReader;
using Status = RecordResult::Status;

RecordResult fromHeader(const RecordHeader& header)
{
    RecordResult result;
    result.recordId = std::string(header.field("WARC-Record-ID"));
    result.url = std::string(header.field("WARC-Target-URI"));
    // Some writers put the URI in angle brackets, as WARC 1.0's grammar had it.
    if (result.url.size() >= 2 && result.url.front() == '<' && result.url.back() == '>')
        result.url = result.url.substr(1, result.url.size() - 2);
    result.date = std::string(header.field("WARC-Date"));
    result.offset = header.offset;
    return result;
}

bool isHttpResponseBlock(const RecordHeader& header)
{
    const std::string type = render::asciiLowercase(header.field("Content-Type"));
    return type.starts_with("application/http");
}

// http: and https: URLs are what a browser shows; wget's metadata:// files
// and Heritrix's dns: and whois: lookups are no web pages.
bool isWebAddress(std::string_view url)
{
    const std::size_t colon = url.find(':');
    const std::string scheme = render::asciiLowercase(url.substr(0, colon));
    return colon != std::string_view::npos && (scheme == "http" || scheme == "https");
}

RecordResult failed(RecordResult result, std::string reason)
{
    result.status = Status::Failed;
    result.reason = std::move(reason);
    result.text.clear();
    return result;
}

RecordResult skipped(RecordResult result, std::string reason)
{
    result.status = Status::Skipped;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

std::string_view statusName(Status status)
{
    switch (status) {
    case Status::Ok: return "ok";
    case Status::Skipped: return "skipped";
    case Status::Revisit: return "revisit";
    case Status::Failed: return "failed";
    }
    return "failed";
}

std::optional<PendingRecord> readRecord(RecordReader& reader)
{
    for (;;) {
        RecordHeader header;
        const RecordReader::Next next = reader.next(header);
        if (next == RecordReader::Next::End)
            return std::nullopt;
        PendingRecord record;
        if (next == RecordReader::Next::Damaged) {
            record.result = failed(fromHeader(header), reader.problem());
            record.result.offset = reader.problemOffset();
            reader.recover();
            return record;
        }
        const std::string type = render::asciiLowercase(header.type());
        const bool response = type == "response";
        if (!response && type != "resource" && type != "revisit") {
            if (!reader.skipBlock())
                reader.recover();  // nothing is lost: the record gives no line
            continue;
        }
        record.result = fromHeader(header);
        if (type == "revisit") {
            record.result.status = Status::Revisit;
            const std::string_view refersTo = header.field("WARC-Refers-To-Target-URI");
            const std::string_view profile = header.field("WARC-Profile");
            record.result.reason = "revisit of an earlier capture";
            if (!refersTo.empty())
                record.result.reason += " of " + std::string(refersTo);
            if (!profile.empty())
                record.result.reason += " (" + std::string(profile) + ")";
            if (!reader.skipBlock()) {
                record.result = failed(std::move(record.result), reader.problem());
                reader.recover();
            }
            return record;
        }
        // A record without a URL is taken for a page all the same.
        const bool webPage = record.result.url.empty() || isWebAddress(record.result.url);
        // A page's HTTP head is small; a block past the largest page read
        // (and a head's worth) is passed over without being read.
        constexpr std::uint64_t kHeadAllowance = 1 << 20;
        const bool tooLarge = header.contentLength > render::loader::MaxPageBytes + kHeadAllowance;
        if (!webPage || tooLarge) {
            record.result = skipped(std::move(record.result), !webPage ? "not a web address: " + record.result.url
                                                                       : render::loader::pageTooLargeReason());
            if (!reader.skipBlock()) {
                record.result = failed(std::move(record.result), reader.problem());
                reader.recover();
            }
            return record;
        }
        record.httpBlock = response && isHttpResponseBlock(header);
        if (!record.httpBlock)
            record.result.contentType = std::string(header.field("Content-Type"));
        if (!reader.readBlock(record.block)) {
            record.result = failed(std::move(record.result), reader.problem());
            std::string().swap(record.block);
            reader.recover();
            return record;
        }
        record.result.verified = reader.blockVerified();
        record.convert = true;
        return record;
    }
}

RecordResult convertRecord(PendingRecord record, const render::css::SheetSource* sheets,
                           render::css::SheetCache* sheetCache)
{
    RecordResult result = std::move(record.result);
    if (!record.convert)
        return result;
    std::string body;
    if (record.httpBlock) {
        HttpHead head;
        std::string problem;
        if (!parseHttpHead(record.block, head, problem))
            return failed(std::move(result), problem);
        result.httpStatus = head.status;
        result.contentType = head.joined("Content-Type");
        if (head.status >= 300 && head.status < 400)
            return skipped(std::move(result), "redirect (HTTP " + std::to_string(head.status) + ")");
        body = record.block.substr(head.bodyStart);
        std::string().swap(record.block);
        if (!decodeHttpBody(head, body, render::loader::MaxPageBytes, problem))
            return failed(std::move(result), problem);
    } else {
        body = std::move(record.block);
    }
    if (body.empty())
        return skipped(std::move(result), "empty body");
    render::ResponseText page = render::renderResponseBodyText(
        {body, result.contentType, result.url, sheets, render::loader::Decoding::AsItsKindDecodes, sheetCache});
    result.charset = page.load.charset;
    switch (page.load.outcome) {
    case render::ResponseLoad::Outcome::Text: result.text = std::move(page.text); return result;
    case render::ResponseLoad::Outcome::NoPage: return skipped(std::move(result), page.load.reason);
    case render::ResponseLoad::Outcome::Failed: return failed(std::move(result), page.load.reason);
    }
    return result;
}

}  // namespace morvane::warc
