// Naming the results of a run whose inputs share one name (a site full of
// index.html) beside a run of distinct names, in both programs' naming
// paths: the window's (ResultNames, names held as text) and morvane-text's
// (planResultPaths, every result in one folder). Naming is linear when the
// ratio stays near 1; the target is at most 1.5.
//
//   result_names_bench [COUNT]     (default 20,000 inputs)

#include "result_paths.h"
#include "strip/result_names.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <time.h>

namespace {

std::size_t inputCount = 20000;

// Seconds per run, by what was measured.
std::map<std::string, double> seconds;

// Input paths from `count` folders: one name in each, or a name of its own.
std::vector<std::string> inputPaths(bool oneName)
{
    std::vector<std::string> paths;
    paths.reserve(inputCount);
    for (std::size_t i = 0; i < inputCount; ++i) {
        std::string path = "/srv/site/d" + std::to_string(i);
        if (oneName)
            path.append("/index.html");
        else
            path.append("/p").append(std::to_string(i)).append(".html");
        paths.push_back(std::move(path));
    }
    return paths;
}

// This thread's CPU time in seconds: the machine may be busy with other work.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs `name` once per iteration and keeps its least CPU time for the
// summary.
template <typename Naming>
void measure(benchmark::State& state, const char* what, Naming&& name)
{
    double least = 0;
    for (auto _ : state) {
        const double begin = threadSeconds();
        name();
        const double spent = threadSeconds() - begin;
        state.SetIterationTime(spent);
        least = least == 0 ? spent : std::min(least, spent);
    }
    seconds[what] = least;
}

void windowNames(benchmark::State& state, bool oneName, const char* what)
{
    QStringList names;
    for (const std::string& path : inputPaths(oneName))
        names.append(QString::fromStdString(path.substr(path.rfind('/') + 1)));
    measure(state, what, [&] {
        morvane::strip::ResultNames given;
        for (const QString& name : names)
            benchmark::DoNotOptimize(given.next(name));
    });
}

void toolNames(benchmark::State& state, bool oneName, const char* what)
{
    const std::vector<std::string> paths = inputPaths(oneName);
    measure(state, what, [&] {
        benchmark::DoNotOptimize(morvane::text_tool::planResultPaths(paths, {"/srv/out", false, {}}));
    });
}

BENCHMARK_CAPTURE(windowNames, distinct, false, "window, distinct")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowNames, one_name, true, "window, one name")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolNames, distinct, false, "morvane-text, distinct")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toolNames, one_name, true, "morvane-text, one name")->UseManualTime()->Unit(benchmark::kMillisecond);

void printRatio(const char* program)
{
    const double distinct = seconds[std::string(program) + ", distinct"];
    const double oneName = seconds[std::string(program) + ", one name"];
    if (distinct <= 0)
        return;
    const double ratio = oneName / distinct;
    std::printf("%-13s %zu inputs: one name %.1f ms, distinct names %.1f ms, ratio %.2f (%s 1.5)\n", program,
                inputCount, oneName * 1e3, distinct * 1e3, ratio, ratio <= 1.5 ? "within" : "OVER");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        inputCount = std::strtoul(argv[1], nullptr, 10);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("window");
    printRatio("morvane-text");
    return 0;
}
