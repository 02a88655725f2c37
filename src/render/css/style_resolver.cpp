#include "render/css/style_resolver.h"

#include "render/css/cascade.h"
#include "render/css/element.h"
#include "render/css/media_query.h"
#include "render/css/parser.h"
#include "render/css/rule_set.h"
#include "render/css/selector_match.h"
#include "render/css/sheet_compiler.h"
#include "render/css/sheet_source.h"
#include "render/css/style_adjuster.h"
#include "render/css/ua_stylesheet.h"
#include "render/css/xml_stylesheet.h"
#include "render/dom/document.h"
#include "render/dom/tree_order.h"

#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane::render::css {

using names::AttributeId;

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

// The `type` of a <style> or <link>: absent, empty or text/css.
bool isCssType(const Element* element)
{
    const dom::Attribute* type = findAttribute(element, AttributeId::Type);
    return !type || type->value().empty() || equalsIgnoringAsciiCase(trimAsciiWhitespace(type->value()), "text/css");
}

bool mediaMatches(const Element* element)
{
    const dom::Attribute* media = findAttribute(element, AttributeId::Media);
    return !media || evaluateMediaQueryList(media->value());
}

// The style of an element that shares `shared`: its values, noted as made
// for the element. (Made here, so that computeStyle returns each of its
// styles without a copy.)
ComputedStyle sharedStyle(const ComputedStyle& shared, const Element* element)
{
    ComputedStyle computed = shared;
    computed.notes.owner = element;
    return computed;
}

// Calls `visit` for every element of the tree below `root` (the document
// or a shadow root) in tree order, without recursion and without entering
// template contents or shadow trees.
template <typename Visit>
void forEachElement(const dom::Node& root, Visit&& visit)
{
    // OPTIMIZATION: every node in turn through the links themselves, not
    // from element to element (a page's every element is visited).
    const dom::Node* node = root.firstChild();
    while (node) {
        if (const Element* element = node->asElement())
            visit(element);
        if (const dom::Node* child = node->firstChild()) {
            node = child;
            continue;
        }
        while (node != &root && !node->nextSibling())
            node = node->parent();
        node = node == &root ? nullptr : node->nextSibling();
    }
}

// Calls `readSheetElement` for every element of the document's tree that
// may decide its sheets, in tree order, and `readStyleAttribute` for every
// element with a style attribute.
template <typename ReadSheetElement, typename ReadStyleAttribute>
void forEachStyleSource(const dom::Document& document, ReadSheetElement&& readSheetElement,
                        ReadStyleAttribute&& readStyleAttribute)
{
    // OPTIMIZATION: the elements as the document listed them, not found by a
    // walk of its whole tree, unless there were too many to list. (Style
    // attributes outside the tree, in a <template>'s contents, say, only
    // make variables computed where none are used.)
    const auto sheetElements = document.styleSheetElements();
    const auto styledElements = document.styleAttributeElements();
    if (sheetElements && styledElements) {
        for (const Element* element : dom::inTreeOrder(*document.node(), *sheetElements))
            readSheetElement(element);
        for (const Element* element : *styledElements)
            readStyleAttribute(element);
        return;
    }
    forEachElement(*document.node(), [&](const Element* element) {
        readStyleAttribute(element);
        readSheetElement(element);
    });
}

// A style sheet that an element brings in: a <style>'s text, or a <link
// rel=stylesheet>'s URL.
struct ElementSheet {
    enum class Kind : std::uint8_t { Text, Link };
    Kind kind;
    std::string_view content;  // the text, or the absolute URL
};

