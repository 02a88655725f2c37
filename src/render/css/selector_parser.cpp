// Selectors Level 4 grammar (https://www.w3.org/TR/selectors-4/#grammar), with
// the nesting selector of CSS Nesting (https://www.w3.org/TR/css-nesting-1/).

#include "render/css/selector_parser.h"

#include "render/css/element.h"
#include "render/css/parser.h"
#include "render/names/attribute_kinds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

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

// The pseudo-elements that a pseudo-class or pseudo-element may follow in
// its compound (Chromium's rules; the standard leaves most of it open).
enum class Follows : std::uint8_t {
    Nothing,         // ::marker, ::first-line, ::placeholder, ...
    Marker,          // ::before and ::after: a ::marker of their own
    TreeAbiding,     // ::slotted(): a tree-abiding pseudo-element, nothing else
    Part,            // ::part() and the like: other pseudo-elements, and the states of the part
    Scrollbar,       // ::-webkit-scrollbar and its parts: the scrollbar's states
    Selection,       // ::selection: :window-inactive
    UserAction,      // other ::-webkit- names and ::file-selector-button: hover, focus, active
    ViewTransition,  // the named view-transition pseudo-elements: :only-child
    SearchText,      // ::search-text: :current
    ScrollMarker,    // ::scroll-marker: :target-current
    Column,          // ::column: a ::scroll-marker of its own
};

// A set of Follows values: the pseudo-elements a pseudo-class may follow.
using FollowSet = std::uint16_t;
constexpr FollowSet after(Follows f)
{
    return static_cast<FollowSet>(1u << static_cast<unsigned>(f));
}
constexpr FollowSet kUserActions = after(Follows::Part) | after(Follows::UserAction);
constexpr FollowSet kScrollbarStates = after(Follows::Scrollbar);

// How a pseudo-class is written, what its argument is and what it adds to the specificity.
enum class PseudoForm : std::uint8_t {
    Plain,          // :name, one class-like specificity
    ForgivingList,  // :is(), :where(): bad selectors in the list are dropped
    StrictList,     // :not(), :-webkit-any()
    RelativeList,   // :has()
    Nth,            // :nth-*(An+B), :nth-child() and :nth-last-child() also "of S"
    Languages,      // :lang(): identifiers, comma-separated
    Identifier,     // :dir(), :state(): one identifier
    Identifiers,    // :active-view-transition-type(): identifiers, comma-separated
    HostCompound,   // :host(), :host-context(): one compound selector
};

enum class ArgumentSpecificity : std::uint8_t {
    Class,             // one class-like specificity
    None,              // :where()
    Argument,          // the most specific of its argument (:is(), :not(), :has())
    ClassAndArgument,  // both (:nth-child(... of S), :host(), :host-context())
};

struct PseudoClassRow {
    std::string_view name;
    bool functional;
    PseudoClass pseudo;  // Never: a state that a static, script-less document is never in
    PseudoForm form;
    ArgumentSpecificity specificity;
    FollowSet follows;  // the pseudo-elements it may follow (the logical ones aside)
};

constexpr FollowSet kPart = after(Follows::Part);

