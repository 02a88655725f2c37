#pragma once
// What the engine knows about each element, by local name and namespace: one
// row per known name in element_kinds.inc, read by the tree builder, the
// user-agent style sheet, the style adjuster, the selector matcher and
// innerText alike. Names are interned as integers: the known ones here, any
// other by the document.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::render::names {

// Other: any namespace but these three, or none; only XML documents make
// elements there, which keep its URI (dom::Element::namespaceUri).
enum class Namespace : std::uint8_t { Html, Svg, MathMl, Other };

// https://infra.spec.whatwg.org/#namespaces
inline constexpr std::string_view kHtmlNamespaceUri = "http://www.w3.org/1999/xhtml";
inline constexpr std::string_view kSvgNamespaceUri = "http://www.w3.org/2000/svg";
inline constexpr std::string_view kMathMlNamespaceUri = "http://www.w3.org/1998/Math/MathML";
inline constexpr std::string_view kXLinkNamespaceUri = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kXmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespaceUri = "http://www.w3.org/2000/xmlns/";

// The namespace of URI `uri`: Other for any but the three known ones.
constexpr Namespace namespaceOfUri(std::string_view uri)
{
    return uri == kHtmlNamespaceUri ? Namespace::Html
           : uri == kSvgNamespaceUri ? Namespace::Svg
           : uri == kMathMlNamespaceUri ? Namespace::MathMl
                                        : Namespace::Other;
}

// A local name. The known ones are named here; a document gives the names it
// meets beyond them ids from kKnownTagCount on.
enum class Tag : std::uint32_t {
#define TAG(identifier, name, ...) identifier,
#include "render/names/element_kinds.inc"
#undef TAG
};

inline constexpr std::uint32_t kKnownTagCount = 0
#define TAG(...) +1
#include "render/names/element_kinds.inc"
#undef TAG
    ;

constexpr bool isKnown(Tag tag)
{
    return static_cast<std::uint32_t>(tag) < kKnownTagCount;
}

// What an element of a name and namespace is, as bits.
enum ElementKind : std::uint32_t {
    // The HTML parser's categories (HTML standard 13.2.4.2 and 13.2.4.3).
    Special = 1u << 0,
    Formatting = 1u << 1,
    ScopeBoundary = 1u << 2,          // ends every scope ("has an element in scope")
    ListItemScopeBoundary = 1u << 3,  // ends list item scope besides those
    ButtonScopeBoundary = 1u << 4,    // ends button scope besides those
    TableScopeBoundary = 1u << 5,     // ends table scope (only these do)
    ImpliedEnd = 1u << 6,             // closed by "generate implied end tags"
    ImpliedEndThoroughly = 1u << 7,   // closed by its thorough form besides those
    Void = 1u << 8,                   // no contents: popped as soon as inserted
    BreaksOutOfForeign = 1u << 9,     // its start tag ends foreign content (13.2.6.5)
    HtmlIntegrationPoint = 1u << 10,  // foreign element whose contents are HTML
    MathTextIntegrationPoint = 1u << 11,
    FosterParenting = 1u << 12,  // inserting into it foster-parents (13.2.6.1): a table, its sections, its rows
    // How the engine renders it.
    Replaced = 1u << 13,           // its contents never render: a replaced box or a control drawing its value
    OwnLayout = 1u << 14,          // laid out by a box of its own kind, whatever its display
    UnboxedByContents = 1u << 15,  // display: contents computes to none (CSS Display 3, 2.5)
    NativeAppearance = 1u << 16,   // a control drawn with the platform's look (appearance: auto)
    SvgContainer = 1u << 17,       // an SVG element whose SVG children have boxes (g, defs, clipPath...)
    SvgInlineText = 1u << 18,      // an SVG element whose text renders inside <text> (tspan, textPath, a)
    SvgContentsKept = 1u << 26,    // an SVG element whose children display: contents keeps (g, tspan, svg);
                                   // on another it computes to none (CSS Display 3, appendix B)
    // What forms make of it.
    FormControl = 1u << 19,  // can be disabled (HTML standard 4.10.18.5)
    Submittable = 1u << 20,  // a submittable element (HTML standard 4.10.2)
    // What the DOM allows of it.
    ShadowHost = 1u << 21,  // a valid shadow host name (DOM standard, "attach a shadow root")
    // The tag sets the HTML parser's steps name.
    Heading = 1u << 22,       // h1 to h6
    HeadContent = 1u << 23,   // a start tag "in body" (and after head, in template) processes as "in head"
    ModeDecider = 1u << 24,   // resetting the insertion mode appropriately (13.2.4.1) stops at it
    ListItemStop = 1u << 25,  // a special element but address, div and p: a <li>, <dd> or <dt> looks no further
};

