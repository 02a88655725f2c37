// Selector matching, right to left (https://www.w3.org/TR/selectors-4/).

#include "render/css/selector_match.h"

#include "render/css/ancestor_filter.h"
#include "render/css/element.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvane::render::css {

namespace {

// HTML: attribute values that selectors compare ASCII case-insensitively on HTML elements
// (https://html.spec.whatwg.org/multipage/semantics-other.html#case-sensitivity-of-selectors).
constexpr std::array<std::string_view, 46> kCaseInsensitiveAttributes = {
    "accept",   "accept-charset", "align",    "alink",      "axis",   "bgcolor",  "charset",   "checked",  "clear",
    "codetype", "color",          "compact",  "declare",    "defer",  "dir",      "direction", "disabled", "enctype",
    "face",     "frame",          "hreflang", "http-equiv", "lang",   "language", "link",      "media",    "method",
    "multiple", "nohref",         "noresize", "noshade",    "nowrap", "readonly", "rel",       "rev",      "rules",
    "scope",    "scrolling",      "selected", "shape",      "target", "text",     "type",      "valign",   "valuetype",
    "vlink",
};

bool startsWith(std::string_view s, std::string_view prefix, bool ignoreCase)
{
    return s.size() >= prefix.size() && (ignoreCase ? equalsIgnoringAsciiCase(s.substr(0, prefix.size()), prefix)
                                                    : s.substr(0, prefix.size()) == prefix);
}

bool endsWith(std::string_view s, std::string_view suffix, bool ignoreCase)
{
    return s.size() >= suffix.size() &&
           (ignoreCase ? equalsIgnoringAsciiCase(s.substr(s.size() - suffix.size()), suffix)
                       : s.substr(s.size() - suffix.size()) == suffix);
}

bool containsSubstring(std::string_view s, std::string_view part, bool ignoreCase)
{
    if (!ignoreCase)
        return s.find(part) != std::string_view::npos;
    for (std::size_t i = 0; i + part.size() <= s.size(); ++i)
        if (equalsIgnoringAsciiCase(s.substr(i, part.size()), part))
            return true;
    return false;
}

bool isTextInputType(std::string_view type)
{
    for (std::string_view t : {"", "text", "search", "url", "tel", "email", "password", "number", "date", "month",
                               "week", "time", "datetime-local"})
        if (equalsIgnoringAsciiCase(type, t))
            return true;
    return false;
}

bool hasTextContent(const GumboNode* element)
{
    const GumboVector& children = element->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
            return true;
    }
    return false;
}

bool isFormControl(const GumboNode* e)
{
    if (!isHtml(e))
        return false;
    switch (e->v.element.tag) {
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_FIELDSET: return true;
    default: return false;
    }
}

// https://html.spec.whatwg.org/multipage/semantics-other.html#selector-disabled
bool isDisabled(const GumboNode* e)
{
    if (!isFormControl(e))
        return false;
    if (hasAttribute(e, "disabled"))
        return true;
    const GumboTag tag = e->v.element.tag;
    if (tag == GUMBO_TAG_OPTION) {
        const GumboNode* p = parentElement(e);
        return p && hasTag(p, GUMBO_TAG_OPTGROUP) && hasAttribute(p, "disabled");
    }
    if (tag == GUMBO_TAG_OPTGROUP)
        return false;
    // A disabled fieldset disables its descendants, except those in its first legend.
    const GumboNode* child = e;
    for (const GumboNode* p = parentElement(e); p; child = p, p = parentElement(p)) {
        if (hasTag(p, GUMBO_TAG_FIELDSET) && hasAttribute(p, "disabled")) {
            if (!hasTag(child, GUMBO_TAG_LEGEND))
                return true;
            const GumboNode* first = nullptr;
            const GumboVector& children = p->v.element.children;
            for (unsigned i = 0; i < children.length && !first; ++i) {
                const auto* c = static_cast<const GumboNode*>(children.data[i]);
                if (isElement(c) && hasTag(c, GUMBO_TAG_LEGEND))
                    first = c;
            }
            if (first != child)
                return true;
        }
    }
    return false;
}