// The sheet of `element`, if it is a <style> or <link> whose sheet applies:
// of CSS type, for our media, allowed by `titleAllows`, and for a link not
// disabled, not an alternate and with a URL. Its content is in the tree or
// in `scratch`, until the next call.
template <typename TitleAllows>
std::optional<ElementSheet> sheetOf(const Element* element, std::string_view baseUrl, std::string& scratch,
                                    TitleAllows&& titleAllows)
{
    if (element->is(names::Tag::Style) || element->is(names::Namespace::Svg, names::Tag::Style)) {
        if (isCssType(element) && titleAllows(element) && mediaMatches(element))
            return ElementSheet{ElementSheet::Kind::Text, childTextContent(element, scratch)};
        return std::nullopt;
    }
    if (!element->is(names::Tag::Link))
        return std::nullopt;
    const std::string_view rel = attributeValue(element, AttributeId::Rel);
    if (!containsToken(rel, "stylesheet", true) || containsToken(rel, "alternate", true))
        return std::nullopt;
    if (isSet(element, AttributeId::Disabled) || !isCssType(element) || !titleAllows(element) || !mediaMatches(element))
        return std::nullopt;
    std::optional<std::string> url = resolveSheetUrl(baseUrl, attributeValue(element, AttributeId::Href));
    if (!url)
        return std::nullopt;
    scratch = std::move(*url);
    return ElementSheet{ElementSheet::Kind::Link, scratch};
}

void addSheet(SheetCompiler& compiler, const ElementSheet& sheet, std::string_view baseUrl)
{
    if (sheet.kind == ElementSheet::Kind::Text)
        compiler.addStyleSheet(sheet.content, baseUrl);
    else
        compiler.addLinkedStyleSheet(std::string(sheet.content));
}

bool usesVar(std::string_view declarations)
{
    return declarations.find("var(") != std::string_view::npos || declarations.find("VAR(") != std::string_view::npos;
}

// The keys an element is looked up by in a rule index.
struct IndexKeys {
    std::optional<names::Tag> tag;
    std::string_view localName;
    std::string_view id;
    std::string_view classes;
    std::span<const dom::Attribute> attributes;
};

}  // namespace

// The rules of one origin of a tree, with what is remembered about them
// over this document.
struct TreeRules {
    explicit TreeRules(const RuleSet& rules) : rules(rules) {}
    const RuleSet& rules;
    // Per rule (by its order), whether the document has every name its
    // :has() subjects need: -1 until asked.
    std::vector<std::int8_t> hasSubjectsInDocument;
};

// The author rules of one tree: the document's, or those of a shadow tree's
// sheets, compiled once for every shadow tree with the same sheets (a
// page-saving tool writes each instance of a component with its own copy of
// them).
struct AuthorRules {
    RuleSet compiled;
    TreeRules tree{compiled};
};

struct StyleResolver::Impl {
    explicit Impl(bool quirksMode) : userAgent(userAgentRules(quirksMode)), ancestorFilters(quirksMode) {}

    TreeRules userAgent;  // shared by every document, and applying in every tree
    AuthorRules document;
    std::unordered_map<std::string, std::unique_ptr<AuthorRules>> shadowTreeRules;  // by their sheets
    std::unordered_map<const dom::ShadowRoot*, TreeRules*> rulesOfShadowTree;       // those with sheets
    const dom::Document* dom = nullptr;
    MatchCaches matchCaches;
    // The names of every element, made when a rule with :has() first asks.
    std::optional<std::unordered_set<std::uint32_t>> documentNames;
    MatchContext matchContext;
    bool computeCustomProperties = false;
    mutable CascadeInput input;  // reused between calls to spare allocations
    mutable CascadeInput pseudoInput;
    mutable SubstitutionCache substitutions;
    // What the user-agent and document rules name, for style sharing.
    SharingNames sharingNames;
    std::optional<StyleSharingCache> sharing;
    AncestorFilterPath ancestorFilters;  // for the elements that match rules
    // The declarations of each style attribute's text: pages repeat a few
    // of them many times (the document keeps the texts).
    std::unordered_map<std::string_view, DeclarationBlock> styleAttributeBlocks;

    // The author rules of the tree `root` holds (nullptr for the document's own).
    TreeRules* rulesOf(const dom::ShadowRoot* root)
    {
        if (!root)
            return &document.tree;
        const auto rules = rulesOfShadowTree.find(root);
        return rules == rulesOfShadowTree.end() ? nullptr : rules->second;
    }
    void compileShadowTreeSheets(const SheetSource& sheets, std::string_view baseUrl,
                                 const std::string& documentEncoding, SheetCache* cache, bool quirks,
                                 bool& usesVariables);

