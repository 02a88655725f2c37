#pragma once
// Parses small documents and computes every element's style the
// way the innerText walk does (top-down over the flat tree, parents first).

#include "render/css/style_resolver.h"
#include "render/dom/document.h"
#include "render/html/parser.h"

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
    // The element with this id, or null.
    const dom::Element* elementById(std::string_view id) const;
    std::size_t elementCount() const { return styles_.size(); }

private:
    dom::Document document_;
    std::unique_ptr<StyleResolver> resolver_;
    std::map<std::string, ComputedStyle, std::less<>> byId_;
    std::map<std::string, const dom::Element*, std::less<>> elementsById_;
    std::map<const dom::Element*, ComputedStyle> styles_;
};

// A property's computed value as its CSS keyword ("block", "hidden", "pre", ...).
// `property` is a longhand of ComputedStyle.
std::string computedValue(const ComputedStyle& style, std::string_view property);

}  // namespace morvane::render::css::testing
