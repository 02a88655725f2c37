// Tree construction where html5lib-tests cannot show it: where it follows
// Chromium rather than the HTML standard (the tree stops nesting past 512
// open elements), and deep nesting of every shape.

#include "hostile_pages.h"
#include "render/dom/tree_depth.h"
#include "render/html/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace morvane::render;

int depthOf(const dom::Node* node)
{
    int depth = 0;
    for (; node->parent(); node = node->parent())
        ++depth;
    return depth;
}

// Chromium: an element inserted while more than 512 elements are open
// becomes a sibling of the current node (Chromium's text for 519 nested
// <div>s shows the later ones matching "div + div"); the text in it stays
// in it.
TEST(TreeBuilder, StopsNestingElementsPastTheMaximumDepth)
{
    std::string html = "<!DOCTYPE html><body>";
    const int divs = 600;
    for (int i = 1; i <= divs; ++i)
        html.append("<div>a").append(std::to_string(i));
    const dom::Document document = html::parseDocument(html);

    // <html> and <body> are open under the divs: div k opens with k + 1
    // elements open, and the first to find more than 512 is div 512, which
    // joins div 511 in div 510.
    const dom::Element* parent = document.body()->firstElementChild();
    for (int i = 1; i < 510; ++i)
        parent = parent->firstElementChild();
    std::vector<std::string> texts;
    for (const dom::Element* child = parent->firstElementChild(); child; child = child->nextElementSibling()) {
        texts.emplace_back(child->firstChild()->asText()->data());
        EXPECT_EQ(child->firstChild(), child->lastChild());  // its own text only
    }
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(divs - 510));
    EXPECT_EQ(texts.front(), "a511");
    EXPECT_EQ(texts.back(), "a600");
    EXPECT_EQ(depthOf(parent->lastChild()), dom::kMaximumTreeDepth + 1);
}

// Every shape of deep nesting, 5,000 levels deep: the text inside and after
// it all kept, once, and no node deeper than the bound.
// Chromium: but for the nodes the adoption agency moves, which it nests
// again whatever their depth.
TEST(TreeBuilder, DeepNestingOfEveryShapeKeepsItsTextWithinTheDepthBound)
{
    for (const hostile::HostilePage& page : hostile::deepNestingPages(0.05)) {
        const dom::Document document = html::parseDocument(page.files.at("index.html"));
        int ends = 0, afters = 0, deepest = 0;
        // Depth first, iteratively, through template contents too: each is a
        // tree of its own.
        std::vector<std::pair<const dom::Node*, int>> stack{{document.node(), 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            deepest = std::max(deepest, depth);
            if (const dom::Text* text = node->asText()) {
                ends += text->data().find("end") != std::string_view::npos;
                afters += text->data().find("after") != std::string_view::npos;
            }
            for (const dom::Node* child = node->firstChild(); child; child = child->nextSibling())
                stack.emplace_back(child, depth + 1);
            if (const dom::Element* element = node->asElement(); element && element->templateContent())
                stack.emplace_back(element->templateContent(), 0);
        }
        const bool adopted = page.name.find("link-around-blocks") != std::string::npos;
        EXPECT_TRUE(adopted || deepest <= dom::kMaximumTreeDepth + 2)  // a text node below the deepest element
            << page.name << " nests " << deepest << " deep";
        EXPECT_EQ(ends, 1) << page.name;
        EXPECT_EQ(afters, 1) << page.name;
    }
}

}  // namespace
