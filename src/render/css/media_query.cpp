// Media Queries 4 and 5: parsing and evaluation in one pass
// (https://www.w3.org/TR/mediaqueries-4/#mq-syntax). Conditions are evaluated
// with three values; "unknown" (from <general-enclosed>) does not match.

#include "render/css/media_query.h"

#include "render/css/condition.h"
#include "render/css/parser.h"
#include "render/css/values/calc.h"
#include "render/css/values/device.h"
#include "render/css/values/length.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace morvane::render::css {

namespace {

// A feature's value: a number in canonical units (px, dppx, ratio), or a keyword.
struct Value {
    enum class Kind : std::uint8_t { Number, Length, Resolution, Ratio, Keyword } kind = Kind::Number;
    double number = 0;
    std::string keyword;
};

enum class FeatureType : std::uint8_t { Length, Ratio, Resolution, Integer, Keyword };

struct Feature {
    std::string_view name;
    FeatureType type;
    double number;             // the device's value for numeric features
    std::string_view keyword;  // the device's value for keyword features
    bool range;                // accepts min-/max- and range syntax
};

// The device. Keyword features list every value Chromium accepts, so that
// a known value that does not apply is false rather than invalid.
constexpr std::array<Feature, 30> kFeatures = {{
    {"width", FeatureType::Length, kViewportWidth, {}, true},
    {"height", FeatureType::Length, kViewportHeight, {}, true},
    {"device-width", FeatureType::Length, kViewportWidth, {}, true},
    {"device-height", FeatureType::Length, kViewportHeight, {}, true},
    {"aspect-ratio", FeatureType::Ratio, kViewportWidth / kViewportHeight, {}, true},
    {"device-aspect-ratio", FeatureType::Ratio, kViewportWidth / kViewportHeight, {}, true},
    {"resolution", FeatureType::Resolution, 1, {}, true},
    {"-webkit-device-pixel-ratio", FeatureType::Integer, 1, {}, true},
    {"color", FeatureType::Integer, 8, {}, true},
    {"color-index", FeatureType::Integer, 0, {}, true},
    {"monochrome", FeatureType::Integer, 0, {}, true},
    {"grid", FeatureType::Integer, 0, {}, false},
    {"-webkit-transform-3d", FeatureType::Integer, 1, {}, false},
    {"horizontal-viewport-segments", FeatureType::Integer, 1, {}, false},
    {"vertical-viewport-segments", FeatureType::Integer, 1, {}, false},
    {"orientation", FeatureType::Keyword, 0, "landscape", false},
    {"scan", FeatureType::Keyword, 0, "", false},
    // Chromium: headless on a Linux machine without input devices reports
    // no pointer and no hover.
    {"hover", FeatureType::Keyword, 0, "none", false},
    {"any-hover", FeatureType::Keyword, 0, "none", false},
    {"pointer", FeatureType::Keyword, 0, "none", false},
    {"any-pointer", FeatureType::Keyword, 0, "none", false},
    {"prefers-color-scheme", FeatureType::Keyword, 0, "light", false},
    {"prefers-reduced-motion", FeatureType::Keyword, 0, "no-preference", false},
    {"prefers-reduced-transparency", FeatureType::Keyword, 0, "no-preference", false},
    {"prefers-contrast", FeatureType::Keyword, 0, "no-preference", false},
    {"forced-colors", FeatureType::Keyword, 0, "none", false},
    {"inverted-colors", FeatureType::Keyword, 0, "none", false},
    {"display-mode", FeatureType::Keyword, 0, "browser", false},
    {"scripting", FeatureType::Keyword, 0, "none", false},
    {"dynamic-range", FeatureType::Keyword, 0, "standard", false},
}};

struct KeywordValues {
    std::string_view feature;
    std::array<std::string_view, 6> values;
};

constexpr std::array<KeywordValues, 18> kKeywordValues = {{
    {"orientation", {"portrait", "landscape"}},
    {"scan", {"interlace", "progressive"}},
    {"hover", {"none", "hover"}},
    {"any-hover", {"none", "hover"}},
    {"pointer", {"none", "coarse", "fine"}},
    {"any-pointer", {"none", "coarse", "fine"}},
    {"prefers-color-scheme", {"light", "dark"}},
    {"prefers-reduced-motion", {"no-preference", "reduce"}},
    {"prefers-reduced-transparency", {"no-preference", "reduce"}},
    {"prefers-contrast", {"no-preference", "more", "less", "custom"}},
    {"forced-colors", {"none", "active"}},
    {"inverted-colors", {"none", "inverted"}},
    {"display-mode",
     {"browser", "fullscreen", "standalone", "minimal-ui", "window-controls-overlay", "picture-in-picture"}},
    {"scripting", {"none", "initial-only", "enabled"}},
    {"dynamic-range", {"standard", "high"}},
    {"video-dynamic-range", {"standard", "high"}},
    {"color-gamut", {"srgb", "p3", "rec2020"}},
    {"update", {"none", "slow", "fast"}},
}};

// Keyword features evaluated as sets of matching values.
struct ExtraKeyword {
    std::string_view feature;
    std::string_view value;
};
constexpr std::array<ExtraKeyword, 5> kExtraKeywordFeatures = {{
    {"video-dynamic-range", "standard"},
    {"color-gamut", "srgb"},
    {"update", "fast"},
    {"overflow-block", "scroll"},
    {"overflow-inline", "scroll"},
}};

const Feature* findFeature(std::string_view name)
{
    for (const auto& f : kFeatures)
        if (f.name == name)
            return &f;
    return nullptr;
}

bool isKnownKeyword(std::string_view feature, std::string_view value)
{
    if (feature == "overflow-block")
        return value == "none" || value == "scroll" || value == "paged";
    if (feature == "overflow-inline")
        return value == "none" || value == "scroll";
    for (const auto& k : kKeywordValues)
        if (k.feature == feature)
            for (const auto v : k.values)
                if (!v.empty() && v == value)
                    return true;
    return false;
}

std::optional<std::string_view> deviceKeyword(std::string_view feature)
{
    if (const Feature* f = findFeature(feature); f && f->type == FeatureType::Keyword)
        return f->keyword;
    for (const auto& e : kExtraKeywordFeatures)
        if (e.feature == feature)
            return e.value;
    return std::nullopt;
}

class MediaQueryEvaluator {
public:
    explicit MediaQueryEvaluator(const TokenList& list) : list_(list) {}

