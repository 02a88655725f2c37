// The morvane-text program, run as a user runs it.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// exitCode is -1 when the process did not exit normally; `out` and `err` are the raw bytes the
// tool wrote.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Binary mode keeps every byte as written, so the tests can check exactly what the tool printed.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The tool is built beside the test programs.
fs::path toolPath()
{
    // /proc/self/exe names the running test binary, and the tool is looked for in the same folder.
    return fs::read_symlink("/proc/self/exe").parent_path() / "morvane-text";
}

ToolRun runTool(const TempFolder& folder, const std::string& arguments)
{
    const fs::path out = folder.path() / "stdout", err = folder.path() / "stderr";
    // Output goes to files in the test folder, which the test reads back afterwards. Each path is
    // wrapped in single quotes for the shell, but `arguments` is pasted as given, so callers quote
    // their own paths.
    const std::string command =
        "'" + toolPath().string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit; a death by signal is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

class Tool : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping instead of failing lets the suite run where only the tests were built.
        if (!fs::exists(toolPath()))
            GTEST_SKIP() << "morvane-text is not built beside the tests";
    }
    // Each test gets a fresh folder, which also receives the stdout and stderr files that runTool
    // writes.
    TempFolder folder_;
};

TEST_F(Tool, PrintsOneFilesTextExactly)
{
    const std::string page = folder_.write("page.html", "<p>caf\xC3\xA9</p><p>two</p>");
    const ToolRun run = runTool(folder_, "'" + page + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "caf\xC3\xA9\n\ntwo");  // no byte added
    EXPECT_EQ(run.err, "");
}

TEST_F(Tool, ReportsAFileItCannotLoad)
{
    const ToolRun run = runTool(folder_, "'" + (folder_.path() / "missing.html").string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    EXPECT_EQ(runTool(folder_, "").exitCode, 1);  // usage
}

TEST_F(Tool, ConvertsManyFilesIntoAFolder)
{
    const fs::path results = folder_.path() / "results";
    fs::create_directory(results);
    // A b.txt from earlier must survive. The input b.page.htm becomes b.page.txt, with only the
    // last extension replaced, and a name without an extension gets .txt added.
    std::ofstream(results / "b.txt") << "an earlier result";
    const std::string a = folder_.write("a.html", "<div>first</div>");
    const std::string b = folder_.write("b.page.htm", "<div>second</div>");
    const std::string c = folder_.write("noextension", "<html><b>third</b>");
    const ToolRun run = runTool(folder_, "-o '" + results.string() + "' -j 2 '" + a + "' '" + b + "' '" + c + "' '" +
                                             (folder_.path() / "gone.html").string() + "'");
    // Any one failure makes the exit code 1 even though the other three files convert. Stderr then
    // holds a single line naming the file that failed.
    EXPECT_EQ(run.exitCode, 1);  // one file failed
    EXPECT_NE(run.err.find("gone.html"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Results contain the text alone, with no line end added.
    EXPECT_EQ(readAll(results / "a.txt"), "first");
    EXPECT_EQ(readAll(results / "b.page.txt"), "second");
    EXPECT_EQ(readAll(results / "noextension.txt"), "third");
    EXPECT_EQ(readAll(results / "b.txt"), "an earlier result");
}

}  // namespace
