#pragma once
// The document mode a DOCTYPE token sets (HTML standard 13.2.6.4.1, the
// "initial" insertion mode).

#include "render/dom/document.h"
#include "render/html/token.h"

namespace morvane::render::html {

dom::QuirksMode quirksModeOf(const Token& doctype);

}  // namespace morvane::render::html
