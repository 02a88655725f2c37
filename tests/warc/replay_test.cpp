// Pages read as a browser replaying their crawl archive shows them: the
// style sheets a page links and imports come from the archive's own
// records. A site that wget -p recorded from a local server (the expected
// texts are Chromium's, replaying the same archive), and hand-made
// archives for which capture of a URL a replay takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "archive/archive_input.h"
#include "archive/record_reader.h"
#include "temp_folder.h"
#include "test_files.h"
#include "warc/archive_conversion.h"
#include "warc/gzip_member.h"

namespace morvane::warc {
namespace {

using Status = RecordResult::Status;

std::filesystem::path dataFolder()
{
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

std::vector<RecordResult> resultsOf(const std::string& path, unsigned jobs = 1, Replay replay = Replay::ArchivedSheets)
{
    std::vector<RecordResult> results;
    const std::string error = forEachRecordResult(
        path, jobs, [&](RecordResult&& r) { results.push_back(std::move(r)); }, replay);
    EXPECT_EQ(error, "");
    return results;
}

// The expected text's file name: the URL's path, "/" and "?" written "_".
std::string expectedName(const std::string& url)
{
    std::string path = url.substr(url.find('/', url.find("//") + 2) + 1);
    for (char& c : path)
        if (c == '/' || c == '?')
            c = '_';
    return path + ".txt";
}

TEST(ReplayedCrawl, PagesTakeTheirSheetsFromTheArchiveAsChromiumDoes)
{
    // wget wrote each page's sheets after it; the archive read as it came,
    // uncompressed, as one gzip member, and on several threads.
    const std::string perRecord = (dataFolder() / "site.warc.gz").string();
    std::string plain;
    {
        archive::ArchiveInput input(perRecord);
        input.read(~0ULL >> 1, plain);
        ASSERT_EQ(input.error(), "");
    }
    TempFolder folder;
    const std::string plainPath = folder.write("site.warc", plain);
    const std::string wholePath = folder.write("whole.warc.gz", gzipMember(plain));
    std::map<std::string, std::string> expected;
    for (const auto& file : std::filesystem::directory_iterator(dataFolder() / "site-expected"))
        expected[file.path().filename().string()] = render::test::readBytes(file.path());
    ASSERT_EQ(expected.size(), 34u);
    for (const auto& [name, path, jobs] :
         {std::tuple{"per-record gzip", perRecord, 1u}, std::tuple{"plain", plainPath, 1u},
          std::tuple{"whole-file gzip", wholePath, 1u}, std::tuple{"per-record gzip, 3 jobs", perRecord, 3u}}) {
        SCOPED_TRACE(name);
        std::size_t pages = 0;
        for (const RecordResult& r : resultsOf(path, jobs)) {
            const auto text = expected.find(expectedName(r.url));
            if (text == expected.end())
                continue;
            ++pages;
            EXPECT_EQ(r.status, Status::Ok) << r.url << ": " << r.reason;
            EXPECT_EQ(r.text, text->second) << r.url;
        }
        EXPECT_EQ(pages, expected.size());
    }
}

std::string record(std::string_view type, std::string_view url, std::string_view block,
                   std::string_view contentType = "application/http; msgtype=response")
{
    return "WARC/1.0\r\nWARC-Type: " + std::string(type) +
           "\r\nWARC-Record-ID: <urn:test:" + std::to_string(block.size()) + ">\r\nWARC-Target-URI: http://site.test/" +
           std::string(url) + "\r\nWARC-Date: 2024-01-02T03:04:05Z\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + std::string(block) + "\r\n\r\n";
}

std::string response(std::string_view url, int status, std::string_view contentType, std::string_view body)
{
    return record("response", url,
                  "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + std::string(contentType) +
                      "\r\n\r\n" + std::string(body));
}

// The page whose text each case checks: its sheet s.css hides .x or .y.
const std::string kPage = response("page.html", 200, "text/html",
                                   "<!doctype html><link rel=stylesheet href=s.css><p>a<p class=x>X<p class=y>Y");
const std::string kHidesX = response("s.css", 200, "text/css", ".x{display:none}");
const std::string kHidesY = response("s.css", 200, "text/css", ".y{display:none}");

TEST(ReplayedCrawl, EachUrlIsAnsweredByTheCaptureAReplayTakes)
{
    const struct {
        const char* name;
        std::string archive;
        const char* text;  // as Chromium gives it for the page replayed from the archive
    } cases[] = {
        {"no sheet captured", kPage, "a\n\nX\n\nY"},
        {"the sheet after the page", kPage + kHidesX, "a\n\nY"},
        {"the sheet before the page", kHidesX + kPage, "a\n\nY"},
        {"two captures: the first", kHidesX + kPage + kHidesY, "a\n\nY"},
        {"an error status first: no sheet", response("s.css", 404, "text/css", ".y{display:none}") + kPage + kHidesX,
         "a\n\nX\n\nY"},
        {"a capture with no HTTP response is passed over",
         record("response", "s.css", "not a response") + kPage + kHidesY, "a\n\nX"},
        {"a revisit answers nothing", record("revisit", "s.css", "HTTP/1.1 200 OK\r\n\r\n") + kPage + kHidesY,
         "a\n\nX"},
        {"a resource record", kPage + record("resource", "s.css", ".y{display:none}", "text/css"), "a\n\nX"},
        {"a redirect is not followed",
         kPage + record("response", "s.css", "HTTP/1.1 301 Moved\r\nLocation: /t.css\r\n\r\n") +
             response("t.css", 200, "text/css", ".x{display:none}"),
         "a\n\nX\n\nY"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("case.warc", c.archive);
        std::string text = "no page";
        for (const RecordResult& r : resultsOf(path))
            if (r.url.ends_with("/page.html"))
                text = r.text;
        EXPECT_EQ(text, c.text);
    }
}

// `bytes` as a gzip member of stored deflate blocks, whose compressed bytes
// are the bytes themselves, as a compressor writes those that do not shrink.
std::string storedGzipMember(std::string_view bytes)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 0, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// kPage with a body long enough that the first pass passes over most of
// it, `middle` halfway through.
std::string longPage(std::string_view url, std::string_view middle = "")
{
    std::string filler;
    for (int i = 0; i < 1500; ++i)
        filler += "<!-- filler " + std::to_string(i) + " -->";
    return response(url, 200, "text/html",
                    "<!doctype html><link rel=stylesheet href=s.css><p>a<p class=x>X<p class=y>Y" + filler +
                        std::string(middle) + filler);
}

// The long page with `bytes` in a comment in its body, after the four a
// gzip trailer ends in were the page's record a member of its own: its size.
std::string longPageHolding(std::string_view bytes)
{
    const auto withSize = [&](std::size_t size) {
        std::string trailer(4, '\0');
        for (std::size_t i = 0; i < 4; ++i)
            trailer[i] = char(size >> (8 * i));
        return longPage("page.html", "<!--" + trailer + std::string(bytes) + "-->");
    };
    return withSize(withSize(0).size());
}

TEST(ReplayedCrawl, TheFirstPassFindsTheSheetsPastPagesItDoesNotDecode)
{
    // A gzip member a record, as crawlers write them: the first pass reads
    // a page's HTTP head and passes over the rest of its member undecoded,
    // at the next member that its trailer's size and a record's start show.
    const std::string fakeHeader = std::string("\x1F\x8B\x08\x00\0\0\0\0\0\xFF", 10) + "not deflate data";
    // A whole member with a record, as a crawl of a crawl archive holds:
    // it would give s.css a capture that hides .y before the real one.
    const std::string fakeMember = gzipMember(response("s.css", 200, "text/css", ".y{display:none}"));
    const struct {
        const char* name;
        std::string archive;
    } cases[] = {
        {"long pages before the sheet",
         gzipMember(longPage("page.html")) + gzipMember(longPage("other.html")) + gzipMember(kHidesX)},
        {"a gzip header that opens no record after the size",
         storedGzipMember(longPageHolding(fakeHeader)) + gzipMember(kHidesX)},
        {"a member that opens a record after the size",
         storedGzipMember(longPageHolding(fakeMember)) + gzipMember(kHidesX)},
        {"a member holding a page and its sheet",  // then none other within the page's reach
         gzipMember(longPage("page.html") + kHidesX) +
             storedGzipMember(longPage("other.html", std::string(20000, ' '))) +
             storedGzipMember(longPage("third.html"))},
        {"the sheet in the last member",
         gzipMember(longPage("page.html")) + gzipMember(kHidesX + longPage("other.html"))},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("case.warc.gz", c.archive);
        std::string text = "no page";
        for (const RecordResult& r : resultsOf(path))
            if (r.url.ends_with("/page.html"))
                text = r.text;
        EXPECT_EQ(text, "a\n\nY");
    }
    // The fakes lie in the compressed bytes as they are.
    EXPECT_NE(storedGzipMember(longPageHolding(fakeMember)).find(fakeMember), std::string::npos);
}

TEST(ReplayedCrawl, APassOverAPagesMemberLeavesItsBodyUndecoded)
{
    // The first pass takes a page's member to end where its trailer says:
    // bytes of its body that do not decode (here, that fail its CRC) go
    // unnoticed, where reading the block finds them.
    std::string damaged = storedGzipMember(longPage("page.html"));
    const std::size_t middle = damaged.find("filler 1000");
    ASSERT_NE(middle, std::string::npos);
    damaged[middle] = 'F';
    TempFolder folder;
    const std::string path = folder.write("damaged.warc.gz", damaged + gzipMember(kHidesX));
    for (const bool skimming : {true, false}) {
        SCOPED_TRACE(skimming ? "skimming" : "reading");
        archive::RecordReader reader(path);
        if (skimming)
            reader.skimBlocks();
        archive::RecordHeader header;
        ASSERT_EQ(reader.next(header), archive::RecordReader::Next::Record);
        EXPECT_EQ(reader.blockStart(12), "HTTP/1.1 200");
        EXPECT_EQ(reader.skipBlock(), skimming) << reader.problem();
        if (!skimming) {
            ASSERT_TRUE(reader.recover());
        }
        ASSERT_EQ(reader.next(header), archive::RecordReader::Next::Record);
        EXPECT_EQ(header.field("WARC-Target-URI"), "http://site.test/s.css");
    }
}

TEST(ReplayedCrawl, AnArchiveFromAPipeIsReadTwiceThroughACopy)
{
    // A shell's <(zcat crawl.warc.gz) cannot be read again: the first pass
    // keeps a copy of what it reads for the second.
    const std::string archive = render::test::readBytes(dataFolder() / "site.warc.gz");
    TempFolder folder;
    const std::string pipe = (folder.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer(
        [&] { std::ofstream(pipe, std::ios::binary).write(archive.data(), std::streamsize(archive.size())); });
    const std::vector<RecordResult> fromPipe = resultsOf(pipe, 2);
    writer.join();
    const std::vector<RecordResult> fromFile = resultsOf((dataFolder() / "site.warc.gz").string());
    ASSERT_EQ(fromPipe.size(), fromFile.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        EXPECT_EQ(fromPipe[i].url, fromFile[i].url);
        EXPECT_EQ(fromPipe[i].text, fromFile[i].text) << fromFile[i].url;
    }
}

TEST(ReplayedCrawl, RecordsAloneReadNoSheet)
{
    TempFolder folder;
    const std::string path = folder.write("alone.warc", kPage + kHidesX);
    const std::vector<RecordResult> results = resultsOf(path, 1, Replay::RecordsAlone);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].text, "a\n\nX\n\nY");
    EXPECT_EQ(results[1].text, ".x{display:none}");  // a sheet is shown as text on its own
}

TEST(ReplayedCrawl, SheetsThatCannotBeKeptFailTheArchiveWithTheReason)
{
    TempFolder folder;
    const std::string path = folder.write("site.warc", kPage + kHidesX);
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", (folder.path() / "missing").c_str(), 1);
    std::vector<RecordResult> results;
    const std::string error = forEachRecordResult(path, 1, [&](RecordResult&& r) { results.push_back(std::move(r)); });
    if (before)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(error, "the archive's style sheets cannot be kept: no temporary file can be made in " +
                         (folder.path() / "missing").string() + " (No such file or directory)");
    EXPECT_TRUE(results.empty());
    // Alone, the archive needs no temporary file.
    EXPECT_EQ(resultsOf(path, 1, Replay::RecordsAlone).size(), 2u);
}

}  // namespace
}  // namespace morvane::warc
