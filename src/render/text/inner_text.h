#pragma once
// The innerText getter of the HTML standard, over the DOM with computed
// styles, following Chromium where it departs from the standard.
// https://html.spec.whatwg.org/multipage/dom.html#the-innertext-idl-attribute

#include "render/text_sink.h"

#include <string>

namespace morvane::render::css {
class StyleResolver;
}  // namespace morvane::render::css

namespace morvane::render::dom {
class Node;
class Element;
class ShadowTrees;
}  // namespace morvane::render::dom

namespace morvane::render::text {

// innerText of `element` (normally the body), laid out over the flat tree of
// its document's shadow trees `trees`, with styles from `styles`, handed to
// `sink` as it is made.
void innerText(const dom::Element* element, const dom::ShadowTrees& trees, const css::StyleResolver& styles,
               TextSink& sink);

// The concatenated text of every Text node below `node` (DOM textContent).
std::string textContent(const dom::Node* node);

}  // namespace morvane::render::text
