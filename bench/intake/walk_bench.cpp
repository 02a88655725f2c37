// Walking a tree of 100,000 files in 10,000 folders as the add-all button and
// a dropped folder do (the walk, then the files of every folder), beside
// `find` over the same tree. Each walk benchmark reports its time as a
// multiple of find's in the counter "x_find" (target: at most 3).
//
//   intake_bench [--tree=FOLDER] [benchmark options]
// The tree is generated in a temporary folder unless --tree names one made
// earlier by this program.

#include "intake/file_listing.h"
#include "intake/folder_walk.h"
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace morvane;

namespace {

constexpr int TopFolders = 100;
constexpr int FoldersUnderEachTop = 99;  // 100 + 100 * 99 = 10,000 folders
constexpr const char* FileNames[] = {"a.htm", "b.htm", "c.htm",  "d.html", "e.html",
                                     "f.txt", "g.txt", "~h.htm", ".i.htm", "j"};  // 10 a folder

QString treeRoot;

void writeFiles(const QString& folder)
{
    for (const char* name : FileNames) {
        QFile file(folder + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("<p>x</p>") != 8) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

void generateTree(const QString& root)
{
    for (int top = 0; top < TopFolders; ++top) {
        const QString topFolder = root + QStringLiteral("/top%1").arg(top);
        QDir().mkpath(topFolder);
        writeFiles(topFolder);
        for (int sub = 0; sub < FoldersUnderEachTop; ++sub) {
            const QString subFolder = topFolder + QStringLiteral("/sub%1").arg(sub);
            QDir().mkpath(subFolder);
            writeFiles(subFolder);
        }
    }
}

double timeFind()
{
    const std::string command = "find '" + treeRoot.toStdString() + "' > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "find failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The walk and the file listing of every folder found, as the handlers do
// them (without the list control).
qsizetype walkAndList(const QString& pattern)
{
    testing::ScriptedDialogs dialogs;
    qsizetype files = 0;
    for (const QString& folder : intake::treeFolders(treeRoot, dialogs))
        files += intake::filesToAdd(folder, pattern).size();
    return files;
}

// Runs `work` under the benchmark's clock and find over the same tree outside
// it, one after the other, so that both meet the same load on the machine;
// "x_find" is the walk's total time over find's.
template <class Work>
void againstFind(benchmark::State& state, Work&& work)
{
    double findTotal = 0;
    double workTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        findTotal += timeFind();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        work();
        workTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["find_ms"] = findTotal * 1000 / static_cast<double>(state.iterations());
    state.counters["x_find"] = workTotal / findTotal;
}

void BM_WalkAddAllHtm(benchmark::State& state)
{
    qsizetype files = 0;
    againstFind(state, [&] { files = walkAndList(QStringLiteral("*.htm")); });
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_WalkAddAllHtm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WalkDropAll(benchmark::State& state)
{
    qsizetype files = 0;
    againstFind(state, [&] { files = walkAndList(QStringLiteral("*.*")); });
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_WalkDropAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WalkFoldersOnly(benchmark::State& state)
{
    againstFind(state, [] {
        testing::ScriptedDialogs dialogs;
        benchmark::DoNotOptimize(intake::treeFolders(treeRoot, dialogs));
    });
}
BENCHMARK(BM_WalkFoldersOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);  // the walk hands control to a real event loop
    QTemporaryDir temporary;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--tree=")))
            treeRoot = argument.mid(7);
    }
    if (treeRoot.isEmpty()) {
        treeRoot = temporary.path();
        std::fprintf(stderr, "generating 100,000 files in 10,000 folders under %s\n", qPrintable(treeRoot));
        generateTree(treeRoot);
    } else if (!QFile::exists(treeRoot + QStringLiteral("/top0"))) {
        generateTree(treeRoot);
    }

    timeFind();  // warm the caches

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