bool isReadWrite(const GumboNode* e)
{
    if (hasTag(e, GUMBO_TAG_TEXTAREA))
        return !hasAttribute(e, "readonly") && !isDisabled(e);
    if (hasTag(e, GUMBO_TAG_INPUT))
        return isTextInputType(attributeValue(e, "type")) && !hasAttribute(e, "readonly") && !isDisabled(e);
    for (const GumboNode* p = e; p; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "contenteditable")) {
            const std::string_view v = a->value;
            return v.empty() || equalsIgnoringAsciiCase(v, "true") || equalsIgnoringAsciiCase(v, "plaintext-only");
        }
    }
    return false;
}

bool isCheckable(const GumboNode* e)
{
    const std::string_view type = attributeValue(e, "type");
    return hasTag(e, GUMBO_TAG_INPUT) &&
           (equalsIgnoringAsciiCase(type, "checkbox") || equalsIgnoringAsciiCase(type, "radio"));
}

bool isChecked(const GumboNode* e)
{
    if (isCheckable(e))
        return hasAttribute(e, "checked");
    return hasTag(e, GUMBO_TAG_OPTION) && hasAttribute(e, "selected");
}

// A required control with nothing in it: the one validity failure a static document shows.
bool isInvalid(const GumboNode* e)
{
    if (!hasAttribute(e, "required") || isDisabled(e))
        return false;
    if (isCheckable(e))
        return !hasAttribute(e, "checked");
    if (hasTag(e, GUMBO_TAG_INPUT))
        return attributeValue(e, "value").empty();
    if (hasTag(e, GUMBO_TAG_TEXTAREA))
        return !hasTextContent(e);
    return false;
}

bool isCustomElementName(std::string_view name)
{
    return name.find('-') != std::string_view::npos && !name.empty() && isAsciiAlpha(name[0]);
}

// :lang(): the language is the nearest lang attribute; a range matches it or a prefix of it ending at "-".
bool matchesLang(const GumboNode* e, std::string_view ranges)
{
    std::string_view lang;
    bool found = false;
    for (const GumboNode* p = e; p && !found; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "xml:lang")) {
            lang = a->value;
            found = true;
        } else if (const GumboAttribute* b = findAttribute(p, "lang")) {
            lang = b->value;
            found = true;
        }
    }
    if (!found)
        return false;
    while (!ranges.empty()) {
        const auto comma = ranges.find(',');
        std::string_view range = ranges.substr(0, comma);
        ranges = comma == std::string_view::npos ? std::string_view() : ranges.substr(comma + 1);
        if (range == "*") {
            if (!lang.empty())
                return true;
            continue;
        }
        if (range.rfind("*-", 0) == 0)
            range.remove_prefix(2);
        if (equalsIgnoringAsciiCase(lang, range) ||
            (startsWith(lang, range, true) && lang.size() > range.size() && lang[range.size()] == '-'))
            return true;
    }
    return false;
}

bool isRtl(const GumboNode* e)
{
    for (const GumboNode* p = e; p; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "dir")) {
            if (equalsIgnoringAsciiCase(a->value, "rtl"))
                return true;
            if (equalsIgnoringAsciiCase(a->value, "ltr"))
                return false;
        }
    }
    return false;
}

class Matcher {
public:
    explicit Matcher(const MatchContext& context, const Compound* pseudoSubject = nullptr)
        : context_(context), pseudoSubject_(pseudoSubject)
    {
    }

    bool matchList(const SelectorList& list, const GumboNode* e, const GumboNode* anchor) const
    {
        return std::any_of(list.begin(), list.end(),
                           [&](const ComplexSelector& s) { return matchFrom(s, 0, e, anchor); });
    }

