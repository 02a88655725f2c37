#pragma once
// The HTML standard's tokenizer reports control characters and noncharacters
// in the input as parse errors but keeps them, and so does Chromium: they
// reach the text as they are (corpus repros control-char-*). gumbo turns them
// into U+FFFD instead. So the markup hands them to gumbo disguised as
// characters of a plane that the document does not use, and the tree gets
// them back once built.

#include <gumbo.h>

#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::dom {

struct DisguisedMarkup {
    std::string markup;
    char32_t base;  // the first code point of the plane the disguises live in
};

// The markup with each character gumbo would replace disguised, or nothing
// when it holds none (or uses every plane from 4 on, which is left to gumbo).
std::optional<DisguisedMarkup> disguiseControlCharacters(std::string_view utf8);

// Gives back the disguised characters in the tree's text and attributes.
void restoreControlCharacters(GumboNode* root, char32_t base);

}  // namespace morvane::render::dom
