// A record's text in its JSON line: escaped as JSON requires, kept as it
// stands otherwise, and never anything but valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "warc/record_conversion.h"
#include "warc/result_formats.h"

namespace morvane::warc {
namespace {

std::string textField(std::string_view text)
{
    RecordResult result;
    result.text = std::string(text);
    const std::string line = jsonLine(result);
    const std::size_t start = line.find("\"text\":");
    return start == std::string::npos ? line : line.substr(start + 7, line.size() - start - 8);
}

TEST(JsonLine, TextIsEscapedAsJsonRequires)
{
    const struct {
        std::string_view text;
        std::string_view json;
    } rows[] = {
        {"plain words, and more of them", R"("plain words, and more of them")"},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
        {"a\nb\rc\td", R"("a\nb\rc\td")"},
        {std::string_view("\x01\x1F\x7F end", 7), R"("\u0001\u001f\u007f end")"},
        {"caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80\""},
        {"bad \xFF and cut \xE2\x98", "\"bad \xEF\xBF\xBD and cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"", R"("")"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(textField(row.text), row.json) << row.text;
}

TEST(JsonLine, EachByteToEscapeIsFoundWhereverItFallsInARun)
{
    // Runs are scanned eight bytes at a time: each byte JSON escapes or
    // checks, at each place in a word, among the plain bytes next to it.
    const std::string plain = " !#[]~az !#[]~az !#[]~az";
    const struct {
        std::string_view text;
        std::string_view json;
    } bytes[] = {
        {"\"", R"(\")"},          {"\\", R"(\\)"},
        {"\n", R"(\n)"},          {std::string_view("\0", 1), R"(\u0000)"},
        {"\x1F", R"(\u001f)"},    {"\x7F", R"(\u007f)"},
        {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"},
    };
    for (const auto& byte : bytes)
        for (std::size_t at = 0; at <= 16; ++at) {
            const std::string before = plain.substr(0, at);
            std::string json = "\"";
            json.append(before).append(byte.json).append(plain).append("\"");
            EXPECT_EQ(textField(before + std::string(byte.text) + plain), json) << byte.json << " at " << at;
        }
}

}  // namespace
}  // namespace morvane::warc
