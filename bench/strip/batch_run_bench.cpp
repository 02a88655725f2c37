// The window's batch run ("Start Stripping Tags") beside the engine alone, per
// file, over 1,000 generated small pages and over the corpus pages.
//
// The run ends with a one-second closing pause; it is taken off the run's
// time, so that what is compared is the cost of converting the files. The
// target: the run costs at most 10% more than the engine over the same files.
//
//   strip_bench                    (corpus from $MORVANE_CORPUS, else ../shared/corpus)
//   MORVANE_CORPUS=/path MORVANE_BENCH_OUT=/dev/shm strip_bench

#include "render/page_text.h"
#include "shell/form1.h"
#include "strip/result_file.h"

#include "scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double ClosingPauseSeconds = 1.0;

struct FileSet {
    QStringList paths;
};

// Seconds per file by file set, for the summary.
std::map<std::string, double> engineSecondsPerFile;
std::map<std::string, double> engineAndWriteSecondsPerFile;
std::map<std::string, double> windowSecondsPerFile;

// Where result files go: $MORVANE_BENCH_OUT (a tmpfs such as /dev/shm keeps
// the disk's own cost out of the comparison), else the temporary folder.
QString outputFolderTemplate()
{
    const QString folder = qEnvironmentVariable("MORVANE_BENCH_OUT", QDir::tempPath());
    return folder + QStringLiteral("/strip_bench-XXXXXX");
}

FileSet& generatedPages()
{
    static QTemporaryDir folder;
    static FileSet set;
    if (set.paths.isEmpty()) {
        for (int i = 0; i < 1000; ++i) {
            const QString path = folder.filePath(QStringLiteral("page%1.html").arg(i, 4, 10, QChar('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(QStringLiteral(
                           "<!DOCTYPE html><html><head><title>Page %1</title>"
                           "<style>.nav{display:none} h1{text-transform:uppercase}</style></head><body>"
                           "<div class=nav><a href=/>Home</a> | <a href=/about>About</a></div>"
                           "<h1>Report number %1</h1><p>The first paragraph of page %1, with <b>bold</b> and "
                           "<i>italic</i> text and a <a href=x>link</a>.</p><ul><li>one</li><li>two</li>"
                           "<li>three</li></ul><table><tr><th>key</th><th>value</th></tr>"
                           "<tr><td>a</td><td>%1</td></tr></table><pre>  preformatted\n  text</pre>"
                           "<p>Caf\u00e9 na\u00efve \u20ac %1<br>second line</p></body></html>")
                           .arg(i)
                           .toUtf8());
            set.paths.append(path);
        }
    }
    return set;
}

FileSet& corpusPages()
{
    static FileSet set;
    static bool looked = false;
    if (!looked) {
        looked = true;
        QString corpus = qEnvironmentVariable("MORVANE_CORPUS");
        if (corpus.isEmpty())
            corpus = QStringLiteral(MORVANE_SOURCE_DIR "/../shared/corpus");
        QDirIterator pages(corpus + QStringLiteral("/pages"), {QStringLiteral("source.html")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (pages.hasNext())
            set.paths.append(pages.next());
        set.paths.sort();
    }
    return set;
}

void runEngine(benchmark::State& state, FileSet& (*files)(), const char* set)
{
    const QStringList& paths = files().paths;
    if (paths.isEmpty()) {
        state.SkipWithError("no files (corpus absent?)");
        return;
    }
    std::vector<std::string> encoded;
    for (const QString& path : paths)
        encoded.push_back(QFile::encodeName(path).toStdString());
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const std::string& path : encoded)
            benchmark::DoNotOptimize(morvane::render::renderBodyText(path));
        const double seconds = clock.nsecsElapsed() / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double perFile = total / double(state.iterations()) / double(paths.size());
    state.counters["us_per_file"] = perFile * 1e6;
    engineSecondsPerFile[set] = perFile;
}

// The engine and the result file writer, as the command-line tool converts
// files one at a time: the same work as the window's run, without the window.
void runEngineAndWrite(benchmark::State& state, FileSet& (*files)(), const char* set)
{
    const QStringList& paths = files().paths;
    if (paths.isEmpty()) {
        state.SkipWithError("no files (corpus absent?)");
        return;
    }
    QTemporaryDir out(outputFolderTemplate());
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const QString& path : paths) {
            const morvane::render::PageText page = morvane::render::renderBodyText(QFile::encodeName(path).toStdString());
            const QString name = morvane::strip::resultFileName(QFileInfo(path).fileName());
            morvane::strip::writeResultFile(QByteArray::fromStdString(page.text), out.filePath(name));
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double perFile = total / double(state.iterations()) / double(paths.size());
    state.counters["us_per_file"] = perFile * 1e6;
    engineAndWriteSecondsPerFile[set] = perFile;
}

void runWindow(benchmark::State& state, FileSet& (*files)(), const char* set)
{
    const QStringList& paths = files().paths;
    if (paths.isEmpty()) {
        state.SkipWithError("no files (corpus absent?)");
        return;
    }
    morvane::testing::ScriptedDialogs dialogs;
    morvane::testing::ScriptedLauncher launcher;
    morvane::testing::FixedRandom random{50};
    QTemporaryDir programFolder;
    QTemporaryDir out(outputFolderTemplate());
    morvane::shell::Form1 form({&dialogs, &launcher, &random, programFolder.path(), {}});
    form.Form_Load();
    form.Text1->setText(out.path() + QLatin1Char('/'));
    for (const QString& path : paths)
        new QTreeWidgetItem(form.ListView1, {path});
    form.show();
    QApplication::processEvents();

    double total = 0;
    for (auto _ : state) {
        dialogs.messages.clear();
        QElapsedTimer clock;
        clock.start();
        form.PushButton2_Click();
        const double seconds = clock.nsecsElapsed() / 1e9 - ClosingPauseSeconds;
        total += seconds;
        state.SetIterationTime(seconds);
        if (dialogs.messageTexts() != QStringList{QStringLiteral("Done.")}) {
            state.SkipWithError("the run reported failures");
            return;
        }
    }
    const double perFile = total / double(state.iterations()) / double(paths.size());
    state.counters["us_per_file"] = perFile * 1e6;
    windowSecondsPerFile[set] = perFile;
}

// Engine and window alternate, so that a change in the machine's load
// affects both alike.
BENCHMARK_CAPTURE(runEngine, generated_1000, generatedPages, "generated_1000")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runEngineAndWrite, generated_1000, generatedPages, "generated_1000")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runWindow, generated_1000, generatedPages, "generated_1000")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runEngine, corpus, corpusPages, "corpus")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runEngineAndWrite, corpus, corpusPages, "corpus")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runWindow, corpus, corpusPages, "corpus")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void printSummary(const char* set)
{
    const auto engine = engineSecondsPerFile.find(set);
    const auto engineAndWrite = engineAndWriteSecondsPerFile.find(set);
    const auto window = windowSecondsPerFile.find(set);
    if (engine == engineSecondsPerFile.end() || engineAndWrite == engineAndWriteSecondsPerFile.end()
        || window == windowSecondsPerFile.end())
        return;
    std::printf("%-15s per file: engine %.1f us, engine+write %.1f us, window run %.1f us; "
                "window/engine %.3f, window/(engine+write) %.3f (target <= 1.10)\n",
                set, engine->second * 1e6, engineAndWrite->second * 1e6, window->second * 1e6,
                window->second / engine->second, window->second / engineAndWrite->second);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary("generated_1000");
    printSummary("corpus");
    return 0;
}
