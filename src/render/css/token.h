#pragma once
// CSS tokens as CSS Syntax Level 3 defines them (https://www.w3.org/TR/css-syntax-3/#tokenization).

#include "render/ascii.h"

#include <cstdint>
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
    std::string value;       // ident/function/at-keyword/hash/string/url value; dimension unit

    bool is(TokenType t) const { return type == t; }
    bool isDelim(char32_t c) const { return type == TokenType::Delim && delim == c; }
    bool isIdent(std::string_view lowerName) const;     // ASCII case-insensitive
    bool isFunction(std::string_view lowerName) const;  // ASCII case-insensitive
    // The token as CSS text again, used to serialize custom property values.
    void appendCss(std::string& out) const;
};

// https://www.w3.org/TR/css-syntax-3/#tokenizer-algorithms: the whole input,
// after preprocessing, as tokens. The list always ends with one EndOfFile token.
std::vector<Token> tokenize(std::string_view utf8);

}  // namespace morvane::render::css
