// morvane-text over whole sites: results in their inputs' folders, a run
// that takes up where an interrupted one stopped, and the manifest and the
// count that say what became of each input.

#include "tool_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The lines of a run's messages. Those of failed inputs come as each worker
// meets them, so a run with several jobs may give them in any order; the
// count comes last, checked on its own.
std::multiset<std::string> linesOf(const std::string& text)
{
    std::multiset<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.insert(text.substr(start, end - start));
    }
    return lines;
}

std::string lastLineOf(std::string text)
{
    if (text.ends_with('\n'))
        text.pop_back();
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

class Site : public testing::Test {
protected:
    TempFolder folder_;
    const fs::path site_ = folder_.path() / "site";
    const fs::path out_ = folder_.path() / "out";

    void SetUp() override { clear(); }

    void clear() const
    {
        fs::remove_all(site_);
        fs::remove_all(out_);
        fs::create_directories(site_);
        fs::create_directories(out_);
    }

    // Writes each page (its path within the site, folders made as needed)
    // as a paragraph holding its text, dated an hour ago: file times come
    // from clocks of different grain, so a result written just after a page
    // may otherwise carry an earlier time than the page.
    void writePages(const Files& pages) const
    {
        const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& [name, text] : pages) {
            fs::create_directories((site_ / name).parent_path());
            folder_.write("site/" + name, "<p>" + text);
            fs::last_write_time(site_ / name, anHourAgo);
        }
    }

    std::string sitePath(const std::string& name) const { return (site_ / name).string(); }

    // `arguments` with SITE and OUT replaced by the site's and the output folder's paths.
    std::string expand(std::string arguments) const
    {
        for (const auto& [name, value] : {std::pair{"SITE", site_.string()}, std::pair{"OUT", out_.string()}}) {
            for (std::size_t at; (at = arguments.find(name)) != std::string::npos;)
                arguments.replace(at, std::string_view(name).size(), value);
        }
        return arguments;
    }

    // Converts `inputs` (paths within the site) with `options` into the output folder.
    ToolRun convert(const std::vector<std::string>& inputs, const std::string& options) const
    {
        std::string arguments = expand(options) + " -o " + quoted(out_);
        for (const std::string& input : inputs)
            arguments += ' ' + quoted(sitePath(input));
        return runTool(folder_, arguments);
    }
};