    class RuleCollector;
    // The names of every element, made when first asked.
    const std::unordered_set<std::uint32_t>& namesInDocument();
    bool hasSubjectsInDocument(TreeRules& tree, const RuleData& rule);
    void addStyleAttribute(const dom::Attribute* style, std::uint32_t context);
    void cascadePseudoElements(const RuleCollector& rules, ComputedStyle& computed);
};

// https://drafts.csswg.org/css-scoping/#shadow-dom: the sheets of a shadow
// tree apply to it alone (and to its host and the elements its slots take,
// through :host and ::slotted()).
void StyleResolver::Impl::compileShadowTreeSheets(const SheetSource& sheetSource, std::string_view baseUrl,
                                                  const std::string& documentEncoding, SheetCache* cache, bool quirks,
                                                  bool& usesVariables)
{
    const auto anyTitle = [](const Element*) { return true; };  // titles name sheets of the document only
    std::string scratch;
    for (const dom::ShadowRoot* root : dom->shadowTrees().roots()) {
        // The sheets' kinds and contents, one after the other, are the key:
        // each sheet's place in it is kept to compile it from there.
        std::string key;
        struct Place {
            ElementSheet::Kind kind;
            std::size_t offset;
            std::size_t size;
        };
        std::vector<Place> sheets;
        forEachElement(*root, [&](const Element* element) {
            usesVariables = usesVariables || usesVar(attributeValue(element, AttributeId::Style));
            const std::optional<ElementSheet> sheet = sheetOf(element, baseUrl, scratch, anyTitle);
            if (!sheet)
                return;
            key += sheet->kind == ElementSheet::Kind::Text ? 'T' : 'L';
            key += std::to_string(sheet->content.size());
            key += ':';
            sheets.push_back({sheet->kind, key.size(), sheet->content.size()});
            key += sheet->content;
        });
        if (sheets.empty())
            continue;
        std::unique_ptr<AuthorRules>& rules = shadowTreeRules[key];
        if (!rules) {
            rules = std::make_unique<AuthorRules>();
            rules->compiled.setCaseInsensitiveKeys(quirks);
            SheetCompiler compiler(rules->compiled, Origin::Author, sheetSource, documentEncoding, cache);
            for (const Place& sheet : sheets)
                addSheet(compiler, {sheet.kind, std::string_view(key).substr(sheet.offset, sheet.size)}, baseUrl);
            usesVariables = usesVariables || compiler.usesVariables();
            rules->compiled.finish();
        }
        rulesOfShadowTree.emplace(root, &rules->tree);
    }
}

