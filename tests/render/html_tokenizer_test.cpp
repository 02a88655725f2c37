// The HTML tokenizer at its own level, for what html5lib-tests' tokenizer
// tests do not reach: the state switches tree construction makes through the
// interface, NULL runs, CR LF inside every kind of run, and tokens of a size
// or attribute count no test file holds.

#include "html_token_notation.h"
#include "render/html/tokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::html {
namespace {

using testing::tokenNotation;
using testing::tokensInNotation;

// Tokens as a tree builder pulls them: after a start tag it switches the
// tokenizer where tree construction does, and it allows CDATA sections
// inside <svg>.
std::vector<std::string> tokensOfDocument(std::string_view html, bool mergeCharacters = true)
{
    // Start tags after which tree construction puts the tokenizer into a text state, and which
    // state that is.
    static const std::map<std::string_view, TokenizerState> kTextElements = {
        {"title", TokenizerState::Rcdata},      {"textarea", TokenizerState::Rcdata},
        {"style", TokenizerState::Rawtext},     {"xmp", TokenizerState::Rawtext},
        {"script", TokenizerState::ScriptData}, {"plaintext", TokenizerState::Plaintext},
    };
    Tokenizer tokenizer(html);
    std::vector<std::string> lines;
    std::string characters;
    // Wraps the gathered text in a Characters token so that tokenNotation writes it like any other
    // token.
    const auto flushCharacters = [&] {
        if (characters.empty())
            return;
        Token run;
        run.kind = TokenKind::Characters;
        run.data = characters;
        lines.push_back(tokenNotation(run));
        characters.clear();
    };
    for (Token token = tokenizer.next(); token.kind != TokenKind::EndOfFile; token = tokenizer.next()) {
        if (token.kind == TokenKind::Characters) {
            characters.append(token.data);
            // With merging off, each run the tokenizer produced becomes its own line, so tests can
            // see where runs break.
            if (!mergeCharacters)
                flushCharacters();
            continue;
        }
        flushCharacters();
        lines.push_back(tokenNotation(token));
        // The switch happens after the start tag is pulled and before the next call, so what
        // follows the tag is read in the text state. Switching any later would tokenize "<b>"
        // inside <title> as a tag.
        if (token.kind == TokenKind::StartTag) {
            if (const auto text = kTextElements.find(token.name); text != kTextElements.end())
                tokenizer.switchTo(text->second);
            // CDATA sections are allowed from <svg> until its end tag. Outside that, "<![CDATA["
            // becomes a bogus comment, as the last case of TreeConstructionSwitchesToTextStates
            // shows.
            if (token.name == "svg")
                tokenizer.setCdataAllowed(true);
        } else if (token.kind == TokenKind::EndTag && token.name == "svg") {
            tokenizer.setCdataAllowed(false);
        }
    }
    flushCharacters();
    return lines;
}

// One expectation: `name` labels the case in a failure, and `tokens` is the expected notation, one
// string per token.
struct TokenCase {
    const char* name;
    std::string html;
    std::vector<std::string> tokens;
};

void expectTokens(const std::vector<TokenCase>& cases, bool mergeCharacters)
{
    for (const TokenCase& c : cases)
        EXPECT_EQ(tokensOfDocument(c.html, mergeCharacters), c.tokens) << c.name;
}

TEST(HtmlTokenizer, TreeConstructionSwitchesToTextStates)
{
    // In the first case "</tit>" does not match the last start tag "title", so it stays text,
    // while "&amp;" resolves because RCDATA reads references.
    expectTokens(
        {
            {"RCDATA resolves references and ends at its own end tag",
             "<title>a<b>&amp;</tit></title>x",
             {R"(["StartTag", "title", {}])", R"(["Character", "a<b>&</tit>"])", R"(["EndTag", "title"])",
              R"(["Character", "x"])"}},
            {"the end tag matches ignoring case, with attributes",
             "<textarea>a</TEXTAREA id=x>",
             {R"(["StartTag", "textarea", {}])", R"(["Character", "a"])", R"(["EndTag", "textarea"])"}},
            {"RAWTEXT keeps references",
             "<style>&amp;</styles></style>",
             {R"(["StartTag", "style", {}])", R"(["Character", "&amp;</styles>"])", R"(["EndTag", "style"])"}},
            {"double-escaped script data hides the end tag",
             "<script><!--<script></script>--></script>",
             {R"(["StartTag", "script", {}])", R"(["Character", "<!--<script></script>-->"])",
              R"(["EndTag", "script"])"}},
            {"escaped script data ends at the end tag",
             "<script><!--</script>x",
             {R"(["StartTag", "script", {}])", R"(["Character", "<!--"])", R"(["EndTag", "script"])",
              R"(["Character", "x"])"}},
            {"PLAINTEXT never ends",
             "<plaintext></plaintext><b>",
             {R"(["StartTag", "plaintext", {}])", R"(["Character", "</plaintext><b>"])"}},
            {"an unclosed end tag at the end is text",
             "<title>x</title",
             {R"(["StartTag", "title", {}])", R"(["Character", "x</title"])"}},
            {"CDATA sections inside foreign content only",
             "<svg><![CDATA[a<b]]]></svg><![CDATA[c]]>",
             {R"(["StartTag", "svg", {}])", R"(["Character", "a<b]"])", R"(["EndTag", "svg"])",
              R"(["Comment", "[CDATA[c]]"])"}},
        },
        true);
}

