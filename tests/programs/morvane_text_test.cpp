// The morvane-text program's interface, run as a user runs it.

#include "tool_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace {

class Tool : public testing::Test {
protected:
    TempFolder folder_;
    const std::string page_ = folder_.write("page.html", "<p>caf\xC3\xA9</p><p>two</p>");
    const fs::path results_ = folder_.path() / "results";

    void SetUp() override { fs::create_directory(results_); }

    // `arguments` with PAGE and OUT replaced by the page's and the result folder's paths.
    std::string expand(std::string arguments) const
    {
        for (const auto& [name, value] : {std::pair{"PAGE", page_}, std::pair{"OUT", results_.string()}}) {
            for (std::size_t at; (at = arguments.find(name)) != std::string::npos;)
                arguments.replace(at, std::string_view(name).size(), quoted(value));
        }
        return arguments;
    }
};

TEST_F(Tool, AnswersEachCommandLineAsAFilterShould)
{
    const std::string text = "caf\xC3\xA9\n\ntwo";  // exactly, no byte added
    enum Expect { Exactly, Contains };
    const struct {
        const char* name;
        const char* arguments;
        int exitCode;
        Expect outMatch;
        std::string out;
        std::string errPart;  // "" means standard error stays empty
    } rows[] = {
        {"help", "--help", 0, Contains, "Usage: morvane-text", ""},
        {"help among other arguments", "PAGE --help", 0, Contains, "--files-from LIST", ""},
        {"version", "--version", 0, Exactly, "morvane-text " MORVANE_VERSION "\n", ""},
        {"one file", "PAGE", 0, Exactly, text, ""},
        {"standard input", "- < PAGE", 0, Exactly, text, ""},
        {"standard input after --", "-- - < PAGE", 0, Exactly, text, ""},
        {"standard input that is not a page", "- < /dev/null", 0, Exactly, "", ""},
        {"missing file", "missing.html", 1, Exactly, "", "does not exist"},
        {"no argument", "", 2, Exactly, "", "Try 'morvane-text --help'"},
        {"unknown option", "--frobnicate PAGE", 2, Exactly, "", "unknown option --frobnicate"},
        {"two files without -o", "PAGE PAGE", 2, Exactly, "", "needs -o"},
        {"standard input with -o", "-o OUT -", 2, Exactly, "", "standard input"},
        {"no workers", "-o OUT -j 0 PAGE", 2, Exactly, "", "-j needs"},
        {"workers not a number", "-o OUT -j x PAGE", 2, Exactly, "", "-j needs"},
        {"-o without a folder", "PAGE -o", 2, Exactly, "", "-o needs"},
        {"list without -o", "--files-from - PAGE", 2, Exactly, "", "--files-from needs -o"},
        {"list that cannot be read", "-o OUT --files-from missing.list", 1, Exactly, "", "missing.list"},
        {"long options with =", "--output=OUT --jobs=2 PAGE", 0, Exactly, "", ""},
    };
    for (const auto& row : rows) {
        const ToolRun run = runTool(folder_, expand(row.arguments));
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << '\n' << run.err;
        if (row.outMatch == Exactly)
            EXPECT_EQ(run.out, row.out) << row.name;
        else
            EXPECT_NE(run.out.find(row.out), std::string::npos) << row.name << '\n' << run.out;
        if (row.errPart.empty())
            EXPECT_EQ(run.err, "") << row.name;
        else
            EXPECT_NE(run.err.find(row.errPart), std::string::npos) << row.name << '\n' << run.err;
    }
    EXPECT_EQ(readAll(results_ / "page.txt"), text);  // from the last row
}

TEST_F(Tool, ReadsInputNamesFromAListOneAName)
{
    const fs::path sub = folder_.path() / "folder with spaces";
    fs::create_directory(sub);
    const std::string spaced = folder_.write("folder with spaces/a page.html", "<p>spaced");
    const std::string newline = folder_.write("line\nbreak.html", "<p>broken");
    const std::string plain = folder_.write("plain.htm", "<p>plain");

    // Newline-separated, from a file; an empty line is no name.
    const std::string list = folder_.write("names.txt", spaced + "\n\n" + plain + "\n");
    ToolRun run = runTool(folder_, "-o " + quoted(results_) + " --files-from " + quoted(list));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folderContents(results_),
              (std::map<std::string, std::string>{{"a page.txt", "spaced"}, {"plain.txt", "plain"}}));

    // NUL-separated on standard input, as find -print0 writes them, after a
    // name on the command line; a name may hold a newline.
    fs::remove_all(results_);
    fs::create_directory(results_);
    const std::string nullList = folder_.write("names.bin", newline + '\0' + spaced + '\0');
    run = runTool(folder_, "-0 -o " + quoted(results_) + ' ' + quoted(plain) + " --files-from - < " + quoted(nullList));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folderContents(results_),
              (std::map<std::string, std::string>{
                  {"line\nbreak.txt", "broken"}, {"a page.txt", "spaced"}, {"plain.txt", "plain"}}));

    // A whole tree through find, the way the manual shows it.
    fs::remove_all(results_);
    fs::create_directory(results_);
    const std::string command = "find " + quoted(folder_.path()) + " -name '*.htm*' -print0 | " +
                                quoted(MORVANE_TEXT_PROGRAM) + " -0 --files-from - -o " + quoted(results_);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(folderContents(results_).size(), 4u);  // the three pages and page.html
}

// The progress line goes to standard error only when it is a terminal: a
// pseudo-terminal stands in for one.
TEST_F(Tool, ShowsProgressOnlyOnATerminal)
{
    const std::string second = folder_.write("second-page.html", "<p>2");
    const std::string arguments = "-j 1 -o " + quoted(results_) + ' ' + quoted(page_) + ' ' + quoted(second);

    const ToolRun logged = runTool(folder_, arguments);
    EXPECT_EQ(logged.exitCode, 0);
    EXPECT_EQ(logged.err, "");

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string command = quoted(MORVANE_TEXT_PROGRAM) + ' ' + arguments + " 2>" + ::ptsname(terminal);
    const int status = std::system(command.c_str());
    std::string shown;
    char buffer[4096];
    pollfd ready{terminal, POLLIN, 0};
    while (::poll(&ready, 1, 100) > 0) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        shown.append(buffer, std::size_t(got));
    }
    ::close(terminal);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shown.find("2/2 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("second-page.html"), std::string::npos) << shown;
}

}  // namespace