    bool evaluateList(TokenRange range)
    {
        range = trimWhitespace(list_, range);
        if (range.empty())
            return true;
        for (const auto part : splitAtCommas(list_, range)) {
            if (evaluateQuery(trimWhitespace(list_, part)) == Tri::True)
                return true;
        }
        return false;
    }

    // https://www.w3.org/TR/mediaqueries-4/#typedef-media-query; nothing when it does not parse.
    std::optional<Tri> parseQuery(TokenStream& in)
    {
        in.discardWhitespace();
        const Token& first = in.next();
        if (first.type == TokenType::Ident) {
            // [ not | only ]? <media-type> [ and <media-condition-without-or> ]?
            const auto mark = in.position();
            bool negate = false, only = false;
            if (first.isIdent("not") || first.isIdent("only")) {
                negate = first.isIdent("not");
                only = !negate;
                in.consume();
                in.discardWhitespace();
                if (in.next().type != TokenType::Ident) {
                    if (only)
                        return std::nullopt;
                    in.restore(mark);
                    return parseCondition(in, true, 0);
                }
            }
            const std::string type = asciiLowercase(in.consume().value);
            if (type == "not" || type == "only" || type == "and" || type == "or" || type == "layer")
                return std::nullopt;
            Tri result = fromBool(type == "all" || type == "screen");
            in.discardWhitespace();
            if (!in.atEnd()) {
                if (!in.next().isIdent("and"))
                    return std::nullopt;
                in.consume();
                in.discardWhitespace();
                auto condition = parseCondition(in, false, 0);
                if (!condition)
                    return std::nullopt;
                result = result == Tri::True ? *condition : Tri::False;
            }
            if (negate)
                result = result == Tri::True ? Tri::False : Tri::True;  // "not" applies to the whole query
            return result;
        }
        return parseCondition(in, true, 0);
    }

private:
    Tri evaluateQuery(TokenRange range)
    {
        if (range.empty())
            return Tri::False;
        TokenStream in(list_, range);
        auto result = parseQuery(in);
        in.discardWhitespace();
        if (!result || !in.atEnd())
            return Tri::False;  // an invalid query is "not all"
        return *result;
    }

    // https://www.w3.org/TR/mediaqueries-4/#typedef-media-condition
    std::optional<Tri> parseCondition(TokenStream& in, bool allowOr, int depth)
    {
        return css::parseCondition(in, {allowOr, false}, depth,
                                   [this](TokenStream& s, int d) { return parseInParens(s, d); });
    }

