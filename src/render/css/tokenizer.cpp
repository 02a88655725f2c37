// CSS Syntax Level 3, section 4: tokenization.
// https://www.w3.org/TR/css-syntax-3/#tokenization
//
// The input is UTF-8. Every code point that matters to the grammar is ASCII,
// and every non-ASCII code point is an ident code point, so the tokenizer
// walks bytes and copies non-ASCII sequences through unchanged.

#include "render/css/token.h"
#include "render/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace morvane::render::css {

namespace {

// The code point appended wherever the standard substitutes U+FFFD: for a NUL byte during
// preprocessing, for an escape at end of input, and for an escaped zero, surrogate or out-of-range
// value.
constexpr char32_t kReplacement = 0xFFFD;

// Only the type is set and every other field keeps Token's defaults, which is how BadUrl,
// BadString, EndOfFile, whitespace and punctuation tokens come out with no value.
Token makeToken(TokenType type)
{
    Token t;
    t.type = type;
    return t;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// https://www.w3.org/TR/css-syntax-3/#ident-start-code-point and
// #ident-code-point, by byte (any byte of a non-ASCII code point is one),
// looked up: names are most of a sheet's bytes.
enum NameClass : std::uint8_t { kNameStart = 1, kNameOnly = 2 };
// Every byte from 0x80 up counts as name-start, so each byte of a multi-byte sequence, lead or
// continuation, extends a name. Digits and '-' may continue a name but not start one, and every
// other byte is 0.
constexpr std::array<std::uint8_t, 256> kNameClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80 || c == '_')
            classes[c] = kNameStart;
        else if ((c >= '0' && c <= '9') || c == '-')
            classes[c] = kNameOnly;
    }
    return classes;
}();