TEST_F(Site, KeepTreePutsEachResultInItsInputsFolder)
{
    const struct {
        const char* name;
        Files pages;
        std::vector<std::string> inputs;  // as given, within the site
        std::string options;
        Files results;
        std::string err;  // SITE stands for the site's path
    } rows[] = {
        {"nested folders, beneath the inputs' common folder",
         {{"top.html", "top"}, {"a/index.html", "a"}, {"a/b/c/index.html", "abc"}},
         {"top.html", "a/index.html", "a/b/c/index.html"},
         "--keep-tree",
         {{"top.txt", "top"}, {"a/index.txt", "a"}, {"a/b/c/index.txt", "abc"}},
         ""},
        {"one name in many folders takes no copy number",
         {{"a/index.html", "a"}, {"b/index.html", "b"}},
         {"a/index.html", "b/index.html"},
         "--keep-tree",
         {{"a/index.txt", "a"}, {"b/index.txt", "b"}},
         ""},
        {"the common folder lies deeper",
         {{"a/b/x.html", "x"}, {"a/c/y.html", "y"}},
         {"a/b/x.html", "a/c/y.html"},
         "--keep-tree",
         {{"b/x.txt", "x"}, {"c/y.txt", "y"}},
         ""},
        {"--relative-to a folder above",
         {{"a/b/x.html", "x"}, {"a/c/y.html", "y"}},
         {"a/b/x.html", "a/c/y.html"},
         "--keep-tree --relative-to SITE",
         {{"a/b/x.txt", "x"}, {"a/c/y.txt", "y"}},
         ""},
        {"a clash within one folder",
         {{"a/x.html", "html"}, {"a/x.htm", "htm"}, {"b/x.html", "b"}},
         {"a/x.html", "a/x.htm", "b/x.html"},
         "--keep-tree",
         {{"a/x.txt", "html"}, {"a/x (2).txt", "htm"}, {"b/x.txt", "b"}},
         ""},
        {"a result name that a folder of results takes",
         {{"b.html", "file"}, {"b.txt/in.html", "in"}},
         {"b.html", "b.txt/in.html"},
         "--keep-tree",
         {{"b (2).txt", "file"}, {"b.txt/in.txt", "in"}},
         ""},
        {"names with spaces, newlines and bytes that are not UTF-8",
         {{"with space/a page.html", "space"}, {"line\nbreak/x.html", "newline"}, {"caf\xE9/\xFF.html", "bytes"}},
         {"with space/a page.html", "line\nbreak/x.html", "caf\xE9/\xFF.html"},
         "--keep-tree",
         {{"with space/a page.txt", "space"}, {"line\nbreak/x.txt", "newline"}, {"caf\xE9/\xFF.txt", "bytes"}},
         ""},
        {"names spelled with . and ..",
         {{"a/x.html", "x"}, {"a/b/y.html", "y"}},
         {"./a/b/.././x.html", "a//b/y.html"},
         "--keep-tree --relative-to SITE/./a/..",
         {{"a/x.txt", "x"}, {"a/b/y.txt", "y"}},
         ""},
        {"an input outside --relative-to fails alone, whatever its name climbs through",
         {{"a/in.html", "in"}, {"b/out.html", "out"}},
         {"a/in.html", "a/../b/out.html", "a/../../site/b/out.html"},
         "--keep-tree --relative-to SITE/a",
         {{"in.txt", "in"}},
         "morvane-text: SITE/a/../b/out.html: not in the folder SITE/a (--relative-to)\n"
         "morvane-text: SITE/a/../../site/b/out.html: not in the folder SITE/a (--relative-to)\n"
         "morvane-text: 2 of 3 files not converted\n"},
        {"without --keep-tree all go into the folder itself",
         {{"a/index.html", "a"}, {"b/index.html", "b"}},
         {"a/index.html", "b/index.html"},
         "",
         {{"index.txt", "a"}, {"index (2).txt", "b"}},
         ""},
    };
    for (const auto& row : rows) {
        clear();
        writePages(row.pages);
        const ToolRun run = convert(row.inputs, row.options + " -j 2");
        EXPECT_EQ(run.exitCode, row.err.empty() ? 0 : 1) << row.name;
        const std::string err = expand(row.err);
        EXPECT_EQ(linesOf(run.err), linesOf(err)) << row.name;
        EXPECT_EQ(lastLineOf(run.err), lastLineOf(err)) << row.name;
        EXPECT_EQ(treeContents(out_), row.results) << row.name;
        // Nothing lands outside the output folder.
        std::set<std::string> besideTheSite;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            besideTheSite.insert(entry.path().filename().string());
        EXPECT_EQ(besideTheSite, (std::set<std::string>{"out", "site", "stderr", "stdout"})) << row.name;
    }
}

