#pragma once
// An HTML document parsed by gumbo (HTML standard tree construction, scripting
// disabled), owned for its lifetime.

#include "render/dom/parser_arena.h"
#include "render/dom/tree_depth.h"

#include <gumbo.h>

#include <string>
#include <string_view>

namespace morvane::render::dom {

class HtmlDocument {
public:
    // Parses UTF-8 text without byte-order mark. The tree points into it:
    // it outlives the document.
    explicit HtmlDocument(std::string_view utf8);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const GumboNode* document() const { return output_->document; }
    const GumboNode* root() const { return output_->root; }

    // What `document.body` gives: the first <body> or <frameset> child of the
    // root element, or nullptr.
    const GumboNode* body() const;

private:
    std::string boundedMarkup_;    // the markup parsed, when deep nesting was bounded
    std::string disguisedMarkup_;  // the markup parsed, when control characters were disguised
    std::string attributeMarkup_;  // the markup parsed, when long tags' attributes were cut
    std::string emptiedMarkup_;    // the markup parsed, when raw text elements were emptied
    ParserArena arena_;            // holds the whole tree
    GumboOutput* output_ = nullptr;
};

}  // namespace morvane::render::dom
