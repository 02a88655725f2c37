// Throughput of the engine over two sets of pages, the corpus pages and
// large script-free documentation pages of our own: our HTML tokenizer
// alone and our whole HTML parse (over the pages decoded beforehand), the
// cascade and innerText over a parsed page, and the whole pipeline (load,
// decode, parse, styles, innerText) on the same files. Where the machine has
// gumbo (Debian's libgumbo-dev, which the install script leaves out), its
// bare parse is measured too, as the baseline of the speed figures.
// Ratios measures them page by page in turns, in the thread's CPU time, so
// that their ratios hold even while other programs load the machine; its
// counters are the ratios, and the share of elements that took a shared
// style. SiteRatio times the corpus pages as one site's, each linking its
// one large sheet, converted alone and in a batch that compiles the sheet
// once. ArchiveRatio does the same for each page saved as
// a single-file page (quoted-printable, as a browser saves one) against the
// page as a file, XmlRatio for each documentation page as an XHTML file
// (the same markup, read by the XML parser) against the page as HTML.
//
//   render_bench [CORPUS_FOLDER] [benchmark flags]   corpus from $MORVANE_CORPUS, else ../shared/corpus
//   render_bench --peak-memory FILE                  peak resident memory of one page's run, past
//                                                    what a first small page takes
//   render_bench --documentation-pages FOLDER        writes the documentation pages there, to measure
//                                                    one of them

#include "documentation_pages.h"
#include "render/css/style_resolver.h"
#include "render/encoding/decode_document.h"
#include "render/html/parser.h"
#include "render/html/tokenizer.h"
#include "render/loader/sheet_sources.h"
#include "render/page_text.h"
#include "render/text/inner_text.h"

#include <benchmark/benchmark.h>
#ifdef MORVANE_GUMBO_BASELINE
#include <gumbo.h>
#endif

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Page {
    std::string path;
    std::string bytes;
    std::string utf8;      // decoded, for the parser
    std::string encoding;  // what it was decoded from
};

using Pages = std::vector<Page>;

std::int64_t totalBytes(const Pages& pages)
{
    std::int64_t total = 0;
    for (const Page& page : pages)
        total += static_cast<std::int64_t>(page.bytes.size());
    return total;
}

Page pageOf(const fs::path& path, std::string bytes)
{
    morvane::render::encoding::DecodedText decoded = morvane::render::encoding::decodeHtmlDocument(bytes);
    return {path.string(), std::move(bytes), std::move(decoded.utf8), std::move(decoded.encoding)};
}

Pages loadCorpusPages(const fs::path& corpus)
{
    Pages pages;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus / "pages", error)) {
        const fs::path source = entry.path() / "source.html";
        if (!fs::is_regular_file(source))
            continue;
        std::ifstream in(source, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        pages.push_back(pageOf(source, bytes.str()));
    }
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.path < b.path; });
    return pages;
}

// The documentation pages, written to `folder` for the whole pipeline.
Pages writeDocumentationPages(const fs::path& folder)
{
    Pages pages;
    fs::create_directories(folder);
    int number = 0;
    for (std::string& bytes : morvane::render::bench::documentationPages(4, 3 * 1024 * 1024)) {
        const fs::path path = folder / ("manual-" + std::to_string(++number) + ".html");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        pages.push_back(pageOf(path, std::move(bytes)));
    }
    return pages;
}

#ifdef MORVANE_GUMBO_BASELINE
// gumbo's bare parse of the page's bytes, without keeping its parse errors.
void parseWithGumbo(const Page& page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.bytes.data(), page.bytes.size());
    benchmark::DoNotOptimize(output->root);
    gumbo_destroy_output(&options, output);
}
#endif

// Every token of the page, as tree construction would pull them; the
// states it would switch to do not change the throughput much.
void tokenizePage(const Page& page)
{
    morvane::render::html::Tokenizer tokenizer(page.utf8);
    for (auto token = tokenizer.next(); token.kind != morvane::render::html::TokenKind::EndOfFile;
         token = tokenizer.next())
        benchmark::DoNotOptimize(token.data.data());
}

// Our whole parse: tokens and tree.
void parsePage(const Page& page)
{
    const morvane::render::dom::Document document = morvane::render::html::parseDocument(page.utf8);
    benchmark::DoNotOptimize(document.node()->firstChild());
}

