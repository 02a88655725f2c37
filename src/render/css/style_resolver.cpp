#include "render/css/style_resolver.h"

#include "render/css/cascade.h"
#include "render/css/element.h"
#include "render/css/media_query.h"
#include "render/css/parser.h"
#include "render/css/rule_set.h"
#include "render/css/selector_match.h"
#include "render/css/sheet_compiler.h"
#include "render/css/sheet_loader.h"
#include "render/css/style_adjuster.h"
#include "render/css/ua_stylesheet.h"
#include "render/dom/document.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace morvane::render::css {

namespace {

// The text of the element's Text children (a style sheet's text): the one
// child's own when there is only one, else their text joined in `joined`.
std::string_view childTextContent(const Element* element, std::string& joined)
{
    const dom::Node* child = element->firstChild();
    if (child && child == element->lastChild() && child->isText())
        return child->asText()->data();
    joined.clear();
    for (; child; child = child->nextSibling())
        if (const dom::Text* node = child->asText())
            joined += node->data();
    return joined;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isAsciiWhitespace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isAsciiWhitespace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The `type` of a <style> or <link>: absent, empty or text/css.
bool isCssType(const Element* element)
{
    const dom::Attribute* type = findAttribute(element, "type");
    return !type || type->value.empty() || equalsIgnoringAsciiCase(trimmed(type->value), "text/css");
}

bool mediaMatches(const Element* element)
{
    const dom::Attribute* media = findAttribute(element, "media");
    return !media || evaluateMediaQueryList(media->value);
}

// Calls `visit` for every element in tree order, without recursion and
// without entering <template> contents.
template <typename Visit>
void forEachElement(const dom::Document& document, Visit&& visit)
{
    for (const Element* e = document.documentElement(); e;) {
        visit(e);
        if (const Element* child = e->firstElementChild()) {
            e = child;
            continue;
        }
        while (e && !e->nextElementSibling())
            e = e->parentElement();
        if (e)
            e = e->nextElementSibling();
    }
}

}  // namespace

struct StyleResolver::Impl {
    RuleSet rules;
    const dom::Document* document = nullptr;
    MatchCaches matchCaches;
    // The names of every element, made when a rule with :has() first asks.
    std::optional<std::unordered_set<std::uint32_t>> documentNames;
    // Per rule (by its order), whether the document has every name its
    // :has() subjects need: -1 until asked.
    std::vector<std::int8_t> hasSubjectsInDocument;
    MatchContext matchContext;
    bool computeCustomProperties = false;
    mutable CascadeInput input;  // reused between calls to spare allocations
    mutable CascadeInput pseudoInput;
    mutable SubstitutionCache substitutions;
};

StyleResolver::StyleResolver(const dom::Document& document, const std::string& documentPath,
                             const std::string& documentEncoding)
    : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    const bool quirks = document.quirksMode() == dom::QuirksMode::Quirks;
    impl.matchContext.quirksMode = quirks;
    impl.document = &document;
    impl.matchContext.caches = &impl.matchCaches;
    impl.rules.setCaseInsensitiveKeys(quirks);

    SheetCompiler userAgent(impl.rules, Origin::UserAgent, documentEncoding);
    userAgent.addStyleSheet(userAgentStyleSheet(), {});
    if (quirks)
        userAgent.addStyleSheet(quirksModeStyleSheet(), {});

    SheetCompiler author(impl.rules, Origin::Author, documentEncoding);
    {
        SheetLocation base{documentPath, false};
        bool baseFound = false;
        // The preferred style sheet set: titled sheets apply only when their
        // title is the first one seen (https://html.spec.whatwg.org/multipage/semantics.html#the-link-element).
        std::optional<std::string> preferredTitle;
        bool styleAttributeUsesVar = false;
        std::string joined;
        auto titleAllows = [&](const Element* element) {
            const std::string_view title = attributeValue(element, "title");
            if (title.empty())
                return true;
            if (!preferredTitle)
                preferredTitle = std::string(title);
            return *preferredTitle == title;
        };
        forEachElement(document, [&](const Element* element) {
            if (!styleAttributeUsesVar) {
                const std::string_view style = attributeValue(element, "style");
                styleAttributeUsesVar =
                    style.find("var(") != std::string_view::npos || style.find("VAR(") != std::string_view::npos;
            }
            if (element->is(html::Tag::Base) && !baseFound && hasAttribute(element, "href")) {
                baseFound = true;
                base = resolveBase({documentPath, false}, attributeValue(element, "href"));
                return;
            }
            if (element->is(html::Tag::Meta) && !preferredTitle &&
                equalsIgnoringAsciiCase(attributeValue(element, "http-equiv"), "default-style")) {
                const std::string_view content = attributeValue(element, "content");
                if (!content.empty())
                    preferredTitle = std::string(content);
                return;
            }
            if (element->is(html::Tag::Style) || element->is(html::Namespace::Svg, html::Tag::Style)) {
                if (isCssType(element) && titleAllows(element) && mediaMatches(element))
                    author.addStyleSheet(childTextContent(element, joined), base);
                return;
            }
            if (element->is(html::Tag::Link)) {
                const std::string_view rel = attributeValue(element, "rel");
                if (!containsToken(rel, "stylesheet", true) || containsToken(rel, "alternate", true))
                    return;
                if (hasAttribute(element, "disabled") || !isCssType(element) || !titleAllows(element) ||
                    !mediaMatches(element))
                    return;
                const auto path = resolveLocalUrl(base, attributeValue(element, "href"));
                if (!path)
                    return;  // remote sheets are never fetched
                author.addLinkedStyleSheet(*path);
            }
        });
        impl.computeCustomProperties = author.usesVariables() || styleAttributeUsesVar;
    }
    impl.rules.finish();
}

