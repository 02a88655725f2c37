// https://www.w3.org/TR/css-conditional-4/#typedef-supports-condition

#include "render/css/supports.h"

#include "render/css/condition.h"
#include "render/css/parser.h"
#include "render/css/property.h"
#include "render/css/selector_parser.h"

#include <optional>

namespace morvane::render::css {

namespace {

// Evaluates an @supports condition over one token list; each parenthesised part is resolved by
// inParens, which parseCondition calls back for every <supports-in-parens>.
class SupportsEvaluator {
public:
    explicit SupportsEvaluator(const TokenList& list) : list_(list) {}

    // <supports-condition> = not <supports-in-parens>
    //   | <supports-in-parens> [ and <supports-in-parens> ]* | <supports-in-parens> [ or <supports-in-parens> ]*
    std::optional<bool> condition(TokenStream& in, int depth)
    {
        const auto result =
            parseCondition(in, {true, true}, depth, [this](TokenStream& s, int d) { return inParens(s, d); });
        if (!result)
            return std::nullopt;
        // Any result other than Tri::True, including the False given for unknown functions and for
        // declarations that do not parse, makes the condition false.
        return *result == Tri::True;
    }

private:
    // <supports-in-parens> = ( <supports-condition> ) | <supports-feature> | <general-enclosed>
    std::optional<Tri> inParens(TokenStream& in, int depth)
    {
        const Token& t = in.next();
        // next() only peeks, so reaching the end here means there is no <supports-in-parens> at
        // all: a parse failure rather than false.
        if (in.atEnd())
            return std::nullopt;
        if (t.type == TokenType::Function) {
            // The arguments are taken while the stream still sits on the function token, as
            // contentsOf needs its position; consumeComponentValue then skips the whole function.
            const TokenRange args = trimWhitespace(list_, in.contentsOf(in.position()));
            const bool isSelector = t.isFunction("selector");
            in.consumeComponentValue();
            if (isSelector) {
                // Chromium: selector() takes one complex selector that must be fully supported.
                return fromBool(parseSelectorList(list_, args, {.unknownFails = true}).has_value() &&
                                splitAtCommas(list_, args).size() == 1);
            }
            return Tri::False;  // <general-enclosed>, font-tech(), font-format()
        }
        if (t.type != TokenType::OpenParen)
            return std::nullopt;
        const TokenRange inner = trimWhitespace(list_, in.contentsOf(in.position()));
        in.consumeComponentValue();
        {
            // A nested condition counts only if it uses every token inside the parentheses;
            // otherwise the same tokens are read again as a declaration.
            TokenStream s(list_, inner);
            const auto c = condition(s, depth + 1);
            s.discardWhitespace();
            if (c && s.atEnd())
                return fromBool(*c);
        }
        // ( <declaration> )
        TokenStream s(list_, inner);
        s.discardWhitespace();
        if (s.next().type != TokenType::Ident || s.atEnd())
            return Tri::False;  // <general-enclosed>
        const std::string_view name = s.consume().value;
        s.discardWhitespace();
        if (s.next().type != TokenType::Colon || s.atEnd())
            return Tri::False;
        s.consume();
        // The value runs from just after the colon to the closing parenthesis.
        TokenRange value{s.position(), inner.end};
        // A trailing "!important" is allowed.
        auto trimmed = trimWhitespace(list_, value);
        // For "color: red ! important", end - 1 is "important"; bang steps back over the
        // whitespace to '!', and the value is cut there. The check for two tokens keeps end - 2
        // inside the range.
        if (trimmed.end - trimmed.begin >= 2 && list_.tokens[trimmed.end - 1].isIdent("important")) {
            auto bang = trimmed.end - 2;
            while (bang > trimmed.begin && list_.tokens[bang].type == TokenType::Whitespace)
                --bang;
            if (list_.tokens[bang].isDelim('!'))
                trimmed.end = bang;
        }
        // The parsed declaration is thrown away: only whether it parses matters.
        DeclarationBlock scratch;
        return fromBool(parseDeclaration(list_, name, trimmed, false, scratch));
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
    // Tokens left over after a complete condition make the whole condition false.
    return result.value_or(false) && in.atEnd();
}

}  // namespace morvane::render::css
