#pragma once
// The states of HTML elements that pseudo-classes select, as a static
// document without scripts or user input has them
// (https://html.spec.whatwg.org/multipage/semantics-other.html#pseudo-classes).

#include <gumbo.h>

#include <string_view>

namespace morvane::render::css {

// The input types that take text (https://html.spec.whatwg.org/multipage/input.html#the-input-element).
bool isTextInputType(std::string_view type);

bool isFormControl(const GumboNode* element);
bool isDisabled(const GumboNode* element);
bool isReadWrite(const GumboNode* element);
bool isChecked(const GumboNode* element);
// A required control with nothing in it: the one validity failure a static document shows.
bool isInvalid(const GumboNode* element);
bool isCustomElementName(std::string_view name);

// :lang(): the language is the nearest lang attribute; a range (of the
// comma-separated `ranges`) matches it or a prefix of it ending at "-".
bool matchesLang(const GumboNode* element, std::string_view ranges);
// The directionality from the nearest dir attribute of "ltr" or "rtl".
bool isRtl(const GumboNode* element);

}  // namespace morvane::render::css