bool isNameStart(unsigned char c)
{
    return kNameClasses[c] == kNameStart;
}
// True for both classes, so "a-1" scans as one name, while "1a" cannot start one.
bool isNameChar(unsigned char c)
{
    return kNameClasses[c] != 0;
}
bool isWhitespace(char c)
{
    // Only three bytes, because preprocessing has already turned CR and FF into LF.
    return c == ' ' || c == '\t' || c == '\n';
}
// The bytes that make an unquoted URL bad: 0x00-0x08, 0x0B, 0x0E-0x1F and 0x7F.
bool isNonPrintable(unsigned char c)
{
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// The value of a number's text as the standard's convert-a-string-to-a-number
// gives it. from_chars reads the text as it is, in any locale (strtod takes
// the decimal point of the locale a window sets), and rounds as exactly.
double parseNumber(std::string_view text)
{
    // The sign is split off before from_chars, which does not accept a leading '+', and is put
    // back on the result.
    const bool negative = text.starts_with('-');
    if (text.starts_with('+') || negative)
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On this error from_chars leaves value untouched, so the result is chosen from the exponent's
    // sign: "1e400" becomes infinity and "1e-400" becomes 0.
    if (error == std::errc::result_out_of_range) {
        // Too large, or too small to tell from zero.
        const std::size_t exponent = text.find_first_of("eE");
        value = exponent != std::string_view::npos && text.substr(exponent + 1).starts_with('-')
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// The bytes input preprocessing changes.
constexpr char kPreprocessed[] = {'\r', '\f', '\0'};

// https://www.w3.org/TR/css-syntax-3/#input-preprocessing
std::string preprocess(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A LF right after a CR is skipped, so "a\r\nb" and "a\rb" both become "a\nb".
        if (c == '\r') {
            out += '\n';
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (c == '\f') {
            out += '\n';
        } else if (c == '\0') {
            // A NUL becomes U+FFFD's three UTF-8 bytes, so out can grow past in.size() and the
            // reserve is only a first guess.
            appendUtf8(out, kReplacement);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Holds the input view and a read position. Each next() consumes exactly one token starting at
// pos_ and leaves pos_ after it, so tokens come out in source order. Any value that is not a slice
// of the input is stored in the shared ownValues_ deque, which the tokens' views then point into.
class TokenReader::Machine {
public:
    Machine(std::string_view input, std::deque<std::string>& ownValues) : in_(input), ownValues_(ownValues) {}

    Token next() { return consumeToken(); }
    std::size_t inputSize() const { return in_.size(); }

private:
    // Reading past the end gives '\0', so lookahead a few bytes ahead never indexes out of range.
    char at(std::size_t offset = 0) const { return pos_ + offset < in_.size() ? in_[pos_ + offset] : '\0'; }
    bool atEnd(std::size_t offset = 0) const { return pos_ + offset >= in_.size(); }

    // https://www.w3.org/TR/css-syntax-3/#starts-with-a-valid-escape
    bool validEscapeAt(std::size_t offset) const
    {
        // A backslash followed by anything but a newline; a backslash as the last byte does not
        // start an escape.
        return at(offset) == '\\' && !atEnd(offset + 1) && at(offset + 1) != '\n';
    }

    // https://www.w3.org/TR/css-syntax-3/#would-start-an-identifier
    bool wouldStartIdentAt(std::size_t offset) const
    {
        const char c = at(offset);
        if (atEnd(offset))
            return false;
        // "-a", "--" and "-\41" start an identifier; "-1" and a lone "-" do not.
        if (c == '-') {
            const char n = at(offset + 1);
            return (!atEnd(offset + 1) && (isNameStart(static_cast<unsigned char>(n)) || n == '-')) ||
                   validEscapeAt(offset + 1);
        }
        if (isNameStart(static_cast<unsigned char>(c)))
            return true;
        return validEscapeAt(offset);
    }

    // https://www.w3.org/TR/css-syntax-3/#starts-with-a-number
    bool wouldStartNumberAt(std::size_t offset) const
    {
        const char c = at(offset);
        if (atEnd(offset))
            return false;
        // "+1", "-.5" and ".5" start a number; "+.", "-a" and a lone "." do not.
        if (c == '+' || c == '-') {
            if (isDigit(at(offset + 1)) && !atEnd(offset + 1))
                return true;
            return at(offset + 1) == '.' && isDigit(at(offset + 2)) && !atEnd(offset + 2);
        }
        if (c == '.')
            return isDigit(at(offset + 1)) && !atEnd(offset + 1);
        return isDigit(c);
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-escaped-code-point (the backslash is consumed)
    void consumeEscapedCodePoint(std::string& out)
    {
        // A backslash at end of input yields U+FFFD.
        if (atEnd()) {
            appendUtf8(out, kReplacement);
            return;
        }
        if (isHexDigit(at())) {
            char32_t value = 0;
            // At most six hex digits are read. For example, "\41 x" reads 4 then 1, giving 4*16+1
            // = 65, 'A'. The one whitespace byte after the digits is then consumed as the escape's
            // end.
            for (int n = 0; n < 6 && !atEnd() && isHexDigit(at()); ++n, ++pos_) {
                const char h = at();
                value = value * 16 + static_cast<char32_t>(isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            if (!atEnd() && isWhitespace(at()))
                ++pos_;
            // "\110000" reads six digits to 0x110000, which is above 0x10FFFF, so it becomes
            // U+FFFD, as do "\0" and escaped surrogates.
            if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                value = kReplacement;
            appendUtf8(out, value);
            return;
        }
        // Any other code point stands for itself; copy a whole UTF-8 sequence.
        const auto lead = static_cast<unsigned char>(at());
        // The length comes from the UTF-8 lead byte, and a stray continuation byte counts as 1.
        // Clamping to what remains keeps a sequence cut off at the end from reading past the
        // input.
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        len = std::min(len, in_.size() - pos_);
        out.append(in_.substr(pos_, len));
        pos_ += len;
    }

    // A value that is no slice of the input, kept with the tokens.
    std::string_view keep(std::string value)
    {
        // An empty value comes back as an empty view and stores nothing.
        if (value.empty())
            return {};
        // std::deque's emplace_back leaves existing elements at their addresses, so views handed
        // out earlier stay valid as more values are kept.
        return ownValues_.emplace_back(std::move(value));
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-name
    std::string_view consumeIdentSequence()
    {
        // OPTIMIZATION: a name without escapes is a slice of the input.
        const std::size_t start = pos_;
        while (pos_ < in_.size() && isNameChar(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        // If the scan stopped at a valid escape, the name is rebuilt from its start with escapes
        // decoded and stored with keep: "a\62 c" becomes "abc".
        if (!validEscapeAt(0))
            return in_.substr(start, pos_ - start);
        pos_ = start;
        return keep(consumeEscapedIdentSequence());
    }

    std::string consumeEscapedIdentSequence()
    {
        std::string result;
        for (;;) {
            // OPTIMIZATION: a run of name code points is copied at once.
            std::size_t run = pos_;
            while (run < in_.size() && isNameChar(static_cast<unsigned char>(in_[run])))
                ++run;
            result.append(in_.substr(pos_, run - pos_));
            pos_ = run;
            if (!validEscapeAt(0))
                return result;
            // Steps over the backslash, which consumeEscapedCodePoint expects to be consumed
            // already.
            ++pos_;
            consumeEscapedCodePoint(result);
        }
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-number
    void consumeNumber(Token& t)
    {
        const std::size_t start = pos_;
        // isInteger starts true and turns false on a fraction or an exponent, so "5" is an integer
        // while "5.0" and "5e0" are not.
        t.isInteger = true;
        if (at() == '+' || at() == '-') {
            t.hasSign = true;
            ++pos_;
        }
        while (!atEnd() && isDigit(at()))
            ++pos_;
        // A '.' joins the number only when a digit follows it, so in "1.a" the number stops at "1"
        // and the '.' is left for the next token.
        if (at() == '.' && isDigit(at(1)) && !atEnd(1)) {
            t.isInteger = false;
            pos_ += 2;
            while (!atEnd() && isDigit(at()))
                ++pos_;
        }
        // The exponent needs a digit after 'e', either directly or after its sign. Otherwise the
        // 'e' is left alone, so "2em" reads 2 and then the unit "em".
        if ((at() == 'e' || at() == 'E') && !atEnd(1)) {
            const char n = at(1);
            if ((isDigit(n)) || ((n == '+' || n == '-') && isDigit(at(2)) && !atEnd(2))) {
                t.isInteger = false;
                pos_ += isDigit(n) ? 1 : 2;
                while (!atEnd() && isDigit(at()))
                    ++pos_;
            }
        }
        // For "-1.5e3" the slice is the whole text, and number becomes -1500 with isInteger false.
        t.number = parseNumber(in_.substr(start, pos_ - start));
        // Values that parseNumber made infinite are clamped to ±3.4e38, so number always holds a
        // finite value.
        if (!std::isfinite(t.number))
            t.number = t.number > 0 ? 3.4e38 : -3.4e38;
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-numeric-token
    Token consumeNumericToken()
    {
        Token t;
        consumeNumber(t);
        // A unit is tried before '%': "10px" gives a Dimension of 10 with value "px", "10%" gives
        // a Percentage, and "10" gives a Number.
        if (wouldStartIdentAt(0)) {
            t.type = TokenType::Dimension;
            t.value = consumeIdentSequence();
        } else if (at() == '%' && !atEnd()) {
            ++pos_;
            t.type = TokenType::Percentage;
        } else {
            t.type = TokenType::Number;
        }
        return t;
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-remnants-of-bad-url
    void consumeBadUrlRemnants()
    {
        // Escapes are consumed whole, so an escaped ')' does not end the bad URL. The ')' that
        // does end it is consumed too, and at end of input the loop simply stops.
        while (!atEnd()) {
            if (at() == ')') {
                ++pos_;
                return;
            }
            if (validEscapeAt(0)) {
                ++pos_;
                std::string discard;
                consumeEscapedCodePoint(discard);
            } else {
                ++pos_;
            }
        }
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-url-token
    Token consumeUrlToken()
    {
        Token t;
        t.type = TokenType::Url;
        // Leading whitespace inside "url(" is skipped before the value starts.
        while (!atEnd() && isWhitespace(at()))
            ++pos_;
        // OPTIMIZATION: a URL without escapes is a slice of the input.
        const std::size_t start = pos_;
        while (!atEnd() && at() != ')' && !isWhitespace(at()) && at() != '"' && at() != '\'' && at() != '(' &&
               at() != '\\' && !isNonPrintable(static_cast<unsigned char>(at())))
            ++pos_;
        // A URL that reaches ')' or end of input with none of the scanned-for bytes is a view of
        // the input. Otherwise the slow path rereads from start.
        if (atEnd() || at() == ')') {
            t.value = in_.substr(start, pos_ - start);
            if (!atEnd())
                ++pos_;
            return t;
        }
        pos_ = start;
        std::string value;
        const auto done = [&] {
            t.value = keep(std::move(value));
            return t;
        };
        for (;;) {
            if (atEnd())
                return done();
            const char c = at();
            if (c == ')') {
                ++pos_;
                return done();
            }
            // Whitespace is allowed only just before the closing ')' or end of input: "url(a )"
            // gives the URL "a", while "url(a b)" gives BadUrl.
            if (isWhitespace(c)) {
                while (!atEnd() && isWhitespace(at()))
                    ++pos_;
                if (atEnd())
                    return done();
                if (at() == ')') {
                    ++pos_;
                    return done();
                }
                consumeBadUrlRemnants();
                // BadUrl carries no value; whatever value had gathered is dropped with it.
                return makeToken(TokenType::BadUrl);
            }
            if (c == '"' || c == '\'' || c == '(' || isNonPrintable(static_cast<unsigned char>(c))) {
                consumeBadUrlRemnants();
                return makeToken(TokenType::BadUrl);
            }
            if (c == '\\') {
                if (validEscapeAt(0)) {
                    ++pos_;
                    consumeEscapedCodePoint(value);
                } else {
                    consumeBadUrlRemnants();
                    return makeToken(TokenType::BadUrl);
                }
                continue;
            }
            value += c;
            ++pos_;
        }
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-ident-like-token
    Token consumeIdentLikeToken()
    {
        Token t;
        t.value = consumeIdentSequence();
        // "url(" with a quoted argument stays a Function token, so the string is read later as its
        // own String token.
        if (equalsIgnoringAsciiCase(t.value, "url") && at() == '(' && !atEnd()) {
            ++pos_;
            // Leaves at most one whitespace byte before the argument, so q is the first byte after
            // it. "url(  'a')" gives Function "url", then Whitespace, then String "a".
            while (isWhitespace(at()) && isWhitespace(at(1)) && !atEnd(1))
                ++pos_;
            const char q = isWhitespace(at()) ? at(1) : at();
            if (q == '"' || q == '\'') {
                t.type = TokenType::Function;
                return t;
            }
            // An unquoted argument is consumed up to ')' as one Url or BadUrl token, and the name
            // just read is not used.
            return consumeUrlToken();
        }
        // Any other name directly followed by '(' is a Function; "calc (" with a space stays an
        // Ident.
        if (at() == '(' && !atEnd()) {
            ++pos_;
            t.type = TokenType::Function;
            return t;
        }
        t.type = TokenType::Ident;
        return t;
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-string-token
    Token consumeStringToken(char ending)
    {
        Token t;
        t.type = TokenType::String;
        // OPTIMIZATION: a string without escapes is a slice of the input.
        const std::size_t start = pos_;
        while (pos_ < in_.size() && in_[pos_] != ending && in_[pos_] != '\n' && in_[pos_] != '\\')
            ++pos_;
        // A string that ends at its quote or at end of input without an escape is a view of the
        // input. An unterminated string at end of input is still a String.
        if (atEnd() || at() == ending) {
            t.value = in_.substr(start, pos_ - start);
            if (!atEnd())
                ++pos_;
            return t;
        }
        // The slow path starts with the plain prefix already scanned.
        std::string value(in_.substr(start, pos_ - start));
        const auto done = [&] {
            t.value = keep(std::move(value));
            return t;
        };
        for (;;) {
            // OPTIMIZATION: a run of plain code points is copied at once.
            std::size_t run = pos_;
            while (run < in_.size() && in_[run] != ending && in_[run] != '\n' && in_[run] != '\\')
                ++run;
            value.append(in_.substr(pos_, run - pos_));
            pos_ = run;
            if (atEnd())
                return done();
            const char c = at();
            if (c == ending) {
                ++pos_;
                return done();
            }
            if (c == '\n') {
                // The newline is not consumed: it becomes whitespace.
                return makeToken(TokenType::BadString);
            }
            if (c == '\\') {
                // A backslash as the last byte is dropped.
                if (atEnd(1)) {
                    ++pos_;
                    continue;
                }
                // A backslash-newline is a line continuation and both bytes are dropped, so "a\",
                // newline, "b" gives "ab".
                if (at(1) == '\n') {
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                consumeEscapedCodePoint(value);
                continue;
            }
            value += c;
            ++pos_;
        }
    }

    // For one-byte punctuation: steps over the byte and returns a valueless token.
    Token simple(TokenType type)
    {
        ++pos_;
        return makeToken(type);
    }

    Token delim()
    {
        // A non-ASCII delimiter cannot occur (non-ASCII starts an ident), so one byte is one code point.
        Token t;
        t.type = TokenType::Delim;
        t.delim = static_cast<unsigned char>(at());
        ++pos_;
        return t;
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-token
    Token consumeToken()
    {
        // Comments are consumed first and produce nothing.
        while (at() == '/' && at(1) == '*' && !atEnd(1)) {
            // An unterminated comment consumes the rest of the input. Consecutive comments are all
            // skipped before a token is read.
            const auto close = in_.find("*/", pos_ + 2);
            pos_ = close == std::string_view::npos ? in_.size() : close + 2;
        }
        // Once at the end, every further call returns another EndOfFile token.
        if (atEnd())
            return makeToken(TokenType::EndOfFile);
        const char c = at();
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
            // A whitespace run of any length becomes a single Whitespace token.
            while (!atEnd() && isWhitespace(at()))
                ++pos_;
            return makeToken(TokenType::Whitespace);
        case '"':
        case '\'': ++pos_; return consumeStringToken(c);
        case '#':
            // A '#' followed by a name byte or an escape is a Hash. hashIsId records whether its
            // name would also start an identifier: "#abc" yes, "#123" no.
            if ((isNameChar(static_cast<unsigned char>(at(1))) && !atEnd(1)) || validEscapeAt(1)) {
                Token t;
                t.type = TokenType::Hash;
                ++pos_;
                t.hashIsId = wouldStartIdentAt(0);
                t.value = consumeIdentSequence();
                return t;
            }
            return delim();
        case '(': return simple(TokenType::OpenParen);
        case ')': return simple(TokenType::CloseParen);
        case '[': return simple(TokenType::OpenSquare);
        case ']': return simple(TokenType::CloseSquare);
        case '{': return simple(TokenType::OpenCurly);
        case '}': return simple(TokenType::CloseCurly);
        case ',': return simple(TokenType::Comma);
        case ':': return simple(TokenType::Colon);
        case ';': return simple(TokenType::Semicolon);
        case '+':
        case '.':
            // "+5" and ".5" are numbers; otherwise '+' and '.' are Delim tokens.
            if (wouldStartNumberAt(0))
                return consumeNumericToken();
            return delim();
        case '-':
            if (wouldStartNumberAt(0))
                return consumeNumericToken();
            // CDC is tested before an identifier because "--" would start one: "-->" gives CDC,
            // while "--x" gives an Ident.
            if (at(1) == '-' && at(2) == '>' && !atEnd(2)) {
                pos_ += 3;
                return makeToken(TokenType::CDC);
            }
            if (wouldStartIdentAt(0))
                return consumeIdentLikeToken();
            return delim();
        case '<':
            // substr stops at the end of input, so a shorter tail compares unequal and falls
            // through to Delim.
            if (in_.substr(pos_, 4) == "<!--") {
                pos_ += 4;
                return makeToken(TokenType::CDO);
            }
            return delim();
        case '@':
            // '@' followed by something that would not start an identifier, as in "@1", is a
            // Delim.
            if (wouldStartIdentAt(1)) {
                ++pos_;
                Token t;
                t.type = TokenType::AtKeyword;
                t.value = consumeIdentSequence();
                return t;
            }
            return delim();
        case '\\':
            if (validEscapeAt(0))
                return consumeIdentLikeToken();
            return delim();  // parse error
        default:
            if (isDigit(c))
                return consumeNumericToken();
            if (isNameStart(static_cast<unsigned char>(c)))
                return consumeIdentLikeToken();
            return delim();
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::deque<std::string>& ownValues_;
};

bool Token::isIdent(std::string_view lowerName) const
{
    // Case is ignored for ASCII only, so "Auto" matches "auto".
    return type == TokenType::Ident && equalsIgnoringAsciiCase(value, lowerName);
}

bool Token::isFunction(std::string_view lowerName) const
{
    return type == TokenType::Function && equalsIgnoringAsciiCase(value, lowerName);
}

namespace {

// https://drafts.csswg.org/cssom/#serialize-a-string: quotes, backslashes
// and control characters are escaped, so that the text reads back as the
// same string token.
void appendCssString(std::string_view value, std::string& out)
{
    out += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            // A control byte becomes a hex escape followed by a space: LF, 0x0A, gives "\a ". The
            // space ends the escape, so a hex digit that follows is not read into it.
            std::snprintf(escape, sizeof escape, "\\%x ", byte);
            out += escape;
        } else {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
    }
    out += '"';
}

}  // namespace

// Writes one token's CSS form to out. BadString, BadUrl and EndOfFile write nothing and whitespace
// becomes one space, so re-joined tokens need not match the source byte for byte.
void Token::appendCss(std::string& out) const
{
    switch (type) {
    case TokenType::Ident: out += value; break;
    case TokenType::Function:
        out += value;
        out += '(';
        break;
    case TokenType::AtKeyword:
        out += '@';
        out += value;
        break;
    case TokenType::Hash:
        out += '#';
        out += value;
        break;
    case TokenType::String: appendCssString(value, out); break;
    case TokenType::BadString: break;
    case TokenType::Url:
        out += "url(";
        // The URL value is written as it is, with no re-escaping.
        out += value;
        out += ')';
        break;
    case TokenType::BadUrl: break;
    case TokenType::Delim: appendUtf8(out, delim); break;
    case TokenType::Number:
    case TokenType::Percentage:
    case TokenType::Dimension: {
        // As printf's "%.10g" in the C locale, whatever the process's.
        char buf[64];
        // Ten significant digits in general format: a Dimension of 12.5 with "px" writes "12.5px",
        // and 1e20 writes "1e+20".
        const char* const end = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::general, 10).ptr;
        out.append(buf, static_cast<std::size_t>(end - buf));
        if (type == TokenType::Percentage)
            out += '%';
        if (type == TokenType::Dimension)
            out += value;
        break;
    }
    case TokenType::Whitespace: out += ' '; break;
    case TokenType::CDO: out += "<!--"; break;
    case TokenType::CDC: out += "-->"; break;
    case TokenType::Colon: out += ':'; break;
    case TokenType::Semicolon: out += ';'; break;
    case TokenType::Comma: out += ','; break;
    case TokenType::OpenSquare: out += '['; break;
    case TokenType::CloseSquare: out += ']'; break;
    case TokenType::OpenParen: out += '('; break;
    case TokenType::CloseParen: out += ')'; break;
    case TokenType::OpenCurly: out += '{'; break;
    case TokenType::CloseCurly: out += '}'; break;
    case TokenType::EndOfFile: break;
    }
}

TokenReader::TokenReader(std::string_view utf8)
{
    // OPTIMIZATION: memchr finds one byte many at a time; three such
    // searches beat one pass testing each byte for the three.
    const bool needsPreprocessing = std::any_of(std::begin(kPreprocessed), std::end(kPreprocessed), [&](char c) {
        return std::memchr(utf8.data(), c, utf8.size()) != nullptr;
    });
    // If any of CR, FF or NUL occurs, the preprocessed copy is stored in ownValues_ and tokenized
    // instead, so every token's view points into that copy.
    if (needsPreprocessing)
        utf8 = ownValues_.emplace_back(preprocess(utf8));
    // The Machine shares ownValues_ by reference, so decoded values land in the same deque as the
    // preprocessed input.
    machine_ = std::make_unique<Machine>(utf8, ownValues_);
}

TokenReader::~TokenReader() = default;

Token TokenReader::next()
{
    return machine_->next();
}

Tokenization tokenize(std::string_view utf8)
{
    TokenReader reader(utf8);
    Tokenization result;
    // Real sheets hold a token per six bytes or so: room for more, as
    // untouched room costs no memory and growing would copy them all.
    result.tokens.reserve(reader.machine_->inputSize() / 4 + 1);
    for (;;) {
        Token t = reader.next();
        // The EndOfFile token is pushed too, so the list always ends with one, and
        // TokenList::endIndex relies on that.
        const bool end = t.type == TokenType::EndOfFile;
        result.tokens.push_back(std::move(t));
        if (end)
            break;
    }
    // Moving the values keeps each where the tokens point.
    result.ownValues = std::move(reader.ownValues_);
    return result;
}

}  // namespace morvane::render::css
