// https://www.w3.org/TR/css-counter-styles-3/

#include "render/css/counter_style.h"

#include "render/ascii.h"
#include "render/css/counters.h"
#include "render/css/parser.h"
#include "render/css/values/keyword.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

namespace morvane::render::css {

namespace {

// https://www.w3.org/TR/css-counter-styles-3/#predefined-counters, the
// styles Chromium predefines that pages use.
constexpr std::string_view kPredefinedStyles = R"(
@counter-style decimal { system: numeric; symbols: '0' '1' '2' '3' '4' '5' '6' '7' '8' '9'; }
@counter-style decimal-leading-zero { system: extends decimal; pad: 2 '0'; }
@counter-style arabic-indic { system: numeric; symbols: '\660' '\661' '\662' '\663' '\664' '\665' '\666' '\667' '\668' '\669'; }
@counter-style bengali { system: numeric; symbols: '\9E6' '\9E7' '\9E8' '\9E9' '\9EA' '\9EB' '\9EC' '\9ED' '\9EE' '\9EF'; }
@counter-style cjk-decimal { system: numeric; range: 0 infinite; symbols: '\3007' '\4E00' '\4E8C' '\4E09' '\56DB' '\4E94' '\516D' '\4E03' '\516B' '\4E5D'; }
@counter-style devanagari { system: numeric; symbols: '\966' '\967' '\968' '\969' '\96A' '\96B' '\96C' '\96D' '\96E' '\96F'; }
@counter-style persian { system: numeric; symbols: '\6F0' '\6F1' '\6F2' '\6F3' '\6F4' '\6F5' '\6F6' '\6F7' '\6F8' '\6F9'; }
@counter-style thai { system: numeric; symbols: '\E50' '\E51' '\E52' '\E53' '\E54' '\E55' '\E56' '\E57' '\E58' '\E59'; }
@counter-style lower-roman { system: additive; range: 1 3999; additive-symbols: 1000 m, 900 cm, 500 d, 400 cd, 100 c, 90 xc, 50 l, 40 xl, 10 x, 9 ix, 5 v, 4 iv, 1 i; }
@counter-style upper-roman { system: additive; range: 1 3999; additive-symbols: 1000 M, 900 CM, 500 D, 400 CD, 100 C, 90 XC, 50 L, 40 XL, 10 X, 9 IX, 5 V, 4 IV, 1 I; }
@counter-style lower-alpha { system: alphabetic; symbols: a b c d e f g h i j k l m n o p q r s t u v w x y z; }
@counter-style lower-latin { system: extends lower-alpha; }
@counter-style upper-alpha { system: alphabetic; symbols: A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; }
@counter-style upper-latin { system: extends upper-alpha; }
@counter-style lower-greek { system: alphabetic; symbols: '\3B1' '\3B2' '\3B3' '\3B4' '\3B5' '\3B6' '\3B7' '\3B8' '\3B9' '\3BA' '\3BB' '\3BC' '\3BD' '\3BE' '\3BF' '\3C0' '\3C1' '\3C3' '\3C4' '\3C5' '\3C6' '\3C7' '\3C8' '\3C9'; }
@counter-style hiragana { system: alphabetic; symbols: '\3042' '\3044' '\3046' '\3048' '\304A' '\304B' '\304D' '\304F' '\3051' '\3053' '\3055' '\3057' '\3059' '\305B' '\305D' '\305F' '\3061' '\3064' '\3066' '\3068' '\306A' '\306B' '\306C' '\306D' '\306E' '\306F' '\3072' '\3075' '\3078' '\307B' '\307E' '\307F' '\3080' '\3081' '\3082' '\3084' '\3086' '\3088' '\3089' '\308A' '\308B' '\308C' '\308D' '\308F' '\3090' '\3091' '\3092' '\3093'; }
@counter-style katakana { system: alphabetic; symbols: '\30A2' '\30A4' '\30A6' '\30A8' '\30AA' '\30AB' '\30AD' '\30AF' '\30B1' '\30B3' '\30B5' '\30B7' '\30B9' '\30BB' '\30BD' '\30BF' '\30C1' '\30C4' '\30C6' '\30C8' '\30CA' '\30CB' '\30CC' '\30CD' '\30CE' '\30CF' '\30D2' '\30D5' '\30D8' '\30DB' '\30DE' '\30DF' '\30E0' '\30E1' '\30E2' '\30E4' '\30E6' '\30E8' '\30E9' '\30EA' '\30EB' '\30EC' '\30ED' '\30EF' '\30F0' '\30F1' '\30F2' '\30F3'; }
@counter-style disc { system: cyclic; symbols: '\2022'; }
@counter-style circle { system: cyclic; symbols: '\25E6'; }
@counter-style square { system: cyclic; symbols: '\25AA'; }
@counter-style disclosure-open { system: cyclic; symbols: '\25BE'; }
@counter-style disclosure-closed { system: cyclic; symbols: '\25B8'; }
)";

// Chromium: a representation of more symbols than this is out of the
// style's reach, and the fallback style writes the value.
constexpr long long kMaxSymbols = 120;

// Names that @counter-style may not take, or may not redefine.
bool isReservedName(std::string_view lowerName)
{
    // These names stay predefined for good: add ignores an author rule with one of them, and rule
    // skips the author lookup for them.
    constexpr std::string_view kPredefinedForGood[] = {
        "none", "decimal", "disc", "square", "circle", "disclosure-open", "disclosure-closed"};
    return isReservedIdent(lowerName) || std::find(std::begin(kPredefinedForGood), std::end(kPredefinedForGood),
                                                   lowerName) != std::end(kPredefinedForGood);
}

// A <symbol>: a string or an identifier (images have no text).
std::optional<std::string> symbolOf(const Token& t)
{
    if (t.type == TokenType::String || t.type == TokenType::Ident)
        return std::string(t.value);
    return std::nullopt;
}

std::optional<long long> integerOf(const Token& t)
{
    // Only integer number tokens are accepted, and their value is clamped by clampToCounterRange.
    if (t.type != TokenType::Number || !t.isInteger)
        return std::nullopt;
    return clampToCounterRange(t.number);
}

// The non-whitespace tokens of a descriptor's value.
std::vector<const Token*> valueTokens(const TokenList& tokens, TokenRange value)
{
    std::vector<const Token*> out;
    for (auto i = value.begin; i < value.end; ++i)
        if (tokens.tokens[i].type != TokenType::Whitespace)
            out.push_back(&tokens.tokens[i]);
    return out;
}

// `<integer [0,∞]> && <symbol>` (a pad, an additive symbol): the integer
// and the symbol, in either order.
std::optional<std::pair<long long, std::string>> integerAndSymbol(const std::vector<const Token*>& v)
{
    if (v.size() != 2)
        return std::nullopt;
    // Whether the first token is a number decides the order, so "2 '0'" and "'0' 2" both give {2,
    // "0"}. A non-integer number in either place fails.
    const bool integerFirst = v[0]->type == TokenType::Number;
    const auto integer = integerOf(*v[integerFirst ? 0 : 1]);
    auto symbol = symbolOf(*v[integerFirst ? 1 : 0]);
    // Negative integers are rejected, so "-1 x" is no pad and no additive symbol.
    if (!integer || *integer < 0 || !symbol)
        return std::nullopt;
    return std::pair{*integer, std::move(*symbol)};
}

bool parseSystem(const std::vector<const Token*>& v, CounterStyle& style)
{
    if (v.empty() || v[0]->type != TokenType::Ident)
        return false;
    static constexpr std::pair<std::string_view, CounterSystem> kSystems[] = {
        {"cyclic", CounterSystem::Cyclic},         {"symbolic", CounterSystem::Symbolic},
        {"alphabetic", CounterSystem::Alphabetic}, {"numeric", CounterSystem::Numeric},
        {"additive", CounterSystem::Additive},     {"fixed", CounterSystem::Fixed},
    };
    if (v[0]->isIdent("extends")) {
        // extends takes exactly one identifier, and that identifier may not be none.
        if (v.size() != 2 || v[1]->type != TokenType::Ident || equalsIgnoringAsciiCase(v[1]->value, "none"))
            return false;
        style.extends = std::string(v[1]->value);
        return true;
    }
    for (const auto& [name, system] : kSystems) {
        if (!v[0]->isIdent(name))
            continue;
        style.system = system;
        // Only fixed may take a second token, its first symbol value: "fixed 3" sets
        // firstSymbolValue to 3. Every other system must be a single word.
        if (system == CounterSystem::Fixed && v.size() == 2) {
            const auto first = integerOf(*v[1]);
            if (!first)
                return false;
            style.firstSymbolValue = *first;
            return true;
        }
        return v.size() == 1;
    }
    return false;
}

bool parseDescriptor(std::string_view name, const TokenList& tokens, TokenRange value, CounterStyle& style)
{
    // parseCounterStyleRule passes the name already lowercased, so "SYMBOLS" reaches the symbols
    // branch.
    const auto v = valueTokens(tokens, value);
    if (v.empty())
        return false;
    if (name == "system")
        return style.hasSystem = parseSystem(v, style);
    if (name == "symbols") {
        std::vector<std::string> symbols;
        for (const Token* t : v) {
            auto symbol = symbolOf(*t);
            // A single non-symbol token fails the whole descriptor, and the symbols set before
            // stay in place.
            if (!symbol)
                return false;
            symbols.push_back(std::move(*symbol));
        }
        style.symbols = std::move(symbols);
        return style.hasSymbols = true;
    }
    if (name == "additive-symbols") {
        std::vector<AdditiveSymbol> additive;
        for (const TokenRange part : splitAtCommas(tokens, value)) {
            auto pair = integerAndSymbol(valueTokens(tokens, part));
            // Weights must strictly decrease in the order written: "10 x, 5 v" parses, while "5 v,
            // 10 x" or a repeated weight fails.
            if (!pair || (!additive.empty() && pair->first >= additive.back().weight))
                return false;
            additive.push_back({pair->first, std::move(pair->second)});
        }
        style.additiveSymbols = std::move(additive);
        return style.hasAdditiveSymbols = true;
    }
    if (name == "negative") {
        // Takes one or two symbols: the prefix, then an optional suffix, which is empty when
        // omitted.
        if (v.size() > 2 || !symbolOf(*v[0]) || (v.size() == 2 && !symbolOf(*v[1])))
            return false;
        style.negativePrefix = *symbolOf(*v[0]);
        style.negativeSuffix = v.size() == 2 ? *symbolOf(*v[1]) : std::string();
        return style.hasNegative = true;
    }
    if (name == "range") {
        // range: auto drops any explicit ranges, so inRange falls back to the system's own
        // default.
        if (v.size() == 1 && v[0]->isIdent("auto")) {
            style.range.reset();
            return style.hasRange = true;
        }
        std::vector<std::pair<long long, long long>> ranges;
        for (const TokenRange part : splitAtCommas(tokens, value)) {
            const auto bounds = valueTokens(tokens, part);
            if (bounds.size() != 2)
                return false;
            // infinite maps to the far end of long long: the minimum as a lower bound, the maximum
            // as an upper one.
            const auto bound = [](const Token& t, long long infinite) -> std::optional<long long> {
                if (t.isIdent("infinite"))
                    return infinite;
                return integerOf(t);
            };
            const auto low = bound(*bounds[0], std::numeric_limits<long long>::min());
            const auto high = bound(*bounds[1], std::numeric_limits<long long>::max());
            // Each pair needs low <= high: "1 3999" parses, while "5 1" fails the whole
            // descriptor.
            if (!low || !high || *low > *high)
                return false;
            ranges.emplace_back(*low, *high);
        }
        style.range = std::move(ranges);
        return style.hasRange = true;
    }
    if (name == "pad") {
        auto pad = integerAndSymbol(v);
        if (!pad)
            return false;
        // The pad length is capped at kMaxSymbols, so "pad: 1000000 '0'" pads to at most 120
        // symbols.
        style.padLength = static_cast<std::size_t>(std::min<long long>(pad->first, kMaxSymbols));
        style.padSymbol = std::move(pad->second);
        return style.hasPad = true;
    }
    if (name == "fallback") {
        if (v.size() != 1 || v[0]->type != TokenType::Ident)
            return false;
        style.fallback = std::string(v[0]->value);
        return style.hasFallback = true;
    }
    return false;  // prefix, suffix, speak-as and unknown descriptors change no counter() text
}

// Whether the style has the symbols its system needs.
bool hasEnoughSymbols(const CounterStyle& style)
{
    // An extending style must not give symbols or additive-symbols. resolve takes those from the
    // end of its chain.
    if (style.extends)
        return !style.hasSymbols && !style.hasAdditiveSymbols;
    switch (style.system) {
    case CounterSystem::Cyclic:
    case CounterSystem::Fixed:
    case CounterSystem::Symbolic: return !style.symbols.empty();
    case CounterSystem::Alphabetic:
    // Alphabetic and numeric need at least two symbols, since the symbol count is their base, and
    // a base below two would not work as digits.
    case CounterSystem::Numeric: return style.symbols.size() >= 2;
    case CounterSystem::Additive: return !style.additiveSymbols.empty();
    }
    return false;
}

std::size_t codePointCount(std::string_view s)
{
    // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so padding compares
    // lengths in characters, not in bytes.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// https://www.w3.org/TR/css-counter-styles-3/#counter-style-range: the auto range.
bool inRange(const CounterStyle& style, long long value)
{
    if (style.range) {
        // With explicit ranges, the value must fall inside any one of them, bounds included.
        return std::any_of(style.range->begin(), style.range->end(),
                           [&](const auto& r) { return value >= r.first && value <= r.second; });
    }
    // The auto range: alphabetic and symbolic start at 1, additive at 0, and the other systems
    // take every value.
    switch (style.system) {
    case CounterSystem::Alphabetic:
    case CounterSystem::Symbolic: return value >= 1;
    case CounterSystem::Additive: return value >= 0;
    default: return true;
    }
}

bool usesNegativeSign(CounterSystem system)
{
    // Cyclic and fixed write negative values with their own symbols, without a negative prefix or
    // suffix.
    return system != CounterSystem::Cyclic && system != CounterSystem::Fixed;
}

// The representation of `value` (not negative where the system uses a
// sign) by the style's system alone; nothing when the system cannot write it.
std::optional<std::string> initialRepresentation(const CounterStyle& style, long long value)
{
    const auto& symbols = style.symbols;
    const auto n = static_cast<long long>(symbols.size());
    std::string out;
    switch (style.system) {
    // Wraps in both directions. With 3 symbols, value 1 gives index 0, 4 gives 0, 0 gives 2, and
    // -1 gives (-2 % 3 + 3) % 3 = 1.
    case CounterSystem::Cyclic: return symbols[static_cast<std::size_t>((((value - 1) % n) + n) % n)];
    case CounterSystem::Fixed: {
        const long long index = value - style.firstSymbolValue;
        // symbols[0] stands for firstSymbolValue. A value outside the list gives nothing, and
        // appendRepresentation moves on to the fallback.
        if (index < 0 || index >= n)
            return std::nullopt;
        return symbols[static_cast<std::size_t>(index)];
    }
    case CounterSystem::Symbolic: {
        // Repeats one symbol. With symbols a and b, values 1, 2, 3 and 4 give a, b, aa and bb:
        // (value + n - 1) / n is the repeat count, and (value - 1) % n picks the symbol.
        const long long repeats = (value + n - 1) / n;
        // More than kMaxSymbols repeats gives nothing, and appendRepresentation moves on to the
        // fallback.
        if (repeats > kMaxSymbols)
            return std::nullopt;
        for (long long i = 0; i < repeats; ++i)
            out += symbols[static_cast<std::size_t>((value - 1) % n)];
        return out;
    }
    case CounterSystem::Alphabetic:
    case CounterSystem::Numeric: {
        // Digits from the last; alphabetic has no zero digit.
        const bool alphabetic = style.system == CounterSystem::Alphabetic;
        std::vector<std::size_t> digits;
        // Value 0 writes symbols[0] alone, because the loop below does not run for it.
        if (value == 0)
            digits.push_back(0);
        // Digits come out least significant first. Numeric with ten symbols writes 305 as 5, 0, 3.
        // Alphabetic is bijective, subtracting one before each step: with a to z, 27 gives v = 26,
        // digit 0 and v = 1, then v = 0 and digit 0, which reads "aa".
        for (long long v = value; v != 0;) {
            if (alphabetic) {
                --v;
                digits.push_back(static_cast<std::size_t>(v % n));
            } else {
                digits.push_back(static_cast<std::size_t>(v % n));
            }
            v /= n;
        }
        // The digits are reversed here, so the most significant one is written first.
        for (auto it = digits.rbegin(); it != digits.rend(); ++it)
            out += symbols[*it];
        return out;
    }
    case CounterSystem::Additive: {
        // Zero can be written only when the last, smallest weight is 0. Its symbol then stands for
        // zero.
        if (value == 0) {
            const auto& last = style.additiveSymbols.back();
            if (last.weight == 0)
                return last.symbol;
            return std::nullopt;
        }
        // Greedy from the largest weight down. With the roman table, 1994 takes 1000 m, 900 cm, 90
        // xc and 4 iv, writing "mcmxciv".
        long long count = 0;
        for (const AdditiveSymbol& s : style.additiveSymbols) {
            if (s.weight == 0 || s.weight > value)
                continue;
            const long long repeats = value / s.weight;
            count += repeats;
            // Checked before appending, so a value needing more than kMaxSymbols symbols gives
            // nothing without building the string.
            if (count > kMaxSymbols)
                return std::nullopt;
            for (long long i = 0; i < repeats; ++i)
                out += s.symbol;
            value -= repeats * s.weight;
            if (value == 0)
                return out;
        }
        // A remainder that no weight can take gives nothing: weights 5 and 3 cannot write 4.
        return std::nullopt;
    }
    }
    return std::nullopt;
}

const std::unordered_map<std::string, CounterStyle>& predefinedStyles()
{
    // Built once, on first use, by C++ function-local static initialization, and parsed by the
    // same code as author rules. A predefined rule that fails to parse is simply absent from the
    // map.
    static const std::unordered_map<std::string, CounterStyle> styles = [] {
        std::unordered_map<std::string, CounterStyle> map;
        StyleSheetParser parser(kPredefinedStyles);
        for (auto item = parser.next(); item != StyleSheetParser::Item::End; item = parser.next()) {
            const SyntaxRule& rule = parser.rule();
            if (auto style = parseCounterStyleRule(parser.tokens(), rule.prelude, rule.declarations))
                map.emplace(style->name, std::move(style->style));
        }
        return map;
    }();
    return styles;
}

}  // namespace

std::optional<NamedCounterStyle> parseCounterStyleRule(const TokenList& tokens, TokenRange prelude,
                                                       const std::vector<SyntaxDeclaration>& descriptors)
{
    const TokenRange name = trimWhitespace(tokens, prelude);
    // The prelude must be a single identifier once trimmed: "@counter-style a b" is dropped.
    if (name.end != name.begin + 1 || tokens.tokens[name.begin].type != TokenType::Ident)
        return std::nullopt;
    // The name keeps the case it was written in.
    NamedCounterStyle rule{std::string(tokens.tokens[name.begin].value), {}};
    for (const SyntaxDeclaration& d : descriptors)
        parseDescriptor(asciiLowercase(d.name), tokens, d.value, rule.style);
    // A rule lacking the symbols its system needs is dropped whole, as is an extending rule that
    // gives symbols of its own.
    if (!hasEnoughSymbols(rule.style))
        return std::nullopt;
    return rule;
}

std::optional<CounterStyle> parseSymbolsFunction(const TokenList& tokens, TokenRange arguments)
{
    auto v = valueTokens(tokens, arguments);
    CounterStyle style;  // symbolic unless a system is given
    if (!v.empty() && v[0]->type == TokenType::Ident) {
        // Only the first token goes to parseSystem, so extends fails here. In "fixed 3", the 3
        // then fails below as a non-string.
        if (!parseSystem({v[0]}, style) || style.extends)
            return std::nullopt;
        v.erase(v.begin());
    }
    for (const Token* t : v) {
        // Only strings are accepted here; the symbols descriptor also accepts identifiers.
        if (t->type != TokenType::String)
            return std::nullopt;
        style.symbols.emplace_back(t->value);
    }
    // Additive is rejected, since symbols() has no weights to give.
    if (style.system == CounterSystem::Additive || !hasEnoughSymbols(style))
        return std::nullopt;
    return style;
}

void CounterStyles::add(NamedCounterStyle rule)
{
    if (isReservedName(asciiLowercase(rule.name)))
        return;
    // Any add empties the cache of resolved styles, since the new rule can change what names
    // resolve or extend to.
    resolved_.clear();
    // A later rule with the same exact name replaces the earlier one.
    authorStyles_.insert_or_assign(std::move(rule.name), std::move(rule.style));
}

const CounterStyle* CounterStyles::rule(std::string_view name) const
{
    const std::string lower = asciiLowercase(name);
    // An author rule "Lower-Roman" is found only as written, while "LOWER-ROMAN" finds the
    // predefined lower-roman, since predefined names are matched in lowercase.
    if (!isReservedName(lower)) {
        if (const auto author = authorStyles_.find(std::string(name)); author != authorStyles_.end())
            return &author->second;
    }
    const auto& predefined = predefinedStyles();
    const auto found = predefined.find(lower);
    return found == predefined.end() ? nullptr : &found->second;
}

// https://www.w3.org/TR/css-counter-styles-3/#extends-system: the
// descriptors a style gives win over those of the styles it extends, the
// nearest first, and the system and symbols are those of the last. A cycle
// of extends, or extending a style that does not exist, extends decimal.
std::optional<CounterStyle> CounterStyles::resolve(std::string_view name) const
{
    const CounterStyle* style = rule(name);
    if (!style)
        return std::nullopt;
    CounterStyle resolved = *style;
    // chain holds each style visited on the extends path, so a cycle is detected when a style
    // comes around again.
    std::unordered_set<const CounterStyle*> chain{style};
    for (const CounterStyle* base = style; base->extends;) {
        const CounterStyle* next = rule(*base->extends);
        // A missing or already visited base is replaced by decimal, which extends nothing, so the
        // walk ends there.
        if (!next || chain.contains(next))
            next = rule("decimal");
        chain.insert(next);
        // Only descriptors the result still lacks are copied, so the nearest style in the chain
        // that gives one wins.
        if (!resolved.hasNegative && next->hasNegative) {
            resolved.negativePrefix = next->negativePrefix;
            resolved.negativeSuffix = next->negativeSuffix;
            resolved.hasNegative = true;
        }
        if (!resolved.hasRange && next->hasRange) {
            resolved.range = next->range;
            resolved.hasRange = true;
        }
        if (!resolved.hasPad && next->hasPad) {
            resolved.padLength = next->padLength;
            resolved.padSymbol = next->padSymbol;
            resolved.hasPad = true;
        }
        if (!resolved.hasFallback && next->hasFallback) {
            resolved.fallback = next->fallback;
            resolved.hasFallback = true;
        }
        // System and symbols come only from the first style in the chain that extends nothing.
        if (!next->extends) {
            resolved.system = next->system;
            resolved.firstSymbolValue = next->firstSymbolValue;
            resolved.symbols = next->symbols;
            resolved.additiveSymbols = next->additiveSymbols;
        }
        base = next;
    }
    // Clears extends, so the result is a complete style that needs no further lookups.
    resolved.extends.reset();
    return resolved;
}

const CounterStyle* CounterStyles::find(std::string_view name) const
{
    // Caches by name as written, failures included, so an unknown name is resolved only once.
    // Pointers into the unordered_map stay valid as other names are added, until add clears it.
    auto it = resolved_.find(std::string(name));
    if (it == resolved_.end())
        it = resolved_.emplace(std::string(name), resolve(name)).first;
    return it->second ? &*it->second : nullptr;
}

void CounterStyles::appendRepresentation(std::string_view name, long long value, std::string& out) const
{
    // none writes nothing at all, not even its fallback.
    if (equalsIgnoringAsciiCase(name, "none"))
        return;
    const CounterStyle* style = find(name);
    // An unknown name writes as decimal.
    appendRepresentation(style ? *style : *find("decimal"), value, out);
}

void CounterStyles::appendRepresentation(const CounterStyle& first, long long value, std::string& out) const
{
    // Each fallback is tried once: a cycle of fallbacks ends at decimal.
    const CounterStyle* style = &first;
    std::unordered_set<const CounterStyle*> tried;
    for (;;) {
        // The range is checked on the signed value before the sign is removed. Lower-roman rejects
        // -5 (range 1 to 3999), so it falls back; decimal then writes its negative prefix and 5.
        const bool negative = value < 0 && usesNegativeSign(style->system);
        std::optional<std::string> initial;
        if (inRange(*style, value))
            initial = initialRepresentation(*style, negative ? -value : value);
        if (initial) {
            if (negative)
                out += style->negativePrefix;
            // https://www.w3.org/TR/css-counter-styles-3/#counter-style-pad
            std::size_t length = codePointCount(*initial);
            if (negative)
                length += codePointCount(style->negativePrefix) + codePointCount(style->negativeSuffix);
            // The pad symbols go after the negative prefix and before the digits.
            for (; length < style->padLength; ++length)
                out += style->padSymbol;
            out += *initial;
            if (negative)
                out += style->negativeSuffix;
            return;
        }
        tried.insert(style);
        const CounterStyle* fallback = find(style->fallback);
        // A missing fallback, or one already tried, is replaced by decimal, which ends the loop
        // once decimal writes the value.
        if (!fallback || tried.contains(fallback))
            fallback = find("decimal");
        style = fallback;
    }
}

}  // namespace morvane::render::css
