// Selectors Level 4 grammar (https://www.w3.org/TR/selectors-4/#grammar), with
// the nesting selector of CSS Nesting (https://www.w3.org/TR/css-nesting-1/).

#include "render/css/selector_parser.h"

#include "render/css/element.h"
#include "render/css/parser.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvane::render::css {

namespace {

struct Specificity {
    std::uint32_t a = 0, b = 0, c = 0;
    void add(const Specificity& o)
    {
        a += o.a;
        b += o.b;
        c += o.c;
    }
    std::uint32_t packed() const { return packSpecificity(a, b, c); }
    static Specificity unpack(std::uint32_t p) { return {p >> 20, (p >> 10) & 1023u, p & 1023u}; }
};

std::uint32_t maxSpecificity(const SelectorList& list)
{
    std::uint32_t best = 0;
    for (const auto& s : list)
        best = std::max(best, s.specificity);
    return best;
}

// Pseudo-classes that a static, script-less document never matches but that Chromium accepts.
constexpr std::array<std::string_view, 30> kNeverMatching = {
    "hover",
    "active",
    "focus",
    "focus-within",
    "focus-visible",
    "target",
    "current",
    "past",
    "future",
    "playing",
    "paused",
    "seeking",
    "buffering",
    "stalled",
    "muted",
    "volume-locked",
    "fullscreen",
    "-webkit-full-screen",
    "-webkit-full-screen-ancestor",
    "modal",
    "popover-open",
    "picture-in-picture",
    "autofill",
    "-webkit-autofill",
    "user-invalid",
    "user-valid",
    "xr-overlay",
    "-webkit-drag",
    "target-current",
    "active-view-transition",
};

constexpr std::array<std::string_view, 26> kPseudoElements = {
    "before",
    "after",
    "marker",
    "first-line",
    "first-letter",
    "selection",
    "placeholder",
    "backdrop",
    "file-selector-button",
    "cue",
    "cue-region",
    "spelling-error",
    "grammar-error",
    "target-text",
    "details-content",
    "search-text",
    "view-transition",
    "scroll-marker",
    "scroll-marker-group",
    "column",
    "picker-icon",
    "checkmark",
    "-webkit-scrollbar",
    "-webkit-input-placeholder",
    "-webkit-file-upload-button",
    "-webkit-details-marker",
};

// Besides ::slotted() and ::part().
constexpr std::array<std::string_view, 9> kFunctionalPseudoElements = {
    "highlight",
    "view-transition-group",
    "view-transition-image-pair",
    "view-transition-old",
    "view-transition-new",
    "scroll-button",
    "picker",
    "cue",
    "cue-region",
};

struct NamedPseudo {
    std::string_view name;
    PseudoClass pseudo;
};

constexpr std::array<NamedPseudo, 30> kPseudoClasses = {{
    {"root", PseudoClass::Root},
    {"empty", PseudoClass::Empty},
    {"scope", PseudoClass::Scope},
    {"first-child", PseudoClass::FirstChild},
    {"last-child", PseudoClass::LastChild},
    {"only-child", PseudoClass::OnlyChild},
    {"first-of-type", PseudoClass::FirstOfType},
    {"last-of-type", PseudoClass::LastOfType},
    {"only-of-type", PseudoClass::OnlyOfType},
    {"any-link", PseudoClass::AnyLink},
    {"-webkit-any-link", PseudoClass::AnyLink},
    {"link", PseudoClass::Link},
    {"visited", PseudoClass::Visited},
    {"checked", PseudoClass::Checked},
    {"disabled", PseudoClass::Disabled},
    {"enabled", PseudoClass::Enabled},
    {"required", PseudoClass::Required},
    {"optional", PseudoClass::Optional},
    {"read-only", PseudoClass::ReadOnly},
    {"read-write", PseudoClass::ReadWrite},
    {"placeholder-shown", PseudoClass::PlaceholderShown},
    {"default", PseudoClass::Default},
    {"indeterminate", PseudoClass::Indeterminate},
    {"valid", PseudoClass::Valid},
    {"invalid", PseudoClass::Invalid},
    {"in-range", PseudoClass::InRange},
    {"out-of-range", PseudoClass::OutOfRange},
    {"defined", PseudoClass::Defined},
    {"open", PseudoClass::Open},
    {"host", PseudoClass::Host},
}};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view lower)
{
    return std::find(names.begin(), names.end(), lower) != names.end();
}