// The pseudo-classes Chromium accepts.
constexpr PseudoClassRow kPseudoClasses[] = {
    {"root", false, PseudoClass::Root, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"empty", false, PseudoClass::Empty, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"scope", false, PseudoClass::Scope, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"first-child", false, PseudoClass::FirstChild, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"last-child", false, PseudoClass::LastChild, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"only-child", false, PseudoClass::OnlyChild, PseudoForm::Plain, ArgumentSpecificity::Class,
     after(Follows::ViewTransition)},
    {"first-of-type", false, PseudoClass::FirstOfType, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"last-of-type", false, PseudoClass::LastOfType, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"only-of-type", false, PseudoClass::OnlyOfType, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"any-link", false, PseudoClass::AnyLink, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"-webkit-any-link", false, PseudoClass::AnyLink, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"link", false, PseudoClass::Link, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"visited", false, PseudoClass::Visited, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"checked", false, PseudoClass::Checked, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"disabled", false, PseudoClass::Disabled, PseudoForm::Plain, ArgumentSpecificity::Class, kPart | kScrollbarStates},
    {"enabled", false, PseudoClass::Enabled, PseudoForm::Plain, ArgumentSpecificity::Class, kPart | kScrollbarStates},
    {"required", false, PseudoClass::Required, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"optional", false, PseudoClass::Optional, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"read-only", false, PseudoClass::ReadOnly, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"read-write", false, PseudoClass::ReadWrite, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"placeholder-shown", false, PseudoClass::PlaceholderShown, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"default", false, PseudoClass::Default, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"indeterminate", false, PseudoClass::Indeterminate, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"valid", false, PseudoClass::Valid, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"invalid", false, PseudoClass::Invalid, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"in-range", false, PseudoClass::InRange, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"out-of-range", false, PseudoClass::OutOfRange, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"defined", false, PseudoClass::Defined, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"open", false, PseudoClass::Open, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"host", false, PseudoClass::Host, PseudoForm::Plain, ArgumentSpecificity::Class, 0},
    {"hover", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class,
     kUserActions | kScrollbarStates},
    {"active", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class,
     kUserActions | kScrollbarStates},
    {"focus", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kUserActions},
    {"focus-within", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kUserActions},
    {"focus-visible", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kUserActions},
    {"target", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"target-current", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class,
     kPart | after(Follows::ScrollMarker)},
    {"current", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, after(Follows::SearchText)},
    {"past", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"future", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"fullscreen", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"-webkit-full-screen", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"-webkit-full-screen-ancestor", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"modal", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"popover-open", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"picture-in-picture", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"autofill", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"-webkit-autofill", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"user-invalid", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"user-valid", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"xr-overlay", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"-webkit-drag", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"active-view-transition", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kPart},
    {"window-inactive", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class,
     kPart | kScrollbarStates | after(Follows::Selection)},
    // The states of a scrollbar's parts: valid anywhere, they match only those parts.
    {"horizontal", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"vertical", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"decrement", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"increment", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"start", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"end", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"double-button", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"single-button", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"no-button", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"corner-present", false, PseudoClass::Never, PseudoForm::Plain, ArgumentSpecificity::Class, kScrollbarStates},
    {"is", true, PseudoClass::Is, PseudoForm::ForgivingList, ArgumentSpecificity::Argument, 0},
    {"where", true, PseudoClass::Where, PseudoForm::ForgivingList, ArgumentSpecificity::None, 0},
    {"-webkit-any", true, PseudoClass::Is, PseudoForm::StrictList, ArgumentSpecificity::Class, 0},
    {"not", true, PseudoClass::Not, PseudoForm::StrictList, ArgumentSpecificity::Argument, 0},
    {"has", true, PseudoClass::Has, PseudoForm::RelativeList, ArgumentSpecificity::Argument, 0},
    {"nth-child", true, PseudoClass::NthChild, PseudoForm::Nth, ArgumentSpecificity::ClassAndArgument, 0},
    {"nth-last-child", true, PseudoClass::NthLastChild, PseudoForm::Nth, ArgumentSpecificity::ClassAndArgument, 0},
    {"nth-of-type", true, PseudoClass::NthOfType, PseudoForm::Nth, ArgumentSpecificity::Class, 0},
    {"nth-last-of-type", true, PseudoClass::NthLastOfType, PseudoForm::Nth, ArgumentSpecificity::Class, 0},
    {"lang", true, PseudoClass::Lang, PseudoForm::Languages, ArgumentSpecificity::Class, kPart},
    {"dir", true, PseudoClass::Dir, PseudoForm::Identifier, ArgumentSpecificity::Class, kPart},
    {"state", true, PseudoClass::Never, PseudoForm::Identifier, ArgumentSpecificity::Class, kPart},
    {"active-view-transition-type", true, PseudoClass::Never, PseudoForm::Identifiers, ArgumentSpecificity::Class,
     kPart},
    {"host", true, PseudoClass::Host, PseudoForm::HostCompound, ArgumentSpecificity::ClassAndArgument, 0},
    {"host-context", true, PseudoClass::HostContext, PseudoForm::HostCompound, ArgumentSpecificity::ClassAndArgument,
     0},
};

// What a functional pseudo-element takes.
enum class PseudoElementArgument : std::uint8_t {
    None,            // not functional
    Compound,        // ::slotted(), ::cue(): one compound selector
    PartNames,       // ::part(): one or more names
    Identifier,      // ::highlight(): one name
    TransitionName,  // ::view-transition-group() and kin: a name or "*", with classes
    ScrollButton,    // ::scroll-button(): "*" or a direction
    Picker,          // ::picker(): "select"
};

struct PseudoElementRow {
    std::string_view name;
    PseudoElementArgument argument;
    Follows follows;   // what may follow it in its compound
    bool treeAbiding;  // may follow ::slotted()
};

