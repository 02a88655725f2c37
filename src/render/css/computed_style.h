#pragma once
// The computed values of the properties that innerText depends on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::render::dom {
class Element;
}  // namespace morvane::render::dom

namespace morvane::render::css {

struct ContentValue;
struct CounterChanges;

// The computed values of display, one row each in display_types.inc.
enum class Display : std::uint8_t {
#define DISPLAY(identifier, ...) identifier,
#include "render/css/display_types.inc"
#undef DISPLAY
};

enum class Visibility : std::uint8_t { Visible, Hidden, Collapse };

// CSS Text 4 splits white-space into these two longhands. PreserveSpaces
// (CSS Text 4's preserve-spaces: spaces kept, a line feed a space) is no
// value a sheet gives in Chromium: it is how text in ruby lays out there.
enum class WhiteSpaceCollapse : std::uint8_t { Collapse, Preserve, PreserveBreaks, BreakSpaces, PreserveSpaces };
enum class TextWrapMode : std::uint8_t { Wrap, NoWrap };

enum class TextTransform : std::uint8_t { None, Capitalize, Uppercase, Lowercase, MathAuto };

enum class ListStylePosition : std::uint8_t { Outside, Inside };
// What a list item's marker ends with, from list-style-type: a counter
// style's marker ends with its suffix (". " or a space), a string marker with
// its own last character; none and '' give no marker.
enum class ListMarkerEnd : std::uint8_t { Space, None, Text };

// Which quotation marks open-quote and close-quote write: the language's
// (auto, and for now any strings given), or none at all.
enum class Quotes : std::uint8_t { Auto, None };

enum class Float : std::uint8_t { None, Left, Right };
enum class Position : std::uint8_t { Static, Relative, Absolute, Fixed, Sticky };
enum class ContentVisibility : std::uint8_t { Visible, Auto, Hidden };
enum class WritingMode : std::uint8_t { HorizontalTb, VerticalRl, VerticalLr, SidewaysRl, SidewaysLr };
enum class UnicodeBidi : std::uint8_t { Normal, Embed, Isolate, BidiOverride, IsolateOverride, Plaintext };

// What the resolver notes beside an element's style to compute its
// children's: the element it made the style for, and its sharing group
// (elements that style sharing took as alike, see style_sharing.h). They
// say nothing of the style's values: two styles compare equal whatever
// their notes hold.
struct ResolverNotes {
    const dom::Element* owner = nullptr;
    std::uint32_t sharingGroup = 0;  // 0: none
    friend bool operator==(const ResolverNotes&, const ResolverNotes&) { return true; }
};

// A custom property's computed value, shared by the elements that have it.
using CustomValue = std::shared_ptr<const std::string>;

// Custom properties (--name) and their computed values, sorted by name.
// Added for the resolver: var() in the properties above reads them.
using CustomPropertyMap = std::vector<std::pair<std::string, CustomValue>>;

// A piece of the text of a ::before or ::after box.
struct GeneratedText {
    std::string_view text;
    bool counter = false;  // a counter's value (Chromium: ::first-letter looks past it)
    bool image = false;    // an image, no text: an atomic inline among the text
    // A closing quotation mark: Chromium's capitalize looks past it (not
    // past an opening one, which starts a word as other text does).
    bool closingQuote = false;
};

// Added: an element's ::before or ::after box. innerText leaves its text out,
// but the box takes part in line layout (white-space collapsing around it).
struct GeneratedContent {
    Display display = Display::Inline;
    // The box's text is made as the walk reaches it, where its counters'
    // values are known (appendGeneratedText).
    std::shared_ptr<const ContentValue> content;
    std::shared_ptr<const CounterChanges> counters;  // null: none
    bool outOfFlow = false;                          // floated or absolutely positioned: not part of the line
    WhiteSpaceCollapse whiteSpaceCollapse = WhiteSpaceCollapse::Collapse;  // of the box's text
    Quotes quotes = Quotes::Auto;                                          // of the box's text
};

// The fields of the properties in property_registry.cpp: each row says
// whether its property inherits and what its initial value is
// (initialStyle() holds them all).
struct ComputedStyle {
    Display display{};
    Visibility visibility{};
    WhiteSpaceCollapse whiteSpaceCollapse{};
    TextWrapMode textWrapMode{};
    TextTransform textTransform{};
    Float floating{};
    Position position{};
    ContentVisibility contentVisibility{};
    ListStylePosition listStylePosition{};
    ListMarkerEnd listMarkerEnd{};
    Quotes quotes{};
    WritingMode writingMode{};
    UnicodeBidi unicodeBidi{};
    // The writing mode of the box the element's children lay out in: its
    // own, or through display: contents its parent's.
    WritingMode childrenWritingMode{};

    // For the resolver's own use when it computes the children: whether
    // children are blockified (a flex or grid container, or display:
    // contents inside one) or inlinified (a ruby container, or display:
    // contents inside one), and the inherited custom properties (null: none).
    bool blockifiesChildren = false;
    bool inlinifiesChildren = false;
    std::shared_ptr<const CustomPropertyMap> customProperties;
    ResolverNotes notes;

    // Added: the element's generated boxes, null when there are none.
    std::shared_ptr<const GeneratedContent> before;
    std::shared_ptr<const GeneratedContent> after;
    // Added: counter-reset, counter-increment and counter-set (null: none of them).
    std::shared_ptr<const CounterChanges> counters;
    // Added: text-transform of the ::first-line and ::first-letter text when
    // a rule sets one (nothing: the element's own applies).
    std::optional<TextTransform> firstLineTextTransform;
    std::optional<TextTransform> firstLetterTextTransform;
    // The ::first-letter floats or sinks (initial-letter): out of the line.
    bool firstLetterOutOfFlow = false;

    // Every value alike (the resolver's notes aside): what a child inherits
    // from either is the same.
    bool operator==(const ComputedStyle&) const = default;
};

}  // namespace morvane::render::css