class SelectorParser {
public:
    SelectorParser(const TokenList& list, const SelectorContext& context) : list_(list), context_(context) {}

    enum class ListMode : std::uint8_t { Strict, Forgiving, Relative, NestedRelative };

    std::optional<SelectorList> parseList(TokenRange range, ListMode mode)
    {
        SelectorList result;
        for (const auto part : splitAtCommas(list_, range)) {
            auto complex = parseComplex(trimWhitespace(list_, part), mode);
            if (complex) {
                result.push_back(std::move(*complex));
            } else if (mode != ListMode::Forgiving) {
                return std::nullopt;
            }
        }
        return result;
    }

private:
    struct ComplexBuilder {
        std::vector<Compound> leftToRight;
        std::vector<Combinator> combinators;  // combinators[i] joins leftToRight[i] and [i + 1]
        Specificity specificity;
        bool usesNesting = false;
    };

    std::optional<ComplexSelector> parseComplex(TokenRange range, ListMode mode)
    {
        if (range.empty())
            return std::nullopt;
        TokenStream in(list_, range);
        ComplexBuilder b;
        const bool relative = mode == ListMode::Relative || mode == ListMode::NestedRelative;
        std::optional<Combinator> leading;
        if (relative)
            leading = parseCombinator(in);
        bool afterPseudoElement = false;
        for (;;) {
            in.discardWhitespace();
            Compound compound;
            if (afterPseudoElement || !parseCompound(in, compound, b, afterPseudoElement))
                return std::nullopt;
            b.leftToRight.push_back(std::move(compound));
            if (in.atEnd())
                break;
            const auto combinator = parseCombinator(in);
            if (!combinator)
                return std::nullopt;
            if (in.atEnd())
                return std::nullopt;  // a trailing combinator
            b.combinators.push_back(*combinator);
        }
        // A relative selector is anchored: to the :has() subject, or for nested
        // rules without "&" to the parent rule's selector.
        if (mode == ListMode::Relative || (mode == ListMode::NestedRelative && (!b.usesNesting || leading))) {
            Compound anchor;
            SimpleSelector s;
            s.kind = SimpleSelector::Kind::PseudoClass;
            if (mode == ListMode::Relative) {
                s.pseudo = PseudoClass::Anchor;
            } else {
                s.pseudo = PseudoClass::Is;
                s.argument = parentSelectors();
                b.specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            }
            anchor.simples.push_back(std::move(s));
            b.leftToRight.insert(b.leftToRight.begin(), std::move(anchor));
            b.combinators.insert(b.combinators.begin(), leading.value_or(Combinator::Descendant));
        } else if (leading) {
            return std::nullopt;
        }
        ComplexSelector result;
        result.specificity = b.specificity.packed();
        const auto n = b.leftToRight.size();
        result.compounds.reserve(n);
        for (std::size_t i = n; i-- > 0;) {
            Compound c = std::move(b.leftToRight[i]);
            if (i > 0)
                c.combinator = b.combinators[i - 1];
            result.compounds.push_back(std::move(c));
        }
        return result;
    }