StyleResolver::StyleResolver(const dom::Document& document, const SheetSource& sheets, std::string_view documentUrl,
                             const std::string& documentEncoding, SheetCache* cache)
    : impl_(std::make_unique<Impl>(document.quirksMode() == dom::QuirksMode::Quirks))
{
    Impl& impl = *impl_;
    const bool quirks = document.quirksMode() == dom::QuirksMode::Quirks;
    impl.matchContext.quirksMode = quirks;
    impl.matchContext.caseSensitiveNames = document.language() == dom::DocumentLanguage::Xml;
    impl.dom = &document;
    impl.matchContext.caches = &impl.matchCaches;
    RuleSet& rules = impl.document.compiled;
    rules.setCaseInsensitiveKeys(quirks);

    const SheetsOfDocument usableSheets(sheets, documentUrl,
                                        quirks ? SheetsOfDocument::Mode::Quirks : SheetsOfDocument::Mode::Standards);
    SheetCompiler author(rules, Origin::Author, usableSheets, documentEncoding, cache);
    std::string baseUrl(documentUrl);
    bool baseFound = false;
    // The preferred style sheet set: titled sheets apply only when their
    // title is the first one seen (https://html.spec.whatwg.org/multipage/semantics.html#the-link-element).
    std::optional<std::string> preferredTitle;
    bool styleAttributeUsesVar = false;
    std::string scratch;
    auto titleAllowsTitle = [&](std::string_view title) {
        if (title.empty())
            return true;
        if (!preferredTitle)
            preferredTitle = std::string(title);
        return *preferredTitle == title;
    };
    auto titleAllows = [&](const Element* element) {
        return titleAllowsTitle(attributeValue(element, AttributeId::Title));
    };
    // An XML document's <?xml-stylesheet?> instructions before its root
    // link sheets as <link> elements do, ahead of them.
    for (const dom::Node* child = document.node()->firstChild(); child && !child->isElement();
         child = child->nextSibling()) {
        const dom::ProcessingInstruction* instruction = child->asProcessingInstruction();
        const std::optional<XmlStyleSheetLink> link = instruction ? xmlStyleSheetLink(*instruction) : std::nullopt;
        if (!link || (!link->media.empty() && !evaluateMediaQueryList(link->media)) || !titleAllowsTitle(link->title))
            continue;
        if (const std::optional<std::string> url = resolveSheetUrl(baseUrl, link->href))
            author.addLinkedStyleSheet(*url);
    }
    const auto readSheetElement = [&](const Element* element) {
        if (element->is(names::Tag::Base) && !baseFound && hasAttribute(element, AttributeId::Href)) {
            baseFound = true;
            baseUrl = resolveBaseUrl(documentUrl, attributeValue(element, AttributeId::Href));
            return;
        }
        if (element->is(names::Tag::Meta) && !preferredTitle &&
            equalsIgnoringAsciiCase(attributeValue(element, AttributeId::HttpEquiv), "default-style")) {
            const std::string_view content = attributeValue(element, AttributeId::Content);
            if (!content.empty())
                preferredTitle = std::string(content);
            return;
        }
        if (const std::optional<ElementSheet> sheet = sheetOf(element, baseUrl, scratch, titleAllows))
            addSheet(author, *sheet, baseUrl);
    };
    forEachStyleSource(document, readSheetElement, [&](const Element* element) {
        styleAttributeUsesVar = styleAttributeUsesVar || usesVar(attributeValue(element, AttributeId::Style));
    });
    bool shadowTreesUseVariables = false;
    impl.compileShadowTreeSheets(usableSheets, baseUrl, documentEncoding, cache, quirks, shadowTreesUseVariables);
    impl.computeCustomProperties = author.usesVariables() || styleAttributeUsesVar || shadowTreesUseVariables;
    rules.finish();
    // Elements that share a style match the rules of these two alone.
    impl.sharingNames.merge(impl.userAgent.rules.sharingNames());
    impl.sharingNames.merge(rules.sharingNames());
    impl.sharing.emplace(impl.sharingNames, quirks);
}

StyleResolver::~StyleResolver() = default;

const CounterStyles& StyleResolver::counterStyles() const
{
    return impl_->document.compiled.counterStyles();
}

StyleSharingCounts StyleResolver::sharingCounts() const
{
    return impl_->sharing->counts();
}

// The attributes the cascade reads of an element: its ID, its classes and
// its style attribute, the first of each name (in no namespace).
struct StyleAttributes {
    const dom::Attribute* id = nullptr;
    const dom::Attribute* classes = nullptr;
    const dom::Attribute* style = nullptr;

    explicit StyleAttributes(const Element* element)
    {
        const bool classAndStyle = readsClassAndStyle(element);
        for (const dom::Attribute& a : element->attributes()) {
            if (!a.prefix().empty())
                continue;
            if (!id && equalsIgnoringAsciiCase(a.localName(), "id"))
                id = &a;
            else if (!classes && classAndStyle && equalsIgnoringAsciiCase(a.localName(), "class"))
                classes = &a;
            else if (!style && classAndStyle && equalsIgnoringAsciiCase(a.localName(), "style"))
                style = &a;
        }
    }
};

