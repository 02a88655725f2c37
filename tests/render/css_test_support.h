#pragma once
// Builds small documents with gumbo and computes every element's style the
// way the innerText walk does (top-down, parents first).

#include "render/css/style_resolver.h"

#include <gumbo.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace morvane::render::css::testing {

class StyledDocument {
public:
    explicit StyledDocument(const std::string& html, const std::string& path = "/nonexistent/page.html",
                            const std::string& encoding = "UTF-8");
    ~StyledDocument();
    StyledDocument(const StyledDocument&) = delete;
    StyledDocument& operator=(const StyledDocument&) = delete;

    // The computed style of the element with this id; fails the test when there is none.
    const ComputedStyle& byId(std::string_view id) const;
    bool hasId(std::string_view id) const;
    std::size_t elementCount() const { return styles_.size(); }

private:
    GumboOutput* output_;
    std::unique_ptr<StyleResolver> resolver_;
    std::map<std::string, ComputedStyle, std::less<>> byId_;
    std::map<const GumboNode*, ComputedStyle> styles_;
};

// A property's computed value as its CSS keyword ("block", "hidden", "pre", ...).
// `property` is a longhand of ComputedStyle.
std::string computedValue(const ComputedStyle& style, std::string_view property);

}  // namespace morvane::render::css::testing
