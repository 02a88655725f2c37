#include "css_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace morvane::render::css::testing {

StyledDocument::StyledDocument(const std::string& html, const std::string& path, const std::string& encoding)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    output_ = gumbo_parse_with_options(&options, html.data(), html.size());
    resolver_ = std::make_unique<StyleResolver>(output_->document, path, encoding);
    // Top-down, without recursion, skipping display:none subtrees as the walk does not.
    std::vector<std::pair<const GumboNode*, const ComputedStyle*>> stack{{output_->root, nullptr}};
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        const ComputedStyle& style = styles_[node] = resolver_->computeStyle(node, parent);
        if (const GumboAttribute* id = gumbo_get_attribute(&node->v.element.attributes, "id"))
            byId_.emplace(id->value, style);
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                stack.push_back({child, &style});
        }
    }
}

StyledDocument::~StyledDocument()
{
    resolver_.reset();
    gumbo_destroy_output(&kGumboDefaultOptions, output_);
}

const ComputedStyle& StyledDocument::byId(std::string_view id) const
{
    static const ComputedStyle none;
    const auto it = byId_.find(id);
    EXPECT_NE(it, byId_.end()) << "no element with id " << id;
    return it == byId_.end() ? none : it->second;
}

bool StyledDocument::hasId(std::string_view id) const
{
    return byId_.find(id) != byId_.end();
}

std::string computedValue(const ComputedStyle& s, std::string_view property)
{
    if (property == "display") {
        static constexpr std::array<const char*, 26> names = {"none",
                                                              "contents",
                                                              "inline",
                                                              "block",
                                                              "inline-block",
                                                              "list-item",
                                                              "flow-root",
                                                              "table",
                                                              "inline-table",
                                                              "table-row-group",
                                                              "table-header-group",
                                                              "table-footer-group",
                                                              "table-row",
                                                              "table-cell",
                                                              "table-column-group",
                                                              "table-column",
                                                              "table-caption",
                                                              "flex",
                                                              "inline-flex",
                                                              "grid",
                                                              "inline-grid",
                                                              "ruby",
                                                              "ruby-text",
                                                              "-webkit-box",
                                                              "-webkit-inline-box",
                                                              "block ruby"};
        return names.at(static_cast<std::size_t>(s.display));
    }
    if (property == "visibility") {
        static constexpr std::array<const char*, 3> names = {"visible", "hidden", "collapse"};
        return names.at(static_cast<std::size_t>(s.visibility));
    }
    if (property == "white-space-collapse") {
        static constexpr std::array<const char*, 4> names = {"collapse", "preserve", "preserve-breaks", "break-spaces"};
        return names.at(static_cast<std::size_t>(s.whiteSpaceCollapse));
    }
    if (property == "text-wrap-mode")
        return s.textWrapMode == TextWrapMode::Wrap ? "wrap" : "nowrap";
    if (property == "text-transform") {
        static constexpr std::array<const char*, 5> names = {"none", "capitalize", "uppercase", "lowercase",
                                                             "math-auto"};
        return names.at(static_cast<std::size_t>(s.textTransform));
    }
    if (property == "float") {
        static constexpr std::array<const char*, 3> names = {"none", "left", "right"};
        return names.at(static_cast<std::size_t>(s.floating));
    }
    if (property == "position") {
        static constexpr std::array<const char*, 5> names = {"static", "relative", "absolute", "fixed", "sticky"};
        return names.at(static_cast<std::size_t>(s.position));
    }
    if (property == "content-visibility") {
        static constexpr std::array<const char*, 3> names = {"visible", "auto", "hidden"};
        return names.at(static_cast<std::size_t>(s.contentVisibility));
    }
    ADD_FAILURE() << "unknown property " << property;
    return {};
}

}  // namespace morvane::render::css::testing
