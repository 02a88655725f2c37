#pragma once
// Fix-ups of computed values that depend on other properties, the parent
// and the element (CSS Display 3, CSS 2.1 section 9.7).

#include "render/css/computed_style.h"
#include "render/dom/node.h"

namespace morvane::render::css {

void adjustComputedStyle(ComputedStyle& style, const dom::Element* element, const ComputedStyle* parent);

// Elements whose contents are not their children: replaced elements and form
// controls. They cannot be display: contents (it computes to none).
bool isReplacedOrControl(const dom::Element* element);

// Whether the element can have ::before and ::after boxes: not a replaced
// element or control, but for a <canvas> (scripts are off) and an <object>,
// which Chromium lays out as other boxes while they show their fallback
// content.
bool hasGeneratedContentBoxes(const dom::Element* element);

}  // namespace morvane::render::css
