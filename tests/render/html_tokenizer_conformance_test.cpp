// The tokenizer tests of html5lib-tests, one gtest per file: every test of
// the file runs in each of its initial states, and a failure names the test.
// Tests listed in html_tokenizer_departures.tsv are expected to fail, for the
// reason given there; a listed test that passes fails, so the list only
// shrinks. Parse errors are not compared.

#include "html_token_notation.h"
#include "json_reader.h"
#include "render/html/tokenizer.h"
#include "render/utf8.h"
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

namespace morvane::render::html {
namespace {

using morvane::testing::JsonValue;
using testing::joinLines;
using testing::jsonQuoted;

using morvane::render::test::readBytes;

fs::path suiteFolder()
{
    // The tokenizer folder inside the html5lib-tests suite folder.
    return morvane::render::test::html5libTestsFolder() / "tokenizer";
}

// "test3/12" -> reason
std::map<std::string, std::string> departures()
{
    // The list is read once, in registerTokenizerTests, and each file's test gets its own copy.
    return morvane::render::test::readReasonList(morvane::render::test::testSourceFolder() /
                                                 "html_tokenizer_departures.tsv");
}

// The test's second round of unescaping for "doubleEscaped": each \uHHHH
// becomes its code point (a surrogate pair one code point).
std::u32string unescapeTwice(const std::u32string& text)
{
    const auto hexAt = [&](std::size_t at, char32_t& unit) {
        if (at + 6 > text.size() || text[at] != U'\\' || text[at + 1] != U'u')
            return false;
        unit = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            const char32_t c = text[k];
            const int digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                              : c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a' + 10)
                              : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A' + 10)
                                                       : -1;
            if (digit < 0)
                return false;
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return true;
    };
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t unit = 0;
        if (!hexAt(i, unit)) {
            out += text[i++];
            continue;
        }
        i += 6;
        char32_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && hexAt(i, low) && low >= 0xDC00 && low <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
        }
        out += unit;
    }
    return out;
}