class CountingSink final : public morvane::render::TextSink {
public:
    void write(std::string_view utf8) override { bytes += utf8.size(); }
    std::size_t bytes = 0;
};

void renderPage(const Page& page)
{
    const morvane::render::PageText text = morvane::render::renderBodyText(page.path);
    benchmark::DoNotOptimize(text.text.data());
}

template <void (*Work)(const Page&)>
void EveryPage(benchmark::State& state, const Pages* pages)
{
    for (auto _ : state) {
        for (const Page& page : *pages)
            Work(page);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(*pages));
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The cascade and innerText over a page parsed beforehand: their share of
// the pipeline. `sharing` counts the styles computed and those shared.
double styledTextSeconds(const Page& page, morvane::render::css::StyleSharingCounts& sharing)
{
    const morvane::render::dom::Document document = morvane::render::html::parseDocument(page.utf8);
    const double start = threadSeconds();
    if (const morvane::render::dom::Element* body = document.body()) {
        const morvane::render::css::StyleResolver styles(document, morvane::render::loader::LocalFileSheets(),
                                                         morvane::render::loader::fileUrlOfPath(page.path),
                                                         page.encoding);
        CountingSink sink;
        morvane::render::text::innerText(body, document.shadowTrees(), styles, sink);
        benchmark::DoNotOptimize(sink.bytes);
        sharing.styled += styles.sharingCounts().styled;
        sharing.shared += styles.sharingCounts().shared;
    }
    return threadSeconds() - start;
}

void Ratios(benchmark::State& state, const Pages* pages)
{
    double tokenizer = 0, parser = 0, styledText = 0, pipeline = 0;
    morvane::render::css::StyleSharingCounts sharing;
    auto timed = [](void (*work)(const Page&), const Page& page, double& total) {
        const double start = threadSeconds();
        work(page);
        total += threadSeconds() - start;
    };
#ifdef MORVANE_GUMBO_BASELINE
    double gumbo = 0;
#endif
    for (auto _ : state) {
        for (const Page& page : *pages) {
#ifdef MORVANE_GUMBO_BASELINE
            timed(parseWithGumbo, page, gumbo);
#endif
            timed(tokenizePage, page, tokenizer);
            timed(parsePage, page, parser);
            styledText += styledTextSeconds(page, sharing);
            timed(renderPage, page, pipeline);
        }
    }
    state.counters["tokenizer/parser"] = tokenizer / parser;
    state.counters["styled-text/parser"] = styledText / parser;
    state.counters["pipeline/parser"] = pipeline / parser;
    // The share of elements whose style was shared (style_sharing.h).
    state.counters["shared-styles"] =
        static_cast<double>(sharing.shared) / static_cast<double>(std::max<std::uint64_t>(sharing.styled, 1));
#ifdef MORVANE_GUMBO_BASELINE
    state.counters["tokenizer/gumbo"] = tokenizer / gumbo;
    state.counters["parser/gumbo"] = parser / gumbo;
    state.counters["styled-text/gumbo"] = styledText / gumbo;
    state.counters["pipeline/gumbo"] = pipeline / gumbo;
#endif
}

// `bytes` as the one part of a single-file page, quoted-printable with lines
// of at most 76 bytes and CR LF line ends, as a browser saves it.
std::string singleFilePage(std::string_view bytes)
{
    std::string archive =
        "From: <Saved by Blink>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
        "\ttype=\"text/html\";\r\n\tboundary=\"----Boundary----\"\r\n\r\n\r\n------Boundary----\r\n"
        "Content-Type: text/html\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\n') {
            archive += "\r\n";
            column = 0;
            continue;
        }
        char encoded[4] = {c, 0, 0, 0};
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '=' || byte == '\r' || byte >= 0x7F || (byte < 0x20 && byte != '\t'))
            std::snprintf(encoded, sizeof encoded, "=%02X", byte);
        const std::size_t length = std::strlen(encoded);
        if (column + length > 75) {
            archive += "=\r\n";
            column = 0;
        }
        archive += encoded;
        column += length;
    }
    archive += "\r\n------Boundary------\r\n";
    return archive;
}

