// The CSS Syntax tokenizer at its own level.

#include "render/css/token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace morvane::render::css {
namespace {

// Renders tokens as one space-separated line, so each case can compare the whole stream as a
// single string. It stops at EndOfFile, so that token never appears in the text.
std::string describe(const std::vector<Token>& tokens)
{
    std::ostringstream out;
    for (const Token& t : tokens) {
        if (t.type == TokenType::EndOfFile)
            break;
        // Nothing has been written yet when tellp is 0, so the separator goes only between tokens.
        if (out.tellp() > 0)
            out << ' ';
        switch (t.type) {
        case TokenType::Ident: out << "ident(" << t.value << ')'; break;
        case TokenType::Function: out << "function(" << t.value << ')'; break;
        case TokenType::AtKeyword: out << "at(" << t.value << ')'; break;
        // A hash flagged as an id prints as hash-id. In the cases, "#id" prints as hash-id(id),
        // while "#1a" prints as hash(1a).
        case TokenType::Hash: out << (t.hashIsId ? "hash-id(" : "hash(") << t.value << ')'; break;
        case TokenType::String: out << "string(" << t.value << ')'; break;
        case TokenType::BadString: out << "bad-string"; break;
        case TokenType::Url: out << "url(" << t.value << ')'; break;
        case TokenType::BadUrl: out << "bad-url"; break;
        // `delim` is printed as a char, so "#" alone prints as delim(#).
        case TokenType::Delim: out << "delim(" << static_cast<char>(t.delim) << ')'; break;
        // Integers and other numbers print differently. For example, "12" prints as int(12), while
        // ".5" prints as number(0.5).
        case TokenType::Number: out << (t.isInteger ? "int(" : "number(") << t.number << ')'; break;
        case TokenType::Percentage: out << "percent(" << t.number << ')'; break;
        case TokenType::Dimension: out << "dim(" << t.number << ',' << t.value << ')'; break;
        case TokenType::Whitespace: out << "ws"; break;
        case TokenType::CDO: out << "cdo"; break;
        case TokenType::CDC: out << "cdc"; break;
        case TokenType::Colon: out << ':'; break;
        case TokenType::Semicolon: out << ';'; break;
        case TokenType::Comma: out << ','; break;
        case TokenType::OpenSquare: out << '['; break;
        case TokenType::CloseSquare: out << ']'; break;
        case TokenType::OpenParen: out << '('; break;
        case TokenType::CloseParen: out << ')'; break;
        case TokenType::OpenCurly: out << '{'; break;
        case TokenType::CloseCurly: out << '}'; break;
        case TokenType::EndOfFile: break;
        }
    }
    return out.str();
}

struct TokenCase {
    const char* css;
    const char* tokens;
};

// GoogleTest uses this to label each parameterised case by its CSS input in the output.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.css;
}

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, ProducesTokens)
{
    // Each case compares the full described stream of its input with the expected text.
    EXPECT_EQ(describe(tokenize(GetParam().css).tokens), GetParam().tokens);
}

