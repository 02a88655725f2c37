#pragma once
// Fix-ups of computed values that depend on other properties, the parent
// and the element (CSS Display 3, CSS 2.1 section 9.7).

#include "render/css/computed_style.h"
#include "render/dom/node.h"

namespace morvane::render::css {

void adjustComputedStyle(ComputedStyle& style, const dom::Element* element, const ComputedStyle* parent);

// Elements whose contents are not their children: replaced elements and form
// controls. They cannot be display: contents (it computes to none) and have
// no ::before or ::after boxes.
bool isReplacedOrControl(const dom::Element* element);

}  // namespace morvane::render::css