    // Whitespace alone is the descendant combinator.
    std::optional<Combinator> parseCombinator(TokenStream& in)
    {
        const bool sawWhitespace = in.next().type == TokenType::Whitespace && !in.atEnd();
        in.discardWhitespace();
        const Token& t = in.next();
        std::optional<Combinator> result;
        if (!in.atEnd() && t.type == TokenType::Delim) {
            if (t.delim == '>')
                result = Combinator::Child;
            else if (t.delim == '+')
                result = Combinator::NextSibling;
            else if (t.delim == '~')
                result = Combinator::SubsequentSibling;
        }
        if (result) {
            in.consume();
            in.discardWhitespace();
            return result;
        }
        if (sawWhitespace)
            return Combinator::Descendant;
        return std::nullopt;
    }

    std::shared_ptr<const SelectorList> parentSelectors()
    {
        if (!parentShared_) {
            if (context_.parent) {
                parentShared_ = std::make_shared<const SelectorList>(*context_.parent);
            } else {
                // At the top level "&" means :scope, which is the root element.
                SelectorList scope(1);
                Compound c;
                SimpleSelector s;
                s.kind = SimpleSelector::Kind::PseudoClass;
                s.pseudo = PseudoClass::Root;
                c.simples.push_back(std::move(s));
                scope[0].compounds.push_back(std::move(c));
                parentShared_ = std::make_shared<const SelectorList>(std::move(scope));
            }
        }
        return parentShared_;
    }

    static bool startsCompound(const Token& t)
    {
        switch (t.type) {
        case TokenType::Ident:
        case TokenType::Hash:
        case TokenType::Colon:
        case TokenType::OpenSquare: return true;
        case TokenType::Delim: return t.delim == '*' || t.delim == '.' || t.delim == '&' || t.delim == '|';
        default: return false;
        }
    }

    // https://www.w3.org/TR/selectors-4/#typedef-compound-selector
    bool parseCompound(TokenStream& in, Compound& compound, ComplexBuilder& b, bool& afterPseudoElement)
    {
        if (in.atEnd() || !startsCompound(in.next()))
            return false;
        // Type or universal selector, with an optional namespace prefix.
        if (!parseTypeSelector(in, compound, b))
            return false;
        while (!in.atEnd()) {
            const Token& t = in.next();
            if (t.type == TokenType::Whitespace ||
                (t.type == TokenType::Delim && (t.delim == '>' || t.delim == '+' || t.delim == '~')))
                break;
            SimpleSelector s;
            if (t.type == TokenType::Hash) {
                if (!t.hashIsId || afterPseudoElement)
                    return false;
                s.kind = SimpleSelector::Kind::Id;
                s.name = t.value;
                b.specificity.a++;
                in.consume();
            } else if (t.isDelim('.')) {
                in.consume();
                if (in.atEnd() || in.next().type != TokenType::Ident || afterPseudoElement)
                    return false;
                s.kind = SimpleSelector::Kind::Class;
                s.name = in.consume().value;
                b.specificity.b++;
            } else if (t.isDelim('&')) {
                in.consume();
                if (afterPseudoElement)
                    return false;
                s.kind = SimpleSelector::Kind::PseudoClass;
                s.pseudo = PseudoClass::Is;
                s.argument = parentSelectors();
                b.specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
                b.usesNesting = true;
            } else if (t.type == TokenType::OpenSquare) {
                if (afterPseudoElement || !parseAttribute(in, s))
                    return false;
                b.specificity.b++;
            } else if (t.type == TokenType::Colon) {
                in.consume();
                if (in.next().type == TokenType::Colon && !in.atEnd()) {
                    in.consume();
                    if (!parsePseudoElement(in, s, b.specificity))
                        return false;
                    afterPseudoElement = true;
                    b.specificity.c++;
                } else {
                    const bool legacyElement = !in.atEnd() && in.next().type == TokenType::Ident &&
                                               (in.next().isIdent("before") || in.next().isIdent("after") ||
                                                in.next().isIdent("first-line") || in.next().isIdent("first-letter"));
                    if (legacyElement) {
                        s.name = asciiLowercase(in.consume().value);
                        s.kind = SimpleSelector::Kind::PseudoElement;
                        afterPseudoElement = true;
                        b.specificity.c++;
                    } else {
                        if (!parsePseudoClass(in, s, b.specificity))
                            return false;
                        // Only user-action states may follow a pseudo-element; they never match either.
                        if (afterPseudoElement && s.pseudo != PseudoClass::Never)
                            return false;
                        if (s.pseudo == PseudoClass::Is && s.argument == parentShared_)
                            b.usesNesting = true;
                    }
                }
            } else {
                return false;
            }
            compound.simples.push_back(std::move(s));
        }
        return true;
    }