// Each row pairs an input with its described tokens. For example, "1e" has no exponent digits, so
// the "e" becomes a unit and the row reads dim(1,e).
const TokenCase kTokens[] = {
    {"a{b:c}", "ident(a) { ident(b) : ident(c) }"},
    {"  \t\n x", "ws ident(x)"},
    {"/* comment */x/* unclosed", "ident(x)"},
    {"-webkit-box --custom -x -", "ident(-webkit-box) ws ident(--custom) ws ident(-x) ws delim(-)"},
    {"#id #1a #-", "hash-id(id) ws hash(1a) ws hash(-)"},
    {"# x", "delim(#) ws ident(x)"},
    {"@media @-x @1", "at(media) ws at(-x) ws delim(@) int(1)"},
    {"12 +3 -4.5 .5 1e3 1e-2 1e",
     "int(12) ws int(3) ws number(-4.5) ws number(0.5) ws number(1000) ws number(0.01) ws dim(1,e)"},
    {"50% 10px 2N-1", "percent(50) ws dim(10,px) ws dim(2,N-1)"},
    {"'a\\'b' \"c\\\nd\"", "string(a'b) ws string(cd)"},
    {"'abc\ndef'", "bad-string ws ident(def) string()"},
    {"'unclosed", "string(unclosed)"},
    {"url(a.css) url( b.css ) url('c.css')", "url(a.css) ws url(b.css) ws function(url) string(c.css) )"},
    {"url(a b) x", "bad-url ws ident(x)"},
    {"url(a\\)b) url(c\\41) url(d \t)", "url(a)b) ws url(cA) ws url(d)"},
    {"url(a\"b) x", "bad-url ws ident(x)"},
    {"rgb(1,2)", "function(rgb) int(1) , int(2) )"},
    {"\\41 b \\000041 \\0 \\110000x", "ident(Ab) ws ident(A\xEF\xBF\xBD\xEF\xBF\xBDx)"},
    {"\\\n", "delim(\\) ws"},
    {"caf\xC3\xA9 \xE2\x80\x94", "ident(caf\xC3\xA9) ws ident(\xE2\x80\x94)"},
    {"<!-- --> <! ->", "cdo ws cdc ws delim(<) delim(!) ws delim(-) delim(>)"},
    {"a\r\nb\fc", "ident(a) ws ident(b) ws ident(c)"},
    {"[~=|]", "[ delim(~) delim(=) delim(|) ]"},
    {"U+26", "ident(U) int(26)"},
};
// Instantiates ProducesTokens once for each row of kTokens.
INSTANTIATE_TEST_SUITE_P(Syntax, TokenizerTest, ::testing::ValuesIn(kTokens));

// Numbers take the value nearest their text, with its sign; one too large
// for a double takes the largest a float holds, as Chromium's, one too
// small zero.
TEST(Tokenizer, NumbersTakeTheNearestValue)
{
    // Each input is a single number, so its first token carries the value that is checked.
    const struct {
        const char* css;
        double value;
    } cases[] = {
        {"+.5", 0.5},
        {"0.1", 0.1},
        {"3E2", 300},
        {"12345678901234567890", 12345678901234567890.0},
        {"-1.5e-3", -0.0015},
        {"1e999", 3.4e38},
        {"-1e999", -3.4e38},
        {"1e-999", 0},
    };
    for (const auto& c : cases) {
        // The first token is taken; no whitespace comes before any of these inputs.
        const Token number = tokenize(c.css).tokens.front();
        EXPECT_EQ(number.number, c.value) << c.css;
    }
    // A negative zero, and a negative number too small to hold, must keep the sign bit even though
    // both compare equal to 0.
    EXPECT_TRUE(std::signbit(tokenize("-0").tokens.front().number));
    EXPECT_TRUE(std::signbit(tokenize("-1e-999").tokens.front().number));
}

// A number written back as CSS text (a custom property's value) keeps ten
// significant digits and a point, whatever the process's locale.
TEST(Tokenizer, NumbersAreWrittenBackWithTenDigits)
{
    std::string css;
    // Each token, whitespace included, appends its own CSS text to one string.
    for (const Token& token : tokenize("1.5 1e21 .1 -0 12345678901 50% 2.5px").tokens)
        token.appendCss(css);
    EXPECT_EQ(css, "1.5 1e+21 0.1 -0 1.23456789e+10 50% 2.5px");
}

TEST(Tokenizer, NulBecomesReplacementCharacter)
{
    // The string is built with an explicit length of 3 so the NUL byte in the middle survives.
    EXPECT_EQ(describe(tokenize(std::string("a\0b", 3)).tokens),
              "ident(a\xEF\xBF\xBD"
              "b)");
}

TEST(Tokenizer, EveryByteSequenceEndsWithEndOfFile)
{
    std::string garbage;
    // 7919 is odd, so i*7919 mod 256 runs through all 256 byte values every 256 steps. The 4096
    // bytes therefore repeat each value 16 times.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const auto tokens = tokenize(garbage).tokens;
    ASSERT_FALSE(tokens.empty());
    // The stream must end with EndOfFile whatever the input bytes are.
    EXPECT_EQ(tokens.back().type, TokenType::EndOfFile);
}

}  // namespace
}  // namespace morvane::render::css
