// The faults a batch run of morvane-text -o meets: after each, no
// half-written file, no earlier result destroyed, one report per failure and
// a non-zero exit status.

#include "small_file_system.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using morvane::testing::SmallFileSystem;

namespace {

class ToolFaults : public testing::Test {
protected:
    TempFolder folder_;
    const fs::path results_ = folder_.path() / "results";

    void SetUp() override { fs::create_directory(results_); }

    std::string convert(const std::vector<std::string>& inputs, const std::string& options = "") const
    {
        std::string arguments = options + " -o " + quoted(results_);
        for (const std::string& input : inputs)
            arguments += ' ' + quoted(input);
        return arguments;
    }
};

TEST_F(ToolFaults, TwoInputsWithOneNameKeepBothResults)
{
    fs::create_directories(folder_.path() / "a");
    fs::create_directories(folder_.path() / "b");
    const std::vector<std::string> inputs = {
        folder_.write("a/index.html", "<p>first index"),
        folder_.write("x.html", "<p>x html"),
        folder_.write("b/index.html", "<p>second index"),
        folder_.write("x.htm", "<p>x htm"),
        folder_.write("a/x", "<p>x plain"),
    };
    std::ofstream(results_ / "index.txt") << "from an earlier run";
    std::ofstream(results_ / "index (3).txt") << "from an earlier run";

    // Several workers: the numbers still follow the list.
    const ToolRun run = runTool(folder_, convert(inputs, "-j 4"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folderContents(results_), (std::map<std::string, std::string>{
                                            {"index.txt", "first index"},
                                            {"index (2).txt", "second index"},
                                            {"index (3).txt", "from an earlier run"},  // not this run's name
                                            {"x.txt", "x html"},
                                            {"x (2).txt", "x htm"},
                                            {"x (3).txt", "x plain"},
                                        }));
}

TEST_F(ToolFaults, NamesThatAreNotUtf8KeepTheirBytes)
{
    const std::vector<std::string> inputs = {folder_.write("caf\xE9.html", "<p>e acute"),
                                             folder_.write("caf\xE8.html", "<p>e grave")};
    const ToolRun run = runTool(folder_, convert(inputs));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folderContents(results_),
              (std::map<std::string, std::string>{{"caf\xE9.txt", "e acute"}, {"caf\xE8.txt", "e grave"}}));
}

TEST_F(ToolFaults, OneFileFailingAloneIsReportedAndTheRunGoesOn)
{
    // An input that vanished before its turn, and a result that cannot be
    // replaced (the owner made it read-only).
    const std::string vanished = folder_.write("vanished.html", "<p>gone");
    fs::remove(vanished);
    std::ofstream(results_ / "kept.txt") << "protected result";
    fs::permissions(results_ / "kept.txt", fs::perms::owner_read | fs::perms::group_read);
    const std::vector<std::string> inputs = {folder_.write("first.html", "<p>one"), vanished,
                                             folder_.write("kept.html", "<p>new text"),
                                             folder_.write("last.html", "<p>last")};

    const ToolRun run = runTool(folder_, convert(inputs, "-j 2"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.err), 2) << run.err;
    EXPECT_NE(run.err.find("vanished.html"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kept.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
    EXPECT_EQ(folderContents(results_),
              (std::map<std::string, std::string>{
                  {"first.txt", "one"}, {"kept.txt", "protected result"}, {"last.txt", "last"}}));
}

TEST_F(ToolFaults, AFullFileSystemLosesNoEarlierResult)
{
    const SmallFileSystem small(results_);
    if (!small.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << small.error() << "; it needs root)";
    std::ofstream(results_ / "big.txt") << "earlier result";
    const std::vector<std::string> inputs = {folder_.write("small.html", "<p>fits"),
                                             folder_.write("big.html", "<pre>" + std::string(256 * 1024, 'x')),
                                             folder_.write("after.html", "<p>fits too")};

    const ToolRun run = runTool(folder_, convert(inputs, "-j 1"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("big.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(folderContents(results_),
              (std::map<std::string, std::string>{
                  {"small.txt", "fits"}, {"big.txt", "earlier result"}, {"after.txt", "fits too"}}));
}

// Starts `shellCommand` and returns its process id.
pid_t spawnShell(const std::string& shellCommand)
{
    const char* argv[] = {"sh", "-c", shellCommand.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    return pid;
}

TEST_F(ToolFaults, AnOutputFolderThatGoesAwayEndsTheRunWithOneReport)
{
    // Enough pages that the run is far from its end when the folder goes.
    constexpr int PageCount = 200;
    std::vector<std::string> inputs;
    const std::string body = "<div>" + std::string(20000, 'w') + "</div>";
    for (int i = 0; i < PageCount; ++i)
        inputs.push_back(folder_.write("page" + std::to_string(i) + ".html", body));
    const fs::path err = folder_.path() / "stderr";
    const pid_t tool =
        spawnShell("exec " + quoted(MORVANE_TEXT_PROGRAM) + ' ' + convert(inputs, "-j 2") + " 2>" + quoted(err));
    ASSERT_GT(tool, 0);

    // When the first result is there, the tool is held while the folder is
    // moved away, so that the results written before are kept to be checked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(results_ / "page0.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(tool, SIGSTOP);
    const fs::path moved = folder_.path() / "moved";
    fs::rename(results_, moved);
    ::kill(tool, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(tool, &status, 0), tool);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string report = readAll(err);
    EXPECT_EQ(lineCount(report), 1) << report;
    const auto written = folderContents(moved);
    const std::string notConverted = std::to_string(PageCount - int(written.size())) + " files were not converted";
    EXPECT_NE(report.find(notConverted), std::string::npos) << report << "expected: " << notConverted;
    EXPECT_NE(report.find("No such file or directory"), std::string::npos) << report;
    for (const auto& [name, text] : written) {
        EXPECT_FALSE(name.starts_with('.')) << name << ": a temporary file was left";
        EXPECT_EQ(text, std::string(20000, 'w')) << name;
    }
}

}  // namespace
