#include "css_test_support.h"

#include "render/css/property_registry.h"

#include <gtest/gtest.h>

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
    const auto found = findComputedProperty(property);
    if (!found || !found->longhand || !found->longhand->field) {
        ADD_FAILURE() << "no computed value of " << property;
        return {};
    }
    if (found->longhand->id == PropertyId::Display && s.display == Display::BlockRuby)
        return "block ruby";  // the one value of ours that takes two keywords
    return std::string(keywordName(found->longhand->id, found->longhand->field->get(s)));
}

}  // namespace morvane::render::css::testing
