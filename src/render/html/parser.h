#pragma once
// The HTML parser: the tokenizer and tree construction together, scripting
// disabled. Input is the decoded document as UTF-8 without byte-order mark.

#include "render/dom/document.h"
#include "render/html/tree_builder.h"

#include <string>
#include <string_view>

namespace morvane::render::html {

// `shadowRoots` is Ignored for the HTML form of an XML document.
dom::Document parseDocument(std::string_view utf8,
                            DeclarativeShadowRoots shadowRoots = DeclarativeShadowRoots::Allowed);

// The same for a page whose text the caller is done with: the memory of the
// text already read goes back to the system as parsing goes on, so that a
// large page and its tree are not both held whole.
dom::Document parseDocumentReleasingText(std::string utf8,
                                         DeclarativeShadowRoots shadowRoots = DeclarativeShadowRoots::Allowed);

// The HTML fragment parsing algorithm (innerHTML): the fragment's nodes are
// the children of the returned document's root element.
dom::Document parseFragment(std::string_view utf8, const FragmentContext& context);

}  // namespace morvane::render::html