    bool parseTypeSelector(TokenStream& in, Compound& compound, ComplexBuilder& b)
    {
        // Namespace prefixes: "*|" is any namespace; "|x" (no namespace) never
        // matches an HTML element; a named prefix needs @namespace, which we do not support.
        auto isName = [](const Token& t) { return t.type == TokenType::Ident || t.isDelim('*'); };
        bool noNamespace = false;
        const auto mark = in.position();
        if (isName(in.next())) {
            const Token& prefix = in.consume();
            if (in.next().isDelim('|') && !in.atEnd()) {
                in.consume();
                if (!prefix.isDelim('*') || !isName(in.next()))
                    return false;
            } else {
                in.restore(mark);
            }
        } else if (in.next().isDelim('|')) {
            in.consume();
            if (!isName(in.next()))
                return false;
            noNamespace = true;
        }
        if (noNamespace) {
            SimpleSelector never;
            never.kind = SimpleSelector::Kind::PseudoClass;
            never.pseudo = PseudoClass::Never;
            compound.simples.push_back(std::move(never));
        }
        const Token& t = in.next();
        if (t.isDelim('*')) {
            in.consume();
            return true;  // the universal selector adds nothing to match
        }
        if (t.type == TokenType::Ident) {
            SimpleSelector s;
            s.kind = SimpleSelector::Kind::Type;
            s.name = asciiLowercase(t.value);
            s.tag = typeSelectorTag(s.name);
            compound.simples.push_back(std::move(s));
            b.specificity.c++;
            in.consume();
        }
        return true;
    }

    // https://www.w3.org/TR/selectors-4/#attribute-selectors
    bool parseAttribute(TokenStream& in, SimpleSelector& s)
    {
        const auto opener = in.position();
        TokenStream inner(list_, in.contentsOf(opener));
        in.consumeComponentValue();
        s.kind = SimpleSelector::Kind::Attribute;
        inner.discardWhitespace();
        // Optional namespace prefix "*|" or "|".
        if (inner.next().isDelim('*') || inner.next().isDelim('|')) {
            if (inner.next().isDelim('*'))
                inner.consume();
            if (!inner.next().isDelim('|'))
                return false;
            inner.consume();
        }
        if (inner.next().type != TokenType::Ident || inner.atEnd())
            return false;
        s.name = asciiLowercase(inner.consume().value);
        inner.discardWhitespace();
        if (inner.atEnd())
            return true;
        const Token& op = inner.consume();
        if (op.type != TokenType::Delim)
            return false;
        if (op.delim == '=') {
            s.attributeMatch = AttributeMatch::Equals;
        } else {
            if (!inner.next().isDelim('=') || inner.atEnd())
                return false;
            inner.consume();
            switch (op.delim) {
            case '~': s.attributeMatch = AttributeMatch::Includes; break;
            case '|': s.attributeMatch = AttributeMatch::DashMatch; break;
            case '^': s.attributeMatch = AttributeMatch::Prefix; break;
            case '$': s.attributeMatch = AttributeMatch::Suffix; break;
            case '*': s.attributeMatch = AttributeMatch::Substring; break;
            default: return false;
            }
        }
        inner.discardWhitespace();
        const Token& value = inner.consume();
        if (value.type != TokenType::Ident && value.type != TokenType::String)
            return false;
        s.value = value.value;
        inner.discardWhitespace();
        if (!inner.atEnd()) {
            const Token& flag = inner.consume();
            if (flag.isIdent("i"))
                s.attributeCase = AttributeCase::Insensitive;
            else if (flag.isIdent("s"))
                s.attributeCase = AttributeCase::Sensitive;
            else
                return false;
            inner.discardWhitespace();
            if (!inner.atEnd())
                return false;
        }
        return true;
    }