const std::unordered_set<std::uint32_t>& StyleResolver::Impl::namesInDocument()
{
    if (!documentNames) {
        documentNames.emplace();
        const auto addNames = [&](const Element* e) {
            forEachFeatureHash(e, matchContext.quirksMode, [&](std::uint32_t hash) { documentNames->insert(hash); });
        };
        forEachElement(*dom->node(), addNames);
        for (const dom::ShadowRoot* root : dom->shadowTrees().roots())
            forEachElement(*root, addNames);
    }
    return *documentNames;
}

// OPTIMIZATION: a :has() whose subject names no element has cannot match
// (thousands of such rules would each search); each rule is asked once.
bool StyleResolver::Impl::hasSubjectsInDocument(TreeRules& tree, const RuleData& rule)
{
    if (rule.documentHashes.count == 0)
        return true;
    std::vector<std::int8_t>& known = tree.hasSubjectsInDocument;
    if (known.empty())
        known.assign(tree.rules.size(), -1);
    std::int8_t& answer = known[rule.order];
    if (answer < 0) {
        answer = 1;
        for (std::uint8_t i = 0; i < rule.documentHashes.count; ++i)
            if (!namesInDocument().contains(rule.documentHashes.hashes[i]))
                answer = 0;
    }
    return answer == 1;
}

// https://www.w3.org/TR/css-cascade-5/#filtering: the declarations of the
// rules that match one element (or one of its pseudo-elements), from every
// tree whose sheets reach it, each with its place in the cascade.
class StyleResolver::Impl::RuleCollector {
public:
    RuleCollector(Impl& impl, const Element* element, const AncestorFilter& ancestors, const StyleAttributes& names)
        : impl_(impl), element_(element), ancestors_(ancestors), trees_(impl.dom->shadowTrees()),
          ownTree_(trees_.shadowRootOf(element)), keys_{typeSelectorTag(element), element->localName(),
                                                        names.id ? names.id->value() : std::string_view(),
                                                        names.classes ? names.classes->value() : std::string_view(),
                                                        element->attributes()}
    {
        // The slots the element is assigned to, each in the shadow tree of
        // the one before's host (DOM standard, "find flattened slottables").
        // A slot of a shadow tree is flattened away, its assigned nodes in
        // its place: ::slotted() matches those, never the slot.
        const bool flattenedAway = element->is(names::Tag::Slot) && ownTree_;
        for (const Element* slot = flattenedAway ? nullptr : trees_.assignedSlot(element); slot;
             slot = trees_.assignedSlot(slot))
            slots_.push_back(slot);
        ownContext_ = static_cast<std::uint32_t>(1 + slots_.size());
    }

    // Whether some rule tested so far prevents style sharing.
    bool preventsSharing() const { return preventsSharing_; }

    // The contexts, innermost first: the element's shadow tree (its :host
    // rules), its slots' trees from the last one's, its own tree, its host's
    // tree (::part() rules).
    std::uint32_t ownContext() const { return ownContext_; }

    void collectMatchingRules(PseudoElement pseudo, CascadeInput& into) const
    {
        const auto matchesElement = [&](const RuleData& rule, const MatchContext& context) {
            return pseudo == PseudoElement::None ? matchesSelector(*rule.selector, element_, context)
                                                 : matchesPseudoElementSelector(*rule.selector, element_, context);
        };
        if (const dom::ShadowRoot* root = element_->shadowRoot()) {
            // Only :host rules can match the host, all in the keyless bucket.
            if (TreeRules* hostRules = impl_.rulesOf(root))
                collectFrom(*hostRules, pseudo, {}, root, 0, into, matchesElement);
        }
        if (pseudo == PseudoElement::None)
            collectSlottedRules(into);
        // The user-agent sheet applies in every tree, the document's sheets in its own.
        collectFrom(impl_.userAgent, pseudo, keys_, nullptr, ownContext_, into, matchesElement);
        if (TreeRules* treeRules = impl_.rulesOf(ownTree_))
            collectFrom(*treeRules, pseudo, keys_, ownTree_, ownContext_, into, matchesElement);
        if (pseudo == PseudoElement::None && ownTree_)
            collectPartRules(into);
    }

private:
    void collectSlottedRules(CascadeInput& into) const
    {
        for (std::size_t i = slots_.size(); i-- > 0;) {
            const dom::ShadowRoot* slotTree = trees_.shadowRootOf(slots_[i]);
            if (TreeRules* slotRules = impl_.rulesOf(slotTree)) {
                const auto context = static_cast<std::uint32_t>(slots_.size() - i);
                collectFrom(*slotRules, PseudoElement::Slotted, keys_, slotTree, context, into,
                            [&](const RuleData& rule, const MatchContext& matchContext) {
                                return matchesSlottedSelector(*rule.selector, element_, slots_[i], matchContext);
                            });
            }
        }
    }