namespace detail {
inline constexpr std::uint32_t kHtmlKinds[] = {
#define TAG(identifier, name, htmlKinds, ...) htmlKinds,
#include "render/names/element_kinds.inc"
#undef TAG
};
}  // namespace detail

// The HTML tags of `kind`, in name order: the table's rows, for the steps
// that go through a tag set one tag at a time.
template <std::uint32_t kind>
inline constexpr auto kHtmlTagsOf = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const std::uint32_t kinds : detail::kHtmlKinds)
            n += (kinds & kind) != 0;
        return n;
    }();
    std::array<Tag, count> tags{};
    std::size_t next = 0;
    for (std::uint32_t tag = 0; tag < kKnownTagCount; ++tag)
        if (detail::kHtmlKinds[tag] & kind)
            tags[next++] = static_cast<Tag>(tag);
    return tags;
}();

// The tokenizer state an HTML element's start tag switches to.
enum class TextKind : std::uint8_t { Data, Rcdata, Rawtext, ScriptData, Plaintext };

// The kinds of a foreign element of `tag` in `ns` (0 for a name unknown there).
std::uint32_t foreignKindsOf(Namespace ns, Tag tag);

// The kinds of an element of `tag` in `ns` (0 for a name unknown there).
// OPTIMIZATION: an HTML element's are read inline, for the parser and the
// walks that ask them of every element.
inline std::uint32_t kindsOf(Namespace ns, Tag tag)
{
    if (ns != Namespace::Html)
        return foreignKindsOf(ns, tag);
    return isKnown(tag) ? detail::kHtmlKinds[static_cast<std::uint32_t>(tag)] : 0;
}

inline bool is(Namespace ns, Tag tag, ElementKind kind)
{
    return (kindsOf(ns, tag) & kind) != 0;
}

// Of an HTML element.
TextKind textKindOf(Tag tag);
// The HTML standard's default display (15.3) as a CSS keyword ("block"),
// before attribute-dependent rules.
std::string_view defaultDisplayOf(Tag tag);

// The local name of a known tag.
std::string_view nameOf(Tag tag);

// https://html.spec.whatwg.org/multipage/custom-elements.html#valid-custom-element-name,
// for a local name as the HTML parser makes it.
bool isValidCustomElementName(std::string_view name);

// The row of the known tag of exactly this local name; kKnownTagCount when
// none is.
std::uint32_t knownTagRow(std::string_view name);

// The known tag of exactly this local name.
// (Inline over the row: an optional made in the call was stored in parts
// and read back whole, a stall for every tag the parser reads.)
inline std::optional<Tag> findKnownTag(std::string_view name)
{
    const std::uint32_t row = knownTagRow(name);
    if (row == kKnownTagCount)
        return std::nullopt;
    return static_cast<Tag>(row);
}

// The SVG element name that the lowercase tag name `lowerName` is adjusted
// to in foreign content (HTML standard 13.2.6.5: "foreignobject" is
// foreignObject), or nothing when the name stays as it is.
std::optional<Tag> adjustedSvgTag(std::string_view lowerName);

}  // namespace morvane::render::names