    bool parsePseudoElement(TokenStream& in, SimpleSelector& s, Specificity& specificity)
    {
        s.kind = SimpleSelector::Kind::PseudoElement;
        const Token& t = in.next();
        if (in.atEnd())
            return false;
        const std::string lower = asciiLowercase(t.value);
        if (t.type == TokenType::Ident) {
            in.consume();
            s.name = lower;
            // Chromium accepts any -webkit- prefixed pseudo-element name.
            return contains(kPseudoElements, lower) || lower.rfind("-webkit-", 0) == 0;
        }
        if (t.type != TokenType::Function)
            return false;
        const TokenRange args = trimWhitespace(list_, in.contentsOf(in.position()));
        in.consumeComponentValue();
        s.name = lower;
        // https://drafts.csswg.org/css-scoping/#slotted-pseudo
        if (lower == "slotted") {
            if (!parseCompoundArgument(args, s))
                return false;
            specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            return true;
        }
        // https://drafts.csswg.org/css-shadow-parts/#part: one or more names.
        if (lower == "part") {
            TokenStream names(list_, args);
            while (!names.atEnd()) {
                if (names.next().type != TokenType::Ident)
                    return false;
                if (!s.value.empty())
                    s.value += ' ';
                s.value += names.consume().value;
                names.discardWhitespace();
            }
            return !s.value.empty();
        }
        return contains(kFunctionalPseudoElements, lower);
    }

    // The argument of :host(), :host-context() and ::slotted(): one
    // compound selector, without pseudo-elements.
    bool parseCompoundArgument(TokenRange args, SimpleSelector& s)
    {
        if (depth_ >= kMaxDepth)
            return false;
        auto list = nestedParser().parseList(args, ListMode::Strict);
        if (!list || list->size() != 1 || list->front().compounds.size() != 1)
            return false;
        for (const SimpleSelector& simple : list->front().compounds.front().simples)
            if (simple.kind == SimpleSelector::Kind::PseudoElement)
                return false;
        s.argument = std::make_shared<const SelectorList>(std::move(*list));
        return true;
    }