// Fragment parsing sets the context element as the last start tag.
TEST(HtmlTokenizer, EndTagOfAFragmentsContextElement)
{
    // No start tag comes first here, so setLastStartTag alone makes "</textarea>" an end tag;
    // without it the whole input would be one text run.
    Tokenizer tokenizer("a</textarea>b");
    tokenizer.switchTo(TokenizerState::Rcdata);
    tokenizer.setLastStartTag("textarea");
    EXPECT_EQ(
        tokensInNotation(tokenizer),
        (std::vector<std::string>{R"(["Character", "a"])", R"(["EndTag", "textarea"])", R"(["Character", "b"])"}));
}

TEST(HtmlTokenizer, KeptNullsAreRunsOfTheirOwn)
{
    using namespace std::string_literals;
    // Merging is off, so NUL runs show as lines of their own. In data text and CDATA, NULs are
    // kept as U+0000 and split from the text around them. RCDATA, script data, references, names
    // and values instead turn them into U+FFFD inside the run.
    expectTokens(
        {
            {"in text",
             "a\0\0b"s,
             {R"(["Character", "a"])", R"(["Character", "\u{0}\u{0}"])", R"(["Character", "b"])"}},
            {"alone in an element",
             "<p>\0</p>"s,
             {R"(["StartTag", "p", {}])", R"(["Character", "\u{0}"])", R"(["EndTag", "p"])"}},
            {"in a CDATA section",
             "<svg><![CDATA[a\0b]]>"s,
             {R"(["StartTag", "svg", {}])", R"(["Character", "a"])", R"(["Character", "\u{0}"])",
              R"(["Character", "b"])"}},
            {"replaced in RCDATA", "<title>a\0b"s, {R"(["StartTag", "title", {}])", R"(["Character", "a\u{FFFD}b"])"}},
            {"replaced in script data",
             "<script>a\0b"s,
             {R"(["StartTag", "script", {}])", R"(["Character", "a\u{FFFD}b"])"}},
            {"a reference to NULL is a replacement character", "a&#0;b", {R"(["Character", "a\u{FFFD}b"])"}},
            {"replaced in names and values",
             "<a\0 b\0=\0>"s,
             {R"(["StartTag", "a\u{FFFD}", {"b\u{FFFD}": "\u{FFFD}"}])"}},
        },
        false);
}

TEST(HtmlTokenizer, CrLfBecomesLfInEveryRun)
{
    // Both CR LF and a lone CR become one LF. In "c=5\r\nd" the line break ends the unquoted
    // value, and d is a separate attribute with an empty value.
    expectTokens(
        {
            {"text", "a\r\nb\rc\r", {R"(["Character", "a\u{A}b\u{A}c\u{A}"])"}},
            {"text around a reference", "a\r\n&amp;\r\nb", {R"(["Character", "a\u{A}&\u{A}b"])"}},
            {"attribute values",
             "<p a=\"1\r\n2\" b='3\r4' c=5\r\nd>",
             {R"(["StartTag", "p", {"a": "1\u{A}2", "b": "3\u{A}4", "c": "5", "d": ""}])"}},
            {"comments", "<!--a\r\n-\r\n-->", {R"(["Comment", "a\u{A}-\u{A}"])"}},
            {"RCDATA",
             "<title>a\r\nb</title\r\n>",
             {R"(["StartTag", "title", {}])", R"(["Character", "a\u{A}b"])", R"(["EndTag", "title"])"}},
            {"script data",
             "<script>a\r\n<!--\r\n-->\r</script>",
             {R"(["StartTag", "script", {}])", R"(["Character", "a\u{A}<!--\u{A}-->\u{A}"])",
              R"(["EndTag", "script"])"}},
            {"PLAINTEXT",
             "<plaintext>a\r\n\r\nb",
             {R"(["StartTag", "plaintext", {}])", R"(["Character", "a\u{A}\u{A}b"])"}},
            {"DOCTYPE identifiers",
             "<!DOCTYPE html PUBLIC \"a\r\nb\" 'c\rd'>",
             {R"(["DOCTYPE", "html", "a\u{A}b", "c\u{A}d", true])"}},
        },
        true);
}