    void collectPartRules(CascadeInput& into) const
    {
        const Element* host = ownTree_->host();
        const dom::ShadowRoot* hostTree = trees_.shadowRootOf(host);
        TreeRules* hostRules = impl_.rulesOf(hostTree);
        if (hostRules && hasAttribute(element_, AttributeId::Part))
            collectFrom(*hostRules, PseudoElement::Part, {}, hostTree, ownContext_ + 1, into,
                        [&](const RuleData& rule, const MatchContext& matchContext) {
                            return matchesPartSelector(*rule.selector, element_, host, matchContext);
                        });
    }

    // The declarations of the rules of `tree` in the index of `pseudo` that
    // may match `keys` and that `matches` (given the rule and the context
    // of the tree's sheets) says match.
    template <typename Matches>
    void collectFrom(TreeRules& tree, PseudoElement pseudo, const IndexKeys& keys, const dom::ShadowRoot* scope,
                     std::uint32_t context, CascadeInput& into, Matches&& matches) const
    {
        MatchContext matchContext = impl_.matchContext;
        matchContext.scope = scope;
        tree.rules.index(pseudo).forCandidates(
            keys.tag, keys.localName, keys.id, keys.classes, keys.attributes, tree.rules.caseInsensitiveKeys(),
            [&](const RuleData& rule) {
                // The user-agent sheets are written for the XHTML, SVG and
                // MathML namespaces: an element of any other keeps CSS's
                // initial values (display: inline).
                if (rule.origin == Origin::UserAgent && element_->ns() == names::Namespace::Other)
                    return;
                // OPTIMIZATION: a rule whose selector needs ancestor names
                // that no ancestor has cannot match; the Bloom filter says so
                // without a walk.
                for (std::uint8_t i = 0; i < rule.ancestorHashes.count; ++i)
                    if (!mayContain(ancestors_, rule.ancestorHashes.hashes[i]))
                        return;
                // (After the filter: ancestors alike have the names it
                // tests alike, so it rejects the rule for both.)
                preventsSharing_ = preventsSharing_ || rule.preventsSharing;
                if (!impl_.hasSubjectsInDocument(tree, rule) || !matches(rule, matchContext))
                    return;
                CascadeSource source{rule.origin,      context,   false, rule.layer, tree.rules.layerRank(rule.layer),
                                     rule.specificity, rule.order};
                if (rule.scopeRoots)
                    source.scopeNearness = scopeNearness(*rule.scopeRoots, element_, matchContext);
                into.add(*rule.block, source, impl_.computeCustomProperties && pseudo == PseudoElement::None);
            });
    }

    Impl& impl_;
    const Element* element_;
    const AncestorFilter& ancestors_;
    const dom::ShadowTrees& trees_;
    const dom::ShadowRoot* ownTree_;
    std::vector<const Element*> slots_;
    std::uint32_t ownContext_ = 0;
    IndexKeys keys_;
    mutable bool preventsSharing_ = false;
};

// The style attribute: author origin, above every rule. Its declarations are
// kept in `block` for the cascade to read.
void StyleResolver::Impl::addStyleAttribute(const dom::Attribute* style, std::uint32_t context)
{
    if (!style || style->value().empty())
        return;
    const auto [parsed, added] = styleAttributeBlocks.try_emplace(style->value());
    DeclarationBlock& block = parsed->second;
    if (added) {
        const TokenList tokens(style->value());
        for (const auto& d : parseDeclarationList(tokens, {0, tokens.endIndex()}))
            addDeclaration(tokens, d, block);
        if (setsTooManyProperties(block))
            block = {};
    }
    CascadeSource source{Origin::Author, context, true, 0, document.compiled.layerRank(0), 0, 0};
    input.add(block, source, computeCustomProperties);
}