    bool parsePseudoClass(TokenStream& in, SimpleSelector& s, Specificity& specificity)
    {
        s.kind = SimpleSelector::Kind::PseudoClass;
        const Token& t = in.next();
        if (in.atEnd())
            return false;
        const std::string lower = asciiLowercase(t.value);
        if (t.type == TokenType::Ident) {
            in.consume();
            specificity.b++;
            if (contains(kNeverMatching, lower)) {
                s.pseudo = PseudoClass::Never;
                return true;
            }
            for (const auto& p : kPseudoClasses) {
                if (p.name == lower) {
                    s.pseudo = p.pseudo;
                    return true;
                }
            }
            return false;
        }
        if (t.type != TokenType::Function)
            return false;
        const auto opener = in.position();
        const TokenRange args = trimWhitespace(list_, in.contentsOf(opener));
        in.consumeComponentValue();
        if (depth_ >= kMaxDepth)
            return false;
        auto setArgument = [&](ListMode mode) {
            SelectorParser inner = nestedParser();
            inner.insideHas_ = insideHas_ || mode == ListMode::Relative;
            auto list = inner.parseList(args, mode);
            if (!list)
                return false;
            s.argument = std::make_shared<const SelectorList>(std::move(*list));
            return true;
        };
        if (lower == "is" || lower == "where" || lower == "-webkit-any") {
            s.pseudo = lower == "where" ? PseudoClass::Where : PseudoClass::Is;
            if (!setArgument(lower == "-webkit-any" ? ListMode::Strict : ListMode::Forgiving))
                return false;
            if (lower == "is")
                specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            else if (lower == "-webkit-any")
                specificity.b++;
            return true;
        }
        if (lower == "not" || lower == "has") {
            // https://www.w3.org/TR/selectors-4/#relational: :has() does not nest, at any depth.
            if (lower == "has" && insideHas_)
                return false;
            s.pseudo = lower == "not" ? PseudoClass::Not : PseudoClass::Has;
            if (!setArgument(lower == "not" ? ListMode::Strict : ListMode::Relative) || s.argument->empty())
                return false;
            specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            return true;
        }
        if (lower == "nth-child" || lower == "nth-last-child" || lower == "nth-of-type" ||
            lower == "nth-last-of-type") {
            s.pseudo = lower == "nth-child"        ? PseudoClass::NthChild
                       : lower == "nth-last-child" ? PseudoClass::NthLastChild
                       : lower == "nth-of-type"    ? PseudoClass::NthOfType
                                                   : PseudoClass::NthLastOfType;
            specificity.b++;
            return parseNth(args, s, specificity,
                            s.pseudo == PseudoClass::NthChild || s.pseudo == PseudoClass::NthLastChild);
        }
        if (lower == "lang" || lower == "dir") {
            s.pseudo = lower == "lang" ? PseudoClass::Lang : PseudoClass::Dir;
            specificity.b++;
            for (const auto part : splitAtCommas(list_, args)) {
                const TokenRange r = trimWhitespace(list_, part);
                if (r.end != r.begin + 1)
                    return false;
                const Token& v = list_.tokens[r.begin];
                if (v.type != TokenType::Ident && !(lower == "lang" && v.type == TokenType::String))
                    return false;
                if (!s.value.empty())
                    s.value += ',';
                s.value += asciiLowercase(v.value);
            }
            if (s.pseudo == PseudoClass::Dir)
                return s.value == "ltr" || s.value == "rtl";
            return !args.empty();
        }
        // https://drafts.csswg.org/css-scoping/#host-selector
        if (lower == "host" || lower == "host-context") {
            s.pseudo = lower == "host" ? PseudoClass::Host : PseudoClass::HostContext;
            if (!parseCompoundArgument(args, s))
                return false;
            specificity.b++;
            specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            return true;
        }
        if (lower == "state" || lower == "active-view-transition-type") {
            s.pseudo = PseudoClass::Never;
            specificity.b++;
            return true;
        }
        return false;
    }

    // https://www.w3.org/TR/css-syntax-3/#anb-microsyntax, optionally followed by "of S".
    bool parseNth(TokenRange args, SimpleSelector& s, Specificity& specificity, bool allowOf)
    {
        TokenStream in(list_, args);
        in.discardWhitespace();
        if (!parseAnPlusB(in, s.nthA, s.nthB))
            return false;
        in.discardWhitespace();
        if (in.atEnd())
            return true;
        if (!allowOf || !in.next().isIdent("of"))
            return false;
        in.consume();
        in.discardWhitespace();
        auto list = nestedParser().parseList({in.position(), args.end}, ListMode::Strict);
        if (!list || list->empty())
            return false;
        specificity.add(Specificity::unpack(maxSpecificity(*list)));
        s.argument = std::make_shared<const SelectorList>(std::move(*list));
        return true;
    }