// Each page and its single-file page, written to `folder`.
std::vector<std::pair<std::string, std::string>> writeArchives(const Pages& pages, const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    fs::create_directories(folder);
    for (const Page& page : pages) {
        const fs::path archive = folder / (std::to_string(pairs.size()) + ".mhtml");
        const std::string bytes = singleFilePage(page.bytes);
        std::ofstream(archive, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        pairs.emplace_back(page.path, archive.string());
    }
    return pairs;
}

// Each documentation page as XHTML, written to `folder`: the XHTML 1.0
// doctype (for the named references), the namespace, <meta> closed.
std::vector<std::pair<std::string, std::string>> writeXhtmlCopies(const Pages& pages, const fs::path& folder)
{
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        if (const std::size_t at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    fs::create_directories(folder);
    for (const Page& page : pages) {
        std::string xhtml = replaced(page.bytes, "<!DOCTYPE html>",
                                     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
        xhtml = replaced(std::move(xhtml), "<html ", "<html xmlns=\"http://www.w3.org/1999/xhtml\" ");
        xhtml = replaced(std::move(xhtml), "<meta charset=\"utf-8\">", "<meta charset=\"utf-8\"/>");
        xhtml = replaced(std::move(xhtml), "href=\"manual.css\">", "href=\"manual.css\"/>");
        const fs::path path = folder / (std::to_string(pairs.size()) + ".xhtml");
        std::ofstream(path, std::ios::binary).write(xhtml.data(), static_cast<std::streamsize>(xhtml.size()));
        pairs.emplace_back(page.path, path.string());
    }
    return pairs;
}

// The corpus pages as the pages of one site, written to `folder`: each
// links one sheet of about 400 KB, made of the corpus pages' own <style>
// sheets, as a large site's pages link its one sheet.
std::vector<std::string> writeSitePages(const Pages& pages, const fs::path& folder)
{
    constexpr std::size_t kSheetBytes = 400 * 1024;
    std::string sheet;
    for (const Page& page : pages) {
        for (std::size_t at = page.bytes.find("<style"); at != std::string::npos && sheet.size() < kSheetBytes;
             at = page.bytes.find("<style", at + 1)) {
            const std::size_t start = page.bytes.find('>', at);
            const std::size_t end = page.bytes.find("</style>", at);
            if (start != std::string::npos && end != std::string::npos && start < end)
                sheet.append(page.bytes, start + 1, end - start - 1).append("\n");
        }
    }
    fs::create_directories(folder);
    std::ofstream(folder / "site.css", std::ios::binary)
        .write(sheet.data(), static_cast<std::streamsize>(sheet.size()));
    std::vector<std::string> paths;
    for (const Page& page : pages) {
        const std::string path = (folder / (std::to_string(paths.size()) + ".html")).string();
        const std::string link = "<link rel=stylesheet href=site.css>";
        std::ofstream out(path, std::ios::binary);
        out.write(link.data(), static_cast<std::streamsize>(link.size()));
        out.write(page.bytes.data(), static_cast<std::streamsize>(page.bytes.size()));
        paths.push_back(path);
    }
    return paths;
}

// A site's pages in turns: each converted alone, and in a batch that keeps
// the sheets it compiled.
void SiteRatio(benchmark::State& state, const std::vector<std::string>* paths)
{
    double alone = 0, batch = 0;
    morvane::render::css::SheetCache sheetCache;
    const auto timed = [](const std::string& path, morvane::render::css::SheetCache* cache, double& total) {
        const double start = threadSeconds();
        benchmark::DoNotOptimize(morvane::render::renderBodyText(path, cache).text.data());
        total += threadSeconds() - start;
    };
    for (auto _ : state) {
        for (const std::string& path : *paths) {
            timed(path, nullptr, alone);
            timed(path, &sheetCache, batch);
        }
    }
    state.counters["batch/alone"] = batch / alone;
}

// Pairs of files, each timed against the first of its pair.
struct FilePairs {
    std::string counter;  // "second/first"
    std::vector<std::pair<std::string, std::string>> pairs;
};

void FileRatio(benchmark::State& state, const FilePairs* files)
{
    double first = 0, second = 0;
    const auto timed = [](const std::string& path, double& total) {
        const double start = threadSeconds();
        benchmark::DoNotOptimize(morvane::render::renderBodyText(path).text.data());
        total += threadSeconds() - start;
    };
    for (auto _ : state) {
        for (const auto& [page, other] : files->pairs) {
            timed(page, first);
            timed(other, second);
        }
    }
    state.counters[files->counter] = second / first;
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A small page through the whole engine, so that what every run holds once
// (code paged in, the encoding detector's tables) is not counted as the
// page's own memory.
void warmUp()
{
    const fs::path page = fs::temp_directory_path() / ("render_bench-warm-up-" + std::to_string(::getpid()) + ".html");
    {
        std::ofstream out(page, std::ios::binary);
        out << "<!DOCTYPE html><html><head><meta charset=\"windows-1252\"><title>t</title>"
               "<style>p { color: red } .a > b:not(.c)::before { content: \"x\" }</style>"
               "<script>var s = '<p>';</script></head><body><h1>Title</h1><p class=a>Some <b>bold</b> text &amp; "
               "more.</p><ul><li>one<li>two</ul><table><tr><td>cell<td>cell</table><pre> pre\n "
               "text</pre></body></html>";
    }
    benchmark::DoNotOptimize(morvane::render::renderBodyText(page.string()).text.data());
    std::error_code ignored;
    fs::remove(page, ignored);
}

int reportPeakMemory(const char* path)
{
    warmUp();
    const long before = peakResidentKilobytes();
    const auto size = fs::file_size(path);
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    const long after = peakResidentKilobytes();
    std::printf("%s: %ju bytes, loaded %s, peak resident %ld KB before, %ld KB after: +%ld KB (%.1fx the file)\n", path,
                static_cast<std::uintmax_t>(size), page.loaded ? "yes" : "no", before, after, after - before,
                (after - before) * 1024.0 / static_cast<double>(std::max<std::uintmax_t>(size, 1)));
    return page.loaded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0)
        return reportPeakMemory(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--documentation-pages") == 0)
        return writeDocumentationPages(argv[2]).empty() ? 1 : 0;

    fs::path corpus;
    if (const char* fromEnvironment = std::getenv("MORVANE_CORPUS"))
        corpus = fromEnvironment;
    else
        corpus = MORVANE_SOURCE_DIR "/../shared/corpus";
    if (argc > 1 && argv[1][0] != '-') {
        corpus = argv[1];
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    const fs::path documentation = fs::temp_directory_path() / ("render_bench-" + std::to_string(::getpid()));
    const std::pair<std::string, Pages> sets[] = {
        {"corpus", loadCorpusPages(corpus)},
        {"documentation", writeDocumentationPages(documentation)},
    };
    const FilePairs archives[] = {
        {"archive/file", writeArchives(sets[0].second, documentation / "corpus-archives")},
        {"archive/file", writeArchives(sets[1].second, documentation / "documentation-archives")},
    };
    const std::vector<std::string> sitePages = writeSitePages(sets[0].second, documentation / "site");
    // The corpus pages are HTML as found on the web; ours are XHTML too.
    const FilePairs xhtml = {"xml/html", writeXhtmlCopies(sets[1].second, documentation / "documentation-xhtml")};
    for (std::size_t set = 0; set < std::size(sets); ++set) {
        const auto& [name, pages] = sets[set];
        if (pages.empty()) {
            std::fprintf(stderr, "render_bench: no %s pages (give the corpus folder or set MORVANE_CORPUS)\n",
                         name.c_str());
            continue;
        }
        const auto add = [&](const std::string& benchmark, auto work) {
            return benchmark::RegisterBenchmark((benchmark + "/" + name).c_str(), work, &pages)
                ->Unit(benchmark::kMillisecond);
        };
#ifdef MORVANE_GUMBO_BASELINE
        add("GumboParseOnly", EveryPage<parseWithGumbo>);
#endif
        add("TokenizerOnly", EveryPage<tokenizePage>);
        add("ParserOnly", EveryPage<parsePage>);
        add("WholePipeline", EveryPage<renderPage>);
        add("Ratios", Ratios)->MinTime(5.0);
        benchmark::RegisterBenchmark(("ArchiveRatio/" + name).c_str(), FileRatio, &archives[set])
            ->Unit(benchmark::kMillisecond)
            ->MinTime(5.0);
    }
    if (!sets[0].second.empty())
        benchmark::RegisterBenchmark("SiteRatio/corpus", SiteRatio, &sitePages)->MinTime(5.0);
    if (!xhtml.pairs.empty())
        benchmark::RegisterBenchmark("XmlRatio/documentation", FileRatio, &xhtml)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(5.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(documentation, ignored);
    return 0;
}
