/*
 * Evaluates @media and @supports conditions while parsing them, in three-valued logic.
 * parseCondition reads either "not" and one leaf, or a chain of leaves joined by a single kind of
 * keyword. It asks the caller's leaf parser for each part and folds the results with the Tri
 * operators below. The leaf parser receives depth and passes depth + 1 into its own nested
 * parseCondition calls, so kMaxDepth bounds the recursion.
 */
#include "render/css/condition.h"

namespace morvane::render::css {

namespace {

// Once a nested leaf has recursed past 64 levels, parseCondition returns nothing instead of going
// deeper.
constexpr int kMaxDepth = 64;

// After "not", "and" or "or": the whitespace before the next part.
bool skipSpaceAfterKeyword(TokenStream& in, ConditionSyntax syntax)
{
    // With keywordNeedsWhitespace set, "not(a)" or "(a) and(b)" fails here, because the token
    // right after the keyword is not whitespace.
    if (syntax.keywordNeedsWhitespace && in.next().type != TokenType::Whitespace)
        return false;
    in.discardWhitespace();
    return true;
}

}  // namespace

Tri operator!(Tri t)
{
    // Unknown stays Unknown under negation, so "not <general-enclosed>" still does not match.
    return t == Tri::Unknown ? t : (t == Tri::True ? Tri::False : Tri::True);
}

Tri operator&&(Tri a, Tri b)
{
    if (a == Tri::False || b == Tri::False)
        return Tri::False;
    return a == Tri::Unknown || b == Tri::Unknown ? Tri::Unknown : Tri::True;
}

Tri operator||(Tri a, Tri b)
{
    if (a == Tri::True || b == Tri::True)
        return Tri::True;
    return a == Tri::Unknown || b == Tri::Unknown ? Tri::Unknown : Tri::False;
}

std::optional<Tri> parseCondition(TokenStream& in, ConditionSyntax syntax, int depth, const ConditionLeaf& inParens)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    in.discardWhitespace();
    if (in.next().isIdent("not")) {
        in.consume();
        if (!skipSpaceAfterKeyword(in, syntax))
            return std::nullopt;
        const auto inner = inParens(in, depth);
        if (!inner)
            return std::nullopt;
        return !*inner;
    }
    auto result = inParens(in, depth);
    if (!result)
        return std::nullopt;
    // Empty until the first keyword. A later keyword of the other kind, as in "(a) and (b) or
    // (c)", makes the whole condition fail.
    std::optional<bool> isAnd;  // a condition combines with one of the two only
    for (;;) {
        const auto mark = in.position();
        in.discardWhitespace();
        const Token& t = in.next();
        const bool andWord = t.isIdent("and");
        if (!andWord && !t.isIdent("or")) {
            // Rewinds past the whitespace just skipped, so the caller resumes right after the last
            // leaf.
            in.restore(mark);
            return result;
        }
        if ((isAnd && *isAnd != andWord) || (!andWord && !syntax.allowOr))
            return std::nullopt;
        isAnd = andWord;
        in.consume();
        if (!skipSpaceAfterKeyword(in, syntax))
            return std::nullopt;
        const auto next = inParens(in, depth);
        if (!next)
            return std::nullopt;
        result = andWord ? (*result && *next) : (*result || *next);
    }
}

}  // namespace morvane::render::css
