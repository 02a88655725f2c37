#pragma once
// CSS Text 3 "text-transform": full Unicode case mappings (one code point may
// become several, as ß becomes SS), with the language rules browsers apply.
// https://drafts.csswg.org/css-text-3/#text-transform-property

#include "render/css/computed_style.h"

#include <string>
#include <string_view>

namespace morvane::render::text {

enum class CaseLanguage { Default, Turkic, Lithuanian, Greek };

// The case rules of a language tag such as "tr", "az-Latn" or "el_GR".
CaseLanguage caseLanguageOf(std::string_view languageTag);

// Carries what a transform needs to know about the text before the current
// piece, since an element boundary does not start a new word.
struct TransformContext {
    bool afterLetter = false;  // capitalize: the previous character continues a word
};

// The length in bytes of the ::first-letter text at the start of `utf8`: the
// first letter or digit with the punctuation (and preserved spaces) before it
// and the punctuation right after it; all of `utf8` when it has no letter.
// https://drafts.csswg.org/css-pseudo-4/#first-letter-pseudo
std::size_t firstLetterLength(std::string_view utf8);

// Whether `utf8` is spaces alone (no-break spaces among them): Chromium
// looks for the first letter in the text after it.
bool isFirstLetterSpaceOnly(std::string_view utf8);

// The transform that applies to a Text node's `utf8`: CSS Text 4 math-auto
// makes italic a node that is one character only (as Chromium counts: one
// UTF-16 code unit), and leaves longer ones as they are.
css::TextTransform transformForText(css::TextTransform transform, std::string_view utf8);

// Carries `context` past `utf8` as a transform would, writing nothing.
void passText(std::string_view utf8, TransformContext& context);

// Appends `utf8` transformed to `out`.
void applyTextTransform(std::string_view utf8, css::TextTransform transform, CaseLanguage language,
                        TransformContext& context, std::string& out);

}  // namespace morvane::render::text