    // <media-in-parens> = ( <media-condition> ) | ( <media-feature> ) | <general-enclosed>
    std::optional<Tri> parseInParens(TokenStream& in, int depth)
    {
        const Token& t = in.next();
        if (in.atEnd())
            return std::nullopt;
        if (t.type == TokenType::Function) {
            in.consumeComponentValue();
            return Tri::Unknown;  // <general-enclosed>
        }
        if (t.type != TokenType::OpenParen)
            return std::nullopt;
        const TokenRange inner = trimWhitespace(list_, in.contentsOf(in.position()));
        in.consumeComponentValue();
        {
            TokenStream s(list_, inner);
            if (auto condition = parseCondition(s, true, depth + 1)) {
                s.discardWhitespace();
                if (s.atEnd())
                    return condition;
            }
        }
        {
            TokenStream s(list_, inner);
            if (auto feature = parseFeature(s)) {
                s.discardWhitespace();
                if (s.atEnd())
                    return feature;
            }
        }
        // Chromium: an unknown feature name or bad value makes the whole query invalid.
        return std::nullopt;
    }

    std::optional<Value> parseValue(TokenStream& in)
    {
        in.discardWhitespace();
        const Token& t = in.next();
        if (in.atEnd())
            return std::nullopt;
        Value v;
        if (t.type == TokenType::Ident) {
            v.kind = Value::Kind::Keyword;
            v.keyword = asciiLowercase(t.value);
            in.consume();
            return v;
        }
        if (t.type == TokenType::Dimension) {
            if (auto px = lengthInPx(t.number, t.value)) {
                v.kind = Value::Kind::Length;
                v.number = *px;
            } else if (auto dppx = resolutionInDppx(t.number, t.value)) {
                v.kind = Value::Kind::Resolution;
                v.number = *dppx;
            } else {
                return std::nullopt;
            }
            in.consume();
            return v;
        }
        if (t.type == TokenType::Function) {
            const auto length = evaluateMathFunction(list_, in.position());
            if (!length || length->type != NumericType::Length)
                return std::nullopt;
            in.consumeComponentValue();
            v.kind = Value::Kind::Length;
            v.number = length->value;
            return v;
        }
        if (t.type == TokenType::Number) {
            v.number = t.number;
            in.consume();
            // A ratio: <number> / <number>.
            const auto mark = in.position();
            in.discardWhitespace();
            if (in.next().isDelim('/')) {
                in.consume();
                in.discardWhitespace();
                const Token& d = in.next();
                if (d.type != TokenType::Number || in.atEnd())
                    return std::nullopt;
                in.consume();
                v.kind = Value::Kind::Ratio;
                v.number = d.number == 0 ? (v.number == 0 ? std::nan("") : INFINITY) : v.number / d.number;
                return v;
            }
            in.restore(mark);
            return v;
        }
        return std::nullopt;
    }

    // Whether `v` suits the feature, converted to the feature's unit.
    static std::optional<double> numericValue(const Feature& f, const Value& v)
    {
        switch (f.type) {
        case FeatureType::Length:
            if (v.kind == Value::Kind::Length)
                return v.number;
            if (v.kind == Value::Kind::Number && v.number == 0)
                return 0.0;
            return std::nullopt;
        case FeatureType::Ratio:
            if (v.kind == Value::Kind::Ratio || (v.kind == Value::Kind::Number && v.number >= 0))
                return v.number;
            return std::nullopt;
        case FeatureType::Resolution:
            if (v.kind == Value::Kind::Resolution)
                return v.number;
            return std::nullopt;
        case FeatureType::Integer:
            if (v.kind == Value::Kind::Number)
                return v.number;
            return std::nullopt;
        case FeatureType::Keyword: return std::nullopt;
        }
        return std::nullopt;
    }

    enum class Compare : std::uint8_t { Eq, Lt, Le, Gt, Ge };

    static bool compare(double device, Compare op, double value)
    {
        constexpr double eps = 1e-9;
        switch (op) {
        case Compare::Eq: return std::fabs(device - value) < eps;
        case Compare::Lt: return device < value - eps;
        case Compare::Le: return device <= value + eps;
        case Compare::Gt: return device > value + eps;
        case Compare::Ge: return device >= value - eps;
        }
        return false;
    }

    std::optional<Compare> parseComparison(TokenStream& in)
    {
        in.discardWhitespace();
        const Token& t = in.next();
        if (t.type != TokenType::Delim || in.atEnd())
            return std::nullopt;
        const char32_t c = t.delim;
        if (c != '<' && c != '>' && c != '=')
            return std::nullopt;
        in.consume();
        if (c == '=')
            return Compare::Eq;
        if (in.next().isDelim('=') && !in.atEnd()) {  // no whitespace inside "<=" / ">="
            in.consume();
            return c == '<' ? Compare::Le : Compare::Ge;
        }
        return c == '<' ? Compare::Lt : Compare::Gt;
    }

    static Compare flip(Compare c)
    {
        switch (c) {
        case Compare::Eq: return Compare::Eq;
        case Compare::Lt: return Compare::Gt;
        case Compare::Le: return Compare::Ge;
        case Compare::Gt: return Compare::Lt;
        case Compare::Ge: return Compare::Le;
        }
        return c;
    }

