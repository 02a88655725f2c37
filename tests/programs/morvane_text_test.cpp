// The morvane-text program's interface, run as a user runs it.

#include "tool_run.h"

#include <gtest/gtest.h>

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
        std::string err;  // all of standard error when it ends with "\n", else a part of it
    } rows[] = {
        {"help", "--help", 0, Contains, "Usage: morvane-text", ""},
        {"help among other arguments", "PAGE --help", 0, Contains, "--files-from LIST", ""},
        {"help tells how to read the manifest back", "--help", 0, Contains, "quoting=csv.QUOTE_NONE", ""},
        {"version", "--version", 0, Exactly, "morvane-text " MORVANE_VERSION "\n", ""},
        {"one file", "PAGE", 0, Exactly, text, ""},
        {"standard input", "- < PAGE", 0, Exactly, text, ""},
        {"standard input after --", "-- - < PAGE", 0, Exactly, text, ""},
        {"standard input that is not a page", "- < /dev/null", 0, Exactly, "", ""},
        {"missing file", "missing.html", 1, Exactly, "", "morvane-text: missing.html: the file does not exist\n"},
        {"missing file, quiet", "-q missing.html", 1, Exactly, "", ""},
        {"no argument", "", 2, Exactly, "", "Try 'morvane-text --help'"},
        {"unknown option", "--frobnicate PAGE", 2, Exactly, "", "unknown option --frobnicate"},
        {"two files without -o", "PAGE PAGE", 2, Exactly, "", "needs -o"},
        {"standard input with -o", "-o OUT -", 2, Exactly, "", "standard input"},
        {"no workers", "-o OUT -j 0 PAGE", 2, Exactly, "", "-j needs"},
        {"workers not a number", "-o OUT -j x PAGE", 2, Exactly, "", "-j needs"},
        {"-o without a folder", "PAGE -o", 2, Exactly, "", "-o needs"},
        {"list without -o", "--files-from - PAGE", 2, Exactly, "", "--files-from needs -o"},
        {"tree without -o", "--keep-tree PAGE", 2, Exactly, "", "--keep-tree needs -o"},
        {"relative-to without --keep-tree", "-o OUT --relative-to /tmp PAGE", 2, Exactly, "", "needs --keep-tree"},
        {"skip without -o", "--skip-existing PAGE", 2, Exactly, "", "--skip-existing needs -o"},
        {"manifest without -o", "--manifest m.tsv PAGE", 2, Exactly, "", "--manifest needs -o"},
        {"manifest without a file", "-o OUT PAGE --manifest", 2, Exactly, "", "--manifest needs a file"},
        {"list that cannot be read", "-o OUT --files-from missing.list", 1, Exactly, "",
         "morvane-text: missing.list: the list cannot be read (No such file or directory)\n"},
        {"long options with =", "--output=OUT --jobs=2 PAGE", 0, Exactly, "", ""},
    };
    for (const auto& row : rows) {
        const ToolRun run = runTool(folder_, expand(row.arguments));
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << '\n' << run.err;
        if (row.outMatch == Exactly)
            EXPECT_EQ(run.out, row.out) << row.name;
        else
            EXPECT_NE(run.out.find(row.out), std::string::npos) << row.name << '\n' << run.out;
        if (row.err.empty() || row.err.ends_with('\n')) {
            EXPECT_EQ(run.err, row.err) << row.name;
        } else {
            EXPECT_TRUE(run.err.starts_with("morvane-text: ")) << row.name << '\n' << run.err;
            EXPECT_NE(run.err.find(row.err), std::string::npos) << row.name << '\n' << run.err;
        }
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

// On a terminal the text ends with a line break, so that the shell's
// prompt does not follow it on its last line; into a pipe or a file the bytes
// are exactly the text (the table above).
TEST_F(Tool, EndsTheTextWithALineBreakOnlyOnATerminal)
{
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::string shown;  // on a terminal
        std::string piped;
    } rows[] = {
        {"text without a last line break", "page.html", "<p>one<p>two", "one\n\ntwo\n", "one\n\ntwo"},
        {"text with one", "lines.txt", "line\n", "line\n", "line\n"},
        {"no text at all", "empty.html", "<p hidden>nothing", "", ""},
    };
    for (const auto& row : rows) {
        const std::string file = folder_.write(row.file, row.bytes);
        const ToolRun terminal = runOnTerminal(quoted(file), ">");
        EXPECT_EQ(terminal.exitCode, 0) << row.name;
        EXPECT_EQ(terminal.out, row.shown) << row.name;
        EXPECT_EQ(runTool(folder_, quoted(file) + " | cat").out, row.piped) << row.name;
    }
}