    // Matches compounds[index..] with compounds[index] against `e`, walking left.
    bool matchFrom(const ComplexSelector& selector, std::size_t index, const GumboNode* e,
                   const GumboNode* anchor) const
    {
        // Backtracking through nested :is() and descendant combinators can grow
        // exponentially on hostile input; past a generous budget the selector
        // does not match rather than hang.
        if (++steps_ > kStepBudget)
            return false;
        const Compound& compound = selector.compounds[index];
        if (!matchCompound(compound, e, anchor))
            return false;
        if (index + 1 == selector.compounds.size())
            return true;
        switch (compound.combinator) {
        case Combinator::Descendant:
            for (const GumboNode* p = parentElement(e); p; p = parentElement(p))
                if (matchFrom(selector, index + 1, p, anchor))
                    return true;
            return false;
        case Combinator::Child: {
            const GumboNode* p = parentElement(e);
            return p && matchFrom(selector, index + 1, p, anchor);
        }
        case Combinator::NextSibling: {
            const GumboNode* s = previousElementSibling(e);
            return s && matchFrom(selector, index + 1, s, anchor);
        }
        case Combinator::SubsequentSibling:
            for (const GumboNode* s = previousElementSibling(e); s; s = previousElementSibling(s))
                if (matchFrom(selector, index + 1, s, anchor))
                    return true;
            return false;
        }
        return false;
    }

private:
    bool matchCompound(const Compound& compound, const GumboNode* e, const GumboNode* anchor) const
    {
        for (const SimpleSelector& s : compound.simples) {
            if (s.kind == SimpleSelector::Kind::PseudoElement && &compound == pseudoSubject_)
                continue;
            if (!matchSimple(s, e, anchor))
                return false;
        }
        return true;
    }

    bool matchSimple(const SimpleSelector& s, const GumboNode* e, const GumboNode* anchor) const
    {
        switch (s.kind) {
        case SimpleSelector::Kind::Universal: return true;
        case SimpleSelector::Kind::Type:
            if (s.tag != GUMBO_TAG_UNKNOWN)
                return e->v.element.tag == s.tag;
            return e->v.element.tag == GUMBO_TAG_UNKNOWN && equalsIgnoringAsciiCase(tagName(e), s.name);
        case SimpleSelector::Kind::Id: {
            const GumboAttribute* id = findAttribute(e, "id");
            if (!id)
                return false;
            return context_.quirksMode ? equalsIgnoringAsciiCase(id->value, s.name)
                                       : std::string_view(id->value) == s.name;
        }
        case SimpleSelector::Kind::Class: {
            const GumboAttribute* cls = findAttribute(e, "class");
            return cls && containsToken(cls->value, s.name, context_.quirksMode);
        }
        case SimpleSelector::Kind::Attribute: return matchAttribute(s, e);
        case SimpleSelector::Kind::PseudoClass: return matchPseudoClass(s, e, anchor);
        case SimpleSelector::Kind::PseudoElement: return false;  // generated boxes, never the element itself
        }
        return false;
    }

    static bool matchAttribute(const SimpleSelector& s, const GumboNode* e)
    {
        const GumboAttribute* a = findAttribute(e, s.name);
        if (!a)
            return false;
        const std::string_view value = a->value;
        bool ignoreCase = s.attributeCase == AttributeCase::Insensitive;
        if (s.attributeCase == AttributeCase::Default && isHtml(e))
            ignoreCase = std::find(kCaseInsensitiveAttributes.begin(), kCaseInsensitiveAttributes.end(), s.name) !=
                         kCaseInsensitiveAttributes.end();
        const std::string_view want = s.value;
        switch (s.attributeMatch) {
        case AttributeMatch::Exists: return true;
        case AttributeMatch::Equals: return ignoreCase ? equalsIgnoringAsciiCase(value, want) : value == want;
        case AttributeMatch::Includes:
            return std::none_of(want.begin(), want.end(), isAsciiWhitespace) && containsToken(value, want, ignoreCase);
        case AttributeMatch::DashMatch:
            return (ignoreCase ? equalsIgnoringAsciiCase(value, want) : value == want) ||
                   (startsWith(value, want, ignoreCase) && value.size() > want.size() && value[want.size()] == '-');
        case AttributeMatch::Prefix: return !want.empty() && startsWith(value, want, ignoreCase);
        case AttributeMatch::Suffix: return !want.empty() && endsWith(value, want, ignoreCase);
        case AttributeMatch::Substring: return !want.empty() && containsSubstring(value, want, ignoreCase);
        }
        return false;
    }