StyleResolver::~StyleResolver() = default;

ComputedStyle StyleResolver::computeStyle(const Element* element, const ComputedStyle* parentStyle) const
{
    Impl& impl = *impl_;
    const auto documentNames = [&impl]() -> const std::unordered_set<std::uint32_t>& {
        if (!impl.documentNames) {
            impl.documentNames.emplace();
            forEachElement(*impl.document, [&](const Element* e) {
                forEachFeatureHash(e, impl.matchContext.quirksMode,
                                   [&](std::uint32_t hash) { impl.documentNames->insert(hash); });
            });
        }
        return *impl.documentNames;
    };
    // OPTIMIZATION: a :has() whose subject names no element has cannot match
    // (thousands of such rules would each search); each rule is asked once.
    const auto hasSubjectsInDocument = [&impl, &documentNames](const RuleData& rule) {
        if (rule.documentHashes.count == 0)
            return true;
        std::vector<std::int8_t>& known = impl.hasSubjectsInDocument;
        if (known.empty())
            known.assign(impl.rules.size(), -1);
        std::int8_t& answer = known[rule.order];
        if (answer < 0) {
            answer = 1;
            for (std::uint8_t i = 0; i < rule.documentHashes.count; ++i)
                if (!documentNames().contains(rule.documentHashes.hashes[i]))
                    answer = 0;
        }
        return answer == 1;
    };
    CascadeInput& input = impl.input;
    input.clear();

    const dom::Attribute* id = nullptr;
    const dom::Attribute* classes = nullptr;
    const dom::Attribute* style = nullptr;
    for (const dom::Attribute& a : element->attributes()) {
        if (!a.prefix().empty())
            continue;
        if (!id && equalsIgnoringAsciiCase(a.localName, "id"))
            id = &a;
        else if (!classes && equalsIgnoringAsciiCase(a.localName, "class"))
            classes = &a;
        else if (!style && equalsIgnoringAsciiCase(a.localName, "style"))
            style = &a;
    }

    // OPTIMIZATION: a rule whose selector needs ancestor names that no
    // ancestor has cannot match; the Bloom filter says so without a walk.
    const AncestorFilter ancestors =
        filterOfAncestors(element, parentStyle ? &parentStyle->ancestorFilter : nullptr, impl.matchContext.quirksMode);

    // Collect the declarations of every rule that matches.
    const std::optional<html::Tag> tag = typeSelectorTag(element);
    const std::string_view idValue = id ? id->value : std::string_view();
    const std::string_view classValue = classes ? classes->value : std::string_view();
    auto collect = [&](PseudoElement pseudo, CascadeInput& into) {
        impl.rules.index(pseudo).forCandidates(
            tag, element->localName(), idValue, classValue, element->attributes(), impl.rules.caseInsensitiveKeys(),
            [&](const RuleData& rule) {
                for (std::uint8_t i = 0; i < rule.ancestorHashes.count; ++i)
                    if (!mayContain(ancestors, rule.ancestorHashes.hashes[i]))
                        return;
                if (!hasSubjectsInDocument(rule))
                    return;
                const bool matches = pseudo == PseudoElement::None
                                         ? matchesSelector(*rule.selector, element, impl.matchContext)
                                         : matchesPseudoElementSelector(*rule.selector, element, impl.matchContext);
                if (!matches)
                    return;
                CascadeSource source{rule.origin,      false,     rule.layer, impl.rules.layerRank(rule.layer),
                                     rule.specificity, rule.order};
                into.add(*rule.block, source, impl.computeCustomProperties && pseudo == PseudoElement::None);
            });
    };
    collect(PseudoElement::None, input);

    // The style attribute: author origin, above every rule.
    DeclarationBlock inlineBlock;
    if (style && !style->value.empty()) {
        const TokenList tokens(style->value);
        for (const auto& d : parseDeclarationList(tokens, {0, tokens.endIndex()}))
            addDeclaration(tokens, d, inlineBlock);
        CascadeSource source{Origin::Author,          true, 0,
                             impl.rules.layerRank(0), 0,    static_cast<std::uint32_t>(impl.rules.size())};
        input.add(inlineBlock, source, impl.computeCustomProperties);
    }

    ComputedStyle computed = cascadeStyle(input, parentStyle, impl.computeCustomProperties, impl.substitutions);
    adjustComputedStyle(computed, element, parentStyle);
    computed.ancestorFilter = withElement(ancestors, element, impl.matchContext.quirksMode);

    // The pseudo-elements that change what innerText gives around or in the element.
    if (computed.display != Display::None && !isReplacedOrControl(element)) {
        for (const PseudoElement pseudo :
             {PseudoElement::Before, PseudoElement::After, PseudoElement::FirstLine, PseudoElement::FirstLetter}) {
            if (impl.rules.index(pseudo).empty())
                continue;
            CascadeInput& pseudoInput = impl.pseudoInput;
            pseudoInput.clear();
            collect(pseudo, pseudoInput);
            if (pseudoInput.declarations.empty())
                continue;
            switch (pseudo) {
            case PseudoElement::Before:
                computed.before = cascadeGeneratedContent(pseudoInput, element, computed, impl.substitutions);
                break;
            case PseudoElement::After:
                computed.after = cascadeGeneratedContent(pseudoInput, element, computed, impl.substitutions);
                break;
            case PseudoElement::FirstLine:
                computed.firstLineTextTransform = cascadeTextTransform(pseudoInput, computed, impl.substitutions);
                break;
            case PseudoElement::FirstLetter:
                computed.firstLetterTextTransform = cascadeTextTransform(pseudoInput, computed, impl.substitutions);
                break;
            case PseudoElement::None: break;
            }
        }
    }
    return computed;
}

}  // namespace morvane::render::css
