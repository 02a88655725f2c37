// Selector matching, right to left (https://www.w3.org/TR/selectors-4/).

#include "render/css/selector_match.h"

#include "render/css/element.h"
#include "render/css/element_states.h"
#include "render/css/selector_matcher.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::render::css {

using names::AttributeId;

namespace {

// A type or attribute selector's name as the sheet wrote it.
std::string_view writtenName(const SimpleSelector& s)
{
    return s.spelling.empty() ? std::string_view(s.name) : std::string_view(s.spelling);
}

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

// https://en.wikipedia.org/wiki/Knuth%E2%80%93Morris%E2%80%93Pratt_algorithm:
// whether `part` occurs in `s`, in time linear in both lengths.
template <typename Same>
bool occursIn(std::string_view s, std::string_view part, Same same)
{
    // border[i]: the length of the longest proper prefix of part[0..i] that is also its suffix.
    std::vector<std::size_t> border(part.size(), 0);
    for (std::size_t i = 1, k = 0; i < part.size(); ++i) {
        while (k > 0 && !same(part[i], part[k]))
            k = border[k - 1];
        if (same(part[i], part[k]))
            ++k;
        border[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < s.size(); ++i) {
        while (k > 0 && !same(s[i], part[k]))
            k = border[k - 1];
        if (same(s[i], part[k]) && ++k == part.size())
            return true;
    }
    return false;
}

// OPTIMIZATION: a part this short is compared at each place of the value,
// which takes at most this many steps per byte.
constexpr std::size_t kShortPart = 32;

bool containsSubstring(std::string_view s, std::string_view part, bool ignoreCase)
{
    if (part.size() > s.size())
        return false;
    if (part.size() <= kShortPart) {
        if (!ignoreCase)
            return s.find(part) != std::string_view::npos;
        for (std::size_t i = 0; i + part.size() <= s.size(); ++i)
            if (equalsIgnoringAsciiCase(s.substr(i, part.size()), part))
                return true;
        return false;
    }
    // Comparing a long part at each place of a long value takes the product
    // of their lengths: hours for a hostile page.
    if (!ignoreCase)
        return occursIn(s, part, [](char a, char b) { return a == b; });
    return occursIn(s, part, [](char a, char b) { return toAsciiLower(a) == toAsciiLower(b); });
}

// Whether the simple selectors after `s` in its compound are those of
// another element than the compound's originating one: a ::part()'s.
bool endsOriginatingPart(const SimpleSelector& s)
{
    return s.kind == SimpleSelector::Kind::PseudoElement && s.name == "part";
}

// OPTIMIZATION: a match whose walks take more steps than this uses the
// memo; the plain walks stay the reference.
constexpr std::uint32_t kStepsBeforeRemembering = 32;

// The arguments of pseudo-classes nest on the call stack only this deep;
// past it, their answers are found one at a time (see DeepAnswers).
constexpr int kNativeDepth = 64;

// Runs `match` on a matcher of its own until it needs no deep answer it has
// not got: each one it stops for is found first, by a match of its own,
// which may stop for a deeper one, kept on a stack of ours above it.
template <typename Match>
auto resolvingDeepAnswers(const MatchContext& context, const Compound* pseudoSubject, Match&& match)
{
    DeepAnswers& deep = context.caches->deep;
    ++deep.resolving;
    struct Done {
        DeepAnswers& deep;
        ~Done() { --deep.resolving; }
    } done{deep};
    std::vector<DeepAnswerKey> needed;
    for (;;) {
        if (needed.empty()) {
            Matcher matcher(context, pseudoSubject);
            auto result = match(matcher);
            if (!matcher.stoppedFor())
                return result;
            needed.push_back(*matcher.stoppedFor());
            continue;
        }
        MatchContext at = context;
        at.scope = needed.back().scope;
        Matcher matcher(at);
        const bool answer = matcher.findDeepAnswer(needed.back());
        if (const auto deeper = matcher.stoppedFor()) {
            needed.push_back(*deeper);
        } else {
            deep.answers.emplace(needed.back(), answer);
            needed.pop_back();
        }
    }
}

}  // namespace

Matcher::Matcher(const MatchContext& context, const Compound* pseudoSubject)
    : caches_(*context.caches),
      quirksMode_(context.quirksMode),
      caseSensitiveNames_(context.caseSensitiveNames),
      scope_(context.scope),
      pseudoSubject_(pseudoSubject)
{
    caches_.trim();
}

bool Matcher::matchList(const SelectorList& list, const Element* e, const Element* anchor)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const ComplexSelector& s) { return matchFrom(s, 0, e, anchor) == MatchStatus::Matches; });
}

