// html5lib-tests' tree-construction tests: every test that needs no script
// (scripting disabled, fragment tests with their context element) must
// build the expected tree, or be listed in html_tree_departures.tsv with the
// reason, Chromium's behaviour or a fact of our pipeline. A listed test that
// passes fails, so that the list only shrinks. One test per .dat file.

#include "html_tree_dump.h"
#include "render/html/parser.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using morvane::render::test::readBytes;

// The tree-construction folder of the html5lib-tests checkout. registerTreeConstructionTests
// checks that it exists before it reads any .dat file from it.
fs::path suiteFolder()
{
    return morvane::render::test::html5libTestsFolder() / "tree-construction";
}

// One test read from a .dat file. TestBody skips a test whose scripted flag is set, and it
// compares treeOf's dump with expected.
struct TreeTest {
    std::string id;  // "tests1.dat/12": the file and the test's 0-based place in it
    std::string data;
    std::string contextName;  // empty for a whole document
    bool scripted = false;
    std::string expected;
};

// A test is a block of lines: "#data" and the input up to "#errors", then
// sections each under a header line, "#document" last and to the end.
TreeTest readTest(const std::string& block)
{
    TreeTest test;
    std::string section;
    std::string data, fragment, document;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos)
            end = block.size();
        const std::string line = block.substr(start, end - start);
        start = end + 1;
        const bool header = line == "#data" || line == "#errors" || line == "#new-errors" ||
                            line == "#document-fragment" || line == "#script-off" || line == "#script-on" ||
                            line == "#document";
        // A header line starts a new section, with two exceptions. Inside #data only #errors ends
        // the input, so a data line reading "#document" stays data. After #document nothing counts
        // as a header, because that section runs to the end of the block.
        if (header && (section != "#data" || line == "#errors") && section != "#document") {
            section = line;
            // Once a #script-on header sets this flag, a later #script-off does not clear it.
            test.scripted = test.scripted || line == "#script-on";
            continue;
        }
        std::string& into = section == "#data" ? data : section == "#document-fragment" ? fragment : document;
        // Only #data, #document-fragment and #document keep their lines. The reference that other
        // sections pick is never written.
        if (section == "#data" || section == "#document-fragment" || section == "#document")
            into += line + "\n";
    }
    // Every line of data gets a newline appended, so dropping the last newline restores the input
    // exactly: the lines "<p>" and "x" give "<p>\nx".
    test.data = data.substr(0, data.empty() ? 0 : data.size() - 1);  // without the final newline
    test.expected = document;
    // All trailing newlines go, as treeOf strips them from its dump too, so the blank line that
    // ends a test does not spoil the match.
    while (!test.expected.empty() && test.expected.back() == '\n')
        test.expected.pop_back();
    // The context line (such as "svg path") loses its newline. Without a #document-fragment
    // section, contextName stays empty and the test parses a whole document.
    if (!fragment.empty()) {
        fragment.pop_back();
        test.contextName = fragment;
    }
    return test;
}

std::vector<TreeTest> readTests(const fs::path& file)
{
    const std::string bytes = readBytes(file);
    std::vector<TreeTest> tests;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Tests split at a blank line followed by #data. end keeps the first newline in this
        // block, and start skips the second, so the next block begins at "#data". The last block
        // runs to the end of the file.
        const std::size_t next = bytes.find("\n\n#data\n", start);
        const std::size_t end = next == std::string::npos ? bytes.size() : next + 1;
        TreeTest test = readTest(bytes.substr(start, end - start));
        // The number is the test's 0-based place in the file, and scripted tests are counted too.
        // The ids therefore stay the same whether or not those tests run.
        test.id = file.filename().string() + "/" + std::to_string(tests.size());
        tests.push_back(std::move(test));
        start = end + 1;
    }
    return tests;
}

