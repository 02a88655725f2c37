#pragma once
// The user-agent style sheet: the HTML standard's Rendering section
// (https://html.spec.whatwg.org/multipage/rendering.html), the parts that
// change the properties we compute, as Chromium applies them.

#include <string>
#include <string_view>

namespace morvane::render::css {

class RuleSet;

// The element-kind table gives each element's default display; the rest is
// written here.
std::string userAgentStyleSheet();
// Extra rules for documents in quirks mode.
std::string_view quirksModeStyleSheet();

// The user-agent sheet compiled, with the quirks mode rules for a document
// in quirks mode: each made once per process, on first use, and shared by
// every document on every thread.
const RuleSet& userAgentRules(bool quirksMode);

}  // namespace morvane::render::css
