#pragma once
// A cursor over a range of tokens with the CSS Syntax notion of component
// values: an opening token (function, (, [, {) together with everything up to
// its matching closing token is one value.
// https://www.w3.org/TR/css-syntax-3/#token-stream

#include "render/css/token.h"

#include <cstdint>
#include <vector>

namespace morvane::render::css {

// The tokens of one source text with, for each opening token, the index of the
// token that closes it (or of the EndOfFile token when it never closes). The
// tokens' values point into the text: it outlives the list.
struct TokenList {
    std::vector<Token> tokens;
    std::vector<std::uint32_t> closer;  // only meaningful at opening tokens

    explicit TokenList(std::string_view css) : TokenList(tokenize(css)) {}
    explicit TokenList(std::string&& css) = delete;  // the text would not outlive the list
    // No tokens yet: the owner fills `tokens` (ending with EndOfFile) and
    // calls matchBlocks().
    TokenList() = default;
    std::uint32_t endIndex() const { return static_cast<std::uint32_t>(tokens.size() - 1); }

    // Sets `closer`: each opening token is closed by the first matching
    // closing token at its own level; other closing tokens inside it are
    // ordinary tokens.
    void matchBlocks();

private:
    explicit TokenList(Tokenization tokenization);

    std::deque<std::string> ownValues_;
};

struct TokenRange {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool empty() const { return begin >= end; }
};

class TokenStream {
public:
    TokenStream(const TokenList& list, TokenRange range) : list_(&list), pos_(range.begin), end_(range.end) {}

    const Token& next() const { return pos_ < end_ ? list_->tokens[pos_] : list_->tokens.back(); }
    bool atEnd() const { return pos_ >= end_; }
    std::uint32_t position() const { return pos_; }
    void restore(std::uint32_t mark) { pos_ = mark; }
    const TokenList& list() const { return *list_; }

    const Token& consume()
    {
        const Token& t = next();
        if (pos_ < end_)
            ++pos_;
        return t;
    }

    void discardWhitespace()
    {
        while (pos_ < end_ && list_->tokens[pos_].type == TokenType::Whitespace)
            ++pos_;
    }

    // https://www.w3.org/TR/css-syntax-3/#consume-component-value
    // Returns the range of the value consumed.
    TokenRange consumeComponentValue()
    {
        const std::uint32_t start = pos_;
        if (pos_ >= end_)
            return {start, start};
        if (opensBlock(list_->tokens[pos_].type)) {
            const std::uint32_t close = list_->closer[pos_];
            pos_ = close < end_ ? close + 1 : end_;
        } else {
            ++pos_;
        }
        return {start, pos_};
    }

    // The contents of the block or function that starts at `opener` (without its ends).
    TokenRange contentsOf(std::uint32_t opener) const
    {
        const std::uint32_t close = list_->closer[opener];
        return {opener + 1, close < end_ ? close : end_};
    }

    static bool opensBlock(TokenType t)
    {
        return t == TokenType::Function || t == TokenType::OpenParen || t == TokenType::OpenSquare ||
               t == TokenType::OpenCurly;
    }
    // Whether `t` closes a block that `opener` opened.
    static bool closesBlock(TokenType opener, TokenType t)
    {
        return (t == TokenType::CloseParen && (opener == TokenType::OpenParen || opener == TokenType::Function)) ||
               (t == TokenType::CloseSquare && opener == TokenType::OpenSquare) ||
               (t == TokenType::CloseCurly && opener == TokenType::OpenCurly);
    }

private:
    const TokenList* list_;
    std::uint32_t pos_;
    std::uint32_t end_;
};

}  // namespace morvane::render::css
