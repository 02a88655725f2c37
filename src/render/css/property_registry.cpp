// The rows of the properties we compute: CSS Display 3, CSS Text 4, CSS 2.1
// visual formatting, CSS Contain 2, CSS Generated Content 3 and CSS Lists 3.

#include "render/css/property_registry.h"

#include "render/ascii.h"
#include "render/css/content.h"
#include "render/css/counters.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <type_traits>

namespace morvane::render::css {

namespace {

template <auto Member>
constexpr ComputedField kField = {
    [](const ComputedStyle& style) { return static_cast<std::uint8_t>(style.*Member); },
    [](ComputedStyle& style, std::uint8_t value) {
        style.*Member = static_cast<std::remove_cvref_t<decltype(style.*Member)>>(value);
    },
};

// The first keyword of a value is the one it serializes as: each value's own
// first, then the other spellings. ("block ruby" is two words: it only
// names the value, as the multi-keyword parser below reads it.)
constexpr Keyword kDisplay[] = {
#define DISPLAY(identifier, keyword, ...) {keyword, Display::identifier},
#include "render/css/display_types.inc"
#undef DISPLAY
    {"flow", Display::Block},
    {"-webkit-flex", Display::Flex},
    {"-webkit-inline-flex", Display::InlineFlex},
    {"math", Display::Inline},  // MathML's inline math box
};

// https://www.w3.org/TR/css-display-3/#the-display-properties: the
// multi-keyword forms (one keyword is the table's).
std::optional<SpecifiedValue> parseDisplay(const TokenList& tokens, TokenRange value)
{
    const auto words = identifiers(tokens, value);
    if (!words || words->size() < 2 || words->size() > 3)
        return std::nullopt;
    std::optional<std::string> outer, inner;
    bool listItem = false;
    for (const auto w : *words) {
        const std::string lw = asciiLowercase(w);
        if (lw == "block" || lw == "inline") {
            if (outer)
                return std::nullopt;
            outer = lw;
        } else if (lw == "flow" || lw == "flow-root" || lw == "table" || lw == "flex" || lw == "grid" || lw == "ruby" ||
                   lw == "math") {
            if (inner)
                return std::nullopt;
            inner = lw;
        } else if (lw == "list-item") {
            if (listItem)
                return std::nullopt;
            listItem = true;
        } else {
            return std::nullopt;
        }
    }
    const bool isInline = outer && *outer == "inline";
    const auto display = [](Display d) { return SpecifiedValue{static_cast<std::uint8_t>(d), nullptr, nullptr}; };
    if (listItem) {
        if (inner && *inner != "flow" && *inner != "flow-root")
            return std::nullopt;
        // FIXME: "inline list-item" has no value of its own here; it is inline-level.
        return display(isInline ? (inner && *inner == "flow-root" ? Display::InlineBlock : Display::Inline)
                                : Display::ListItem);
    }
    const std::string in = inner.value_or("flow");
    if (in == "flow")
        return display(isInline ? Display::Inline : Display::Block);
    if (in == "flow-root")
        return display(isInline ? Display::InlineBlock : Display::FlowRoot);
    if (in == "table")
        return display(isInline ? Display::InlineTable : Display::Table);
    if (in == "flex")
        return display(isInline ? Display::InlineFlex : Display::Flex);
    if (in == "grid")
        return display(isInline ? Display::InlineGrid : Display::Grid);
    if (in == "ruby")
        return display(isInline || !outer ? Display::Ruby : Display::BlockRuby);
    return display(isInline || !outer ? Display::Inline : Display::Block);  // math
}

constexpr Keyword kVisibility[] = {
    {"visible", Visibility::Visible},
    {"hidden", Visibility::Hidden},
    {"collapse", Visibility::Collapse},
};

// Chromium takes neither preserve-spaces nor the white-space-trim keywords.
constexpr Keyword kWhiteSpaceCollapse[] = {
    {"collapse", WhiteSpaceCollapse::Collapse},
    {"preserve", WhiteSpaceCollapse::Preserve},
    {"preserve-breaks", WhiteSpaceCollapse::PreserveBreaks},
    {"break-spaces", WhiteSpaceCollapse::BreakSpaces},
};

constexpr Keyword kTextWrapMode[] = {
    {"wrap", TextWrapMode::Wrap},
    {"nowrap", TextWrapMode::NoWrap},
};

// Chromium takes one keyword: neither full-width nor full-size-kana.
constexpr Keyword kTextTransform[] = {
    {"none", TextTransform::None},           {"capitalize", TextTransform::Capitalize},
    {"uppercase", TextTransform::Uppercase}, {"lowercase", TextTransform::Lowercase},
    {"math-auto", TextTransform::MathAuto},
};

constexpr Keyword kFloat[] = {
    {"none", Float::None},         {"left", Float::Left},        {"right", Float::Right},
    {"inline-start", Float::Left}, {"inline-end", Float::Right},  // the document is left-to-right
};

constexpr Keyword kPosition[] = {
    {"static", Position::Static}, {"relative", Position::Relative}, {"absolute", Position::Absolute},
    {"fixed", Position::Fixed},   {"sticky", Position::Sticky},
};

constexpr Keyword kContentVisibility[] = {
    {"visible", ContentVisibility::Visible},
    {"auto", ContentVisibility::Auto},
    {"hidden", ContentVisibility::Hidden},
};

// For ::before and ::after boxes both mean that there is none.
constexpr Keyword kContent[] = {
    {"normal", 0},
    {"none", 0},
};

std::optional<SpecifiedValue> parseContent(const TokenList& tokens, TokenRange value)
{
    auto list = parseContentList(tokens, value);
    if (!list)
        return std::nullopt;
    return SpecifiedValue{1, std::make_shared<const ContentValue>(std::move(*list)), nullptr};
}

constexpr Keyword kCounterNone[] = {
    {"none", 0},
};

// https://www.w3.org/TR/css-lists-3/#counter-properties
template <long long DefaultValue, bool TakesReversed>
std::optional<SpecifiedValue> parseCounterProperty(const TokenList& tokens, TokenRange value)
{
    auto directives = parseCounterDirectives(tokens, value, DefaultValue, TakesReversed);
    if (!directives)
        return std::nullopt;
    return SpecifiedValue{1, nullptr, std::make_shared<const CounterDirectives>(std::move(*directives))};
}

constexpr Keyword kListStylePosition[] = {
    {"outside", ListStylePosition::Outside},
    {"inside", ListStylePosition::Inside},
};

constexpr Keyword kListStyleType[] = {
    {"disc", ListMarkerEnd::Space},
    {"none", ListMarkerEnd::None},
};

// https://www.w3.org/TR/css-lists-3/#text-markers: <counter-style> | <string>
// | none. Only how the marker ends is kept: whether a space after an inside
// marker collapses into it.
// FIXME: a @counter-style whose suffix ends in no space ("1)") keeps the
// space after it; every counter style is taken to end in one.
std::optional<ListMarkerEnd> listMarkerEnd(const Token& t)
{
    if (t.type == TokenType::String) {
        if (t.value.empty())
            return ListMarkerEnd::None;
        const char last = t.value.back();
        return last == ' ' || last == '\t' || last == '\n' ? ListMarkerEnd::Space : ListMarkerEnd::Text;
    }
    if (t.type == TokenType::Ident && !isReservedIdent(t.value))
        return equalsIgnoringAsciiCase(t.value, "none") ? ListMarkerEnd::None : ListMarkerEnd::Space;
    if (t.isFunction("symbols"))
        return ListMarkerEnd::Space;
    return std::nullopt;
}

std::optional<SpecifiedValue> parseListStyleType(const TokenList& tokens, TokenRange value)
{
    TokenStream in(tokens, value);
    const Token& t = in.next();
    in.consumeComponentValue();
    in.discardWhitespace();
    if (!in.atEnd())
        return std::nullopt;
    const auto end = listMarkerEnd(t);
    if (!end)
        return std::nullopt;
    return SpecifiedValue{static_cast<std::uint8_t>(*end), nullptr, nullptr};
}

constexpr Keyword kQuotes[] = {
    {"auto", Quotes::Auto},
    {"none", Quotes::None},
};

// https://www.w3.org/TR/css-content-3/#quotes-property: auto | none |
// [<string> <string>]+. The strings are kept as auto's marks for now.
std::optional<SpecifiedValue> parseQuotes(const TokenList& tokens, TokenRange value)
{
    TokenStream in(tokens, value);
    int strings = 0;
    for (in.discardWhitespace(); !in.atEnd(); in.discardWhitespace()) {
        if (in.next().type != TokenType::String)
            return std::nullopt;
        in.consume();
        ++strings;
    }
    if (strings == 0 || strings % 2 != 0)
        return std::nullopt;
    return SpecifiedValue{static_cast<std::uint8_t>(Quotes::Auto), nullptr, nullptr};
}

// The CSS values first, then the SVG 1.1 ones kept as aliases (CSS Writing
// Modes 3, 3.1).
constexpr std::size_t kCssWritingModes = 5;
constexpr Keyword kWritingMode[] = {
    {"horizontal-tb", WritingMode::HorizontalTb}, {"vertical-rl", WritingMode::VerticalRl},
    {"vertical-lr", WritingMode::VerticalLr},     {"sideways-rl", WritingMode::SidewaysRl},
    {"sideways-lr", WritingMode::SidewaysLr},     {"lr", WritingMode::HorizontalTb},
    {"lr-tb", WritingMode::HorizontalTb},         {"rl", WritingMode::HorizontalTb},
    {"rl-tb", WritingMode::HorizontalTb},         {"tb", WritingMode::VerticalRl},
    {"tb-rl", WritingMode::VerticalRl},
};

constexpr Keyword kUnicodeBidi[] = {
    {"normal", UnicodeBidi::Normal},
    {"embed", UnicodeBidi::Embed},
    {"isolate", UnicodeBidi::Isolate},
    {"bidi-override", UnicodeBidi::BidiOverride},
    {"isolate-override", UnicodeBidi::IsolateOverride},
    {"plaintext", UnicodeBidi::Plaintext},
    {"-webkit-isolate", UnicodeBidi::Isolate},
    {"-webkit-isolate-override", UnicodeBidi::IsolateOverride},
    {"-webkit-plaintext", UnicodeBidi::Plaintext},
};

constexpr Keyword kInitialLetterNormal[] = {
    {"normal", 0},
};

// https://www.w3.org/TR/css-inline-3/#sizing-drop-initials: <number [1,∞]>
// <integer [1,∞]> | <number [1,∞]> && [ drop | raise ]?; only whether the
// letter sinks is kept (keyword 1).
std::optional<SpecifiedValue> parseInitialLetter(const TokenList& tokens, TokenRange value)
{
    const auto atLeastOne = [](const Token& t, bool integer) {
        return t.type == TokenType::Number && t.number >= 1 && (!integer || t.isInteger);
    };
    const auto isPosition = [](const Token& t) { return t.isIdent("drop") || t.isIdent("raise"); };
    std::vector<const Token*> words;
    TokenStream in(tokens, value);
    for (in.discardWhitespace(); !in.atEnd(); in.discardWhitespace())
        words.push_back(&in.consume());
    const bool valid = (words.size() == 1 && atLeastOne(*words[0], false)) ||
                       (words.size() == 2 && atLeastOne(*words[0], false) &&
                        (atLeastOne(*words[1], true) || isPosition(*words[1]))) ||
                       (words.size() == 2 && isPosition(*words[0]) && atLeastOne(*words[1], false));
    if (!valid)
        return std::nullopt;
    return SpecifiedValue{1, nullptr, nullptr};
}

constexpr std::array<Longhand, kLonghandCount> kLonghands = {{
    {PropertyId::Display, "display", false, "inline", kDisplay, parseDisplay, &kField<&ComputedStyle::display>},
    {PropertyId::Visibility, "visibility", true, "visible", kVisibility, nullptr, &kField<&ComputedStyle::visibility>},
    {PropertyId::WhiteSpaceCollapse, "white-space-collapse", true, "collapse", kWhiteSpaceCollapse, nullptr,
     &kField<&ComputedStyle::whiteSpaceCollapse>},
    {PropertyId::TextWrapMode, "text-wrap-mode", true, "wrap", kTextWrapMode, nullptr,
     &kField<&ComputedStyle::textWrapMode>},
    {PropertyId::TextTransform, "text-transform", true, "none", kTextTransform, nullptr,
     &kField<&ComputedStyle::textTransform>},
    {PropertyId::Float, "float", false, "none", kFloat, nullptr, &kField<&ComputedStyle::floating>},
    {PropertyId::Position, "position", false, "static", kPosition, nullptr, &kField<&ComputedStyle::position>},
    {PropertyId::ContentVisibility, "content-visibility", false, "visible", kContentVisibility, nullptr,
     &kField<&ComputedStyle::contentVisibility>},
    {PropertyId::Content, "content", false, "normal", kContent, parseContent, nullptr},
    {PropertyId::CounterReset, "counter-reset", false, "none", kCounterNone, parseCounterProperty<0, true>, nullptr},
    {PropertyId::CounterIncrement, "counter-increment", false, "none", kCounterNone, parseCounterProperty<1, false>,
     nullptr},
    {PropertyId::CounterSet, "counter-set", false, "none", kCounterNone, parseCounterProperty<0, false>, nullptr},
    {PropertyId::ListStylePosition, "list-style-position", true, "outside", kListStylePosition, nullptr,
     &kField<&ComputedStyle::listStylePosition>},
    {PropertyId::ListStyleType, "list-style-type", true, "disc", kListStyleType, parseListStyleType,
     &kField<&ComputedStyle::listMarkerEnd>},
    {PropertyId::Quotes, "quotes", true, "auto", kQuotes, parseQuotes, &kField<&ComputedStyle::quotes>},
    {PropertyId::WritingMode, "writing-mode", true, "horizontal-tb", kWritingMode, nullptr,
     &kField<&ComputedStyle::writingMode>},
    {PropertyId::UnicodeBidi, "unicode-bidi", false, "normal", kUnicodeBidi, nullptr,
     &kField<&ComputedStyle::unicodeBidi>},
    {PropertyId::InitialLetter, "initial-letter", false, "normal", kInitialLetterNormal, parseInitialLetter, nullptr},
}};

constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < kLonghands.size(); ++i)
        if (static_cast<std::size_t>(kLonghands[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "a longhand's row sits at the index of its id");

// white-space: a legacy keyword, or <white-space-collapse> || <text-wrap-mode>.
bool parseWhiteSpace(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values)
{
    const auto words = identifiers(tokens, value);
    if (!words || words->empty())
        return false;
    struct Legacy {
        std::string_view name;
        WhiteSpaceCollapse collapse;
        TextWrapMode wrap;
    };
    static constexpr std::array<Legacy, 6> kLegacy = {{
        {"normal", WhiteSpaceCollapse::Collapse, TextWrapMode::Wrap},
        {"pre", WhiteSpaceCollapse::Preserve, TextWrapMode::NoWrap},
        {"nowrap", WhiteSpaceCollapse::Collapse, TextWrapMode::NoWrap},
        {"pre-wrap", WhiteSpaceCollapse::Preserve, TextWrapMode::Wrap},
        {"pre-line", WhiteSpaceCollapse::PreserveBreaks, TextWrapMode::Wrap},
        {"break-spaces", WhiteSpaceCollapse::BreakSpaces, TextWrapMode::Wrap},
    }};
    std::optional<std::uint8_t> collapse, wrap;
    if (words->size() == 1) {
        for (const Legacy& legacy : kLegacy) {
            if (equalsIgnoringAsciiCase((*words)[0], legacy.name)) {
                collapse = static_cast<std::uint8_t>(legacy.collapse);
                wrap = static_cast<std::uint8_t>(legacy.wrap);
            }
        }
    }
    if (!collapse) {
        for (const auto w : *words) {
            if (auto c = lookupKeyword(kWhiteSpaceCollapse, w); c && !collapse)
                collapse = c;
            else if (auto m = lookupKeyword(kTextWrapMode, w); m && !wrap)
                wrap = m;
            else
                return false;
        }
    }
    values[0].keyword = collapse.value_or(static_cast<std::uint8_t>(WhiteSpaceCollapse::Collapse));
    values[1].keyword = wrap.value_or(static_cast<std::uint8_t>(TextWrapMode::Wrap));
    return true;
}

// text-wrap: <text-wrap-mode> || <text-wrap-style>; an omitted mode is reset
// to wrap, and the style is not computed.
bool parseTextWrap(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values)
{
    static constexpr std::array<std::string_view, 4> kWrapStyle = {"auto", "balance", "stable", "pretty"};
    const auto words = identifiers(tokens, value);
    if (!words || words->empty())
        return false;
    std::optional<std::uint8_t> mode;
    bool style = false;
    for (const auto w : *words) {
        if (auto m = lookupKeyword(kTextWrapMode, w); m && !mode) {
            mode = m;
        } else if (!style && std::any_of(kWrapStyle.begin(), kWrapStyle.end(),
                                         [&](std::string_view s) { return equalsIgnoringAsciiCase(w, s); })) {
            style = true;
        } else {
            return false;
        }
    }
    values[0].keyword = mode.value_or(static_cast<std::uint8_t>(TextWrapMode::Wrap));
    return true;
}

// list-style: <'list-style-position'> || <'list-style-image'> ||
// <'list-style-type'>, where a none sets the image first; the image is not
// computed (a marker image that loads has no text either).
bool parseListStyle(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values)
{
    static constexpr std::array<std::string_view, 9> kImageFunctions = {
        "url",          "linear-gradient",           "radial-gradient", "conic-gradient",    "repeating-linear-gradient",
        "image-set",    "repeating-radial-gradient", "-webkit-image-set", "repeating-conic-gradient"};
    std::optional<std::uint8_t> position, type;
    bool image = false;
    int nones = 0;
    TokenStream in(tokens, value);
    for (in.discardWhitespace(); !in.atEnd(); in.discardWhitespace()) {
        const Token& t = in.next();
        in.consumeComponentValue();
        if (t.type == TokenType::Ident && equalsIgnoringAsciiCase(t.value, "none")) {
            ++nones;
        } else if (auto p = t.type == TokenType::Ident ? lookupKeyword(kListStylePosition, t.value) : std::nullopt;
                   p && !position) {
            position = p;
        } else if (!image && (t.type == TokenType::Url ||
                              (t.type == TokenType::Function &&
                               std::any_of(kImageFunctions.begin(), kImageFunctions.end(),
                                           [&](std::string_view f) { return equalsIgnoringAsciiCase(t.value, f); })))) {
            image = true;
        } else if (auto end = listMarkerEnd(t); end && !type && !p) {
            type = static_cast<std::uint8_t>(*end);
        } else {
            return false;
        }
    }
    // Each none fills what is left of image and type.
    if (nones > (image ? 0 : 1) + (type ? 0 : 1))
        return false;
    if (nones > 0 && !type)
        type = static_cast<std::uint8_t>(ListMarkerEnd::None);
    values[0].keyword = position.value_or(static_cast<std::uint8_t>(ListStylePosition::Outside));
    values[1].keyword = type.value_or(static_cast<std::uint8_t>(ListMarkerEnd::Space));
    return true;
}

// -webkit-writing-mode: writing-mode by another name, without the SVG 1.1
// values (Chromium).
bool parseWebkitWritingMode(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values)
{
    const auto words = identifiers(tokens, value);
    if (!words || words->size() != 1)
        return false;
    const auto mode = lookupKeyword(std::span(kWritingMode).first(kCssWritingModes), (*words)[0]);
    if (!mode)
        return false;
    values[0].keyword = *mode;
    return true;
}

// all: nothing but the CSS-wide keywords.
bool parseAll(const TokenList&, TokenRange, std::span<SpecifiedValue>)
{
    return false;
}

constexpr PropertyId kWhiteSpaceLonghands[] = {PropertyId::WhiteSpaceCollapse, PropertyId::TextWrapMode};
constexpr PropertyId kTextWrapLonghands[] = {PropertyId::TextWrapMode};
constexpr PropertyId kListStyleLonghands[] = {PropertyId::ListStylePosition, PropertyId::ListStyleType};
constexpr PropertyId kWritingModeLonghands[] = {PropertyId::WritingMode};
constexpr std::array<PropertyId, kLonghandCount> kAllLonghands = [] {
    std::array<PropertyId, kLonghandCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<PropertyId>(i);
    return all;
}();

constexpr Shorthand kShorthands[] = {
    {"white-space", kWhiteSpaceLonghands, parseWhiteSpace},
    {"text-wrap", kTextWrapLonghands, parseTextWrap},
    {"list-style", kListStyleLonghands, parseListStyle},
    {"-webkit-writing-mode", kWritingModeLonghands, parseWebkitWritingMode},
    {"all", kAllLonghands, parseAll},
};

}  // namespace

std::span<const PropertyId> ComputedProperty::longhands() const
{
    return longhand ? std::span<const PropertyId>(&longhand->id, 1) : shorthand->longhands;
}

bool ComputedProperty::parse(const TokenList& tokens, TokenRange value, std::span<SpecifiedValue> values) const
{
    if (shorthand)
        return shorthand->parse(tokens, value, values);
    if (value.end == value.begin + 1 && tokens.tokens[value.begin].type == TokenType::Ident) {
        if (auto keyword = lookupKeyword(longhand->keywords, tokens.tokens[value.begin].value)) {
            values[0] = {*keyword, nullptr, nullptr};
            return true;
        }
    }
    if (!longhand->parse)
        return false;
    auto parsed = longhand->parse(tokens, value);
    if (!parsed)
        return false;
    values[0] = std::move(*parsed);
    return true;
}

std::span<const Longhand> longhands()
{
    return kLonghands;
}

std::span<const Shorthand> shorthands()
{
    return kShorthands;
}

const Longhand& longhand(PropertyId id)
{
    return kLonghands[static_cast<std::size_t>(id)];
}

std::optional<ComputedProperty> findComputedProperty(std::string_view lowerName)
{
    for (const Longhand& row : kLonghands)
        if (row.name == lowerName)
            return ComputedProperty{&row, nullptr};
    for (const Shorthand& row : kShorthands)
        if (row.name == lowerName)
            return ComputedProperty{nullptr, &row};
    return std::nullopt;
}

std::string_view keywordName(PropertyId id, std::uint8_t keyword)
{
    for (const Keyword& k : longhand(id).keywords)
        if (k.value == keyword)
            return k.name;
    return {};
}

const ComputedStyle& initialStyle()
{
    static const ComputedStyle initial = [] {
        ComputedStyle style;
        for (const Longhand& row : kLonghands) {
            if (!row.field)
                continue;
            const TokenList tokens(row.initial);
            SpecifiedValue value;
            [[maybe_unused]] const bool parsed =
                ComputedProperty{&row, nullptr}.parse(tokens, {0, tokens.endIndex()}, std::span(&value, 1));
            assert(parsed && "every initial value parses");
            row.field->set(style, value.keyword);
        }
        return style;
    }();
    return initial;
}

}  // namespace morvane::render::css