std::optional<std::uint32_t> Matcher::stepsUpTo(const SelectorList& roots, const Element* e)
{
    std::uint32_t steps = 0;
    for (const Element* a = e; a; a = parentOf(a), ++steps)
        if (matchList(roots, a, nullptr))
            return steps;
    return std::nullopt;
}

bool Matcher::remembering()
{
    if (steps_ > kStepsBeforeRemembering)
        return true;
    ++steps_;
    return false;
}

void Matcher::remember(const MatchMemoKey& key, MatchStatus status)
{
    if (stopped_)
        return;
    // Never more than its bound: the memo holds no references of ours.
    if (caches_.memo.size() >= kMaxMatchMemoEntries)
        caches_.memo.clear();
    caches_.memo.emplace(key, status);
}

// https://www.w3.org/TR/selectors-4/#match-a-complex-selector-against-an-element,
// with the failures of Blink's selector checker: each tells the walks of
// the combinators further right how far the failure reaches.
MatchStatus Matcher::matchFrom(const ComplexSelector& selector, std::size_t index, const Element* e,
                               const Element* anchor)
{
    const Compound& compound = selector.compounds[index];
    if (!matchCompound(compound, e, anchor))
        return MatchStatus::FailsHere;
    if (index + 1 == selector.compounds.size())
        return MatchStatus::Matches;
    switch (compound.combinator) {
    case Combinator::Descendant: {
        const Element* parent = parentOf(e);
        return parent ? walkFrom(Walk::Ancestors, selector, index + 1, parent, anchor) : MatchStatus::FailsCompletely;
    }
    case Combinator::Child: {
        // The parent's failure reaches as far for every child of it.
        const Element* parent = parentOf(e);
        return parent ? matchFrom(selector, index + 1, parent, anchor) : MatchStatus::FailsCompletely;
    }
    case Combinator::NextSibling: {
        const Element* sibling = previousSiblingOf(e);
        return sibling ? matchFrom(selector, index + 1, sibling, anchor) : MatchStatus::FailsAllSiblings;
    }
    case Combinator::SubsequentSibling: {
        const Element* sibling = previousSiblingOf(e);
        return sibling ? walkFrom(Walk::EarlierSiblings, selector, index + 1, sibling, anchor)
                       : MatchStatus::FailsAllSiblings;
    }
    }
    return MatchStatus::FailsCompletely;
}

// compounds[index..] at `from` or, walking up or back, at the nearest
// element where they match. A walk that ends unmatched fails completely
// (no higher ancestor has more ancestors) or for all siblings (no earlier
// sibling has more earlier siblings).
MatchStatus Matcher::walkFrom(Walk walk, const ComplexSelector& selector, std::size_t index, const Element* from,
                              const Element* anchor)
{
    const bool up = walk == Walk::Ancestors;
    const Compound* compound = &selector.compounds[index];
    // With the memo, a walk through an element it walked past before
    // ends there, the way the earlier walk ended. Most walks end at their
    // first element: that one is matched without asking the memo.
    std::vector<const Element*> walkedPast;
    MatchStatus status = up ? MatchStatus::FailsCompletely : MatchStatus::FailsAllSiblings;
    for (const Element* e = from; e; e = up ? parentOf(e) : previousSiblingOf(e)) {
        const bool memo = remembering();
        if (memo && e != from) {
            if (const auto known = caches_.memo.find({compound, e, anchor, scope_}); known != caches_.memo.end()) {
                status = known->second;
                break;
            }
        }
        const MatchStatus here = matchFrom(selector, index, e, anchor);
        if (here == MatchStatus::Matches || here == MatchStatus::FailsCompletely ||
            (!up && here == MatchStatus::FailsAllSiblings)) {
            status = here;
            break;
        }
        if (memo)
            walkedPast.push_back(e);
    }
    for (const Element* e : walkedPast)
        remember({compound, e, anchor, scope_}, status);
    return status;
}

const Element* Matcher::parentOf(const Element* e) const
{
    if (isScopeHost(e))
        return nullptr;  // the top of the scope
    if (const Element* parent = e->parentElement())
        return parent;
    return scope_ && e->parent() == scope_ ? scope_->host() : nullptr;
}

const Element* Matcher::previousSiblingOf(const Element* e) const
{
    return isScopeHost(e) ? nullptr : e->previousElementSibling();
}