    static bool parseInteger(std::string_view digits, int& out)
    {
        if (digits.empty())
            return false;
        long v = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return false;
            v = std::min(v * 10 + (c - '0'), 1L << 30);
        }
        out = static_cast<int>(v);
        return true;
    }

    // Reads "B" after an "An" part: nothing, "+B" / "-B" as a signed number, or "+"/"-" then a digit number.
    static bool parseB(TokenStream& in, int& b)
    {
        in.discardWhitespace();
        if (in.atEnd() || in.next().isIdent("of")) {
            b = 0;
            return true;
        }
        const Token& t = in.next();
        if (t.type == TokenType::Number && t.isInteger && t.hasSign) {
            in.consume();
            b = static_cast<int>(t.number);
            return true;
        }
        if (t.isDelim('+') || t.isDelim('-')) {
            const int sign = t.isDelim('-') ? -1 : 1;
            in.consume();
            in.discardWhitespace();
            const Token& n = in.next();
            if (n.type != TokenType::Number || !n.isInteger || n.hasSign)
                return false;
            in.consume();
            b = sign * static_cast<int>(n.number);
            return true;
        }
        return false;
    }

    static bool parseAnPlusB(TokenStream& in, int& a, int& b)
    {
        const Token& t = in.next();
        if (in.atEnd())
            return false;
        if (t.isIdent("odd")) {
            in.consume();
            a = 2;
            b = 1;
            return true;
        }
        if (t.isIdent("even")) {
            in.consume();
            a = 2;
            b = 0;
            return true;
        }
        if (t.type == TokenType::Number && t.isInteger) {
            in.consume();
            a = 0;
            b = static_cast<int>(t.number);
            return true;
        }
        // The "n" part with its coefficient, and possibly "-B" glued to it ("2n-1", "-n-3").
        int sign = 1;
        std::string unit;
        if (t.type == TokenType::Dimension && t.isInteger) {
            a = static_cast<int>(t.number);
            unit = asciiLowercase(t.value);
            in.consume();
        } else if (t.type == TokenType::Ident) {
            unit = asciiLowercase(t.value);
            if (unit.rfind("-", 0) == 0) {
                sign = -1;
                unit.erase(0, 1);
            }
            a = sign;
            in.consume();
        } else if (t.isDelim('+')) {
            in.consume();
            const Token& n = in.next();  // no whitespace allowed after "+"
            if (in.atEnd() || n.type != TokenType::Ident)
                return false;
            unit = asciiLowercase(n.value);
            if (unit.rfind("-", 0) == 0)
                return false;
            a = 1;
            in.consume();
        } else {
            return false;
        }
        if (unit == "n")
            return parseB(in, b);
        if (unit == "n-") {
            in.discardWhitespace();
            const Token& n = in.next();
            if (n.type != TokenType::Number || !n.isInteger || n.hasSign)
                return false;
            in.consume();
            b = -static_cast<int>(n.number);
            return true;
        }
        if (unit.rfind("n-", 0) == 0) {
            int v = 0;
            if (!parseInteger(std::string_view(unit).substr(2), v))
                return false;
            b = -v;
            return true;
        }
        return false;
    }

    // The parser of a selector list inside this one's pseudo-classes.
    SelectorParser nestedParser()
    {
        SelectorParser inner(list_, context_);
        inner.depth_ = depth_ + 1;
        inner.parentShared_ = parentSelectors();
        inner.insideHas_ = insideHas_;
        return inner;
    }

    // Selectors nest through :is() and friends; deeper nesting is rejected.
    static constexpr int kMaxDepth = 32;
    const TokenList& list_;
    const SelectorContext& context_;
    std::shared_ptr<const SelectorList> parentShared_;
    int depth_ = 0;
    bool insideHas_ = false;  // within the argument of :has()
};

}  // namespace

std::optional<SelectorList> parseSelectorList(const TokenList& tokens, TokenRange range, const SelectorContext& context)
{
    SelectorParser parser(tokens, context);
    auto list =
        parser.parseList(trimWhitespace(tokens, range),
                         context.nested ? SelectorParser::ListMode::NestedRelative : SelectorParser::ListMode::Strict);
    if (!list || list->empty())
        return std::nullopt;
    return list;
}

}  // namespace morvane::render::css
