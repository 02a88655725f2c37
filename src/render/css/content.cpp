// https://www.w3.org/TR/css-content-3/#content-property

#include "render/css/content.h"

#include "render/css/counter_style.h"
#include "render/css/counters.h"
#include "render/css/element.h"
#include "render/css/parser.h"

#include <algorithm>

namespace morvane::render::css {

namespace {

// Functions that give an image: a box without text.
bool isImageFunction(const Token& t)
{
    // Any of these functions becomes an Image item. parseContentList never checks their arguments:
    // consumeComponentValue skips the whole function.
    return t.isFunction("url") || t.isFunction("image-set") || t.isFunction("-webkit-image-set") ||
           t.isFunction("linear-gradient") || t.isFunction("radial-gradient") || t.isFunction("src");
}

void appendText(ContentValue& value, std::string_view text)
{
    // Joins adjacent strings into one Text item: "a" "b" gives one item "ab", while "a" open-quote
    // "b" gives three, because the quote item breaks the run.
    if (value.items.empty() || value.items.back().kind != ContentValue::Item::Kind::Text)
        value.items.emplace_back();  // a Text item
    value.items.back().text += text;
}

std::optional<ContentValue::Item::Kind> quoteKindOf(std::string_view keyword)
{
    using Kind = ContentValue::Item::Kind;
    static constexpr std::pair<std::string_view, Kind> kQuotes[] = {
        {"open-quote", Kind::OpenQuote},
        {"close-quote", Kind::CloseQuote},
        {"no-open-quote", Kind::NoOpenQuote},
        {"no-close-quote", Kind::NoCloseQuote},
    };
    // Keywords match ignoring ASCII case, so OPEN-QUOTE is accepted.
    for (const auto& [name, kind] : kQuotes)
        if (equalsIgnoringAsciiCase(keyword, name))
            return kind;
    return std::nullopt;
}

// https://www.w3.org/TR/css-content-3/#quote-values: the quotes of the
// initial `quotes` value, the outermost pair and then the one every deeper
// level uses. A close-quote with no quote open writes nothing.
std::string_view quoteMark(ContentValue::Item::Kind kind, int& depth)
{
    using Kind = ContentValue::Item::Kind;
    switch (kind) {
    // The post-increment picks the outer pair only at depth 0 and leaves depth at 1. For example,
    // open, open, close, close writes the outer opening, the inner opening, the inner closing and
    // the outer closing mark.
    case Kind::OpenQuote: return depth++ == 0 ? "\xE2\x80\x9C" : "\xE2\x80\x98";
    // Writes nothing but still deepens the nesting, so a later close-quote pairs with it.
    case Kind::NoOpenQuote: ++depth; return {};
    case Kind::CloseQuote:
        if (depth == 0)
            return {};
        // The pre-decrement means that a close-quote bringing depth back to 0 writes the outer
        // closing mark.
        return --depth == 0 ? "\xE2\x80\x9D" : "\xE2\x80\x99";
    case Kind::NoCloseQuote:
        // depth never drops below zero, so a stray no-close-quote does not unbalance later quotes.
        if (depth > 0)
            --depth;
        return {};
    default: return {};
    }
}

// With quotes: none the marks still nest, but write nothing.
std::string_view quoteText(ContentValue::Item::Kind kind, Quotes quotes, int& depth)
{
    // quoteMark runs even when quotes is none, so the depth keeps counting and later boxes close
    // at the right level.
    const std::string_view mark = quoteMark(kind, depth);
    return quotes == Quotes::None ? std::string_view() : mark;
}

// https://www.w3.org/TR/css-lists-3/#counter-functions:
// counter(<counter-name>, <counter-style>?) and
// counters(<counter-name>, <string>, <counter-style>?), where a
// <counter-style> is a name or symbols().
std::optional<ContentValue::Item> parseCounterFunction(const TokenList& tokens, TokenRange args, bool nested)
{
    const auto parts = splitAtCommas(tokens, args);
    // counter() takes one or two comma-separated parts and counters() takes two or three. Any
    // other count fails the whole content list.
    if (parts.size() < (nested ? 2u : 1u) || parts.size() > (nested ? 3u : 2u))
        return std::nullopt;
    // Returns the part's token when the part, once trimmed, is exactly one component value, such
    // as "decimal" or a whole symbols(...) function. Otherwise it returns null.
    const auto single = [&](TokenRange part) -> const Token* {
        const TokenRange r = trimWhitespace(tokens, part);
        if (r.empty())
            return nullptr;
        TokenStream in(tokens, r);
        in.consumeComponentValue();
        return in.atEnd() ? &tokens.tokens[r.begin] : nullptr;
    };
    ContentValue::Item item;
    item.kind = nested ? ContentValue::Item::Kind::Counters : ContentValue::Item::Kind::Counter;
    const Token* name = single(parts[0]);
    if (!name || name->type != TokenType::Ident)
        return std::nullopt;
    item.text = std::string(name->value);
    if (nested) {
        const Token* separator = single(parts[1]);
        if (!separator || separator->type != TokenType::String)
            return std::nullopt;
        item.separator = std::string(separator->value);
    }
    // The optional style is always the last part: counter(c, upper-roman) has two parts, and
    // counters(c, ".", upper-roman) has three.
    if (parts.size() == (nested ? 3u : 2u)) {
        const Token* style = single(parts.back());
        if (!style)
            return std::nullopt;
        if (style->isFunction("symbols")) {
            const TokenRange r = trimWhitespace(tokens, parts.back());
            // contentsOf on the function token gives the arguments inside symbols(...), and those
            // are what parseSymbolsFunction reads.
            auto symbols = parseSymbolsFunction(tokens, TokenStream(tokens, r).contentsOf(r.begin));
            if (!symbols)
                return std::nullopt;
            item.symbols = std::make_shared<const CounterStyle>(std::move(*symbols));
        } else if (style->type == TokenType::Ident) {
            // The name is kept as written. CounterStyles matches author names exactly and
            // predefined names ignoring case.
            item.styleName = std::string(style->value);
        } else {
            return std::nullopt;
        }
    }
    return item;
}

}  // namespace

std::optional<ContentValue> parseContentList(const TokenList& tokens, TokenRange value)
{
    TokenStream in(tokens, trimWhitespace(tokens, value));
    ContentValue content;
    bool any = false;
    while (!in.atEnd()) {
        const Token& t = in.next();
        switch (t.type) {
        // A whitespace token is consumed here. Skipping to the next iteration leaves `any` unset
        // and bypasses the consumeComponentValue below.
        case TokenType::Whitespace: in.consume(); continue;
        case TokenType::String: appendText(content, t.value); break;
        // A bare url(...) token is an image too.
        case TokenType::Url: content.items.emplace_back().kind = ContentValue::Item::Kind::Image; break;
        case TokenType::Ident:
            if (const auto quote = quoteKindOf(t.value))
                content.items.emplace_back().kind = *quote;
            else
                return std::nullopt;
            break;
        case TokenType::Function: {
            // in.position() is still the function token, so contentsOf gives its arguments,
            // trimmed of surrounding whitespace.
            const TokenRange args = trimWhitespace(tokens, in.contentsOf(in.position()));
            if (t.isFunction("attr")) {
                if (args.empty() || tokens.tokens[args.begin].type != TokenType::Ident)
                    return std::nullopt;
                ContentValue::Item& attribute = content.items.emplace_back();
                attribute.kind = ContentValue::Item::Kind::Attribute;
                // Only the first argument is read: attr(title string) stores "title" in lowercase
                // and ignores the rest.
                attribute.text = asciiLowercase(tokens.tokens[args.begin].value);
            } else if (t.isFunction("counter") || t.isFunction("counters")) {
                auto counter = parseCounterFunction(tokens, args, t.isFunction("counters"));
                if (!counter)
                    return std::nullopt;
                content.items.push_back(std::move(*counter));
            } else if (isImageFunction(t)) {
                content.items.emplace_back().kind = ContentValue::Item::Kind::Image;
            } else {
                return std::nullopt;
            }
            break;
        }
        case TokenType::Delim:
            // The items before the slash are the value, and the alternative text after it is not
            // parsed.
            if (t.delim == '/')
                return content;  // what follows is alternative text for speech
            return std::nullopt;
        default: return std::nullopt;
        }
        any = true;
        // Consumes the whole current value, so a function is skipped together with everything up
        // to its closing parenthesis.
        in.consumeComponentValue();
    }
    // A value that is empty once trimmed is no content-list.
    if (!any)
        return std::nullopt;
    return content;
}

void appendGeneratedText(const ContentValue& content, Quotes quotes, const Element* element,
                         const CounterScopes& counters, const CounterStyles& styles, std::deque<std::string>& storage,
                         std::vector<GeneratedText>& pieces, int& quoteDepth)
{
    // Reused by every counter item of the loop; it is cleared before each one.
    std::vector<long long> values;
    for (const ContentValue::Item& item : content.items) {
        std::string_view text;
        bool counter = false;
        bool closingQuote = false;
        switch (item.kind) {
        case ContentValue::Item::Kind::Text: text = item.text; break;
        case ContentValue::Item::Kind::Attribute: text = attributeValue(element, item.text); break;
        // An image gives a piece without text and skips the emptiness check at the end, so it is
        // never dropped.
        case ContentValue::Item::Kind::Image: pieces.push_back({.text = {}, .image = true}); continue;
        case ContentValue::Item::Kind::OpenQuote:
        case ContentValue::Item::Kind::CloseQuote:
        case ContentValue::Item::Kind::NoOpenQuote:
        case ContentValue::Item::Kind::NoCloseQuote:
            text = quoteText(item.kind, quotes, quoteDepth);
            closingQuote = item.kind == ContentValue::Item::Kind::CloseQuote;
            break;
        case ContentValue::Item::Kind::Counter:
        case ContentValue::Item::Kind::Counters: {
            // counter(c, none) writes nothing. A symbols() style is never matched by this name
            // check.
            if (!item.symbols && equalsIgnoringAsciiCase(item.styleName, "none"))
                continue;  // the empty string, separators and all
            values.clear();
            if (item.kind == ContentValue::Item::Kind::Counter) {
                values.push_back(counters.value(item.text));
            } else {
                // OPTIMIZATION: counters() deep in nested counters writes
                // only the outermost and innermost values when the
                // separator holds more than white space: the text between
                // is laid out but never written, and nothing of it shows
                // past that character (the plain path writes every value).
                const bool separatorShows = std::any_of(item.separator.begin(), item.separator.end(),
                                                        [](char c) { return !isAsciiWhitespace(c); });
                // With Ends, only the outermost and innermost values reach `values`. With a
                // separator such as " ", every value does.
                counters.appendValues(item.text,
                                      separatorShows ? CounterScopes::Which::Ends : CounterScopes::Which::All, values);
            }
            // storage is a deque, so emplace_back leaves earlier strings in place, and the views
            // already handed out in pieces stay valid.
            std::string& written = storage.emplace_back();
            // Joins the values with the separator: counters(c, ".") over values 1, 2, 3 in decimal
            // writes "1.2.3".
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (i > 0)
                    written += item.separator;
                if (item.symbols)
                    styles.appendRepresentation(*item.symbols, values[i], written);
                else
                    styles.appendRepresentation(item.styleName, values[i], written);
            }
            text = written;
            counter = true;
            break;
        }
        }
        // An empty literal, attribute value, mark or counter text adds no piece.
        if (!text.empty())
            pieces.push_back({.text = text, .counter = counter, .image = false, .closingQuote = closingQuote});
    }
}

}  // namespace morvane::render::css
