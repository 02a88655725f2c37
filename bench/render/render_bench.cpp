// Throughput of the engine over the corpus pages: gumbo's parse alone (with
// its default allocator and with the engine's arena) and our HTML tokenizer
// alone (over the pages decoded beforehand) against the whole pipeline
// (load, decode, parse, styles, innerText) on the same files.
// Ratios measures the three page by page in turns, in the thread's CPU time,
// so that their ratios hold even while other programs load the machine; its
// counters are the ratios.
//
//   render_bench [CORPUS_FOLDER] [benchmark flags]   corpus from $MORVANE_CORPUS, else ../shared/corpus
//   render_bench --peak-memory FILE                  peak resident memory of one page's run, past
//                                                    what a first small page takes

#include "render/dom/parser_arena.h"
#include "render/encoding/decode_document.h"
#include "render/html/tokenizer.h"
#include "render/page_text.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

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
    std::string utf8;  // decoded, for the tokenizer
};

std::vector<Page>& pages()
{
    static std::vector<Page> loaded;
    return loaded;
}

std::int64_t totalBytes()
{
    std::int64_t total = 0;
    for (const Page& page : pages())
        total += static_cast<std::int64_t>(page.bytes.size());
    return total;
}

void loadPages(const fs::path& corpus)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus / "pages", error)) {
        const fs::path source = entry.path() / "source.html";
        if (!fs::is_regular_file(source))
            continue;
        std::ifstream in(source, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string raw = bytes.str();
        std::string utf8 = morvane::render::encoding::decodeHtmlDocument(raw).utf8;
        pages().push_back({source.string(), std::move(raw), std::move(utf8)});
    }
    std::sort(pages().begin(), pages().end(), [](const Page& a, const Page& b) { return a.path < b.path; });
}

GumboOptions bareOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // as the engine parses
    return options;
}

void parseWithDefaultAllocator(const Page& page)
{
    const GumboOptions options = bareOptions();
    GumboOutput* output = gumbo_parse_with_options(&options, page.bytes.data(), page.bytes.size());
    benchmark::DoNotOptimize(output->root);
    gumbo_destroy_output(&options, output);
}

void parseWithArena(const Page& page)
{
    morvane::render::dom::ParserArena arena;
    GumboOptions options = bareOptions();
    arena.serve(options);
    GumboOutput* output = gumbo_parse_with_options(&options, page.bytes.data(), page.bytes.size());
    benchmark::DoNotOptimize(output->root);
}

// Every token of the page, as tree construction would pull them; the
// states it would switch to do not change the throughput much.
void tokenizePage(const Page& page)
{
    morvane::render::html::Tokenizer tokenizer(page.utf8);
    for (auto token = tokenizer.next(); token.kind != morvane::render::html::TokenKind::EndOfFile;
         token = tokenizer.next())
        benchmark::DoNotOptimize(token.data.data());
}

void renderPage(const Page& page)
{
    const morvane::render::PageText text = morvane::render::renderBodyText(page.path);
    benchmark::DoNotOptimize(text.text.data());
}

template <void (*Work)(const Page&)>
void EveryPage(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Page& page : pages())
            Work(page);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Ratios(benchmark::State& state)
{
    double gumbo = 0, arena = 0, tokenizer = 0, pipeline = 0;
    auto timed = [](void (*work)(const Page&), const Page& page, double& total) {
        const double start = threadSeconds();
        work(page);
        total += threadSeconds() - start;
    };
    for (auto _ : state) {
        for (const Page& page : pages()) {
            timed(parseWithDefaultAllocator, page, gumbo);
            timed(parseWithArena, page, arena);
            timed(tokenizePage, page, tokenizer);
            timed(renderPage, page, pipeline);
        }
    }
    state.counters["arena/gumbo"] = arena / gumbo;
    state.counters["tokenizer/gumbo"] = tokenizer / gumbo;
    state.counters["pipeline/gumbo"] = pipeline / gumbo;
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
    if (corpus.empty() || !fs::is_directory(corpus / "pages")) {
        std::fprintf(stderr, "render_bench: no corpus (give its folder or set MORVANE_CORPUS); nothing measured\n");
        return 0;
    }
    loadPages(corpus);
    benchmark::RegisterBenchmark("GumboParseOnly", EveryPage<parseWithDefaultAllocator>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GumboParseWithArena", EveryPage<parseWithArena>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TokenizerOnly", EveryPage<tokenizePage>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WholePipeline", EveryPage<renderPage>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Ratios", Ratios)->Unit(benchmark::kMillisecond)->MinTime(5.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