// The pseudo-elements that change what innerText gives around or in the
// element, each cascaded from the rules for it.
void StyleResolver::Impl::cascadePseudoElements(const RuleCollector& rules, ComputedStyle& computed)
{
    for (const PseudoElement pseudo :
         {PseudoElement::Before, PseudoElement::After, PseudoElement::FirstLine, PseudoElement::FirstLetter}) {
        if (userAgent.rules.index(pseudo).empty() && document.compiled.index(pseudo).empty() &&
            rulesOfShadowTree.empty())
            continue;
        pseudoInput.clear();
        rules.collectMatchingRules(pseudo, pseudoInput);
        if (pseudoInput.declarations.empty())
            continue;
        switch (pseudo) {
        case PseudoElement::Before:
            computed.before = cascadeGeneratedContent(pseudoInput, computed, substitutions);
            break;
        case PseudoElement::After:
            computed.after = cascadeGeneratedContent(pseudoInput, computed, substitutions);
            break;
        case PseudoElement::FirstLine:
            computed.firstLineTextTransform = cascadeTextTransform(pseudoInput, computed, substitutions);
            break;
        case PseudoElement::FirstLetter:
            computed.firstLetterTextTransform = cascadeTextTransform(pseudoInput, computed, substitutions);
            computed.firstLetterOutOfFlow = cascadeFirstLetterOutOfFlow(pseudoInput, computed, substitutions);
            break;
        case PseudoElement::None:
        case PseudoElement::Slotted:
        case PseudoElement::Part: break;
        }
    }
}

// https://www.w3.org/TR/css-cascade-5/#value-stages: the declared values
// (filtering), the cascaded values and their defaulting (cascadeStyle), and
// the fix-ups that depend on the parent and the element.
ComputedStyle StyleResolver::computeStyle(const Element* element, const ComputedStyle* parentStyle) const
{
    Impl& impl = *impl_;
    StyleSharingCache& sharing = *impl.sharing;
    ++sharing.counts().styled;
    // Elements in shadow trees, hosts and the elements slots take match the
    // rules of other trees too: they share no style.
    const dom::ShadowTrees& trees = impl.dom->shadowTrees();
    const bool mayShare = trees.roots().empty() ||
                          (!trees.shadowRootOf(element) && !trees.assignedSlot(element) && !element->shadowRoot());
    StyleSharingCache::Key sharingKey;
    const bool keyed = mayShare && sharing.keyOf(element, parentStyle, sharingKey);
    if (keyed) {
        if (const ComputedStyle* shared = sharing.find(sharingKey, *parentStyle)) {
            ++sharing.counts().shared;
            return sharedStyle(*shared, element);
        }
    }

    // The Bloom filter of the ancestors' names (of the tree's ancestors).
    const AncestorFilter ancestors = impl.ancestorFilters.ofAncestors(element);
    const StyleAttributes attributes(element);
    const Impl::RuleCollector rules(impl, element, ancestors, attributes);
    impl.input.clear();
    rules.collectMatchingRules(PseudoElement::None, impl.input);
    impl.addStyleAttribute(attributes.style, rules.ownContext());

    ComputedStyle computed = cascadeStyle(impl.input, parentStyle, impl.computeCustomProperties, impl.substitutions);
    adjustComputedStyle(computed, element, parentStyle);
    computed.notes.owner = element;
    computed.notes.sharingGroup = sharing.newGroup();
    if (computed.display != Display::None && hasGeneratedContentBoxes(element))
        impl.cascadePseudoElements(rules, computed);
    if (keyed && !rules.preventsSharing())
        sharing.add(sharingKey, *parentStyle, computed);
    return computed;
}

}  // namespace morvane::render::css
