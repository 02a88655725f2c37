// https://www.w3.org/TR/css-values-4/#calc-syntax

#include "render/css/values/calc.h"

#include "render/css/parser.h"
#include "render/css/values/length.h"

#include <algorithm>
#include <vector>

namespace morvane::render::css {

namespace {

// Caps how deeply math functions and parentheses may nest. value() adds one level per nested
// block, so deep input fails instead of exhausting the stack.
constexpr int kMaxMathDepth = 64;

class MathEvaluator {
public:
    explicit MathEvaluator(const TokenList& tokens) : tokens_(tokens) {}

    // A math function, or a parenthesized sum inside one, at `opener`.
    std::optional<NumericValue> mathFunction(std::uint32_t opener, int depth)
    {
        if (depth > kMaxMathDepth)
            return std::nullopt;
        const Token& f = tokens_.tokens[opener];
        // The argument stream covers only the contents of the block that `opener` opens. A stream
        // over the rest of the list is used just to find those contents.
        TokenStream args(tokens_, TokenStream(tokens_, {opener, tokens_.endIndex()}).contentsOf(opener));
        // calc() and a bare parenthesis each hold exactly one sum.
        if (f.isFunction("calc") || f.type == TokenType::OpenParen)
            return sum(args, depth);
        const bool isMin = f.isFunction("min"), isMax = f.isFunction("max"), isClamp = f.isFunction("clamp");
        if (!isMin && !isMax && !isClamp)
            return std::nullopt;
        std::vector<NumericValue> values;
        // Each comma-separated part of min(), max() or clamp() is a full sum of its own.
        for (const auto part : splitAtCommas(tokens_, {args.position(), tokens_.closer[opener]})) {
            TokenStream p(tokens_, part);
            auto value = sum(p, depth);
            // Every argument must share the first argument's type: min(10px, 5) gives nothing.
            if (!value || (!values.empty() && value->type != values.front().type))
                return std::nullopt;
            values.push_back(*value);
        }
        // clamp() needs exactly its minimum, preferred and maximum values.
        if (values.empty() || (isClamp && values.size() != 3))
            return std::nullopt;
        NumericValue result = values.front();
        if (isClamp) {
            // clamp(10px, 50px, 30px) is max(10, min(50, 30)) = 30px. When the minimum exceeds the
            // maximum, the minimum wins.
            result.value = std::max(values[0].value, std::min(values[1].value, values[2].value));
            return result;
        }
        // The fold starts from the first argument: max(1px, 4px, 2px) keeps 1, then 4, then 4.
        for (const NumericValue& v : values)
            result.value = isMin ? std::min(result.value, v.value) : std::max(result.value, v.value);
        return result;
    }

private:
    // <calc-sum>: products joined by " + " and " - ", all of one type.
    std::optional<NumericValue> sum(TokenStream& in, int depth)
    {
        auto result = product(in, depth);
        for (;;) {
            if (!result)
                return std::nullopt;
            in.discardWhitespace();
            if (in.atEnd())
                return result;
            const Token& op = in.next();
            if (!op.isDelim('+') && !op.isDelim('-'))
                return std::nullopt;
            const bool minus = op.isDelim('-');
            in.consume();
            auto next = product(in, depth);
            // Both sides of + or - must have the same type, so 1px + 2 fails.
            if (!next || next->type != result->type)
                return std::nullopt;
            result->value += minus ? -next->value : next->value;
        }
    }

    // <calc-product>: values joined by "*" and "/"; a length may be
    // multiplied or divided by numbers only.
    std::optional<NumericValue> product(TokenStream& in, int depth)
    {
        auto result = value(in, depth);
        for (;;) {
            if (!result)
                return std::nullopt;
            // The position is saved before skipping whitespace. That way, when no * or / follows,
            // sum() still sees the whitespace around + or -.
            const auto mark = in.position();
            in.discardWhitespace();
            const Token& op = in.next();
            if (in.atEnd() || (!op.isDelim('*') && !op.isDelim('/'))) {
                in.restore(mark);
                return result;
            }
            const bool divide = op.isDelim('/');
            in.consume();
            auto next = value(in, depth);
            // Division is allowed only by a non-zero number, and two lengths never multiply. So
            // 10px / 0, 10px / 2px and 2px * 3px all fail.
            if (!next || (divide && (next->type != NumericType::Number || next->value == 0)) ||
                (result->type == NumericType::Length && next->type == NumericType::Length))
                return std::nullopt;
            result->value = divide ? result->value / next->value : result->value * next->value;
            // A number times a length becomes a length: 2 * 10px is 20px.
            if (next->type == NumericType::Length)
                result->type = NumericType::Length;
        }
    }

    // <calc-value>: a number, a length, or a nested math function or sum.
    std::optional<NumericValue> value(TokenStream& in, int depth)
    {
        in.discardWhitespace();
        const Token& t = in.next();
        if (in.atEnd())
            return std::nullopt;
        if (t.type == TokenType::Number) {
            in.consume();
            return NumericValue{t.number, NumericType::Number};
        }
        if (t.type == TokenType::Dimension) {
            // Dimensions are resolved to px as they are read; an unknown unit fails the whole
            // expression.
            auto px = lengthInPx(t.number, t.value);
            if (!px)
                return std::nullopt;
            in.consume();
            return NumericValue{*px, NumericType::Length};
        }
        if (t.type == TokenType::Function || t.type == TokenType::OpenParen) {
            // A nested block is evaluated from its own opener one level deeper. The stream then
            // steps over the whole block, whatever the result.
            auto inner = mathFunction(in.position(), depth + 1);
            in.consumeComponentValue();
            return inner;
        }
        return std::nullopt;
    }

    const TokenList& tokens_;
};

}  // namespace

std::optional<NumericValue> evaluateMathFunction(const TokenList& tokens, std::uint32_t opener)
{
    // Evaluation starts at depth 0 from the function token itself.
    return MathEvaluator(tokens).mathFunction(opener, 0);
}

}  // namespace morvane::render::css
