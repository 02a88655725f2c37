#include "render/css/compiled_sheet.h"

#include "render/css/media_query.h"
#include "render/css/parser.h"
#include "render/css/selector_parser.h"
#include "render/css/supports.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace morvane::render::css {

namespace {

constexpr int kMaxNestingDepth = 64;

// https://www.w3.org/TR/css-cascade-5/#layering: the layer names of an
// @layer prelude, each a path of names; none for an anonymous layer, and
// nothing when the prelude is no list of <layer-name>.
std::optional<std::vector<std::vector<std::string>>> layerNames(const TokenList& tokens, TokenRange prelude)
{
    const auto names = splitAtCommas(tokens, prelude);
    std::vector<std::vector<std::string>> paths;
    for (const auto part : names) {
        const TokenRange r = trimWhitespace(tokens, part);
        if (r.empty()) {
            if (names.size() == 1)
                break;  // an anonymous layer
            return std::nullopt;
        }
        // <layer-name> = <ident> [ '.' <ident> ]*, no whitespace inside
        std::vector<std::string> path;
        for (auto i = r.begin; i < r.end; ++i) {
            const Token& t = tokens.tokens[i];
            const bool expectIdent = (i - r.begin) % 2 == 0;
            if (expectIdent ? t.type != TokenType::Ident : !t.isDelim('.'))
                return std::nullopt;
            if (expectIdent) {
                if (t.isIdent("initial") || t.isIdent("inherit") || t.isIdent("unset") || t.isIdent("revert") ||
                    t.isIdent("revert-layer") || t.isIdent("default"))
                    return std::nullopt;
                path.emplace_back(t.value);
            }
        }
        if ((r.end - r.begin) % 2 == 0)
            return std::nullopt;  // ends with "."
        paths.push_back(std::move(path));
    }
    return paths;
}

struct Context {
    const TokenList& tokens;
    SheetLayer layer;
    const SelectorList* parent;  // the enclosing style rule's selectors
    int depth;
    bool startingStyle = false;  // inside @starting-style
    bool scoped = false;         // `parent` is the root of the @scope directly around
    // The roots of the @scope around, for proximity in the cascade; with a
    // lower boundary, the subject of every rule inside is checked against it:
    // ":where(root) x" alone would reach past it.
    std::shared_ptr<const SelectorList> scopeRoots = nullptr, scopeLimits = nullptr;
};

// A block being read item by item: a group rule's or a style rule's.
struct OpenBlock {
    explicit OpenBlock(const Context& inside) : context(inside) {}

    Context context;  // that of the items inside
    // A style rule's selectors are parsed from its prelude when first needed
    // (OPTIMIZATION: most rules of a real sheet set only properties that
    // innerText does not read and hold no rules: theirs never are), in the
    // context around it; then context.parent holds them.
    std::optional<TokenList> prelude;
    const SelectorList* outerParent = nullptr;
    bool outerScoped = false;
    bool invalid = false;  // the selectors did not parse: the rule is dropped, with the rules inside it
    DeclarationBlock run;  // the declarations read since the block's start or its last rule
};

// One sheet's compilation into its steps.
class Compilation {
public:
    explicit Compilation(CompiledSheet& sheet) : sheet_(sheet) {}
    void compile(std::string_view css);

private:
    bool resolveSelectors(OpenBlock& block);
    void endRun(OpenBlock& block);
    // Does what the at-rule itself does; the context of the rules in its
    // block, or nothing when they do not apply.
    std::optional<Context> enterAtRule(const Context& context, const SyntaxRule& rule, bool& importAllowed);
    std::optional<Context> enterLayerRule(Context inner, const SyntaxRule& rule);
    std::optional<Context> enterScopeRule(Context inner, const SyntaxRule& rule);
    // Keeps the block of a rule that applies, noting whether it uses var().
    const DeclarationBlock& keepBlock(DeclarationBlock block);
    const SelectorList& keepSelectors(SelectorList list)
    {
        return *sheet_.selectors.emplace_back(std::make_unique<const SelectorList>(std::move(list)));
    }
    void addImport(const Context& context, const SyntaxRule& rule);
    // Adds a step whose data is the next of `data`.
    template <typename T>
    void addStep(CompiledSheet::Step::Kind kind, SheetLayer layer, std::vector<T>& data, T item)
    {
        sheet_.steps.push_back({kind, layer, static_cast<std::uint32_t>(data.size())});
        data.push_back(std::move(item));
    }
    SheetLayer namedLayer(SheetLayer parent, std::string name)
    {
        addStep(CompiledSheet::Step::Kind::NamedLayer, parent, sheet_.layerNames, std::move(name));
        return ++layerCount_;
    }
    SheetLayer anonymousLayer(SheetLayer parent)
    {
        sheet_.steps.push_back({CompiledSheet::Step::Kind::AnonymousLayer, parent, 0});
        return ++layerCount_;
    }