// The context names "svg path" and "math mi" are foreign elements.
morvane::render::html::FragmentContext contextOf(const TreeTest& test)
{
    using morvane::render::html::Namespace;
    morvane::render::html::FragmentContext context;
    context.localName = test.contextName;
    // A prefix "svg " or "math " picks the namespace and is stripped: "math mi" gives MathMl and
    // "mi". Any other name keeps the namespace that FragmentContext starts with.
    for (const auto& [prefix, ns] : {std::pair{std::string_view("svg "), Namespace::Svg},
                                     std::pair{std::string_view("math "), Namespace::MathMl}}) {
        if (context.localName.starts_with(prefix)) {
            context.ns = ns;
            context.localName.remove_prefix(prefix.size());
        }
    }
    return context;
}

std::string treeOf(const TreeTest& test)
{
    using namespace morvane::render;
    // A document is dumped from its Document node, so its doctype and <html> appear. A fragment is
    // dumped through dumpFragment.
    std::string tree = test.contextName.empty() ? test::dumpTree(*html::parseDocument(test.data).node())
                                                : test::dumpFragment(html::parseFragment(test.data, contextOf(test)));
    while (!tree.empty() && tree.back() == '\n')
        tree.pop_back();
    return tree;
}

// "tests1.dat/12" -> reason
std::map<std::string, std::string> departures()
{
    return morvane::render::test::readReasonList(morvane::render::test::testSourceFolder() /
                                                 "html_tree_departures.tsv");
}

class TreeConstructionFile : public testing::Test {
public:
    explicit TreeConstructionFile(fs::path file) : file_(std::move(file)) {}

    void TestBody() override
    {
        const auto listed = departures();
        const std::string file = file_.filename().string();
        std::set<std::string> seen;
        int run = 0, departed = 0;
        for (const TreeTest& test : readTests(file_)) {
            if (test.scripted)
                continue;
            seen.insert(test.id);
            ++run;
            const std::string tree = treeOf(test);
            const bool passes = tree == test.expected;
            // A listed test must still fail. If it passes, that is reported so its entry is
            // removed; otherwise its tree is not checked.
            if (listed.contains(test.id)) {
                ++departed;
                EXPECT_FALSE(passes) << test.id << " now passes: remove it from html_tree_departures.tsv";
                continue;
            }
            EXPECT_TRUE(passes) << test.id
                                << (test.contextName.empty() ? "" : " (fragment of " + test.contextName + ")")
                                << "\n#data\n"
                                << test.data << "\n#expected\n"
                                << test.expected << "\n#actual\n"
                                << tree;
        }
        // An entry naming this file is stale when no test with that id ran, whether the test is
        // scripted or beyond the file's count.
        for (const auto& [id, reason] : listed) {
            const bool stale = id.starts_with(file + "/") && !seen.contains(id);
            EXPECT_FALSE(stale) << id << " is listed as a departure but is no test of " << file_ << " that runs";
        }
        // These counts are added to the test's entry in gtest's report.
        RecordProperty("tests", run);
        RecordProperty("departures", departed);
    }

private:
    fs::path file_;
};

std::string testNameFor(std::string file)
{
    // Each character that is not a letter or digit becomes '_': "tests1.dat" gives "tests1_dat".
    std::replace_if(
        file.begin(), file.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return file;
}

bool registerTreeConstructionTests()
{
    const fs::path folder = suiteFolder();
    // With no suite folder, one test that always fails is registered in its place, so a missing
    // checkout fails the run instead of running no tests.
    if (!fs::is_directory(folder)) {
        testing::RegisterTest("TreeConstruction", "absent", nullptr, nullptr, __FILE__, __LINE__,
                              [folder]() -> testing::Test* {
                                  struct Absent : testing::Test {
                                      fs::path folder;
                                      void TestBody() override { FAIL() << "no html5lib-tests at " << folder; }
                                  };
                                  auto* test = new Absent;
                                  test->folder = folder;
                                  return test;
                              });
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dat")
            files.push_back(entry.path());  // not scripted/, which needs script
    // Sorted so the order of registration does not follow directory_iterator's order, which is
    // unspecified.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        testing::RegisterTest("TreeConstruction", testNameFor(file.filename().string()).c_str(), nullptr, nullptr,
                              __FILE__, __LINE__,
                              [file]() -> testing::Test* { return new TreeConstructionFile(file); });
    return true;
}

// Initialising this namespace-scope constant is what registers the tests; its value is never read.
[[maybe_unused]] const bool registered = registerTreeConstructionTests();

}  // namespace