// https://drafts.csswg.org/css-scoping/#host-element-in-tree: in its shadow
// tree's selectors the host is featureless: only :host(), :host-context()
// and :is() or :where() of them match it, not even the universal selector.
bool Matcher::matchFeatureless(const Compound& compound, const Element* host, const Element* anchor)
{
    bool matched = false;
    for (const SimpleSelector& s : compound.simples) {
        if (s.kind == SimpleSelector::Kind::PseudoElement && &compound == pseudoSubject_) {
            if (endsOriginatingPart(s))
                break;
            continue;
        }
        if (s.kind != SimpleSelector::Kind::PseudoClass)
            return false;
        switch (s.pseudo) {
        case PseudoClass::Host:
        case PseudoClass::HostContext:
        case PseudoClass::Is:
        case PseudoClass::Where:
            if (!matchPseudoClass(s, host, anchor))
                return false;
            matched = true;
            break;
        default: return false;
        }
    }
    return matched;
}

// :host(compound) matches the host itself, :host-context(compound) it or a
// shadow-including ancestor of it; the compound sees each as its own tree
// does.
bool Matcher::matchHostArgument(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    if (!isScopeHost(e))
        return false;
    if (!s.argument)
        return true;
    const dom::ShadowRoot* scope = std::exchange(scope_, nullptr);
    bool matched = false;
    if (s.pseudo == PseudoClass::Host) {
        matched = matchList(*s.argument, e, anchor);
    } else {
        auto& known = caches_.hostContext.answers[s.argument.get()];
        std::vector<const Element*> walked;
        for (const Element* candidate = e; candidate;) {
            if (const auto answer = known.find(candidate); answer != known.end()) {
                matched = answer->second;
                break;
            }
            walked.push_back(candidate);
            if (matchList(*s.argument, candidate, anchor)) {
                matched = true;
                break;
            }
            const dom::Node* parent = candidate->parent();
            const dom::ShadowRoot* root = parent ? parent->asShadowRoot() : nullptr;
            candidate = root ? root->host() : candidate->parentElement();
        }
        // Each element walked past has the answer of where the walk ended.
        if (!stopped_) {
            for (const Element* candidate : walked)
                known.emplace(candidate, matched);
            caches_.hostContext.entries += walked.size();
        }
    }
    scope_ = scope;
    return matched;
}

bool Matcher::matchCompound(const Compound& compound, const Element* e, const Element* anchor)
{
    if (stopped_)
        return false;  // the match runs again
    if (isScopeHost(e))
        return matchFeatureless(compound, e, anchor);
    for (const SimpleSelector& s : compound.simples) {
        if (s.kind == SimpleSelector::Kind::PseudoElement && &compound == pseudoSubject_) {
            if (endsOriginatingPart(s))
                break;
            continue;
        }
        if (!matchSimple(s, e, anchor))
            return false;
    }
    return true;
}

bool Matcher::matchPartStates(const Compound& subject, const Element* part)
{
    const auto partSelector = std::find_if(subject.simples.begin(), subject.simples.end(),
                                           [](const SimpleSelector& s) { return endsOriginatingPart(s); });
    assert(partSelector != subject.simples.end());
    return std::all_of(std::next(partSelector), subject.simples.end(), [&](const SimpleSelector& s) {
        return s.kind == SimpleSelector::Kind::PseudoElement || matchSimple(s, part, nullptr);
    });
}

bool Matcher::matchSimple(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    switch (s.kind) {
    case SimpleSelector::Kind::Universal: return true;
    case SimpleSelector::Kind::Type:
        if (caseSensitiveNames_)
            return e->localName() == writtenName(s);
        if (s.tag)
            return e->tag() == *s.tag || (!names::isKnown(e->tag()) && typeSelectorTag(e) == s.tag);
        return equalsIgnoringAsciiCase(e->localName(), s.name);
    case SimpleSelector::Kind::Id: {
        const dom::Attribute* id = findAttribute(e, AttributeId::Id);
        if (!id)
            return false;
        return quirksMode_ ? equalsIgnoringAsciiCase(id->value(), s.name) : id->value() == s.name;
    }
    case SimpleSelector::Kind::Class: {
        const dom::Attribute* cls = readsClassAndStyle(e) ? findAttribute(e, AttributeId::Class) : nullptr;
        return cls && containsToken(cls->value(), s.name, quirksMode_);
    }
    case SimpleSelector::Kind::Attribute: return matchAttribute(s, e);
    case SimpleSelector::Kind::PseudoClass: return matchPseudoClass(s, e, anchor);
    case SimpleSelector::Kind::PseudoElement: return false;  // generated boxes, never the element itself
    }
    return false;
}

