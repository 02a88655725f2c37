// Parsing the values of the properties we compute (CSS Display 3, CSS Text 4,
// CSS 2.1 visual formatting, CSS Contain 2), their shorthands, the CSS-wide
// keywords (CSS Cascade 5) and values that need var() substitution
// (CSS Variables 1).

#include "render/css/property.h"

#include "render/css/known_properties.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace morvane::render::css {

namespace {

using Keywords = std::vector<std::string_view>;

// The value's top-level tokens other than whitespace; nothing when there is
// anything but identifiers.
std::optional<Keywords> identifiers(const TokenList& tokens, TokenRange value)
{
    Keywords words;
    TokenStream in(tokens, value);
    while (!in.atEnd()) {
        const Token& t = in.next();
        if (t.type == TokenType::Whitespace) {
            in.consume();
            continue;
        }
        if (t.type != TokenType::Ident)
            return std::nullopt;
        words.push_back(t.value);
        in.consume();
    }
    return words;
}

bool containsVar(const TokenList& tokens, TokenRange value)
{
    for (auto i = value.begin; i < value.end; ++i)
        if (tokens.tokens[i].isFunction("var"))
            return true;
    return false;
}

std::optional<ValueKind> cssWideKeyword(std::string_view w)
{
    if (equalsIgnoringAsciiCase(w, "initial"))
        return ValueKind::Initial;
    if (equalsIgnoringAsciiCase(w, "inherit"))
        return ValueKind::Inherit;
    if (equalsIgnoringAsciiCase(w, "unset"))
        return ValueKind::Unset;
    if (equalsIgnoringAsciiCase(w, "revert"))
        return ValueKind::Revert;
    if (equalsIgnoringAsciiCase(w, "revert-layer"))
        return ValueKind::RevertLayer;
    return std::nullopt;
}

template <typename E>
struct Named {
    std::string_view name;
    E value;
};

template <typename E, std::size_t N>
std::optional<E> lookup(const std::array<Named<E>, N>& table, std::string_view word)
{
    for (const auto& entry : table)
        if (equalsIgnoringAsciiCase(word, entry.name))
            return entry.value;
    return std::nullopt;
}

constexpr std::array<Named<Display>, 26> kSingleDisplay = {{
    {"none", Display::None},
    {"contents", Display::Contents},
    {"inline", Display::Inline},
    {"block", Display::Block},
    {"inline-block", Display::InlineBlock},
    {"list-item", Display::ListItem},
    {"flow-root", Display::FlowRoot},
    {"flow", Display::Block},
    {"table", Display::Table},
    {"inline-table", Display::InlineTable},
    {"table-row-group", Display::TableRowGroup},
    {"table-header-group", Display::TableHeaderGroup},
    {"table-footer-group", Display::TableFooterGroup},
    {"table-row", Display::TableRow},
    {"table-cell", Display::TableCell},
    {"table-column-group", Display::TableColumnGroup},
    {"table-column", Display::TableColumn},
    {"table-caption", Display::TableCaption},
    {"flex", Display::Flex},
    {"inline-flex", Display::InlineFlex},
    {"grid", Display::Grid},
    {"inline-grid", Display::InlineGrid},
    {"ruby", Display::Ruby},
    {"ruby-text", Display::RubyText},
    // Chromium: the legacy flexbox keywords do not make flex containers:
    // their children stay inline (corpus repro webkit-box-children).
    {"-webkit-box", Display::WebkitBox},
    {"-webkit-inline-box", Display::WebkitInlineBox},
}};

// https://www.w3.org/TR/css-display-3/#the-display-properties: the multi-keyword forms.
std::optional<Display> parseDisplay(const Keywords& words)
{
    if (words.size() == 1) {
        if (equalsIgnoringAsciiCase(words[0], "-webkit-flex"))
            return Display::Flex;
        if (equalsIgnoringAsciiCase(words[0], "-webkit-inline-flex"))
            return Display::InlineFlex;
        if (equalsIgnoringAsciiCase(words[0], "math"))
            return Display::Inline;  // MathML's inline math box
        if (auto d = lookup(kSingleDisplay, words[0]))
            return d;
        return std::nullopt;
    }
    if (words.size() > 3)
        return std::nullopt;
    std::optional<std::string> outer, inner;
    bool listItem = false;
    for (const auto w : words) {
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
    if (listItem) {
        if (inner && *inner != "flow" && *inner != "flow-root")
            return std::nullopt;
        // FIXME: "inline list-item" has no value of its own here; it is inline-level.
        return isInline ? (inner && *inner == "flow-root" ? Display::InlineBlock : Display::Inline) : Display::ListItem;
    }
    const std::string in = inner.value_or("flow");
    if (in == "flow")
        return isInline ? Display::Inline : Display::Block;
    if (in == "flow-root")
        return isInline ? Display::InlineBlock : Display::FlowRoot;
    if (in == "table")
        return isInline ? Display::InlineTable : Display::Table;
    if (in == "flex")
        return isInline ? Display::InlineFlex : Display::Flex;
    if (in == "grid")
        return isInline ? Display::InlineGrid : Display::Grid;
    if (in == "ruby")
        return isInline || !outer ? Display::Ruby : Display::BlockRuby;
    if (in == "math")
        return isInline || !outer ? Display::Inline : Display::Block;
    return std::nullopt;
}

constexpr std::array<Named<Visibility>, 3> kVisibility = {{
    {"visible", Visibility::Visible},
    {"hidden", Visibility::Hidden},
    {"collapse", Visibility::Collapse},
}};
// Chromium takes neither preserve-spaces nor the white-space-trim keywords.
constexpr std::array<Named<WhiteSpaceCollapse>, 4> kCollapse = {{
    {"collapse", WhiteSpaceCollapse::Collapse},
    {"preserve", WhiteSpaceCollapse::Preserve},
    {"preserve-breaks", WhiteSpaceCollapse::PreserveBreaks},
    {"break-spaces", WhiteSpaceCollapse::BreakSpaces},
}};
// Chromium takes one keyword: neither full-width nor full-size-kana.
constexpr std::array<Named<TextTransform>, 5> kTextTransform = {{
    {"none", TextTransform::None},
    {"capitalize", TextTransform::Capitalize},
    {"uppercase", TextTransform::Uppercase},
    {"lowercase", TextTransform::Lowercase},
    {"math-auto", TextTransform::MathAuto},
}};
constexpr std::array<Named<TextWrapMode>, 2> kWrapMode = {
    {{"wrap", TextWrapMode::Wrap}, {"nowrap", TextWrapMode::NoWrap}}};
constexpr std::array<std::string_view, 4> kWrapStyle = {"auto", "balance", "stable", "pretty"};
constexpr std::array<Named<Float>, 5> kFloat = {{
    {"none", Float::None},
    {"left", Float::Left},
    {"right", Float::Right},
    {"inline-start", Float::Left},
    {"inline-end", Float::Right},  // the document is left-to-right
}};
constexpr std::array<Named<Position>, 5> kPosition = {{
    {"static", Position::Static},
    {"relative", Position::Relative},
    {"absolute", Position::Absolute},
    {"fixed", Position::Fixed},
    {"sticky", Position::Sticky},
}};
constexpr std::array<Named<ContentVisibility>, 3> kContentVisibility = {{
    {"visible", ContentVisibility::Visible},
    {"auto", ContentVisibility::Auto},
    {"hidden", ContentVisibility::Hidden},
}};

// white-space: a legacy keyword, or <white-space-collapse> || <text-wrap-mode> || <white-space-trim>.
bool parseWhiteSpace(const Keywords& words, WhiteSpaceCollapse& collapse, TextWrapMode& wrap)
{
    if (words.size() == 1) {
        const std::string w = asciiLowercase(words[0]);
        struct Legacy {
            std::string_view name;
            WhiteSpaceCollapse c;
            TextWrapMode m;
        };
        static constexpr std::array<Legacy, 6> kLegacy = {{
            {"normal", WhiteSpaceCollapse::Collapse, TextWrapMode::Wrap},
            {"pre", WhiteSpaceCollapse::Preserve, TextWrapMode::NoWrap},
            {"nowrap", WhiteSpaceCollapse::Collapse, TextWrapMode::NoWrap},
            {"pre-wrap", WhiteSpaceCollapse::Preserve, TextWrapMode::Wrap},
            {"pre-line", WhiteSpaceCollapse::PreserveBreaks, TextWrapMode::Wrap},
            {"break-spaces", WhiteSpaceCollapse::BreakSpaces, TextWrapMode::Wrap},
        }};
        for (const auto& l : kLegacy) {
            if (w == l.name) {
                collapse = l.c;
                wrap = l.m;
                return true;
            }
        }
    }
    bool haveCollapse = false, haveWrap = false;
    collapse = WhiteSpaceCollapse::Collapse;
    wrap = TextWrapMode::Wrap;
    for (const auto w : words) {
        if (auto c = lookup(kCollapse, w); c && !haveCollapse) {
            collapse = *c;
            haveCollapse = true;
        } else if (auto m = lookup(kWrapMode, w); m && !haveWrap) {
            wrap = *m;
            haveWrap = true;
        } else {
            return false;
        }
    }
    return !words.empty();
}

void push(DeclarationBlock& block, PropertyId p, std::uint8_t keyword, bool important)
{
    block.declarations.push_back({p, ValueKind::Keyword, keyword, important, nullptr, nullptr});
}

template <typename E>
std::uint8_t u8(E e)
{
    return static_cast<std::uint8_t>(e);
}

// The longhands a property name sets; empty when we do not compute it.
std::vector<PropertyId> longhandsOf(std::string_view name)
{
    if (name == "display")
        return {PropertyId::Display};
    if (name == "visibility")
        return {PropertyId::Visibility};
    if (name == "white-space")
        return {PropertyId::WhiteSpaceCollapse, PropertyId::TextWrapMode};
    if (name == "white-space-collapse")
        return {PropertyId::WhiteSpaceCollapse};
    if (name == "text-wrap-mode")
        return {PropertyId::TextWrapMode};
    if (name == "text-wrap")
        return {PropertyId::TextWrapMode};
    if (name == "text-transform")
        return {PropertyId::TextTransform};
    if (name == "float")
        return {PropertyId::Float};
    if (name == "position")
        return {PropertyId::Position};
    if (name == "content-visibility")
        return {PropertyId::ContentVisibility};
    if (name == "content")
        return {PropertyId::Content};
    if (name == "all")
        return {PropertyId::Display,      PropertyId::Visibility,        PropertyId::WhiteSpaceCollapse,
                PropertyId::TextWrapMode, PropertyId::TextTransform,     PropertyId::Float,
                PropertyId::Position,     PropertyId::ContentVisibility, PropertyId::Content};
    return {};
}

// Parses the keywords of property `name` into `block`; false when invalid.
bool parseKeywords(std::string_view name, const Keywords& words, bool important, DeclarationBlock& block)
{
    if (words.empty())
        return false;
    if (words.size() == 1) {
        if (auto wide = cssWideKeyword(words[0])) {
            for (const auto p : longhandsOf(name))
                block.declarations.push_back({p, *wide, 0, important, nullptr, nullptr});
            return true;
        }
    }
    if (name == "display") {
        auto d = parseDisplay(words);
        if (!d)
            return false;
        push(block, PropertyId::Display, u8(*d), important);
        return true;
    }
    if (name == "white-space") {
        WhiteSpaceCollapse c;
        TextWrapMode m;
        if (!parseWhiteSpace(words, c, m))
            return false;
        push(block, PropertyId::WhiteSpaceCollapse, u8(c), important);
        push(block, PropertyId::TextWrapMode, u8(m), important);
        return true;
    }
    if (name == "text-wrap") {
        // <text-wrap-mode> || <text-wrap-style>; an omitted mode is reset to wrap.
        std::optional<TextWrapMode> mode;
        bool style = false;
        for (const auto w : words) {
            if (auto m = lookup(kWrapMode, w); m && !mode) {
                mode = m;
            } else if (!style && std::any_of(kWrapStyle.begin(), kWrapStyle.end(),
                                             [&](std::string_view s) { return equalsIgnoringAsciiCase(w, s); })) {
                style = true;
            } else {
                return false;
            }
        }
        push(block, PropertyId::TextWrapMode, u8(mode.value_or(TextWrapMode::Wrap)), important);
        return true;
    }
    if (words.size() != 1)
        return false;
    const std::string_view w = words[0];
    std::optional<std::uint8_t> keyword;
    PropertyId p{};
    if (name == "visibility") {
        p = PropertyId::Visibility;
        if (auto v = lookup(kVisibility, w))
            keyword = u8(*v);
    } else if (name == "white-space-collapse") {
        p = PropertyId::WhiteSpaceCollapse;
        if (auto v = lookup(kCollapse, w))
            keyword = u8(*v);
    } else if (name == "text-wrap-mode") {
        p = PropertyId::TextWrapMode;
        if (auto v = lookup(kWrapMode, w))
            keyword = u8(*v);
    } else if (name == "text-transform") {
        p = PropertyId::TextTransform;
        if (auto v = lookup(kTextTransform, w))
            keyword = u8(*v);
    } else if (name == "float") {
        p = PropertyId::Float;
        if (auto v = lookup(kFloat, w))
            keyword = u8(*v);
    } else if (name == "position") {
        p = PropertyId::Position;
        if (auto v = lookup(kPosition, w))
            keyword = u8(*v);
    } else if (name == "content-visibility") {
        p = PropertyId::ContentVisibility;
        if (auto v = lookup(kContentVisibility, w))
            keyword = u8(*v);
    }
    if (!keyword)
        return false;
    push(block, p, *keyword, important);
    return true;
}

std::string serialize(const TokenList& tokens, TokenRange range)
{
    std::string text;
    for (auto i = range.begin; i < range.end; ++i)
        tokens.tokens[i].appendCss(text);
    return text;
}

// https://www.w3.org/TR/css-content-3/#content-property: kept as text and
// read per element (attr() depends on it); checked for validity here.
bool parseContent(std::string text, bool important, std::vector<Declaration>& out)
{
    const TokenList tokens(text);
    const TokenRange all = trimWhitespace(tokens, {0, tokens.endIndex()});
    if (all.empty())
        return false;
    if (all.end == all.begin + 1 && tokens.tokens[all.begin].type == TokenType::Ident) {
        const std::string_view w = tokens.tokens[all.begin].value;
        if (auto wide = cssWideKeyword(w)) {
            out.push_back({PropertyId::Content, *wide, 0, important, nullptr, nullptr});
            return true;
        }
        if (equalsIgnoringAsciiCase(w, "none") || equalsIgnoringAsciiCase(w, "normal")) {
            out.push_back({PropertyId::Content, ValueKind::Keyword, 0, important, nullptr, nullptr});
            return true;
        }
    }
    if (!evaluateContent(text, nullptr))
        return false;
    out.push_back({PropertyId::Content, ValueKind::Keyword, 1, important, nullptr,
                   std::make_shared<const std::string>(std::move(text))});
    return true;
}

}  // namespace

bool parseDeclaration(const TokenList& tokens, std::string_view name, TokenRange value, bool important,
                      DeclarationBlock& block)
{
    if (name.rfind("--", 0) == 0) {
        block.customs.push_back({std::string(name), serialize(tokens, value), important});
        return true;
    }
    value = trimWhitespace(tokens, value);
    if (value.empty())
        return false;
    const std::string lowerName = asciiLowercase(name);
    if (!isKnownProperty(lowerName))
        return false;
    const auto longhands = longhandsOf(lowerName);
    const auto words = identifiers(tokens, value);
    const bool cssWide = words && words->size() == 1 && cssWideKeyword((*words)[0]);
    if (longhands.empty())  // known, but without effect on the text
        return cssWide || containsVar(tokens, value) || acceptsValue(lowerName, tokens, value);
    if (containsVar(tokens, value)) {
        auto pending = std::make_shared<const PendingValue>(PendingValue{lowerName, serialize(tokens, value)});
        for (const auto p : longhands)
            block.declarations.push_back({p, ValueKind::PendingSubstitution, 0, important, pending, nullptr});
        return true;
    }
    if (lowerName == "content")
        return parseContent(serialize(tokens, value), important, block.declarations);
    if (!words || (lowerName == "all" && !cssWide))
        return false;
    return parseKeywords(lowerName, *words, important, block);
}

void addDeclaration(const TokenList& tokens, const SyntaxDeclaration& declaration, DeclarationBlock& block)
{
    // OPTIMIZATION: a property we do not compute has no effect on the text,
    // valid or not.
    if (declaration.name.rfind("--", 0) != 0 && longhandsOf(asciiLowercase(declaration.name)).empty())
        return;
    parseDeclaration(tokens, declaration.name, declaration.value, declaration.important, block);
}

bool parseSubstitutedValue(std::string_view property, std::string_view text, std::vector<Declaration>& out)
{
    if (property == "content")
        return parseContent(std::string(text), false, out);
    const TokenList tokens(text);
    const auto words = identifiers(tokens, {0, tokens.endIndex()});
    if (!words)
        return false;
    if (property == "all" && !(words->size() == 1 && cssWideKeyword((*words)[0])))
        return false;
    DeclarationBlock block;
    if (!parseKeywords(property, *words, false, block))
        return false;
    out = std::move(block.declarations);
    return true;
}

std::optional<std::string> evaluateContent(std::string_view css, const GumboNode* element)
{
    const TokenList tokens(css);
    TokenStream in(tokens, trimWhitespace(tokens, {0, tokens.endIndex()}));
    std::string text;
    bool any = false;
    while (!in.atEnd()) {
        const Token& t = in.next();
        switch (t.type) {
        case TokenType::Whitespace: in.consume(); continue;
        case TokenType::String: text += t.value; break;
        case TokenType::Url: break;  // an image: a box without text
        case TokenType::Ident:
            if (equalsIgnoringAsciiCase(t.value, "open-quote"))
                text += "\xE2\x80\x9C";
            else if (equalsIgnoringAsciiCase(t.value, "close-quote"))
                text += "\xE2\x80\x9D";
            else if (!equalsIgnoringAsciiCase(t.value, "no-open-quote") &&
                     !equalsIgnoringAsciiCase(t.value, "no-close-quote"))
                return std::nullopt;
            break;
        case TokenType::Function: {
            const TokenRange args = trimWhitespace(tokens, in.contentsOf(in.position()));
            if (t.isFunction("attr")) {
                if (args.empty() || tokens.tokens[args.begin].type != TokenType::Ident)
                    return std::nullopt;
                if (element) {
                    const std::string name = asciiLowercase(tokens.tokens[args.begin].value);
                    const GumboAttribute* a = gumbo_get_attribute(&element->v.element.attributes, name.c_str());
                    if (a)
                        text += a->value;
                }
            } else if (t.isFunction("counter") || t.isFunction("counters")) {
                // FIXME: counters are not kept. A digit stands for the
                // value, which is always some text unless the style is none,
                // so that it collapses the spaces around it as the value would.
                bool styleNone = false;
                for (auto i = args.begin + 1; i < args.end; ++i) {
                    if (tokens.tokens[i].type == TokenType::Ident)
                        styleNone = equalsIgnoringAsciiCase(tokens.tokens[i].value, "none");
                }
                if (!styleNone)
                    text += '0';
            } else if (!(t.isFunction("url") || t.isFunction("image-set") || t.isFunction("-webkit-image-set") ||
                         t.isFunction("linear-gradient") || t.isFunction("radial-gradient") || t.isFunction("src"))) {
                return std::nullopt;
            }
            break;
        }
        case TokenType::Delim:
            if (t.delim == '/')
                return text;  // what follows is alternative text for speech
            return std::nullopt;
        default: return std::nullopt;
        }
        any = true;
        in.consumeComponentValue();
    }
    if (!any)
        return std::nullopt;
    return text;
}

void applyKeyword(ComputedStyle& style, PropertyId property, std::uint8_t keyword)
{
    switch (property) {
    case PropertyId::Display: style.display = static_cast<Display>(keyword); break;
    case PropertyId::Visibility: style.visibility = static_cast<Visibility>(keyword); break;
    case PropertyId::WhiteSpaceCollapse: style.whiteSpaceCollapse = static_cast<WhiteSpaceCollapse>(keyword); break;
    case PropertyId::TextWrapMode: style.textWrapMode = static_cast<TextWrapMode>(keyword); break;
    case PropertyId::TextTransform: style.textTransform = static_cast<TextTransform>(keyword); break;
    case PropertyId::Float: style.floating = static_cast<Float>(keyword); break;
    case PropertyId::Position: style.position = static_cast<Position>(keyword); break;
    case PropertyId::ContentVisibility: style.contentVisibility = static_cast<ContentVisibility>(keyword); break;
    case PropertyId::Content: break;
    }
}

std::uint8_t keywordOf(const ComputedStyle& style, PropertyId property)
{
    switch (property) {
    case PropertyId::Display: return u8(style.display);
    case PropertyId::Visibility: return u8(style.visibility);
    case PropertyId::WhiteSpaceCollapse: return u8(style.whiteSpaceCollapse);
    case PropertyId::TextWrapMode: return u8(style.textWrapMode);
    case PropertyId::TextTransform: return u8(style.textTransform);
    case PropertyId::Float: return u8(style.floating);
    case PropertyId::Position: return u8(style.position);
    case PropertyId::ContentVisibility: return u8(style.contentVisibility);
    case PropertyId::Content: return 0;
    }
    return 0;
}

}  // namespace morvane::render::css