TEST_F(Site, SkipExistingLeavesResultsNotOlderThanTheirInputAlone)
{
    writePages({{"none.html", "new"}, {"stale.html", "new"}, {"fresh.html", "new"}, {"newer.html", "new"}});
    const auto changed = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const struct {
        const char* name;
        fs::file_time_type::duration age;  // of the result, after its input
    } earlier[] = {{"stale", -std::chrono::seconds(10)}, {"fresh", {}}, {"newer", std::chrono::seconds(10)}};
    for (const auto& result : earlier) {
        fs::last_write_time(sitePath(std::string(result.name) + ".html"), changed);
        std::ofstream(out_ / (std::string(result.name) + ".txt")) << "earlier";
        fs::last_write_time(out_ / (std::string(result.name) + ".txt"), changed + result.age);
    }
    const std::vector<std::string> inputs = {"none.html", "stale.html", "fresh.html", "newer.html"};

    const ToolRun run = convert(inputs, "--skip-existing --manifest " + quoted((folder_.path() / "m.tsv").string()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "morvane-text: 2 of 4 files skipped (results already up to date)\n");
    EXPECT_EQ(treeContents(out_),
              (Files{{"none.txt", "new"}, {"stale.txt", "new"}, {"fresh.txt", "earlier"}, {"newer.txt", "earlier"}}));
    const std::string skipped = "\tskipped\tthe result is not older than the input\n";
    EXPECT_EQ(readAll(folder_.path() / "m.tsv"), expand("SITE/none.html\tOUT/none.txt\tok\t\n"
                                                        "SITE/stale.html\tOUT/stale.txt\tok\t\n"
                                                        "SITE/fresh.html\tOUT/fresh.txt" +
                                                        skipped + "SITE/newer.html\tOUT/newer.txt" + skipped));

    // Without the option every input is converted again.
    const ToolRun again = convert(inputs, "");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(treeContents(out_),
              (Files{{"none.txt", "new"}, {"stale.txt", "new"}, {"fresh.txt", "new"}, {"newer.txt", "new"}}));
}

// A run stopped by a signal, as timeout or a closed terminal stops it, leaves
// only whole results and no manifest that claims the rest; a second run
// with --skip-existing converts the rest and accounts for every input.
TEST_F(Site, ARerunAfterAnInterruptedRunConvertsOnlyTheRest)
{
    constexpr int PageCount = 300;
    constexpr int StoppedAt = 150;
    const std::string text(20000, 'w');
    std::string markup;
    for (int i = 0; i < 2000; ++i)
        markup += "<b>wwwwwwwwww</b>";
    Files pages;
    std::vector<std::string> inputs;
    for (int i = 0; i < PageCount; ++i) {
        inputs.push_back("p" + std::to_string(i) + "/index.html");
        pages[inputs.back()] = markup;
    }
    writePages(pages);
    const std::string list = folder_.write("list", [&] {
        std::string names;
        for (const std::string& input : inputs)
            names += sitePath(input) + '\n';
        return names;
    }());
    const fs::path manifest = folder_.path() / "m.tsv";
    const std::string arguments = "--keep-tree --skip-existing -j 1 --manifest " + quoted(manifest.string()) + " -o " +
                                  quoted(out_) + " --files-from " + quoted(list);

    // The run is stopped as it opens the 151st page, the one worker having
    // converted the pages before it.
    std::optional<OpenGate> gate(std::in_place, site_ / inputs[StoppedAt]);
    ASSERT_TRUE(gate->held()) << "no lease: " << std::strerror(errno);
    const pid_t tool = spawnShell("exec " + quoted(MORVANE_TEXT_PROGRAM) + ' ' + arguments + " 2>/dev/null");
    ASSERT_GT(tool, 0);
    const bool caught = gate->waitForOpener();
    ::kill(tool, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(tool, &status, 0), tool);
    gate.reset();
    ASSERT_TRUE(caught) << "the run never opened " << inputs[StoppedAt];
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_FALSE(fs::exists(manifest));
    const Files first = treeContents(out_);
    EXPECT_EQ(first.size(), std::size_t(StoppedAt));
    for (const auto& [name, result] : first)
        EXPECT_EQ(result, text) << name << ": not a whole result";
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path() << " was left";

    const ToolRun rerun = runTool(folder_, arguments);
    EXPECT_EQ(rerun.exitCode, 0);
    EXPECT_EQ(rerun.err, std::string("morvane-text: ") + std::to_string(first.size()) +
                             " of 300 files skipped (results already up to date)\n");
    const Files all = treeContents(out_);
    EXPECT_EQ(all.size(), std::size_t(PageCount));
    std::string expected;
    for (const std::string& input : inputs) {
        const std::string result = input.substr(0, input.find('/')) + "/index.txt";
        EXPECT_EQ(all.count(result) ? all.at(result) : "", text) << result;
        expected += sitePath(input) + '\t' + (out_ / result).string() +
                    (first.count(result) ? "\tskipped\tthe result is not older than the input\n" : "\tok\t\n");
    }
    EXPECT_EQ(readAll(manifest), expected);
}

TEST_F(Site, TheManifestAndTheMessagesSayWhatBecameOfEachInput)
{
    writePages({{"tab\there.html", "tab"},
                {"back\\slash.html", "backslash"},
                {"line\nbreak.html", "newline"},
                {"caf\xE9.html", "bytes"},
                {"a/done.html", "done"}});
    folder_.write("site/data.bin", std::string("\x01\x02\x03", 3));
    fs::create_directories(out_ / "a");
    std::ofstream(out_ / "a/done.txt") << "earlier";
    const fs::path manifest = folder_.path() / "m.tsv";
    const std::vector<std::string> inputs = {"tab\there.html", "back\\slash.html", "line\nbreak.html", "caf\xE9.html",
                                             "gone\xFF.html",  "data.bin",         "a/done.html"};

    const ToolRun run = convert(inputs, "--keep-tree --skip-existing --manifest " + quoted(manifest.string()));
    EXPECT_EQ(run.exitCode, 1);
    // The two failures are met by different workers, in either order.
    const std::string err = expand("morvane-text: SITE/gone\\xFF.html: the file does not exist\n"
                                   "morvane-text: SITE/data.bin: the file holds binary data, not a document\n"
                                   "morvane-text: 2 of 7 files not converted, 1 skipped (results already up to date)\n");
    EXPECT_EQ(linesOf(run.err), linesOf(err));
    EXPECT_EQ(lastLineOf(run.err), lastLineOf(err));
    EXPECT_EQ(readAll(manifest),
              expand("SITE/tab\\there.html\tOUT/tab\\there.txt\tok\t\n"
                     "SITE/back\\\\slash.html\tOUT/back\\\\slash.txt\tok\t\n"
                     "SITE/line\\nbreak.html\tOUT/line\\nbreak.txt\tok\t\n"
                     "SITE/caf\\xE9.html\tOUT/caf\\xE9.txt\tok\t\n"
                     "SITE/gone\\xFF.html\tOUT/gone\\xFF.txt\tfailed\tthe file does not exist\n"
                     "SITE/data.bin\tOUT/data.txt\tfailed\tthe file holds binary data, not a document\n"
                     "SITE/a/done.html\tOUT/a/done.txt\tskipped\tthe result is not older than the input\n"));
    EXPECT_EQ(readAll(out_ / "caf\xE9.txt"), "bytes");

    // Quiet: the count alone, written as the locale writes numbers (as the
    // window writes its count).
    std::string names;
    for (int i = 0; i < 1000; ++i)
        names += sitePath("missing" + std::to_string(i) + ".html") + '\n';
    const std::string manyNames = folder_.write("names", names);
    const struct {
        const char* locale;
        const char* counts;
    } locales[] = {{"en_US.UTF-8", "1,000 of 1,001"}, {"de_DE.UTF-8", "1.000 of 1.001"}, {"C.UTF-8", "1000 of 1001"}};
    const char* const given = std::getenv("LC_ALL");
    const std::string allBefore = given ? given : "";
    for (const auto& row : locales) {
        ::setenv("LC_ALL", row.locale, 1);
        const ToolRun many = runTool(folder_, "-q -o " + quoted(out_) + ' ' + quoted(sitePath("a/done.html")) +
                                                  " --files-from " + quoted(manyNames));
        EXPECT_EQ(many.exitCode, 1) << row.locale;
        EXPECT_EQ(many.err, "morvane-text: " + std::string(row.counts) + " files not converted\n") << row.locale;
    }
    if (given)
        ::setenv("LC_ALL", allBefore.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
