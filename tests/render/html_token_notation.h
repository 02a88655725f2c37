#pragma once
// HTML tokens in the notation of html5lib-tests' tokenizer tests: one JSON
// array a token (["StartTag", "a", {"href": "x"}], ["Character", "text"]),
// the characters between two other tokens merged into one. Non-ASCII and
// control characters are written as escapes, so that a failure shows them.

#include "render/html/tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::html::testing {

// `utf8` as a quoted string.
std::string jsonQuoted(std::string_view utf8);

// One token (not the end of the file).
std::string tokenNotation(const Token& token);

// Every token up to the end of the input (the end itself not written).
std::vector<std::string> tokensInNotation(Tokenizer& tokenizer);

// Joins notation lines for a failure message.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace morvane::render::html::testing