    // The 1-based position of `e` among its element siblings (from the end
    // when `fromEnd`), counting only those of its type or matching `of`.
    int nthPosition(const GumboNode* e, bool fromEnd, bool sameType, const SelectorList* of,
                    const GumboNode* anchor) const
    {
        if (!of && context_.nthCache) {
            if (const int cached = cachedPosition(e, fromEnd, sameType))
                return cached;
        }
        int position = 1;
        for (const GumboNode* s = fromEnd ? nextElementSibling(e) : previousElementSibling(e); s;
             s = fromEnd ? nextElementSibling(s) : previousElementSibling(s)) {
            if (sameType && !sameElementType(s, e))
                continue;
            if (of && !matchList(*of, s, anchor))
                continue;
            ++position;
        }
        return position;
    }

    static bool sameElementType(const GumboNode* a, const GumboNode* b)
    {
        return a->v.element.tag == b->v.element.tag && a->v.element.tag_namespace == b->v.element.tag_namespace &&
               (a->v.element.tag != GUMBO_TAG_UNKNOWN || equalsIgnoringAsciiCase(tagName(a), tagName(b)));
    }

    // The position from the cache, filling it for all of `e`'s siblings when
    // the list is long; 0 when the list is short enough to count directly.
    int cachedPosition(const GumboNode* e, bool fromEnd, bool sameType) const
    {
        const std::size_t slot = (fromEnd ? 1 : 0) + (sameType ? 2 : 0);
        NthCache& cache = *context_.nthCache;
        if (auto it = cache.find(e); it != cache.end())
            return it->second[slot];
        const GumboNode* parent = e->parent;
        if (!parent)
            return 0;
        const GumboVector& children = childrenOf(parent);
        std::vector<const GumboNode*> siblings;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* c = static_cast<const GumboNode*>(children.data[i]);
            if (isElement(c))
                siblings.push_back(c);
        }
        constexpr std::size_t kShortList = 32;
        if (siblings.size() < kShortList)
            return 0;
        const int n = static_cast<int>(siblings.size());
        for (int i = 0; i < n; ++i)
            cache[siblings[static_cast<std::size_t>(i)]] = {i + 1, n - i, 0, 0};
        // Of-type positions: one pass each way, counting per element type.
        for (const bool backwards : {false, true}) {
            std::vector<std::pair<const GumboNode*, int>> counts;  // a representative of each type seen
            for (int k = 0; k < n; ++k) {
                const GumboNode* c = siblings[static_cast<std::size_t>(backwards ? n - 1 - k : k)];
                auto it = std::find_if(counts.begin(), counts.end(),
                                       [&](const auto& entry) { return sameElementType(entry.first, c); });
                if (it == counts.end()) {
                    counts.push_back({c, 0});
                    it = counts.end() - 1;
                }
                cache[c][backwards ? 3 : 2] = ++it->second;
            }
        }
        return cache[e][slot];
    }

    static const GumboVector& childrenOf(const GumboNode* node)
    {
        return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    }

    static bool nthMatches(int a, int b, int position)
    {
        // position = a*n + b for some n >= 0
        if (a == 0)
            return position == b;
        const int diff = position - b;
        return diff % a == 0 && diff / a >= 0;
    }

    bool matchHas(const SelectorList& relatives, const GumboNode* e) const
    {
        for (const ComplexSelector& relative : relatives) {
            // The compound next to the anchor tells where candidates can be.
            const std::size_t n = relative.compounds.size();
            const Combinator leading = relative.compounds[n - 2].combinator;
            const bool withinAnchor = leading == Combinator::Descendant || leading == Combinator::Child;
            if (withinAnchor && !descendantsMayMatch(relative.compounds[0], e))
                continue;
            if (n == 2 && leading == Combinator::Child) {
                // OPTIMIZATION: ":has(> x)" looks at the children only.
                for (const GumboNode* c = firstElementChild(e); c; c = nextElementSibling(c))
                    if (matchCompound(relative.compounds[0], c, e))
                        return true;
                continue;
            }
            if (n == 2 && leading == Combinator::Descendant && context_.hasCache) {
                if (hasMatchingDescendant(relative, e))
                    return true;
                continue;
            }
            const bool siblings = leading == Combinator::NextSibling || leading == Combinator::SubsequentSibling;
            const GumboNode* start = siblings ? nextElementSibling(e) : e;
            for (const GumboNode* root = start; root; root = siblings ? nextElementSibling(root) : nullptr) {
                if (siblings && matchFrom(relative, 0, root, e))
                    return true;
                if (anyDescendantMatches(relative, root, e))
                    return true;
            }
        }
        return false;
    }

    static const GumboNode* firstElementChild(const GumboNode* e)
    {
        const GumboVector& children = e->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* c = static_cast<const GumboNode*>(children.data[i]);
            if (isElement(c))
                return c;
        }
        return nullptr;
    }

    // False when no descendant of `e` has the names `compound` requires.
    bool descendantsMayMatch(const Compound& compound, const GumboNode* e) const
    {
        if (!context_.descendantFilters)
            return true;
        const AncestorHashes required = collectCompoundHashes(compound, context_.quirksMode);
        if (required.count == 0)
            return true;
        const AncestorFilter& filter = descendantFilter(e);
        for (std::uint8_t i = 0; i < required.count; ++i)
            if (!mayContain(filter, required.hashes[i]))
                return false;
        return true;
    }

    // The filter of the names of `e`'s descendants, made bottom-up for its
    // whole subtree the first time it is asked for.
    const AncestorFilter& descendantFilter(const GumboNode* e) const
    {
        DescendantFilters& filters = *context_.descendantFilters;
        if (auto it = filters.find(e); it != filters.end())
            return it->second;
        struct Frame {
            const GumboNode* node;
            unsigned next;
            AncestorFilter filter;
        };
        std::vector<Frame> stack{{e, 0, {}}};
        for (;;) {
            Frame& top = stack.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next < children.length) {
                const auto* c = static_cast<const GumboNode*>(children.data[top.next++]);
                if (!isElement(c))
                    continue;
                if (auto it = filters.find(c); it != filters.end())
                    top.filter = merged(top.filter, withElement(it->second, c, context_.quirksMode));
                else
                    stack.push_back({c, 0, {}});
                continue;
            }
            Frame done = std::move(top);
            stack.pop_back();
            const AncestorFilter& stored = filters.emplace(done.node, done.filter).first->second;
            if (stack.empty())
                return stored;
            stack.back().filter = merged(stack.back().filter, withElement(done.filter, done.node, context_.quirksMode));
        }
    }

    // Whether some descendant of `e` matches the one compound of ":has(x)",
    // computed bottom-up over the subtree and remembered for every element.
    bool hasMatchingDescendant(const ComplexSelector& relative, const GumboNode* e) const
    {
        HasCache& hasCache = *context_.hasCache;
        if (hasCache.entries > kMaxHasCacheEntries) {
            hasCache.answers.clear();
            hasCache.entries = 0;
        }
        auto& cache = hasCache.answers[&relative];
        if (auto it = cache.find(e); it != cache.end())
            return it->second;
        const Compound& subject = relative.compounds[0];
        // Iterative post-order: (node, next child index, result so far).
        struct Frame {
            const GumboNode* node;
            unsigned next;
            bool found;
        };
        std::vector<Frame> stack{{e, 0, false}};
        bool result = false;
        while (!stack.empty()) {
            Frame& top = stack.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next < children.length) {
                const auto* c = static_cast<const GumboNode*>(children.data[top.next++]);
                if (!isElement(c))
                    continue;
                if (matchCompound(subject, c, e))
                    top.found = true;
                if (auto it = cache.find(c); it != cache.end())
                    top.found = top.found || it->second;
                else
                    stack.push_back({c, 0, false});
                continue;
            }
            const Frame done = top;
            stack.pop_back();
            cache.emplace(done.node, done.found);
            ++hasCache.entries;
            if (stack.empty())
                result = done.found;
            else
                stack.back().found = stack.back().found || done.found;
        }
        return result;
    }

    bool anyDescendantMatches(const ComplexSelector& relative, const GumboNode* root, const GumboNode* anchor) const
    {
        // Iterative pre-order walk: documents may nest very deeply.
        const GumboNode* node = root;
        std::size_t childIndex = 0;
        std::vector<std::size_t> resume;
        for (;;) {
            const GumboVector& children = node->v.element.children;
            bool descended = false;
            while (childIndex < children.length) {
                const auto* child = static_cast<const GumboNode*>(children.data[childIndex++]);
                if (!isElement(child))
                    continue;
                if (matchFrom(relative, 0, child, anchor))
                    return true;
                resume.push_back(childIndex);
                node = child;
                childIndex = 0;
                descended = true;
                break;
            }
            if (descended)
                continue;
            if (node == root || resume.empty())
                return false;
            node = node->parent;
            childIndex = resume.back();
            resume.pop_back();
        }
    }

    bool matchPseudoClass(const SimpleSelector& s, const GumboNode* e, const GumboNode* anchor) const
    {
        switch (s.pseudo) {
        case PseudoClass::Root:
        case PseudoClass::Scope: return e->parent && e->parent->type == GUMBO_NODE_DOCUMENT;
        case PseudoClass::Empty: {
            const GumboVector& children = e->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                const auto* c = static_cast<const GumboNode*>(children.data[i]);
                if (c->type != GUMBO_NODE_COMMENT)
                    return false;
            }
            return true;
        }
        case PseudoClass::FirstChild: return !previousElementSibling(e);
        case PseudoClass::LastChild: return !nextElementSibling(e);
        case PseudoClass::OnlyChild: return !previousElementSibling(e) && !nextElementSibling(e);
        case PseudoClass::FirstOfType: return nthPosition(e, false, true, nullptr, anchor) == 1;
        case PseudoClass::LastOfType: return nthPosition(e, true, true, nullptr, anchor) == 1;
        case PseudoClass::OnlyOfType:
            return nthPosition(e, false, true, nullptr, anchor) == 1 &&
                   nthPosition(e, true, true, nullptr, anchor) == 1;
        case PseudoClass::NthChild:
        case PseudoClass::NthLastChild: {
            if (s.argument && !matchList(*s.argument, e, anchor))
                return false;
            return nthMatches(s.nthA, s.nthB,
                              nthPosition(e, s.pseudo == PseudoClass::NthLastChild, false, s.argument.get(), anchor));
        }
        case PseudoClass::NthOfType:
        case PseudoClass::NthLastOfType:
            return nthMatches(s.nthA, s.nthB,
                              nthPosition(e, s.pseudo == PseudoClass::NthLastOfType, true, nullptr, anchor));
        case PseudoClass::Not: return !matchList(*s.argument, e, anchor);
        case PseudoClass::Is:
        case PseudoClass::Where: return matchList(*s.argument, e, anchor);
        case PseudoClass::Has: return matchHas(*s.argument, e);
        case PseudoClass::AnyLink:
        case PseudoClass::Link: return (hasTag(e, GUMBO_TAG_A) || hasTag(e, GUMBO_TAG_AREA)) && hasAttribute(e, "href");
        case PseudoClass::Visited: return false;
        case PseudoClass::Checked: return isChecked(e);
        case PseudoClass::Disabled: return isDisabled(e);
        case PseudoClass::Enabled: return isFormControl(e) && !isDisabled(e);
        case PseudoClass::Required:
        case PseudoClass::Optional: {
            const bool control =
                hasTag(e, GUMBO_TAG_INPUT) || hasTag(e, GUMBO_TAG_SELECT) || hasTag(e, GUMBO_TAG_TEXTAREA);
            return control && hasAttribute(e, "required") == (s.pseudo == PseudoClass::Required);
        }
        case PseudoClass::ReadWrite: return isReadWrite(e);
        case PseudoClass::ReadOnly: return !isReadWrite(e);
        case PseudoClass::PlaceholderShown: {
            if (!hasAttribute(e, "placeholder"))
                return false;
            if (hasTag(e, GUMBO_TAG_INPUT))
                return isTextInputType(attributeValue(e, "type")) && attributeValue(e, "value").empty();
            return hasTag(e, GUMBO_TAG_TEXTAREA) && !hasTextContent(e);
        }
        case PseudoClass::Default: return isChecked(e);
        case PseudoClass::Indeterminate: return hasTag(e, GUMBO_TAG_PROGRESS) && !hasAttribute(e, "value");
        case PseudoClass::Valid:
        case PseudoClass::Invalid: {
            const bool candidate = hasTag(e, GUMBO_TAG_INPUT) || hasTag(e, GUMBO_TAG_SELECT) ||
                                   hasTag(e, GUMBO_TAG_TEXTAREA) || hasTag(e, GUMBO_TAG_FORM) ||
                                   hasTag(e, GUMBO_TAG_FIELDSET) || hasTag(e, GUMBO_TAG_BUTTON);
            return candidate && isInvalid(e) == (s.pseudo == PseudoClass::Invalid);
        }
        case PseudoClass::InRange:
            return hasTag(e, GUMBO_TAG_INPUT) && (hasAttribute(e, "min") || hasAttribute(e, "max"));
        case PseudoClass::OutOfRange: return false;
        case PseudoClass::Lang: return matchesLang(e, s.value);
        case PseudoClass::Dir: return isRtl(e) == (s.value == "rtl");
        case PseudoClass::Defined:
            return !(isHtml(e) && e->v.element.tag == GUMBO_TAG_UNKNOWN && isCustomElementName(tagName(e)));
        case PseudoClass::Open:
            // gumbo has no tag constant for <dialog>.
            return (hasTag(e, GUMBO_TAG_DETAILS) || (isHtml(e) && e->v.element.tag == GUMBO_TAG_UNKNOWN &&
                                                     equalsIgnoringAsciiCase(tagName(e), "dialog"))) &&
                   hasAttribute(e, "open");
        case PseudoClass::Never: return false;
        case PseudoClass::Anchor: return e == anchor;
        }
        return false;
    }

    static constexpr std::uint64_t kStepBudget = 4'000'000;
    const MatchContext& context_;
    const Compound* pseudoSubject_;
    mutable std::uint64_t steps_ = 0;
};

}  // namespace

bool matchesSelector(const ComplexSelector& selector, const GumboNode* element, const MatchContext& context)
{
    return Matcher(context).matchFrom(selector, 0, element, nullptr);
}

bool matchesPseudoElementSelector(const ComplexSelector& selector, const GumboNode* element,
                                  const MatchContext& context)
{
    return Matcher(context, &selector.compounds.front()).matchFrom(selector, 0, element, nullptr);
}

bool matchesAny(const SelectorList& list, const GumboNode* element, const MatchContext& context)
{
    return Matcher(context).matchList(list, element, nullptr);
}

}  // namespace morvane::render::css