    // https://www.w3.org/TR/mediaqueries-4/#mq-features
    std::optional<Tri> parseFeature(TokenStream& in)
    {
        in.discardWhitespace();
        const auto mark = in.position();
        if (in.next().type == TokenType::Ident) {
            std::string name = asciiLowercase(in.consume().value);
            in.discardWhitespace();
            if (in.atEnd())
                return booleanFeature(name);
            if (in.next().type == TokenType::Colon) {
                in.consume();
                auto value = parseValue(in);
                if (!value)
                    return std::nullopt;
                return plainFeature(name, *value);
            }
            // <mf-name> <mf-comparison> <mf-value>
            if (auto op = parseComparison(in)) {
                auto value = parseValue(in);
                if (!value)
                    return std::nullopt;
                return rangeFeature(name, *op, *value);
            }
            return std::nullopt;
        }
        in.restore(mark);
        // <mf-value> <mf-comparison> <mf-name> [ <mf-comparison> <mf-value> ]?
        auto left = parseValue(in);
        if (!left)
            return std::nullopt;
        auto op1 = parseComparison(in);
        if (!op1)
            return std::nullopt;
        in.discardWhitespace();
        if (in.next().type != TokenType::Ident)
            return std::nullopt;
        const std::string name = asciiLowercase(in.consume().value);
        auto first = rangeFeature(name, flip(*op1), *left);
        if (!first)
            return std::nullopt;
        in.discardWhitespace();
        if (in.atEnd())
            return first;
        auto op2 = parseComparison(in);
        if (!op2)
            return std::nullopt;
        // Both comparisons point the same way.
        const bool lessFirst = *op1 == Compare::Lt || *op1 == Compare::Le;
        const bool lessSecond = *op2 == Compare::Lt || *op2 == Compare::Le;
        if (*op1 == Compare::Eq || *op2 == Compare::Eq || lessFirst != lessSecond)
            return std::nullopt;
        auto right = parseValue(in);
        if (!right)
            return std::nullopt;
        auto second = rangeFeature(name, *op2, *right);
        if (!second)
            return std::nullopt;
        return fromBool(*first == Tri::True && *second == Tri::True);
    }

    static std::optional<Tri> booleanFeature(const std::string& name)
    {
        if (const Feature* f = findFeature(name)) {
            if (f->type == FeatureType::Keyword)
                return fromBool(!f->keyword.empty() && f->keyword != "none" && f->keyword != "no-preference");
            return fromBool(f->number != 0);
        }
        if (auto keyword = deviceKeyword(name))
            return fromBool(*keyword != "none");
        return std::nullopt;
    }

    static std::optional<Tri> plainFeature(std::string name, const Value& value)
    {
        std::optional<Compare> op;
        if (name.rfind("min-", 0) == 0) {
            op = Compare::Ge;
            name.erase(0, 4);
        } else if (name.rfind("max-", 0) == 0) {
            op = Compare::Le;
            name.erase(0, 4);
        } else if (name.rfind("-webkit-min-", 0) == 0 || name.rfind("-webkit-max-", 0) == 0) {
            op = name[9] == 'i' ? Compare::Ge : Compare::Le;
            name = "-webkit-" + name.substr(12);
        }
        if (const Feature* f = findFeature(name); f && f->type != FeatureType::Keyword) {
            if (op && !f->range)
                return std::nullopt;
            auto number = numericValue(*f, value);
            if (!number)
                return std::nullopt;
            return fromBool(compare(f->number, op.value_or(Compare::Eq), *number));
        }
        if (op || value.kind != Value::Kind::Keyword)
            return std::nullopt;
        auto device = deviceKeyword(name);
        if (!device || !isKnownKeyword(name, value.keyword))
            return std::nullopt;
        return fromBool(*device == value.keyword);
    }

    static std::optional<Tri> rangeFeature(const std::string& name, Compare op, const Value& value)
    {
        const Feature* f = findFeature(name);
        if (!f || !f->range || f->type == FeatureType::Keyword)
            return std::nullopt;
        auto number = numericValue(*f, value);
        if (!number)
            return std::nullopt;
        return fromBool(compare(f->number, op, *number));
    }

    const TokenList& list_;
};

}  // namespace

bool evaluateMediaQueryList(const TokenList& tokens, TokenRange range)
{
    return MediaQueryEvaluator(tokens).evaluateList(range);
}

bool evaluateMediaQueryList(std::string_view text)
{
    const TokenList tokens(text);
    return evaluateMediaQueryList(tokens, {0, tokens.endIndex()});
}

}  // namespace morvane::render::css
