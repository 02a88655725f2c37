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

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// `text` in single quotes, for the shell.
std::string quoted(const std::string& text)
{
    std::string result = "'";
    result += text;
    result += '\'';
    return result;
}

ToolRun runTool(const TempFolder& folder, const std::string& arguments)
{
    const fs::path out = folder.path() / "stdout", err = folder.path() / "stderr";
    const std::string command =
        quoted(MORVANE_TEXT_PROGRAM) + ' ' + arguments + " >" + quoted(out) + " 2>" + quoted(err);
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

class Tool : public testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(Tool, PrintsOneFilesTextExactly)
{
    const std::string page = folder_.write("page.html", "<p>caf\xC3\xA9</p><p>two</p>");
    const ToolRun run = runTool(folder_, quoted(page));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "caf\xC3\xA9\n\ntwo");  // no byte added
    EXPECT_EQ(run.err, "");
}

TEST_F(Tool, ReportsAFileItCannotLoad)
{
    const ToolRun run = runTool(folder_, quoted(folder_.path() / "missing.html"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    EXPECT_EQ(runTool(folder_, "").exitCode, 1);  // usage
}

TEST_F(Tool, ConvertsManyFilesIntoAFolder)
{
    const fs::path results = folder_.path() / "results";
    fs::create_directory(results);
    std::ofstream(results / "b.txt") << "an earlier result";
    const std::string a = folder_.write("a.html", "<div>first</div>");
    const std::string b = folder_.write("b.page.htm", "<div>second</div>");
    const std::string c = folder_.write("noextension", "<html><b>third</b>");
    const ToolRun run = runTool(folder_, "-o " + quoted(results) + " -j 2 " + quoted(a) + ' ' + quoted(b) + ' ' +
                                             quoted(c) + ' ' + quoted(folder_.path() / "gone.html"));
    EXPECT_EQ(run.exitCode, 1);  // one file failed
    EXPECT_NE(run.err.find("gone.html"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readAll(results / "a.txt"), "first");
    EXPECT_EQ(readAll(results / "b.page.txt"), "second");
    EXPECT_EQ(readAll(results / "noextension.txt"), "third");
    EXPECT_EQ(readAll(results / "b.txt"), "an earlier result");
}

}  // namespace