// The pseudo-elements Chromium accepts, besides any other -webkit- name.
constexpr PseudoElementRow kPseudoElements[] = {
    {"before", PseudoElementArgument::None, Follows::Marker, true},
    {"after", PseudoElementArgument::None, Follows::Marker, true},
    {"marker", PseudoElementArgument::None, Follows::Nothing, true},
    {"first-line", PseudoElementArgument::None, Follows::Nothing, false},
    {"first-letter", PseudoElementArgument::None, Follows::Nothing, false},
    {"selection", PseudoElementArgument::None, Follows::Selection, false},
    {"placeholder", PseudoElementArgument::None, Follows::Nothing, true},
    {"backdrop", PseudoElementArgument::None, Follows::Nothing, true},
    {"file-selector-button", PseudoElementArgument::None, Follows::UserAction, true},
    {"cue", PseudoElementArgument::None, Follows::Nothing, false},
    {"spelling-error", PseudoElementArgument::None, Follows::Nothing, false},
    {"grammar-error", PseudoElementArgument::None, Follows::Nothing, false},
    {"target-text", PseudoElementArgument::None, Follows::Nothing, false},
    // Chromium: the pseudo-elements backed by an element are followed as ::part() is.
    {"details-content", PseudoElementArgument::None, Follows::Part, true},
    {"search-text", PseudoElementArgument::None, Follows::SearchText, false},
    {"view-transition", PseudoElementArgument::None, Follows::Nothing, true},
    {"scroll-marker", PseudoElementArgument::None, Follows::ScrollMarker, false},
    {"scroll-marker-group", PseudoElementArgument::None, Follows::Nothing, false},
    {"column", PseudoElementArgument::None, Follows::Column, false},
    {"picker-icon", PseudoElementArgument::None, Follows::Nothing, true},
    {"checkmark", PseudoElementArgument::None, Follows::Nothing, true},
    {"permission-icon", PseudoElementArgument::None, Follows::Part, true},
    {"-webkit-scrollbar", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-scrollbar-button", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-scrollbar-corner", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-scrollbar-thumb", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-scrollbar-track", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-scrollbar-track-piece", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"-webkit-resizer", PseudoElementArgument::None, Follows::Scrollbar, false},
    {"slotted", PseudoElementArgument::Compound, Follows::TreeAbiding, false},
    {"part", PseudoElementArgument::PartNames, Follows::Part, false},
    {"cue", PseudoElementArgument::Compound, Follows::Nothing, false},
    {"highlight", PseudoElementArgument::Identifier, Follows::Nothing, false},
    {"view-transition-group", PseudoElementArgument::TransitionName, Follows::ViewTransition, true},
    {"view-transition-group-children", PseudoElementArgument::TransitionName, Follows::ViewTransition, true},
    {"view-transition-image-pair", PseudoElementArgument::TransitionName, Follows::ViewTransition, true},
    {"view-transition-old", PseudoElementArgument::TransitionName, Follows::ViewTransition, true},
    {"view-transition-new", PseudoElementArgument::TransitionName, Follows::ViewTransition, true},
    {"scroll-button", PseudoElementArgument::ScrollButton, Follows::Nothing, false},
    {"picker", PseudoElementArgument::Picker, Follows::Part, true},
};

// Any other ::-webkit- name is one of Chromium's form control parts.
constexpr PseudoElementRow kWebkitPart = {"-webkit-", PseudoElementArgument::None, Follows::UserAction, false};

// The pseudo-elements that may be written with one colon.
constexpr std::string_view kLegacyPseudoElements[] = {"before", "after", "first-line", "first-letter"};

const PseudoElementRow* findPseudoElement(std::string_view lower, bool functional)
{
    for (const PseudoElementRow& row : kPseudoElements)
        if (row.name == lower && (row.argument != PseudoElementArgument::None) == functional)
            return &row;
    if (!functional && lower.starts_with("-webkit-"))
        return &kWebkitPart;
    return nullptr;
}

const PseudoClassRow* findPseudoClass(std::string_view lower, bool functional)
{
    for (const PseudoClassRow& row : kPseudoClasses)
        if (row.name == lower && row.functional == functional)
            return &row;
    return nullptr;
}

bool isLogical(PseudoForm form)
{
    return form == PseudoForm::ForgivingList || form == PseudoForm::StrictList || form == PseudoForm::RelativeList;
}

// Whether a pseudo-element may follow `restriction`'s pseudo-element in its compound.
bool pseudoElementMayFollow(const PseudoElementRow& next, Follows restriction)
{
    switch (restriction) {
    case Follows::Marker: return next.name == "marker";
    case Follows::TreeAbiding: return next.treeAbiding;
    case Follows::Part: return next.name != "part" && next.name != "slotted";
    case Follows::Column: return next.name == "scroll-marker";
    case Follows::Nothing:
    case Follows::Scrollbar:
    case Follows::Selection:
    case Follows::UserAction:
    case Follows::ViewTransition:
    case Follows::SearchText:
    case Follows::ScrollMarker: return false;
    }
    return false;
}

// Whether a pseudo-class may follow `restriction`'s pseudo-element in its
// compound. :is(), :where(), :not() and :has() may follow any but
// ::slotted(); their arguments are restricted in turn.
bool pseudoClassMayFollow(const PseudoClassRow& row, Follows restriction)
{
    if (isLogical(row.form))
        return restriction != Follows::TreeAbiding;
    return (row.follows & after(restriction)) != 0;
}

enum class ListMode : std::uint8_t { Strict, Forgiving, Relative, NestedRelative };

// How a pseudo-class's or pseudo-element's argument is read.
struct Nested {
    ListMode mode;
    std::optional<Follows> restriction;  // what the pseudo-element it follows lets follow
    bool insideHas;
    bool pseudoElementsAllowed;
    auto operator<=>(const Nested&) const = default;
};

struct NestedKey {
    std::uint32_t begin, end;  // the argument's tokens
    Nested how;
    auto operator<=>(const NestedKey&) const = default;
};

// Whether the "&" of an argument count as the enclosing selector's own.
enum class NestingCount : bool { Ignored, Counted };

// Selectors nest on the call stack (each argument read by a parser of its
// own) only this deep. An argument deeper is read first, by
// parseSelectorList, which keeps the arguments still to read on a stack of
// its own; the parse that asked for it is then read again and finds it.
constexpr int kNativeDepth = 32;

struct DeepArguments {
    struct Read {
        std::shared_ptr<const SelectorList> list;  // null: invalid
        int nestingUses = 0;
    };
    std::map<NestedKey, Read> read;
    std::vector<NestedKey> asked;  // by the parse running now, past the native depth
};

class SelectorParser {
public:
    SelectorParser(const TokenList& list, const SelectorContext& context, DeepArguments& deep)
        : list_(list), context_(context), deep_(deep)
    {
    }

    // A parser of an argument nested `depth` lists deep on the call stack.
    void configure(const Nested& how, int depth, std::shared_ptr<const SelectorList> parent)
    {
        depth_ = depth;
        restriction_ = how.restriction;
        insideHas_ = how.insideHas;
        pseudoElementsAllowed_ = how.pseudoElementsAllowed;
        parentShared_ = std::move(parent);
    }
    int nestingUses() const { return nestingUses_; }
    const std::shared_ptr<const SelectorList>& sharedParent() const { return parentShared_; }

    std::optional<SelectorList> parseList(TokenRange range, ListMode mode)
    {
        SelectorList result;
        for (const auto part : splitAtCommas(list_, range)) {
            auto complex = parseComplex(trimWhitespace(list_, part), mode);
            if (complex) {
                result.push_back(std::move(*complex));
            } else if (mode != ListMode::Forgiving || context_.unknownFails) {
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
        const int nestingUsesBefore = nestingUses_;
        for (;;) {
            in.discardWhitespace();
            Compound compound;
            std::optional<Follows> restriction = restriction_;
            if (!parseCompound(in, compound, b, restriction))
                return std::nullopt;
            b.leftToRight.push_back(std::move(compound));
            if (in.atEnd())
                break;
            // Nothing follows a pseudo-element but in its own compound; a
            // selector restricted by one outside is a single compound.
            if (restriction)
                return std::nullopt;
            const auto combinator = parseCombinator(in);
            if (!combinator)
                return std::nullopt;
            if (in.atEnd())
                return std::nullopt;  // a trailing combinator
            b.combinators.push_back(*combinator);
        }
        const bool usesNesting = nestingUses_ != nestingUsesBefore;
        // A relative selector is anchored: to the :has() subject, or for nested
        // rules without "&" to the parent rule's selector.
        if (mode == ListMode::Relative || (mode == ListMode::NestedRelative && (!usesNesting || leading))) {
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
                parentShared_ = std::make_shared<SelectorList>(*context_.parent);
            } else {
                // At the top level "&" means :scope, which is the root element.
                SelectorList scope(1);
                Compound c;
                SimpleSelector s;
                s.kind = SimpleSelector::Kind::PseudoClass;
                s.pseudo = PseudoClass::Root;
                c.simples.push_back(std::move(s));
                scope[0].compounds.push_back(std::move(c));
                parentShared_ = std::make_shared<SelectorList>(std::move(scope));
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
    // `restriction`: what the last pseudo-element before or in the compound
    // lets follow it, updated past the compound's own.
    bool parseCompound(TokenStream& in, Compound& compound, ComplexBuilder& b, std::optional<Follows>& restriction)
    {
        if (in.atEnd() || !startsCompound(in.next()))
            return false;
        // Type or universal selector, with an optional namespace prefix.
        const std::size_t before = compound.simples.size();
        if (!parseTypeSelector(in, compound, b))
            return false;
        // Chromium: neither may follow a pseudo-element; a universal selector is dropped before it is seen.
        if (restriction && compound.simples.size() != before)
            return false;
        while (!in.atEnd()) {
            const Token& t = in.next();
            if (t.type == TokenType::Whitespace ||
                (t.type == TokenType::Delim && (t.delim == '>' || t.delim == '+' || t.delim == '~')))
                break;
            SimpleSelector s;
            if (t.type == TokenType::Hash) {
                if (!t.hashIsId || restriction)
                    return false;
                s.kind = SimpleSelector::Kind::Id;
                s.name = t.value;
                b.specificity.a++;
                in.consume();
            } else if (t.isDelim('.')) {
                in.consume();
                if (in.atEnd() || in.next().type != TokenType::Ident || restriction)
                    return false;
                s.kind = SimpleSelector::Kind::Class;
                s.name = in.consume().value;
                b.specificity.b++;
            } else if (t.isDelim('&')) {
                in.consume();
                if (restriction)
                    return false;
                s.kind = SimpleSelector::Kind::PseudoClass;
                s.pseudo = PseudoClass::Is;
                s.argument = parentSelectors();
                b.specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
                ++nestingUses_;
            } else if (t.type == TokenType::OpenSquare) {
                if (restriction || !parseAttribute(in, s))
                    return false;
                b.specificity.b++;
            } else if (t.type == TokenType::Colon) {
                in.consume();
                const bool doubleColon = in.next().type == TokenType::Colon && !in.atEnd();
                if (doubleColon)
                    in.consume();
                const bool legacyElement =
                    !doubleColon && in.next().type == TokenType::Ident && !in.atEnd() &&
                    std::find(std::begin(kLegacyPseudoElements), std::end(kLegacyPseudoElements),
                              asciiLowercase(in.next().value)) != std::end(kLegacyPseudoElements);
                if (doubleColon || legacyElement) {
                    if (!pseudoElementsAllowed_ && !restriction)
                        return false;
                    const PseudoElementRow* row = parsePseudoElement(in, s, b.specificity);
                    if (!row || (restriction && !pseudoElementMayFollow(*row, *restriction)))
                        return false;
                    restriction = row->follows;
                } else {
                    const PseudoClassRow* row = parsePseudoClass(in, s, b.specificity, restriction);
                    if (!row || (restriction && !pseudoClassMayFollow(*row, *restriction)))
                        return false;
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
            if (s.name != t.value)
                s.spelling = t.value;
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
        const std::string_view written = inner.consume().value;
        s.name = asciiLowercase(written);
        if (s.name != written)
            s.spelling = written;
        s.attribute = names::attributeIdOf({}, s.name);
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
        if ((names::kindsOf(s.attribute) & names::CaseInsensitiveValue) != 0)
            s.attributeCase = AttributeCase::InsensitiveOnHtml;
        inner.discardWhitespace();
        if (!inner.atEnd()) {
            // Chromium takes the "i" flag only, not "s".
            if (!inner.consume().isIdent("i"))
                return false;
            s.attributeCase = AttributeCase::Insensitive;
            inner.discardWhitespace();
            if (!inner.atEnd())
                return false;
        }
        return true;
    }

    // A pseudo-element after its colons; its row, or null when it is not valid.
    const PseudoElementRow* parsePseudoElement(TokenStream& in, SimpleSelector& s, Specificity& specificity)
    {
        s.kind = SimpleSelector::Kind::PseudoElement;
        const Token& t = in.next();
        if (in.atEnd() || (t.type != TokenType::Ident && t.type != TokenType::Function))
            return nullptr;
        s.name = asciiLowercase(t.value);
        const PseudoElementRow* row = findPseudoElement(s.name, t.type == TokenType::Function);
        if (!row)
            return nullptr;
        specificity.c++;
        if (row->argument == PseudoElementArgument::None) {
            in.consume();
            return row;
        }
        const TokenRange args = trimWhitespace(list_, in.contentsOf(in.position()));
        in.consumeComponentValue();
        const auto oneIdentifier = [&](auto&& accept) {
            return args.end == args.begin + 1 && list_.tokens[args.begin].type == TokenType::Ident &&
                   accept(asciiLowercase(list_.tokens[args.begin].value));
        };
        switch (row->argument) {
        case PseudoElementArgument::None: break;
        case PseudoElementArgument::Compound:
            if (!parseCompoundArgument(args, s))
                return nullptr;
            // https://drafts.csswg.org/css-scoping/#slotted-pseudo
            if (s.name == "slotted")
                specificity.add(Specificity::unpack(maxSpecificity(*s.argument)));
            return row;
        case PseudoElementArgument::PartNames: {
            // https://drafts.csswg.org/css-shadow-parts/#part: one or more names.
            TokenStream names(list_, args);
            while (!names.atEnd()) {
                if (names.next().type != TokenType::Ident)
                    return nullptr;
                if (!s.value.empty())
                    s.value += ' ';
                s.value += names.consume().value;
                names.discardWhitespace();
            }
            return s.value.empty() ? nullptr : row;
        }
        case PseudoElementArgument::Identifier:
            return oneIdentifier([](const std::string&) { return true; }) ? row : nullptr;
        case PseudoElementArgument::TransitionName: {
            // A name or "*", then classes ".name", without whitespace.
            TokenStream name(list_, args);
            if (name.next().type == TokenType::Ident || name.next().isDelim('*'))
                name.consume();
            while (!name.atEnd() && name.next().isDelim('.')) {
                name.consume();
                if (name.atEnd() || name.next().type != TokenType::Ident)
                    return nullptr;
                name.consume();
            }
            return name.atEnd() && !args.empty() ? row : nullptr;
        }
        case PseudoElementArgument::ScrollButton: {
            constexpr std::string_view kDirections[] = {"up",          "down",      "left",         "right",
                                                        "block-start", "block-end", "inline-start", "inline-end"};
            if (args.end == args.begin + 1 && list_.tokens[args.begin].isDelim('*'))
                return row;
            return oneIdentifier([&](const std::string& d) {
                return std::find(std::begin(kDirections), std::end(kDirections), d) != std::end(kDirections);
            })
                       ? row
                       : nullptr;
        }
        case PseudoElementArgument::Picker:
            return oneIdentifier([](const std::string& v) { return v == "select"; }) ? row : nullptr;
        }
        return nullptr;
    }

    // The argument of :host(), :host-context(), ::slotted() and ::cue(): one
    // compound selector, without pseudo-elements.
    bool parseCompoundArgument(TokenRange args, SimpleSelector& s)
    {
        auto list = parseNested(args, {ListMode::Strict, std::nullopt, insideHas_, false}, NestingCount::Ignored);
        if (!list || list->size() != 1 || list->front().compounds.size() != 1)
            return false;
        s.argument = std::move(list);
        return true;
    }

    // A pseudo-class after its colon; its row, or null when it is not valid.
    // The selectors of its argument are restricted as the compound is.
    const PseudoClassRow* parsePseudoClass(TokenStream& in, SimpleSelector& s, Specificity& specificity,
                                           std::optional<Follows> restriction)
    {
        s.kind = SimpleSelector::Kind::PseudoClass;
        const Token& t = in.next();
        if (in.atEnd() || (t.type != TokenType::Ident && t.type != TokenType::Function))
            return nullptr;
        const bool functional = t.type == TokenType::Function;
        const PseudoClassRow* row = findPseudoClass(asciiLowercase(t.value), functional);
        if (!row)
            return nullptr;
        s.pseudo = row->pseudo;
        if (s.pseudo == PseudoClass::Scope && context_.scoped && context_.parent) {
            // Inside @scope, :scope is its root; a rule naming it is not also made relative to it.
            s.pseudo = PseudoClass::Is;
            s.argument = parentSelectors();
            ++nestingUses_;
        }
        TokenRange args{};
        if (functional) {
            args = trimWhitespace(list_, in.contentsOf(in.position()));
            in.consumeComponentValue();
        } else {
            in.consume();
        }
        if (!parsePseudoClassArgument(*row, args, s, restriction))
            return nullptr;
        const Specificity argument = s.argument ? Specificity::unpack(maxSpecificity(*s.argument)) : Specificity{};
        switch (row->specificity) {
        case ArgumentSpecificity::Class: specificity.b++; break;
        case ArgumentSpecificity::None: break;
        case ArgumentSpecificity::Argument: specificity.add(argument); break;
        case ArgumentSpecificity::ClassAndArgument:
            specificity.b++;
            specificity.add(argument);
            break;
        }
        return row;
    }

    bool parsePseudoClassArgument(const PseudoClassRow& row, TokenRange args, SimpleSelector& s,
                                  std::optional<Follows> restriction)
    {
        const auto identifiers = [&](bool many, auto&& keep) {
            const auto parts = splitAtCommas(list_, args);
            if (!many && parts.size() != 1)
                return false;
            for (const auto part : parts) {
                const TokenRange r = trimWhitespace(list_, part);
                if (r.end != r.begin + 1 || list_.tokens[r.begin].type != TokenType::Ident)
                    return false;
                keep(list_.tokens[r.begin].value);
            }
            return true;
        };
        const auto selectors = [&](ListMode mode) {
            s.argument = parseNested(args, {mode, restriction, insideHas_ || mode == ListMode::Relative, false},
                                     NestingCount::Counted);
            if (s.argument)
                collapseLogical(s);
            return s.argument != nullptr;
        };
        switch (row.form) {
        case PseudoForm::Plain: return true;
        case PseudoForm::ForgivingList: return selectors(ListMode::Forgiving);
        case PseudoForm::StrictList: return selectors(ListMode::Strict) && !s.argument->empty();
        case PseudoForm::RelativeList:
            // https://www.w3.org/TR/selectors-4/#relational: :has() does not nest, at any depth.
            return !insideHas_ && selectors(ListMode::Relative) && !s.argument->empty();
        case PseudoForm::Nth: return parseNth(args, s, row.specificity == ArgumentSpecificity::ClassAndArgument);
        case PseudoForm::Languages:
            return identifiers(true, [&](std::string_view range) {
                if (!s.value.empty())
                    s.value += ',';
                s.value += asciiLowercase(range);
            });
        case PseudoForm::Identifier:
            return identifiers(false, [&](std::string_view name) { s.value = asciiLowercase(name); });
        case PseudoForm::Identifiers: return identifiers(true, [](std::string_view) {});
        case PseudoForm::HostCompound:
            // https://drafts.csswg.org/css-scoping/#host-selector
            return parseCompoundArgument(args, s);
        }
        return false;
    }

    // https://www.w3.org/TR/css-syntax-3/#anb-microsyntax, optionally followed by "of S".
    bool parseNth(TokenRange args, SimpleSelector& s, bool allowOf)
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
        // Chromium: pseudo-elements are allowed, and match no element.
        auto list = parseNested({in.position(), args.end}, {ListMode::Strict, std::nullopt, insideHas_, true},
                                NestingCount::Ignored);
        if (!list || list->empty())
            return false;
        s.argument = std::move(list);
        return true;
    }

    // Chromium clamps the numbers of An+B to int; matching then ignores what is beyond half of its range.
    static int clampedInteger(double value)
    {
        return static_cast<int>(
            std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    }

    // "-123" or "123" as an int; nothing when it is not one or overflows (Chromium's strict reading).
    static std::optional<int> strictInteger(std::string_view text)
    {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    static bool parseAnPlusB(TokenStream& in, int& a, int& b)
    {
        const Token& t = in.next();
        if (in.atEnd())
            return false;
        if (t.type == TokenType::Number && t.isInteger) {
            in.consume();
            a = 0;
            b = clampedInteger(t.number);
            return true;
        }
        if (t.isIdent("odd") || t.isIdent("even")) {
            in.consume();
            a = 2;
            b = t.isIdent("odd") ? 1 : 0;
            return true;
        }
        // The "n" with its coefficient, and possibly "-B" glued to it
        // ("2n-1", "-n-3"): `unit` is "n", "n-" or "n-B".
        std::string unit;
        if (t.isDelim('+')) {
            in.consume();
            const Token& n = in.next();  // no whitespace allowed after "+"
            if (in.atEnd() || n.type != TokenType::Ident)
                return false;
            a = 1;
            unit = asciiLowercase(n.value);
        } else if (t.type == TokenType::Dimension && t.isInteger) {
            a = clampedInteger(t.number);
            unit = asciiLowercase(t.value);
        } else if (t.type == TokenType::Ident) {
            unit = asciiLowercase(t.value);
            a = 1;
            if (unit.starts_with('-')) {
                a = -1;
                unit.erase(0, 1);
            }
        } else {
            return false;
        }
        in.consume();
        if (unit.empty() || unit[0] != 'n' || (unit.size() > 1 && unit[1] != '-'))
            return false;
        if (unit.size() > 2) {
            const auto value = strictInteger(std::string_view(unit).substr(1));
            b = value.value_or(0);
            return value.has_value();
        }
        // "n" takes "+ B", "- B" or a signed B; "n-" takes an unsigned B.
        in.discardWhitespace();
        int sign = unit.size() == 2 ? -1 : 0;
        if (sign == 0 && (in.next().isDelim('+') || in.next().isDelim('-')) && !in.atEnd()) {
            sign = in.consume().isDelim('-') ? -1 : 1;
            in.discardWhitespace();
        }
        const Token& n = in.next();
        if (sign == 0 && (in.atEnd() || n.type != TokenType::Number)) {
            b = 0;
            return true;
        }
        if (in.atEnd() || n.type != TokenType::Number || !n.isInteger || n.hasSign != (sign == 0))
            return false;
        in.consume();
        b = clampedInteger(n.number);
        if (sign < 0)
            b = b == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -b;
        return true;
    }

    // The selector list in `args`, the argument of a pseudo-class or a
    // pseudo-element, read as `how` says by a parser nested in this one (or
    // found read before); null when it is invalid. Past the native depth,
    // a list not read before is asked of parseSelectorList: this parse
    // goes on with a stand-in, to ask for every such list in it at once,
    // and is then read again.
    std::shared_ptr<const SelectorList> parseNested(TokenRange args, const Nested& how, NestingCount nesting)
    {
        const NestedKey key{args.begin, args.end, how};
        if (const auto done = deep_.read.find(key); done != deep_.read.end()) {
            if (nesting == NestingCount::Counted)
                nestingUses_ += done->second.nestingUses;
            return done->second.list;
        }
        if (depth_ >= kNativeDepth) {
            deep_.asked.push_back(key);
            return standIn();
        }
        SelectorParser inner(list_, context_, deep_);
        inner.configure(how, depth_ + 1, parentSelectors());
        auto list = inner.parseList(args, how.mode);
        if (nesting == NestingCount::Counted)
            nestingUses_ += inner.nestingUses_;
        return list ? std::make_shared<SelectorList>(std::move(*list)) : nullptr;
    }

    // OPTIMIZATION: :is(:is(S)) is :is(S), :not(:not(S)) is :is(S), and so
    // on, whatever their depth, with the same specificity: a chain of them
    // is matched as one, no deeper than S (a page nesting thousands would
    // otherwise cost each element a walk down the whole chain).
    static void collapseLogical(SimpleSelector& s)
    {
        if (s.argument->size() != 1 || s.argument->front().compounds.size() != 1 ||
            s.argument->front().compounds.front().simples.size() != 1)
            return;
        const SimpleSelector& inner = s.argument->front().compounds.front().simples.front();
        if (inner.kind != SimpleSelector::Kind::PseudoClass || !inner.argument)
            return;
        const PseudoClass outer = s.pseudo, within = inner.pseudo;
        std::optional<PseudoClass> collapsed;
        if ((outer == PseudoClass::Is || outer == PseudoClass::Where) && within == PseudoClass::Is)
            collapsed = outer;
        else if (outer == PseudoClass::Where && within == PseudoClass::Where)
            collapsed = PseudoClass::Where;
        else if (outer == PseudoClass::Not && within == PseudoClass::Not)
            collapsed = PseudoClass::Is;
        else if ((outer == PseudoClass::Not && within == PseudoClass::Is) ||
                 (outer == PseudoClass::Is && within == PseudoClass::Not))
            collapsed = PseudoClass::Not;
        // Where the inner one counts other than S's specificity (:where(S),
        // :-webkit-any(S)), the outer one counting S instead would differ.
        if (!collapsed || (outer != PseudoClass::Where &&
                           s.argument->front().specificity != maxSpecificity(*inner.argument)))
            return;
        s.pseudo = *collapsed;
        s.argument = std::shared_ptr<const SelectorList>(inner.argument);  // `inner` goes with the list it was in
    }

    // What a list not read yet stands for: a valid one of one simple selector.
    static std::shared_ptr<const SelectorList> standIn()
    {
        static const auto list = [] {
            auto one = std::make_shared<SelectorList>(1);
            one->front().compounds.emplace_back().simples.emplace_back();
            return one;
        }();
        return list;
    }

    const TokenList& list_;
    const SelectorContext& context_;
    DeepArguments& deep_;
    std::shared_ptr<const SelectorList> parentShared_;
    int depth_ = 0;  // the lists this one is nested in, on the call stack
    // Chromium: the selectors of a pseudo-class take no pseudo-elements,
    // but for those of :nth-child(... of S).
    bool pseudoElementsAllowed_ = true;
    bool insideHas_ = false;  // within the argument of :has()
    // Within the argument of a pseudo-class that follows a pseudo-element: what may follow that one.
    std::optional<Follows> restriction_;
    int nestingUses_ = 0;  // the "&" read so far, at any depth
};

}  // namespace

std::optional<SelectorList> parseSelectorList(const TokenList& tokens, TokenRange range, const SelectorContext& context)
{
    DeepArguments deep;
    // The arguments past the native depth still to read, each above the
    // one that asked for it; the list itself below them all.
    std::vector<NestedKey> toRead;
    std::shared_ptr<const SelectorList> parent;  // the shared copy of context.parent, once one parser made it
    for (;;) {
        if (!toRead.empty() && deep.read.contains(toRead.back())) {
            toRead.pop_back();  // asked for twice
            continue;
        }
        SelectorParser parser(tokens, context, deep);
        std::optional<SelectorList> list;
        if (toRead.empty()) {
            parser.configure({ListMode::Strict, std::nullopt, false, true}, 0, parent);  // as a sheet's own list
            list = parser.parseList(trimWhitespace(tokens, range),
                                    context.nested ? ListMode::NestedRelative : ListMode::Strict);
        } else {
            const NestedKey& key = toRead.back();
            parser.configure(key.how, 0, parent);
            list = parser.parseList({key.begin, key.end}, key.how.mode);
        }
        if (!parent)
            parent = parser.sharedParent();
        if (!deep.asked.empty()) {
            toRead.insert(toRead.end(), deep.asked.begin(), deep.asked.end());
            deep.asked.clear();
            continue;
        }
        if (toRead.empty()) {
            if (!list || list->empty())
                return std::nullopt;
            return list;
        }
        deep.read.emplace(toRead.back(), DeepArguments::Read{list ? std::make_shared<SelectorList>(std::move(*list))
                                                                  : nullptr,
                                                             parser.nestingUses()});
        toRead.pop_back();
    }
}

}  // namespace morvane::render::css
