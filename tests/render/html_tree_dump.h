#pragma once
// A tree in the format of html5lib-tests' tree-construction tests: one line
// per node, "| " and two spaces per level, attributes sorted by name under
// their element, template contents under a "content" line, a shadow root
// first under its host as "#shadow-root (open)" or "(closed)".

#include "render/dom/document.h"

#include <string>

namespace morvane::render::test {

// The children of `parent` and everything below them.
std::string dumpTree(const dom::Node& parent);

// What a fragment parse made: the children of the document's root element.
std::string dumpFragment(const dom::Document& document);

}  // namespace morvane::render::test
