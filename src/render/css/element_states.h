#pragma once
// The states of HTML elements that pseudo-classes select, as a static
// document without scripts or user input has them
// (https://html.spec.whatwg.org/multipage/semantics-other.html#pseudo-classes).

#include "render/dom/node.h"

#include <optional>
#include <string_view>

namespace morvane::render::css {

// The input types that take text (https://html.spec.whatwg.org/multipage/input.html#the-input-element).
bool isTextInputType(std::string_view type);

bool isFormControl(const dom::Element* element);
// An input, select or textarea: the elements that take a `required` attribute.
bool takesRequired(const dom::Element* element);
// The elements :valid and :invalid select: those that can be candidates for
// constraint validation, forms and fieldsets.
bool hasValidity(const dom::Element* element);
bool isDisabled(const dom::Element* element);
bool isReadWrite(const dom::Element* element);
bool isChecked(const dom::Element* element);
// An input that takes text or a textarea, with a placeholder and no value.
bool isPlaceholderShown(const dom::Element* element);
// A required control with nothing in it: the one validity failure a static document shows.
bool isInvalid(const dom::Element* element);

// The language an element itself declares, as :lang() reads it: its xml:lang
// in the XML namespace, else its lang. (An HTML element's "xml:lang", which
// the HTML parser leaves without a namespace, declares nothing.)
std::optional<std::string_view> declaredLanguage(const dom::Element* element);
// The element's language: the nearest one declared on it or an ancestor.
std::optional<std::string_view> languageOf(const dom::Element* element);

// :lang(): the language is the nearest declared one; a range (of the
// comma-separated `ranges`) matches it or a prefix of it ending at "-".
bool matchesLang(const dom::Element* element, std::string_view ranges);
// The directionality from the nearest dir attribute of "ltr" or "rtl".
bool isRtl(const dom::Element* element);

// A <details> element's summary: its first <summary> child, or nullptr.
const dom::Element* detailsSummary(const dom::Element* details);

}  // namespace morvane::render::css
