#pragma once
// OPTIMIZATION: libxml2 2.9 checks each attribute of a start tag against
// every earlier one, and each namespace declaration against the tag's
// earlier ones, and looks a prefix up by reading the declarations in scope
// from the innermost out: a tag of 100,000 attributes, or an element under
// 100,000 declarations, costs seconds. Before parsing, one linear scan finds
// the start tags with many attributes (in a document of many declarations,
// every start tag) and takes out of the text libxml2 reads the items it
// fully understands (each of their characters becomes a space; line breaks
// stay, so every later line is unchanged); the reader hands them to the
// tree builder itself, checked for duplicates and resolved against the
// declarations in scope by hash, in the order libxml2 would have given
// them, and gives the elements whose declarations it took their namespaces.
// Whatever is unusual (entities other than the predefined ones, a
// duplicate, odd names or namespaces, the tags of elements that
// attribute-list declarations name, a document whose attribute lists declare
// namespaces) stays in the text for libxml2, and libxml2's own path stays
// the reference: when it does not see a start tag where the scan saw one,
// the document is parsed again whole, as it stands.

#include "render/xml/tree_builder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::xml {

// One attribute or namespace declaration of a large start tag, in the
// tag's order.
struct StartTagItem {
    enum class Kind : std::uint8_t { Declaration, Attribute };
    // Taken out of libxml2's text, or left there for libxml2 to report.
    enum class Owner : std::uint8_t { Scan, Parser };
    Kind kind = Kind::Attribute;
    Owner owner = Owner::Parser;
    // A declaration's is the prefix it declares ("" for the default
    // namespace) with no namespace; an attribute's as resolved.
    XmlName name;
    std::string_view value;  // taken items only: as libxml2 gives it
    // Where it stands in the text, from its name to its closing quote.
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct LargeStartTag {
    std::size_t end = 0;  // where its ">" or "/>" starts in the parsed text
    std::vector<StartTagItem> items;
    // The element's namespace, where the declaration that binds it was
    // taken (libxml2 then finds none, or an outer one).
    std::optional<std::string_view> elementNamespace;
};

class LargeStartTags {
public:
    // Nothing when no start tag of `text` has items to take.
    static std::optional<LargeStartTags> find(std::string_view text);

    LargeStartTags(LargeStartTags&&) = default;
    LargeStartTags& operator=(LargeStartTags&&) = default;

    // What libxml2 reads of the text's `length` bytes from `at`: the text
    // itself, or a copy in `scratch` with the taken items blanked.
    std::string_view piece(std::size_t at, std::size_t length, std::string& scratch) const;

    // The tag whose start libxml2 has just reported, standing at `offset`
    // of the text; null for a tag the scan left alone. Tags come in
    // order: passing over one means libxml2 did not read it as a start tag.
    const LargeStartTag* tagEndingAt(std::size_t offset);
    // The next tag, if libxml2 is reading it and stands at `offset`.
    const LargeStartTag* tagBeingRead(std::size_t offset) const;
    // libxml2 stopped reading at `offset` (the end of the text when it
    // read it all).
    void stoppedAt(std::size_t offset);
    // Whether libxml2 read a taken item as anything but part of its tag:
    // its parse is not the document's.
    bool mismatched() const { return mismatched_; }

    // libxml2 counts a column in characters; a blanked character takes a
    // space a byte. The column of `offset` of the text in characters of
    // the text, from libxml2's `column`.
    int originalColumn(std::size_t offset, int column) const;

private:
    LargeStartTags() = default;
    friend class StartTagScan;

    std::string_view text_;
    // Where each taken item stands in the text, ascending.
    std::vector<std::pair<std::size_t, std::size_t>> blanks_;
    std::vector<LargeStartTag> tags_;
    std::size_t next_ = 0;  // the first tag libxml2 has not reported
    bool mismatched_ = false;
    // Where a blanked run of characters ends in the text, ascending,
    // and the bytes they took beyond one each, summed over the runs up to
    // and including it.
    std::vector<std::pair<std::size_t, std::size_t>> extraBytes_;
    // Values that normalization changed, which the items' views point into.
    std::deque<std::string> values_;
};

}  // namespace morvane::render::xml