bool Matcher::matchAttribute(const SimpleSelector& s, const Element* e) const
{
    const dom::Attribute* a = caseSensitiveNames_             ? dom::findAttribute(e->attributes(), writtenName(s))
                              : s.attribute != AttributeId::Other ? findAttribute(e, s.attribute)
                                                                  : findAttribute(e, s.name);
    if (!a)
        return false;
    const std::string_view value = a->value();
    const bool ignoreCase =
        s.attributeCase == AttributeCase::Insensitive ||
        (s.attributeCase == AttributeCase::InsensitiveOnHtml && e->isHtml() && !caseSensitiveNames_);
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

bool Matcher::findDeepAnswer(const DeepAnswerKey& key)
{
    return matchPseudoClass(*key.selector, key.element, key.anchor);
}

bool Matcher::matchPseudoClass(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    if (!s.argument)
        return pseudoClassMatches(s, e, anchor);
    if (depth_ >= kNativeDepth)
        return deepAnswer(s, e, anchor);
    ++depth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    return pseudoClassMatches(s, e, anchor);
}

// The answer of a pseudo-class with an argument past the native depth: one
// found before, or (for :nth-child(of S)) from the positions of a sibling
// list counted before; else the match stops for it: what it finds from
// then on is not kept, nor its answer taken.
bool Matcher::deepAnswer(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    const DeepAnswerKey key{&s, e, anchor, scope_};
    if (const auto known = caches_.deep.answers.find(key); known != caches_.deep.answers.end())
        return known->second;
    if (s.pseudo == PseudoClass::NthChild || s.pseudo == PseudoClass::NthLastChild) {
        const auto& positions = caches_.nthOf.positions;
        if (const auto list = positions.find(s.argument.get()); list != positions.end())
            if (const auto it = list->second.find(e); it != list->second.end()) {
                const int position = s.pseudo == PseudoClass::NthLastChild ? it->second.fromEnd : it->second.fromStart;
                return position > 0 && nthMatches(s.nthA, s.nthB, position);
            }
    }
    stopped_ = key;
    return false;
}

bool Matcher::pseudoClassMatches(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    switch (s.pseudo) {
    case PseudoClass::Root:
    case PseudoClass::Scope: return isDocumentElement(e);
    case PseudoClass::Empty: return !hasChildOtherThanComments(e);
    case PseudoClass::FirstChild: return !e->previousElementSibling();
    case PseudoClass::LastChild: return !e->nextElementSibling();
    case PseudoClass::OnlyChild: return !e->previousElementSibling() && !e->nextElementSibling();
    case PseudoClass::FirstOfType: return nthPosition(e, From::Start, true) == 1;
    case PseudoClass::LastOfType: return nthPosition(e, From::End, true) == 1;
    case PseudoClass::OnlyOfType: return nthPosition(e, From::Start, true) == 1 && nthPosition(e, From::End, true) == 1;
    case PseudoClass::NthChild:
    case PseudoClass::NthLastChild: {
        const From from = s.pseudo == PseudoClass::NthLastChild ? From::End : From::Start;
        if (!s.argument)
            return nthMatches(s.nthA, s.nthB, nthPosition(e, from, false));
        const int position = nthOfPosition(e, from, *s.argument);
        return position > 0 && nthMatches(s.nthA, s.nthB, position);
    }
    case PseudoClass::NthOfType:
    case PseudoClass::NthLastOfType:
        return nthMatches(s.nthA, s.nthB,
                          nthPosition(e, s.pseudo == PseudoClass::NthLastOfType ? From::End : From::Start, true));
    case PseudoClass::Not: return !matchList(*s.argument, e, anchor);
    case PseudoClass::Is:
    case PseudoClass::Where: return matchList(*s.argument, e, anchor);
    case PseudoClass::Has: return matchHas(*s.argument, e);
    case PseudoClass::AnyLink:
    case PseudoClass::Link:
        return (e->is(names::Tag::A) || e->is(names::Tag::Area)) && hasAttribute(e, AttributeId::Href);
    case PseudoClass::Visited: return false;
    case PseudoClass::Checked: return isChecked(e);
    case PseudoClass::Disabled: return isDisabled(e);
    case PseudoClass::Enabled: return isFormControl(e) && !isDisabled(e);
    case PseudoClass::Required:
    case PseudoClass::Optional: {
        return takesRequired(e) && isSet(e, AttributeId::Required) == (s.pseudo == PseudoClass::Required);
    }
    case PseudoClass::ReadWrite: return isReadWrite(e);
    case PseudoClass::ReadOnly: return !isReadWrite(e);
    case PseudoClass::PlaceholderShown: return isPlaceholderShown(e);
    case PseudoClass::Default: return isChecked(e);
    case PseudoClass::Indeterminate: return e->is(names::Tag::Progress) && !hasAttribute(e, AttributeId::Value);
    case PseudoClass::Valid:
    case PseudoClass::Invalid: {
        return hasValidity(e) && isInvalid(e) == (s.pseudo == PseudoClass::Invalid);
    }
    case PseudoClass::InRange:
        return e->is(names::Tag::Input) && (hasAttribute(e, AttributeId::Min) || hasAttribute(e, AttributeId::Max));
    case PseudoClass::OutOfRange: return false;
    case PseudoClass::Lang: return matchesLang(e, s.value);
    case PseudoClass::Dir: return s.value == "rtl" ? isRtl(e) : s.value == "ltr" && !isRtl(e);
    case PseudoClass::Defined:
        return !(e->isHtml() && !names::isKnown(e->tag()) && names::isValidCustomElementName(e->localName()));
    case PseudoClass::Open:
        return (e->is(names::Tag::Details) || e->is(names::Tag::Dialog)) && isSet(e, AttributeId::Open);
    case PseudoClass::Host:
    case PseudoClass::HostContext: return matchHostArgument(s, e, anchor);
    case PseudoClass::Never: return false;
    case PseudoClass::Anchor: return e == anchor;
    case PseudoClass::InScope: return matchInScope(s, e, anchor);
    }
    return false;
}

bool Matcher::matchInScope(const SimpleSelector& s, const Element* e, const Element* anchor)
{
    // https://www.w3.org/TR/css-cascade-6/#scope-limits: the nearest root
    // or boundary upward decides; a boundary nearer than every root
    // closes every scope it is in, and the walk stops at the first of them.
    for (const Element* a = e; a; a = parentOf(a)) {
        if (matchList(*s.argument, a, anchor))
            return true;
        if (matchList(*s.limit, a, anchor))
            return false;
    }
    return false;
}

bool matchesSelector(const ComplexSelector& selector, const Element* element, const MatchContext& context)
{
    return resolvingDeepAnswers(context, nullptr, [&](Matcher& matcher) {
        return matcher.matchFrom(selector, 0, element, nullptr) == MatchStatus::Matches;
    });
}

bool matchesPseudoElementSelector(const ComplexSelector& selector, const Element* element, const MatchContext& context)
{
    return resolvingDeepAnswers(context, &selector.compounds.front(), [&](Matcher& matcher) {
        return matcher.matchFrom(selector, 0, element, nullptr) == MatchStatus::Matches;
    });
}

std::uint32_t scopeNearness(const SelectorList& roots, const Element* element, const MatchContext& context)
{
    const auto steps =
        resolvingDeepAnswers(context, nullptr, [&](Matcher& matcher) { return matcher.stepsUpTo(roots, element); });
    return steps ? std::numeric_limits<std::uint32_t>::max() - *steps : 0;
}

bool matchesAny(const SelectorList& list, const Element* element, const MatchContext& context)
{
    return resolvingDeepAnswers(context, nullptr,
                                [&](Matcher& matcher) { return matcher.matchList(list, element, nullptr); });
}

// The ::slotted() or ::part() simple selector of the subject compound.
const SimpleSelector& scopingPseudoElement(const ComplexSelector& selector)
{
    for (const SimpleSelector& s : selector.compounds.front().simples)
        if (s.kind == SimpleSelector::Kind::PseudoElement)
            return s;
    assert(false && "indexed as ::slotted() or ::part() without one");
    return selector.compounds.front().simples.front();
}

bool matchesSlottedSelector(const ComplexSelector& selector, const Element* element, const Element* slot,
                            const MatchContext& context)
{
    const SimpleSelector& slotted = scopingPseudoElement(selector);
    MatchContext elementContext = context;
    elementContext.scope = nullptr;
    return matchesAny(*slotted.argument, element, elementContext) &&
           matchesPseudoElementSelector(selector, slot, context);
}

bool matchesPartSelector(const ComplexSelector& selector, const Element* element, const Element* host,
                         const MatchContext& context)
{
    const std::string_view parts = attributeValue(element, AttributeId::Part);
    std::string_view names = scopingPseudoElement(selector).value;
    while (!names.empty()) {
        const std::size_t space = names.find(' ');
        if (!containsToken(parts, names.substr(0, space), false))
            return false;
        names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
    MatchContext partContext = context;
    partContext.scope = nullptr;  // the part's states, seen from outside its tree
    return resolvingDeepAnswers(partContext, nullptr,
                                [&](Matcher& matcher) {
                                    return matcher.matchPartStates(selector.compounds.front(), element);
                                }) &&
           matchesPseudoElementSelector(selector, host, context);
}

}  // namespace morvane::render::css
