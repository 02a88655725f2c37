#pragma once
// Media Queries Level 4/5 (https://www.w3.org/TR/mediaqueries-4/), evaluated
// for the one device we render for: a 1024x768 screen at 1dppx, light colour
// scheme, no user preferences, scripting off, as Chromium headless reports it.

#include "render/css/token_stream.h"

#include <string_view>

namespace morvane::render::css {

// A <media-query-list>: true when any query matches; an empty list matches.
// A query that does not parse counts as "not all".
bool evaluateMediaQueryList(const TokenList& tokens, TokenRange range);
bool evaluateMediaQueryList(std::string_view text);

}  // namespace morvane::render::css
