// https://www.w3.org/TR/css-conditional-4/#typedef-supports-condition

#include "render/css/supports.h"

#include "render/css/parser.h"
#include "render/css/property.h"
#include "render/css/selector_parser.h"

#include <optional>

namespace morvane::render::css {

namespace {

constexpr int kMaxDepth = 64;

class SupportsEvaluator {
public:
    explicit SupportsEvaluator(const TokenList& list) : list_(list) {}

    // <supports-condition> = not <supports-in-parens>
    //   | <supports-in-parens> [ and <supports-in-parens> ]* | <supports-in-parens> [ or <supports-in-parens> ]*
    std::optional<bool> condition(TokenStream& in, int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        in.discardWhitespace();
        if (in.next().isIdent("not")) {
            in.consume();
            if (in.next().type != TokenType::Whitespace)
                return std::nullopt;  // "not" needs whitespace before "("
            in.discardWhitespace();
            auto inner = inParens(in, depth);
            if (!inner)
                return std::nullopt;
            return !*inner;
        }
        auto result = inParens(in, depth);
        if (!result)
            return std::nullopt;
        std::optional<bool> isAnd;
        for (;;) {
            in.discardWhitespace();
            if (in.atEnd())
                return result;
            const Token& t = in.next();
            const bool andWord = t.isIdent("and");
            if (!andWord && !t.isIdent("or"))
                return std::nullopt;
            if (isAnd && *isAnd != andWord)
                return std::nullopt;
            isAnd = andWord;
            in.consume();
            if (in.next().type != TokenType::Whitespace)
                return std::nullopt;
            in.discardWhitespace();
            auto next = inParens(in, depth);
            if (!next)
                return std::nullopt;
            result = andWord ? (*result && *next) : (*result || *next);
        }
    }

private:
    // <supports-in-parens> = ( <supports-condition> ) | <supports-feature> | <general-enclosed>
    std::optional<bool> inParens(TokenStream& in, int depth)
    {
        const Token& t = in.next();
        if (in.atEnd())
            return std::nullopt;
        if (t.type == TokenType::Function) {
            const TokenRange args = trimWhitespace(list_, in.contentsOf(in.position()));
            const bool isSelector = t.isFunction("selector");
            in.consumeComponentValue();
            if (isSelector) {
                // Chromium: selector() takes one complex selector that must be fully supported.
                return parseSelectorList(list_, args, {}).has_value() && splitAtCommas(list_, args).size() == 1;
            }
            return false;  // <general-enclosed>, font-tech(), font-format()
        }
        if (t.type != TokenType::OpenParen)
            return std::nullopt;
        const TokenRange inner = trimWhitespace(list_, in.contentsOf(in.position()));
        in.consumeComponentValue();
        {
            TokenStream s(list_, inner);
            if (auto c = condition(s, depth + 1); c && s.atEnd())
                return c;
        }
        // ( <declaration> )
        TokenStream s(list_, inner);
        s.discardWhitespace();
        if (s.next().type != TokenType::Ident || s.atEnd())
            return false;  // <general-enclosed>
        const std::string name = s.consume().value;
        s.discardWhitespace();
        if (s.next().type != TokenType::Colon || s.atEnd())
            return false;
        s.consume();
        TokenRange value{s.position(), inner.end};
        // A trailing "!important" is allowed.
        auto trimmed = trimWhitespace(list_, value);
        if (trimmed.end - trimmed.begin >= 2 && list_.tokens[trimmed.end - 1].isIdent("important")) {
            auto bang = trimmed.end - 2;
            while (bang > trimmed.begin && list_.tokens[bang].type == TokenType::Whitespace)
                --bang;
            if (list_.tokens[bang].isDelim('!'))
                trimmed.end = bang;
        }
        DeclarationBlock scratch;
        return parseDeclaration(list_, name, trimmed, false, scratch);
    }

    const TokenList& list_;
};

}  // namespace

bool evaluateSupportsCondition(const TokenList& tokens, TokenRange range)
{
    SupportsEvaluator evaluator(tokens);
    TokenStream in(tokens, trimWhitespace(tokens, range));
    auto result = evaluator.condition(in, 0);
    in.discardWhitespace();
    return result.value_or(false) && in.atEnd();
}

}  // namespace morvane::render::css
