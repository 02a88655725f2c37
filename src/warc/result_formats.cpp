#include "warc/result_formats.h"

#include "batch/copy_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace morvane::warc {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0
// when it starts with a byte that begins none.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// A byte JSON escapes (quote, backslash, controls) or that may start a
// UTF-8 sequence to check.
bool needsJsonEscapeOrCheck(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    return c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
}

// Whether none of the eight bytes of `word` is one needsJsonEscapeOrCheck()
// stops at. A byte below n sets its top bit in (x - n) & ~x, and only such
// a byte's borrow reaches those above it, so a set top bit means one is.
bool plainWord(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const auto anyBelow = [&](std::uint64_t x, unsigned char n) { return (x - kOnes * n) & ~x & kHighBits; };
    return !((word & kHighBits) | anyBelow(word, 0x20) | anyBelow(word ^ (kOnes * 0x7F), 1) |
             anyBelow(word ^ (kOnes * '"'), 1) | anyBelow(word ^ (kOnes * '\\'), 1));
}

// How many bytes at the start of `text` JSON takes as they stand: printable
// ASCII but quotes and backslashes, and well-formed UTF-8 sequences.
std::size_t takenAsTheyStand(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // OPTIMIZATION: eight bytes at a time while all are plain ASCII.
        for (std::uint64_t word; text.size() - at >= 8; at += 8) {
            std::memcpy(&word, text.data() + at, 8);
            if (!plainWord(word))
                break;
        }
        at = std::find_if(text.begin() + at, text.end(), needsJsonEscapeOrCheck) - text.begin();
        if (at == text.size() || static_cast<unsigned char>(text[at]) < 0x80)
            break;
        const std::size_t length = utf8SequenceLength(text.substr(at));
        if (length == 0)
            break;
        at += length;
    }
    return at;
}

void appendJsonString(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Most of a text is taken as it stands: copied a run at a time.
        const std::size_t run = i + takenAsTheyStand(text.substr(i));
        out.append(text, i, run - i);
        i = run;
        if (i == text.size())
            break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            ++i;
            continue;
        case '\\':
            out += "\\\\";
            ++i;
            continue;
        case '\n':
            out += "\\n";
            ++i;
            continue;
        case '\r':
            out += "\\r";
            ++i;
            continue;
        case '\t':
            out += "\\t";
            ++i;
            continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            ++i;
            continue;
        }
        // A byte that starts no well-formed sequence.
        out += "\xEF\xBF\xBD";
        ++i;
    }
    out += '"';
}

void appendField(std::string& out, std::string_view name, std::string_view value, bool nullWhenEmpty = true)
{
    out += out.size() > 1 ? ",\"" : "\"";
    out += name;
    out += "\":";
    if (value.empty() && nullWhenEmpty)
        out += "null";
    else
        appendJsonString(out, value);
}

// A record ID for a conversion record, the same each time for the same
// source record, so that converting an archive again gives the same file.
std::string derivedRecordId(std::string_view source, std::uint64_t offset)
{
    std::uint64_t a = 0xcbf29ce484222325ULL ^ offset, b = 0x84222325cbf29ce4ULL + offset;
    for (const char c : source) {
        a = (a ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        b = (b ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL + (a >> 29);
    }
    char id[64];
    std::snprintf(id, sizeof id, "<urn:uuid:%08x-%04x-8%03x-%04x-%012llx>", unsigned(a >> 32),
                  unsigned(a >> 16) & 0xFFFF, unsigned(a) & 0xFFF, unsigned(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return id;
}

std::string warcRecord(std::string_view fields, std::string_view block)
{
    std::string record = "WARC/1.0\r\n";
    record += fields;
    record += "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n";
    record += block;
    record += "\r\n\r\n";
    return record;
}

// Header values come from the archive: keep line ends out of them.
std::string headerValue(std::string_view value)
{
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

}  // namespace

std::optional<ResultFormat> resultFormatNamed(std::string_view name)
{
    if (name == "jsonl")
        return ResultFormat::JsonLines;
    if (name == "wet")
        return ResultFormat::Wet;
    return std::nullopt;
}

namespace {

std::string_view resultSuffix(ResultFormat format)
{
    return format == ResultFormat::JsonLines ? ".jsonl.gz" : ".warc.wet.gz";
}

}  // namespace

std::string resultFileName(std::string_view archiveName, ResultFormat format)
{
    for (const std::string_view suffix : {".warc.gz", ".arc.gz", ".warc", ".arc", ".gz"}) {
        if (archiveName.size() > suffix.size() && archiveName.ends_with(suffix)) {
            archiveName.remove_suffix(suffix.size());
            break;
        }
    }
    return std::string(archiveName).append(resultSuffix(format));
}

std::vector<std::string> resultFileNames(const std::vector<std::string>& archivePaths, ResultFormat format)
{
    batch::CopyNames names;
    std::vector<std::string> given;
    given.reserve(archivePaths.size());
    for (const std::string& path : archivePaths) {
        const std::string_view name =
            path == "-" ? "stdin" : std::string_view(path).substr(path.find_last_of('/') + 1);
        given.push_back(names.next(resultFileName(name, format), resultSuffix(format).size()));
    }
    return given;
}

std::string jsonLine(const RecordResult& result)
{
    std::string out = "{";
    appendField(out, "record_id", result.recordId);
    appendField(out, "url", result.url);
    appendField(out, "date", result.date);
    appendField(out, "status", statusName(result.status));
    appendField(out, "reason", result.reason);
    out += ",\"http_status\":" + (result.httpStatus ? std::to_string(result.httpStatus) : std::string("null"));
    appendField(out, "content_type", result.contentType);
    appendField(out, "charset", result.charset);
    out += ",\"offset\":" +
           (result.offset == archive::ArchiveInput::kUnknownOffset ? std::string("null") : std::to_string(result.offset));
    out += result.verified ? ",\"verified\":true" : ",\"verified\":false";
    if (result.status == RecordResult::Status::Ok)
        appendField(out, "text", result.text, false);
    out += "}";
    return out;
}

std::string wetInfoRecord(std::string_view archiveName, std::string_view date)
{
    const std::string block =
        "software: morvane-text\r\nformat: WARC File Format 1.0\r\n"
        "conversion: the body's innerText, as a browser gives it\r\n";
    std::string fields = "WARC-Type: warcinfo\r\n";
    fields += "WARC-Date: " + headerValue(date) + "\r\n";
    fields += "WARC-Filename: " + headerValue(resultFileName(archiveName, ResultFormat::Wet)) + "\r\n";
    fields += "WARC-Record-ID: " + derivedRecordId(archiveName, 0) + "\r\n";
    fields += "Content-Type: application/warc-fields\r\n";
    return warcRecord(fields, block);
}

std::string wetConversionRecord(const RecordResult& result)
{
    std::string fields = "WARC-Type: conversion\r\n";
    fields += "WARC-Target-URI: " + headerValue(result.url) + "\r\n";
    fields += "WARC-Date: " + headerValue(result.date) + "\r\n";
    fields += "WARC-Record-ID: " + derivedRecordId(result.recordId, result.offset) + "\r\n";
    // A source without an id has none to refer to.
    if (!result.recordId.empty())
        fields += "WARC-Refers-To: " + headerValue(result.recordId) + "\r\n";
    fields += "Content-Type: text/plain\r\n";
    return warcRecord(fields, result.text);
}

}  // namespace morvane::warc
