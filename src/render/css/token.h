#pragma once
// CSS tokens as CSS Syntax Level 3 defines them (https://www.w3.org/TR/css-syntax-3/#tokenization).

#include "render/ascii.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

enum class TokenType : std::uint8_t {
    Ident,
    Function,
    AtKeyword,
    Hash,
    String,
    BadString,
    Url,
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension,
    Whitespace,
    CDO,
    CDC,
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
    EndOfFile,
};

struct Token {
    TokenType type = TokenType::EndOfFile;
    bool hashIsId = false;   // <hash-token> type flag "id"
    bool isInteger = false;  // numeric type flag "integer"
    bool hasSign = false;    // the number was written with "+" or "-" (An+B needs to know)
    char32_t delim = 0;      // <delim-token> code point
    double number = 0;       // numeric value
    // Ident/function/at-keyword/hash/string/url value; dimension unit. A view
    // of the text tokenized, or of the tokenization's own copy where escapes
    // or preprocessing made it differ.
    std::string_view value;

    bool is(TokenType t) const { return type == t; }
    bool isDelim(char32_t c) const { return type == TokenType::Delim && delim == c; }
    bool isIdent(std::string_view lowerName) const;     // ASCII case-insensitive
    bool isFunction(std::string_view lowerName) const;  // ASCII case-insensitive
    // The token as CSS text again, used to serialize custom property values.
    void appendCss(std::string& out) const;
};

// The tokens of a text, with the values that are not views of the text.
struct Tokenization {
    std::vector<Token> tokens;  // always ends with one EndOfFile token
    // Values that escapes made, and the text itself when preprocessing
    // changed it; a deque, so that the values already made stay in place.
    std::deque<std::string> ownValues;
};

// https://www.w3.org/TR/css-syntax-3/#tokenizer-algorithms: the whole input,
// after preprocessing, as tokens. Their values point into `utf8`, which must
// outlive them, or into the result.
Tokenization tokenize(std::string_view utf8);

// The same tokens one at a time, for a reader that holds a few at once.
// Their values point into `utf8`, which must outlive them, or into the
// reader.
class TokenReader {
public:
    explicit TokenReader(std::string_view utf8);
    ~TokenReader();
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The next token; EndOfFile at the end, and ever after.
    Token next();

private:
    friend Tokenization tokenize(std::string_view utf8);
    class Machine;
    std::deque<std::string> ownValues_;
    std::unique_ptr<Machine> machine_;
};

}  // namespace morvane::render::css
