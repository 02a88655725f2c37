#pragma once
// What a browser shows of an XML document that is not well-formed: a
// report of the errors above what was parsed before the first of them.

#include "render/dom/document.h"
#include "render/xml/parser.h"

#include <span>
#include <string>

namespace morvane::render::xml {

// The report's list: a line per error, "error on line 3 at column 7: " and
// libxml2's message, at most 25 of them and none at the place of the one
// listed before it.
std::string errorList(std::span<const XmlError> errors);

// Inserts the report as Chromium does: first in the root element; in a new
// <html><body> when there is no root, or around an SVG root, so that it is
// in the body.
void insertErrorDisplay(dom::Document& document, std::span<const XmlError> errors);

}  // namespace morvane::render::xml