TEST(HtmlTokenizer, TheEndStaysTheEnd)
{
    // The unterminated comment "<!--b" still comes out as a Comment token at the end of the input,
    // and every call after that keeps returning EndOfFile.
    Tokenizer tokenizer("a<!--b");
    EXPECT_EQ(tokenizer.next().kind, TokenKind::Characters);
    EXPECT_EQ(tokenizer.next().kind, TokenKind::Comment);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tokenizer.next().kind, TokenKind::EndOfFile);
}

// 100,000 attributes and as many duplicates in one tag: the first of each
// name stays, in source order, whatever the case of the duplicate.
TEST(HtmlTokenizer, HundredThousandAttributesAndTheirDuplicates)
{
    // The tag holds "a0=0" to "a99999=99999", then "A99999" down to "A0". The tokenizer lowercases
    // attribute names, so each "A<i>" duplicates "a<i>" and is dropped, leaving exactly kCount
    // attributes in source order.
    constexpr int kCount = 100'000;
    std::string html = "<div";
    for (int i = 0; i < kCount; ++i)
        html.append(" a").append(std::to_string(i)).append("=").append(std::to_string(i));
    for (int i = kCount - 1; i >= 0; --i)
        html.append(" A").append(std::to_string(i)).append("=duplicate");
    // The <p> after the huge tag shows that duplicate tracking starts again for each tag: only its
    // own first "a" stays.
    html += "><p a=1 a=2>";

    Tokenizer tokenizer(html);
    const Token div = tokenizer.next();
    ASSERT_EQ(div.kind, TokenKind::StartTag);
    ASSERT_EQ(div.attributes.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(div.attributes[i].name, "a" + std::to_string(i));
        ASSERT_EQ(div.attributes[i].value, std::to_string(i));
    }
    // The next tag starts afresh.
    EXPECT_EQ(tokenNotation(tokenizer.next()), R"(["StartTag", "p", {"a": "1"}])");
}

TEST(HtmlTokenizer, HugeCommentsAndRawText)
{
    // 8 << 20 is 8,388,608 bytes; the code string grows by whole copies of its line until it
    // reaches at least that size.
    constexpr std::size_t kSize = 8 << 20;
    std::string code;
    while (code.size() < kSize)
        code += "if (a <!-- b && c-- > d) x = '<\\/p>' + \"&amp;\"; - ";
    // In the dash case none of the dashes is followed by ">" until the final "x-->", so all kSize
    // dashes and the x are comment content.
    const struct {
        const char* name;
        std::string html;
        TokenizerState contentState;
        std::string content;
    } cases[] = {
        {"a comment of dashes", "<!--" + std::string(kSize, '-') + "x-->", TokenizerState::Data,
         std::string(kSize, '-') + "x"},
        {"a comment of code", "<!--" + code + "-->", TokenizerState::Data, code},
        {"script data", "<script>" + code + "</script>", TokenizerState::ScriptData, code},
        {"RAWTEXT", "<style>" + code + "</style>", TokenizerState::Rawtext, code},
    };
    for (const auto& c : cases) {
        Tokenizer tokenizer(c.html);
        Token token = tokenizer.next();
        // The comment cases give their token at once. The others give a start tag first, after
        // which the test switches state as tree construction would.
        if (token.kind == TokenKind::StartTag) {
            tokenizer.switchTo(c.contentState);
            token = tokenizer.next();
        }
        EXPECT_EQ(token.kind, c.contentState == TokenizerState::Data ? TokenKind::Comment : TokenKind::Characters)
            << c.name;
        // Checking equality inside EXPECT_TRUE means a mismatch prints only the two sizes rather
        // than two 8 MiB strings.
        EXPECT_TRUE(token.data == c.content)
            << c.name << ": " << token.data.size() << " bytes for " << c.content.size();
        // The token after the content must be EndOfFile for a comment and the end tag for a text
        // state, which shows the content was not cut short.
        EXPECT_EQ(tokenizer.next().kind,
                  c.contentState == TokenizerState::Data ? TokenKind::EndOfFile : TokenKind::EndTag)
            << c.name;
    }
}

}  // namespace
}  // namespace morvane::render::html
