#pragma once
// XHTML files go through the HTML parser here. The two XML constructs that
// would change the tree there are rewritten first: a self-closing non-void
// element (<div/>, <script/>) and a CDATA section.

#include <string>
#include <string_view>

namespace morvane::render::dom {

std::string htmlFromXhtml(std::string_view xhtml);

// The name of the root element of an XML document ("html", "svg", "rss"),
// past the prolog, comments and doctype; empty if there is none.
std::string xmlRootElementName(std::string_view xml);

}  // namespace morvane::render::dom
