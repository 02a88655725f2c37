/*
 * Replaces var() references in CSS text with custom property values, one token at a time. A
 * VariableSubstitution first checks the text's size and skips tokenizing when no var( or backslash
 * appears. Otherwise it keeps a stack of token ranges: the whole text first, then each fallback
 * being substituted. run() stops when the lookup has no answer yet for a name, records it in
 * waitingFor_, and may be called again to resume at that var(). takeResult() gives nothing after
 * any failure, and substituteVariables runs the substitution once with a lookup that always
 * answers.
 */
#include "render/css/custom_properties.h"

#include "render/ascii.h"
#include "render/css/parser.h"

#include <algorithm>

namespace morvane::render::css {

namespace {

// How deep fallbacks may nest, each inside the one before.
constexpr int kMaxFallbackDepth = 32;

bool containsVarFunction(std::string_view text)
{
    // Looks for each '(' preceded by the letters var in any ASCII case; names that merely end in
    // var also match, which only costs a needless tokenization.
    for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1))
        if (at >= 3 && equalsIgnoringAsciiCase(text.substr(at - 3, 3), "var"))
            return true;
    return false;
}

}  // namespace

bool mayHoldVar(std::string_view text)
{
    // A backslash may escape letters of var, so text holding one is tokenized too.
    return text.find('\\') != std::string_view::npos || containsVarFunction(text);
}

VariableSubstitution::VariableSubstitution(std::string_view text)
{
    if (text.size() > kMaxSubstitutedBytes) {
        failed_ = true;
        return;
    }
    if (!mayHoldVar(text)) {
        // With no var( the text is the result as it stands.
        out_ = text;
        return;
    }
    tokens_.emplace(text);
    ranges_.push_back({0, tokens_->endIndex(), 0, 0});
}

bool VariableSubstitution::fail()
{
    failed_ = true;
    ranges_.clear();
    return true;
}

// https://www.w3.org/TR/css-variables-1/#substitute-a-var, one token at a
// time; a var() whose custom property has no value takes its fallback, itself
// substituted as a range of its own.
bool VariableSubstitution::run(const WaitingLookup& lookup)
{
    // padding_ counts the separator spaces added, so they do not count against the size limit.
    const auto tooLong = [this] { return out_.size() - padding_ > kMaxSubstitutedBytes; };
    while (!ranges_.empty()) {
        Range& range = ranges_.back();
        if (range.position >= range.end) {
            if (tooLong())
                return fail();
            ranges_.pop_back();
            if (ranges_.empty())
                return true;
            // The fallback is in: go on after its var().
            out_ += ' ';
            // One space went before the fallback and this one after it, so two are counted.
            padding_ += 2;
            ranges_.back().position = ranges_.back().afterFallback;
            continue;
        }
        if (tooLong())
            return fail();
        const TokenList& tokens = *tokens_;
        const Token& t = tokens.tokens[range.position];
        if (!t.isFunction("var")) {
            t.appendCss(out_);
            ++range.position;
            continue;
        }
        // min keeps an unclosed var() from reaching past the current range.
        const auto close = std::min(tokens.closer[range.position], range.end);
        TokenStream args(tokens, {range.position + 1, close});
        args.discardWhitespace();
        const Token& name = args.consume();
        if (name.type != TokenType::Ident || name.value.rfind("--", 0) != 0)
            return fail();
        args.discardWhitespace();
        std::optional<TokenRange> fallback;
        if (!args.atEnd()) {
            if (args.next().type != TokenType::Comma)
                return fail();
            args.consume();
            fallback = TokenRange{args.position(), close};
        }
        const std::optional<CustomValue> value = lookup(name.value);
        if (!value) {
            // Returning false leaves range.position on this var(), so a later run() starts over
            // from it once the name has a value.
            waitingFor_ = name.value;
            return false;
        }
        // Spaces keep the substituted tokens from running into their neighbours.
        out_ += ' ';
        // A non-null value is pasted between spaces; a null one, a property with no value, takes
        // the fallback.
        if (*value) {
            out_ += **value;
            out_ += ' ';
            padding_ += 2;
            range.position = close + 1;
        } else if (fallback) {
            // Each nested fallback is one level deeper, and past 32 levels the whole substitution
            // fails.
            if (range.depth + 1 > kMaxFallbackDepth)
                return fail();
            range.afterFallback = close + 1;
            const int depth = range.depth + 1;
            // The outer range stays on its var(); afterFallback tells where it resumes once this
            // fallback range is used up.
            ranges_.push_back({fallback->begin, fallback->end, depth, 0});
        } else {
            return fail();
        }
    }
    return true;
}

std::optional<std::string> VariableSubstitution::takeResult()
{
    if (failed_)
        return std::nullopt;
    return std::move(out_);
}

std::optional<std::string> substituteVariables(std::string_view text, const CustomPropertyLookup& lookup)
{
    VariableSubstitution substitution(text);
    substitution.run([&lookup](std::string_view name) { return std::optional<CustomValue>(lookup(name)); });
    return substitution.takeResult();
}

CustomValue findCustomProperty(const CustomPropertyMap& map, std::string_view name)
{
    const auto it = std::lower_bound(map.begin(), map.end(), name,
                                     [](const auto& entry, std::string_view n) { return entry.first < n; });
    // The map must be sorted by name for lower_bound; a name it lacks gives null.
    return it != map.end() && it->first == name ? it->second : nullptr;
}

}  // namespace morvane::render::css