    CompiledSheet& sheet_;
    SheetLayer layerCount_ = 0;
};

void Compilation::compile(std::string_view css)
{
    StyleSheetParser parser(css);
    const Context sheet{parser.tokens(), 0, nullptr, 0};
    std::vector<OpenBlock> blocks;  // innermost last
    bool importAllowed = true;
    for (;;) {
        const StyleSheetParser::Item item = parser.next();
        switch (item) {
        case StyleSheetParser::Item::End: return;
        case StyleSheetParser::Item::GroupEnd:
            if (!blocks.back().run.empty() && resolveSelectors(blocks.back()))
                endRun(blocks.back());
            blocks.pop_back();
            continue;
        case StyleSheetParser::Item::Declarations:
            for (const SyntaxDeclaration& d : parser.rule().declarations)
                addDeclaration(parser.tokens(), d, blocks.back().run);
            continue;
        case StyleSheetParser::Item::Rule:
        case StyleSheetParser::Item::GroupStart:
        case StyleSheetParser::Item::StyleStart: break;
        }
        // A rule inside a style rule is relative to its selectors, and comes
        // after the declarations before it.
        if (!blocks.empty()) {
            if (!resolveSelectors(blocks.back())) {
                if (item != StyleSheetParser::Item::Rule)
                    parser.skipGroup();  // the rule's own block
                parser.skipGroup();
                blocks.pop_back();
                continue;
            }
            endRun(blocks.back());
        }
        const Context& context = blocks.empty() ? sheet : blocks.back().context;
        bool noImport = false;  // rules inside a block come after its start
        bool& imports = blocks.empty() ? importAllowed : noImport;
        if (item == StyleSheetParser::Item::Rule) {
            // A whole at-rule: any block it has holds descriptors.
            enterAtRule(context, parser.rule(), imports);
        } else if (item == StyleSheetParser::Item::GroupStart) {
            // OPTIMIZATION: the rules of a group that does not apply are
            // not even parsed.
            if (std::optional<Context> inner = enterAtRule(context, parser.rule(), imports);
                inner && inner->depth <= kMaxNestingDepth)
                blocks.emplace_back(*inner);
            else
                parser.skipGroup();
        } else {
            imports = false;
            if (context.depth > kMaxNestingDepth) {
                parser.skipGroup();
                continue;
            }
            // `context` may live in `blocks`, which the new block may move.
            const Context outer = context;
            OpenBlock& block = blocks.emplace_back(outer);
            block.context.parent = nullptr;
            block.context.depth = outer.depth + 1;
            block.context.scoped = false;
            block.outerParent = outer.parent;
            block.outerScoped = outer.scoped;
            const TokenRange prelude = parser.rule().prelude;
            const auto& tokens = parser.tokens().tokens;
            block.prelude.emplace();
            block.prelude->tokens.assign(tokens.begin() + prelude.begin, tokens.begin() + prelude.end);
            block.prelude->tokens.emplace_back();
            block.prelude->matchBlocks();
        }
    }
}

// https://www.w3.org/TR/css-syntax-3/#style-rules, with nested rules
// (https://www.w3.org/TR/css-nesting-1/): the selectors of the style rule
// whose block `block` is, or of the one around a group rule's.
bool Compilation::resolveSelectors(OpenBlock& block)
{
    if (!block.prelude)
        return !block.invalid;
    const TokenList prelude = std::move(*block.prelude);
    block.prelude.reset();
    SelectorContext selectorContext{block.outerParent, block.outerParent != nullptr};
    selectorContext.scoped = block.outerScoped;
    auto selectors = parseSelectorList(prelude, {0, prelude.endIndex()}, selectorContext);
    if (!selectors) {
        block.invalid = true;
        return false;
    }
    if (block.context.scopeLimits) {
        SimpleSelector inScope;
        inScope.kind = SimpleSelector::Kind::PseudoClass;
        inScope.pseudo = PseudoClass::InScope;
        inScope.argument = block.context.scopeRoots;
        inScope.limit = block.context.scopeLimits;
        for (ComplexSelector& selector : *selectors) {
            // Last of the element's own selectors, the costly walk after the cheap checks.
            auto& simples = selector.compounds.front().simples;
            const auto pseudoElement = std::find_if(simples.begin(), simples.end(), [](const SimpleSelector& s) {
                return s.kind == SimpleSelector::Kind::PseudoElement;
            });
            simples.insert(pseudoElement, inScope);
        }
    }
    block.context.parent = &keepSelectors(std::move(*selectors));
    return true;
}

// The declarations read in `block` since its start or its last rule apply
// as the style rule's own (in a group rule inside one, as the rule around
// it), with the specificity of each of its selectors, as Chromium applies
// them: the first run as the rule itself, later ones as nested
// declarations rules after the rules before them.
void Compilation::endRun(OpenBlock& block)
{
    DeclarationBlock run = std::exchange(block.run, {});
    const Context& context = block.context;
    // Declarations only mean something inside a style rule.
    if (run.empty() || !context.parent || setsTooManyProperties(run))
        return;
    if (context.startingStyle) {
        // Chromium: of an element's starting style, only display: none shows
        // in a page as loaded: the element is not rendered.
        run.customs.clear();
        std::erase_if(run.declarations, [](const Declaration& d) {
            return d.property != PropertyId::Display || d.kind != ValueKind::Keyword ||
                   d.keyword != static_cast<std::uint8_t>(Display::None);
        });
        if (run.empty())
            return;
    }
    const DeclarationBlock& kept = keepBlock(std::move(run));
    for (const ComplexSelector& selector : *context.parent)
        addStep(CompiledSheet::Step::Kind::Rule, context.layer, sheet_.rules,
                CompiledSheet::Rule{&selector, &kept, context.scopeRoots.get()});
}

const DeclarationBlock& Compilation::keepBlock(DeclarationBlock block)
{
    for (const auto& d : block.declarations)
        sheet_.usesVariables = sheet_.usesVariables || d.kind == ValueKind::PendingSubstitution;
    return *sheet_.blocks.emplace_back(std::make_unique<const DeclarationBlock>(std::move(block)));
}

std::optional<Context> Compilation::enterAtRule(const Context& context, const SyntaxRule& rule, bool& importAllowed)
{
    // @import is only allowed before every rule other than @charset and @layer statements.
    if (rule.atName == "import") {
        if (importAllowed)
            addImport(context, rule);
        return std::nullopt;
    }
    if (rule.atName != "charset" && !(rule.atName == "layer" && !rule.hasBlock))
        importAllowed = false;
    const TokenList& tokens = context.tokens;
    Context inner = context;
    inner.depth = context.depth + 1;
    if (rule.atName == "media") {
        if (rule.hasBlock && evaluateMediaQueryList(tokens, rule.prelude))
            return inner;
        return std::nullopt;
    }
    if (rule.atName == "supports") {
        if (rule.hasBlock && evaluateSupportsCondition(tokens, rule.prelude))
            return inner;
        return std::nullopt;
    }
    if (rule.atName == "layer")
        return enterLayerRule(inner, rule);
    if (rule.atName == "scope")
        return enterScopeRule(inner, rule);
    if (rule.atName == "counter-style") {
        if (auto style = parseCounterStyleRule(tokens, rule.prelude, rule.declarations))
            addStep(CompiledSheet::Step::Kind::CounterStyle, 0, sheet_.counterStyles, std::move(*style));
        return std::nullopt;
    }
    if (rule.atName == "starting-style") {
        if (!rule.hasBlock)
            return std::nullopt;
        inner.startingStyle = true;
        return inner;
    }
    // @container needs layout to evaluate: it changes no style here.
    // Every other at-rule (@font-face, @keyframes, @page, unknown ones) sets no property of ours.
    return std::nullopt;
}

// An @layer statement declares the order of its layers; an @layer block
// puts its rules in its one layer (`inner` is the context one deeper).
std::optional<Context> Compilation::enterLayerRule(Context inner, const SyntaxRule& rule)
{
    const std::optional<std::vector<std::vector<std::string>>> paths = layerNames(inner.tokens, rule.prelude);
    if (!paths)
        return std::nullopt;
    const SheetLayer outer = inner.layer;
    auto layerOf = [&](const std::vector<std::string>& path) {
        SheetLayer layer = outer;
        for (const auto& name : path)
            layer = namedLayer(layer, name);
        return layer;
    };
    if (!rule.hasBlock) {
        for (const auto& path : *paths)
            layerOf(path);  // declares the order
        return std::nullopt;
    }
    if (paths->size() > 1)
        return std::nullopt;
    inner.layer = paths->empty() ? anonymousLayer(outer) : layerOf(paths->front());
    return inner;
}

// https://www.w3.org/TR/css-cascade-6/#scoped-styles: the rules in the block
// match within the scope root and above its limit (`inner` is the context
// one deeper).
std::optional<Context> Compilation::enterScopeRule(Context inner, const SyntaxRule& rule)
{
    const TokenList& tokens = inner.tokens;
    if (!rule.hasBlock)
        return std::nullopt;
    TokenStream in(tokens, trimWhitespace(tokens, rule.prelude));
    std::optional<SelectorList> root;
    if (in.next().type == TokenType::OpenParen && !in.atEnd()) {
        root = parseSelectorList(tokens, in.contentsOf(in.position()), {inner.parent, inner.parent != nullptr});
        if (!root)
            return std::nullopt;
        in.consumeComponentValue();
    }
    if (!root)
        return inner;  // FIXME: a prelude-less @scope is scoped to the <style> element's parent
    auto roots = std::make_shared<SelectorList>(std::move(*root));
    SimpleSelector where;
    where.kind = SimpleSelector::Kind::PseudoClass;
    where.pseudo = PseudoClass::Where;
    where.argument = roots;
    SelectorList scopeRoot(1);
    scopeRoot[0].compounds.emplace_back().simples.push_back(std::move(where));
    in.discardWhitespace();
    inner.scopeLimits = nullptr;  // FIXME: an @scope inside another is not held to the outer boundary
    if (in.next().isIdent("to")) {
        in.consume();
        in.discardWhitespace();
        if (in.next().type != TokenType::OpenParen || in.atEnd())
            return std::nullopt;
        // :scope in the boundary is the root too.
        SelectorContext limitContext{&scopeRoot};
        limitContext.scoped = true;
        auto limit = parseSelectorList(tokens, in.contentsOf(in.position()), limitContext);
        if (!limit)
            return std::nullopt;
        in.consumeComponentValue();
        inner.scopeLimits = std::make_shared<SelectorList>(std::move(*limit));
    }
    in.discardWhitespace();
    if (!in.atEnd())
        return std::nullopt;
    inner.parent = &keepSelectors(std::move(scopeRoot));
    inner.scopeRoots = std::move(roots);  // kept alive by the root selector's :where()
    inner.scoped = true;
    return inner;
}

void Compilation::addImport(const Context& context, const SyntaxRule& rule)
{
    // https://www.w3.org/TR/css-cascade-5/#at-import
    // @import [ <url> | <string> ] [ layer | layer(<layer-name>) ]? [ supports(...) ]? <media-query-list>?
    const TokenList& tokens = context.tokens;
    TokenStream in(tokens, rule.prelude);
    in.discardWhitespace();
    const Token& target = in.next();
    std::string url;
    if (target.type == TokenType::Url || target.type == TokenType::String) {
        url = target.value;
        in.consume();
    } else if (target.isFunction("url")) {
        TokenStream args(tokens, in.contentsOf(in.position()));
        args.discardWhitespace();
        if (args.next().type != TokenType::String)
            return;
        url = args.consume().value;
        in.consumeComponentValue();
    } else {
        return;
    }
    in.discardWhitespace();
    std::optional<SheetLayer> layer;
    if (in.next().isIdent("layer")) {
        in.consume();
        layer = anonymousLayer(context.layer);
    } else if (in.next().isFunction("layer")) {
        SheetLayer l = context.layer;
        const TokenRange name = trimWhitespace(tokens, in.contentsOf(in.position()));
        for (auto i = name.begin; i < name.end; ++i) {
            const Token& t = tokens.tokens[i];
            if (t.type == TokenType::Ident)
                l = namedLayer(l, std::string(t.value));
            else if (!t.isDelim('.'))
                return;
        }
        if (name.empty())
            return;
        in.consumeComponentValue();
        layer = l;
    }
    in.discardWhitespace();
    if (in.next().isFunction("supports")) {
        const TokenRange condition = in.contentsOf(in.position());
        in.consumeComponentValue();
        // supports(<declaration>) or supports(<supports-condition>)
        bool ok = evaluateSupportsCondition(tokens, condition);
        if (!ok) {
            // A bare declaration: evaluate it as "(declaration)".
            std::string wrapped = "(";
            for (auto i = condition.begin; i < condition.end; ++i)
                tokens.tokens[i].appendCss(wrapped);
            wrapped += ")";
            const TokenList w(wrapped);
            ok = evaluateSupportsCondition(w, {0, w.endIndex()});
        }
        if (!ok)
            return;
    }
    if (!evaluateMediaQueryList(tokens, {in.position(), rule.prelude.end}))
        return;
    addStep(CompiledSheet::Step::Kind::Import, layer.value_or(context.layer), sheet_.imports, std::move(url));
}

}  // namespace

std::shared_ptr<const CompiledSheet> compileSheet(std::string_view css)
{
    auto sheet = std::make_shared<CompiledSheet>();
    Compilation(*sheet).compile(css);
    return sheet;
}

}  // namespace morvane::render::css
