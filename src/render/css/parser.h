#pragma once
// CSS Syntax Level 3, section 5: parsing tokens into rules and declarations,
// with the error recovery the standard defines. The result keeps token ranges;
// the grammars of selectors, media queries and property values read them later.

#include "render/css/token_stream.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

struct SyntaxDeclaration {
    std::string name;  // as written; custom property names are case-sensitive
    TokenRange value;  // without "!important" and trailing whitespace
    bool important = false;
};

struct SyntaxRule {
    enum class Kind : std::uint8_t { Qualified, At, NestedDeclarations };
    Kind kind = Kind::Qualified;
    std::string atName;  // lowercased name of an at-rule, without "@"
    TokenRange prelude;
    bool hasBlock = false;
    std::vector<SyntaxDeclaration> declarations;  // a block's leading declarations
    std::vector<SyntaxRule> rules;                // the block's rules, in order
};

struct ParsedStyleSheet {
    TokenList tokens;
    std::vector<SyntaxRule> rules;
    explicit ParsedStyleSheet(std::string_view css);
};

// https://www.w3.org/TR/css-syntax-3/#parse-stylesheet
ParsedStyleSheet parseStyleSheet(std::string_view css);

// https://www.w3.org/TR/css-syntax-3/#parse-block-contents, as a style
// attribute is parsed: only the declarations are kept, in order.
std::vector<SyntaxDeclaration> parseDeclarationList(const TokenList& tokens, TokenRange range);

// Splits a range at its top-level commas
// (https://www.w3.org/TR/css-syntax-3/#parse-comma-separated-list-of-component-values).
std::vector<TokenRange> splitAtCommas(const TokenList& tokens, TokenRange range);

// The range without leading and trailing whitespace.
TokenRange trimWhitespace(const TokenList& tokens, TokenRange range);

}  // namespace morvane::render::css
