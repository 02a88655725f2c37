/*
 * Parses a small HTML document and computes a style for every element reachable through the flat
 * tree, parents before children, so tests can look styles up by id. The constructor holds all the
 * work: it builds a StyleResolver over the parsed document, then walks the tree with an explicit
 * stack. Each computed style is stored in `styles_`, and a copy goes to `byId_` when the element
 * has an id. `byId` turns a missing id into a test failure, and `computedValue` turns one longhand
 * of a style into its keyword text.
 */
#include "css_test_support.h"

#include "render/css/property_registry.h"
#include "render/loader/sheet_sources.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace morvane::render::css::testing {

StyledDocument::StyledDocument(const std::string& html, const std::string& path, const std::string& encoding)
    : document_(html::parseDocument(html))
{
    // The resolver gets local file sheets and the file URL of `path`, so relative sheet references
    // resolve against that path.
    resolver_ = std::make_unique<StyleResolver>(document_, loader::LocalFileSheets(), loader::fileUrlOfPath(path),
                                                encoding);
    // Top-down over the flat tree, without recursion, skipping display:none
    // subtrees as the walk does not.
    std::vector<std::pair<const dom::Element*, const ComputedStyle*>> stack{{document_.documentElement(), nullptr}};
    while (!stack.empty()) {
        auto [element, parent] = stack.back();
        stack.pop_back();
        // The parent's style is passed by pointer into `styles_`. The pointer stays valid because
        // std::map never moves its nodes on insert.
        const ComputedStyle& style = styles_[element] = resolver_->computeStyle(element, parent);
        if (const dom::Attribute* id = element->findAttribute("id")) {
            // emplace does not overwrite, so when an id repeats, the first element in walk order
            // keeps it.
            byId_.emplace(id->value(), style);
            elementsById_.emplace(id->value(), element);
        }
        std::vector<const dom::Element*> children;
        dom::FlatChildren flatChildren(*element, document_.shadowTrees());
        while (const dom::Node* child = flatChildren.next())
            if (const dom::Element* childElement = child->asElement())
                children.push_back(childElement);
        // Children are pushed last to first so the first child is popped next, which keeps
        // document order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, &style});
    }
}

StyledDocument::~StyledDocument() = default;

const ComputedStyle& StyledDocument::byId(std::string_view id) const
{
    // A default style lets the caller still get a reference after the failed expectation below.
    static const ComputedStyle none;
    const auto it = byId_.find(id);
    EXPECT_NE(it, byId_.end()) << "no element with id " << id;
    return it == byId_.end() ? none : it->second;
}

const dom::Element* StyledDocument::elementById(std::string_view id) const
{
    const auto it = elementsById_.find(id);
    return it == elementsById_.end() ? nullptr : it->second;
}

bool StyledDocument::hasId(std::string_view id) const
{
    return byId_.find(id) != byId_.end();
}

std::string computedValue(const ComputedStyle& s, std::string_view property)
{
    const auto found = findComputedProperty(property);
    // A name that is unknown, is not a longhand, or has no field accessor fails the test and
    // yields an empty string.
    if (!found || !found->longhand || !found->longhand->field) {
        ADD_FAILURE() << "no computed value of " << property;
        return {};
    }
    if (found->longhand->id == PropertyId::Display && s.display == Display::BlockRuby)
        return "block ruby";  // the one value of ours that takes two keywords
    return std::string(keywordName(found->longhand->id, found->longhand->field->get(s)));
}

}  // namespace morvane::render::css::testing