// Surrogate values cannot be written as well-formed UTF-8, so the tokenizer cannot be given such
// input.
bool holdsSurrogate(const std::u32string& text)
{
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

std::string toUtf8(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        appendUtf8(out, c);
    return out;
}

// One test's strings, unescaped a second time where the test says so.
class TestStrings {
public:
    explicit TestStrings(bool doubleEscaped) : doubleEscaped_(doubleEscaped) {}

    // Without doubleEscaped the text passes through unchanged.
    std::u32string codePoints(const std::u32string& text) const { return doubleEscaped_ ? unescapeTwice(text) : text; }
    std::string utf8(const JsonValue& value) const { return toUtf8(codePoints(value.string)); }
    std::string quotedOrNull(const JsonValue& value) const
    {
        // A JSON null, as for an absent DOCTYPE name or identifier, becomes "null", as
        // nullableQuoted writes it on the tokenizer side.
        return value.isString() ? jsonQuoted(utf8(value)) : std::string("null");
    }

private:
    bool doubleEscaped_;
};

// The expected output in the notation of html_token_notation.h; nothing when
// a token is not one the format knows.
std::optional<std::vector<std::string>> expectedTokens(const JsonValue& output, const TestStrings& strings)
{
    std::vector<std::string> lines;
    std::string characters;
    // Adjacent Character tokens are merged here just as tokensInNotation merges the tokenizer's,
    // so differences in where runs break never cause a mismatch.
    for (const JsonValue& token : output.array) {
        if (token.array.empty() || !token.array[0].isString())
            return std::nullopt;
        const std::string kind = strings.utf8(token.array[0]);
        const std::vector<JsonValue>& fields = token.array;
        // A token is accepted only with the field count its kind has in the format. Any other
        // count or kind makes the whole expectation unusable rather than guessed at.
        if (kind == "Character" && fields.size() == 2) {
            characters += strings.utf8(fields[1]);
            continue;
        }
        if (!characters.empty())
            lines.push_back("[\"Character\", " + jsonQuoted(characters) + "]");
        characters.clear();
        if (kind == "DOCTYPE" && fields.size() == 5) {
            // The fifth DOCTYPE field is copied as is, while tokenNotation derives it from
            // forceQuirks inverted, so both sides mean "correct".
            lines.push_back("[\"DOCTYPE\", " + strings.quotedOrNull(fields[1]) + ", " +
                            strings.quotedOrNull(fields[2]) + ", " + strings.quotedOrNull(fields[3]) + ", " +
                            (fields[4].boolean ? "true" : "false") + "]");
        } else if (kind == "StartTag" && fields.size() >= 3) {
            std::string line = "[\"StartTag\", " + jsonQuoted(strings.utf8(fields[1])) + ", {";
            const char* separator = "";
            // Attribute names go through the second unescaping as well as values, since a
            // doubleEscaped test may escape either.
            for (const auto& [name, value] : fields[2].object) {
                line +=
                    separator + jsonQuoted(toUtf8(strings.codePoints(name))) + ": " + jsonQuoted(strings.utf8(value));
                separator = ", ";
            }
            // The fourth field is optional; only a true value adds ", true", matching
            // tokenNotation.
            const bool selfClosing = fields.size() == 4 && fields[3].boolean;
            lines.push_back(line + (selfClosing ? "}, true]" : "}]"));
        } else if (kind == "EndTag" && fields.size() == 2) {
            lines.push_back("[\"EndTag\", " + jsonQuoted(strings.utf8(fields[1])) + "]");
        } else if (kind == "Comment" && fields.size() == 2) {
            lines.push_back("[\"Comment\", " + jsonQuoted(strings.utf8(fields[1])) + "]");
        } else {
            return std::nullopt;
        }
    }
    if (!characters.empty())
        lines.push_back("[\"Character\", " + jsonQuoted(characters) + "]");
    return lines;
}

std::optional<TokenizerState> stateNamed(const std::string& name)
{
    // Maps the initialStates names used by the test files to tokenizer states. The map is built on
    // the first call.
    static const std::map<std::string, TokenizerState> kStates = {
        {"Data state", TokenizerState::Data},
        {"PLAINTEXT state", TokenizerState::Plaintext},
        {"RCDATA state", TokenizerState::Rcdata},
        {"RAWTEXT state", TokenizerState::Rawtext},
        {"Script data state", TokenizerState::ScriptData},
        {"CDATA section state", TokenizerState::CdataSection},
    };
    const auto found = kStates.find(name);
    // An unknown name gives nothing, and runTest reports it for that state instead of skipping the
    // test.
    return found == kStates.end() ? std::nullopt : std::optional(found->second);
}

// Runs one test in each of its initial states; the failures, described.
std::vector<std::string> runTest(const JsonValue& test)
{
    const JsonValue* input = test.find(U"input");
    const JsonValue* output = test.find(U"output");
    // A malformed test is turned into a failure description, so it fails unless it is listed as a
    // departure.
    if (!input || !output)
        return {"has no input or no output"};
    const JsonValue* doubleEscaped = test.find(U"doubleEscaped");
    const TestStrings strings(doubleEscaped && doubleEscaped->boolean);
    const std::u32string inputCodePoints = strings.codePoints(input->string);
    if (holdsSurrogate(inputCodePoints))
        return {"its input holds a lone surrogate, which well-formed UTF-8 cannot carry"};
    const std::string inputUtf8 = toUtf8(inputCodePoints);
    const std::optional<std::vector<std::string>> expected = expectedTokens(*output, strings);
    if (!expected)
        return {"has an output token of a kind the test format does not define"};

    std::vector<std::string> states;
    // A test without initialStates runs in the Data state only.
    if (const JsonValue* initialStates = test.find(U"initialStates")) {
        for (const JsonValue& state : initialStates->array)
            states.push_back(strings.utf8(state));
    } else {
        states.push_back("Data state");
    }
    const JsonValue* lastStartTag = test.find(U"lastStartTag");

    std::vector<std::string> failures;
    for (const std::string& stateName : states) {
        const std::optional<TokenizerState> state = stateNamed(stateName);
        if (!state) {
            failures.push_back("names an unknown initial state " + stateName);
            continue;
        }
        // Each state gets a fresh tokenizer over the same bytes, because tokensInNotation drains
        // the one it is given.
        Tokenizer tokenizer(inputUtf8);
        tokenizer.switchTo(*state);
        // The last start tag decides which end tag closes RCDATA, RAWTEXT or script data. Without
        // it, such end tags would stay text.
        if (lastStartTag && lastStartTag->isString())
            tokenizer.setLastStartTag(strings.utf8(*lastStartTag));
        const std::vector<std::string> actual = testing::tokensInNotation(tokenizer);
        // The whole lists are compared. A failure shows the input and both listings, one token per
        // indented line.
        if (actual != *expected)
            failures.push_back("in the " + stateName + ", input " + jsonQuoted(inputUtf8) +
                               "\n    expected:" + joinLines(*expected) + "\n    tokenized:" + joinLines(actual));
    }
    return failures;
}

// One gtest per test file, holding the file's path and the full departures map.
class TokenizerTestFile : public ::testing::Test {
public:
    TokenizerTestFile(fs::path path, std::map<std::string, std::string> departures)
        : path_(std::move(path)), departures_(std::move(departures))
    {
    }

    void TestBody() override
    {
        const std::optional<JsonValue> file = morvane::testing::parseJson(readBytes(path_));
        ASSERT_TRUE(file) << path_ << " is not well-formed JSON";
        // xmlViolation.test names its list differently; its tests are of the same form.
        const JsonValue* tests = file->find(U"tests");
        // xmlViolation.test's list is found under this key instead.
        if (!tests)
            tests = file->find(U"xmlViolationTests");
        ASSERT_TRUE(tests) << path_ << " holds no list of tests";

        const std::string fileName = path_.filename().string();
        std::set<std::string> seen;
        int departed = 0;
        for (std::size_t i = 0; i < tests->array.size(); ++i) {
            const JsonValue& test = tests->array[i];
            // The id is the file name with its extension, a slash and the zero-based index in the
            // list, for example "test1.test/0". Departure keys are looked up in this form.
            const std::string id = fileName + "/" + std::to_string(i);
            seen.insert(id);
            const JsonValue* description = test.find(U"description");
            const std::string named =
                id + " " + (description ? jsonQuoted(toUtf8(description->string)) : std::string("(no description)"));
            const std::vector<std::string> failures = runTest(test);
            const auto listed = departures_.find(id);
            // A listed test must still fail and its failures are not reported; if it now passes,
            // EXPECT_FALSE fails, so the entry has to go.
            if (listed != departures_.end()) {
                EXPECT_FALSE(failures.empty()) << named << " now passes: remove it from html_tokenizer_departures.tsv";
                ++departed;
                continue;
            }
            for (const std::string& failure : failures)
                ADD_FAILURE() << named << " " << failure;
        }
        // An entry for this file whose index no test has, such as "x.test/40" in a file of 30
        // tests, fails as stale. Entries for other files are left to those files' tests.
        for (const auto& [id, reason] : departures_) {
            const bool stale = id.starts_with(fileName + "/") && !seen.contains(id);
            EXPECT_FALSE(stale) << id << " is listed as a departure but is no test of " << path_;
        }
        // Listed failures are only counted and printed, so they stay visible without failing the
        // run.
        if (departed > 0)
            std::printf("%d listed departures of %s failed as expected\n", departed, path_.filename().c_str());
    }

private:
    fs::path path_;
    std::map<std::string, std::string> departures_;
};

bool registerTokenizerTests()
{
    const fs::path folder = suiteFolder();
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder yield no entries instead of
    // throwing during registration.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".test")
            files.push_back(entry.path());
    // With no .test files found, one always-failing test named "absent" is registered, so a
    // missing suite shows as a failure rather than as a run with zero tests.
    if (files.empty()) {
        ::testing::RegisterTest("HtmlTokenizerConformance", "absent", nullptr, nullptr, __FILE__, __LINE__,
                                [folder]() -> ::testing::Test* {
                                    struct Absent : ::testing::Test {
                                        fs::path folder;
                                        void TestBody() override
                                        {
                                            FAIL() << "no html5lib-tests tokenizer tests at " << folder;
                                        }
                                    };
                                    auto* test = new Absent;
                                    test->folder = folder;
                                    return test;
                                });
        return false;
    }
    // Sorting fixes the registration order, since directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    const auto listed = departures();
    // Each file gets a test named after its stem. The factory captures copies of the path and
    // departures, and gtest takes ownership of the test it returns.
    for (const fs::path& file : files)
        ::testing::RegisterTest("HtmlTokenizerConformance", file.stem().string().c_str(), nullptr, nullptr, __FILE__,
                                __LINE__,
                                [file, listed]() -> ::testing::Test* { return new TokenizerTestFile(file, listed); });
    return true;
}

// Registration runs when this constant is initialized; the value itself is never read.
[[maybe_unused]] const bool registered = registerTokenizerTests();

}  // namespace
}  // namespace morvane::render::html