// The progress line goes to standard error only when it is a terminal, and
// names the file being converted: a page that takes long shows while it is
// converted, even when it starts right after a failure was reported.
TEST_F(Tool, ShowsProgressOnlyOnATerminal)
{
    // A million paragraphs: far more than a redraw interval of work, however fast the machine.
    std::string paragraphs;
    for (int i = 0; i < 1 << 20; ++i)
        paragraphs += "<p>x ";
    const std::string slow = folder_.write("slow-page.html", paragraphs);
    const std::string arguments = "-j 1 -o " + quoted(results_) + " missing.html " + quoted(slow) + ' ' + quoted(page_);

    const ToolRun logged = runTool(folder_, arguments);
    EXPECT_EQ(logged.exitCode, 1);
    EXPECT_EQ(logged.err,
              "morvane-text: missing.html: the file does not exist\n"
              "morvane-text: 1 of 3 files not converted\n");

    const ToolRun terminal = runOnTerminal(arguments, "2>");
    const std::string& shown = terminal.out;
    EXPECT_EQ(terminal.exitCode, 1);
    EXPECT_NE(shown.find("morvane-text: missing.html: the file does not exist\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1/3 " + slow), std::string::npos) << shown;
    EXPECT_NE(shown.find("3/3 "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("morvane-text: 1 of 3 files not converted\n")) << shown;

    // Quiet: no progress line and no message per file, only the count.
    const ToolRun quiet = runOnTerminal("-q " + arguments, "2>");
    EXPECT_EQ(quiet.out, "morvane-text: 1 of 3 files not converted\n");
}

// A page named from another folder by ".." keeps the style sheets it links:
// they are found beside the page, not beside the working folder.
TEST_F(Tool, FindsLinkedSheetsOfAPageNamedRelativeToTheWorkingFolder)
{
    fs::create_directories(folder_.path() / "site" / "css");
    fs::create_directories(folder_.path() / "work" / "deeper");
    folder_.write("site/css/site.css", ".menu { display: none } p { text-transform: uppercase }");
    folder_.write("site/page.html", "<link rel=stylesheet href=css/site.css><div class=menu>menu</div><p>text</p>");
    for (const char* working : {"work", "work/deeper"}) {
        const std::string climb = std::string(working) == "work" ? "../" : "../../";
        const ToolRun run = runTool(folder_, "-- " + quoted(climb + "site/page.html"), folder_.path() / working);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "TEXT") << "from " << working;
    }
}

// The workers share the sheets they compile: pages converted side by side
// each get their own site's styles.
TEST_F(Tool, PagesConvertedTogetherEachGetTheirSitesSheet)
{
    std::map<std::string, std::string> expected;
    std::string names;
    for (const char* site : {"loud", "quiet"}) {
        fs::create_directories(folder_.path() / site);
        const bool loud = std::string(site) == "loud";
        // Long enough to be kept for the pages after.
        const std::string sheet = (loud ? "p { text-transform: uppercase }" : ".menu { display: none }") +
                                  std::string("/*") + std::string(4096, '-') + "*/";
        folder_.write(std::string(site) + "/site.css", sheet);
        for (int i = 0; i < 8; ++i) {
            const std::string name = std::string(site) + '-' + std::to_string(i);
            names += ' ' + quoted(folder_.write(std::string(site) + '/' + name + ".html",
                                                "<link rel=stylesheet href=site.css><p class=menu>page " + name));
            expected[name + ".txt"] = loud ? "PAGE LOUD-" + std::to_string(i) : "";
        }
    }
    const ToolRun run = runTool(folder_, "-j 2 -o " + quoted(results_) + names);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folderContents(results_), expected);
}

}  // namespace
