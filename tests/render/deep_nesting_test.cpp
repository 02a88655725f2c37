// Markup nested far beyond any real page: the text is what the depth cap
// gives, and end tags after a deep run close the elements they would close.

#include "hostile_pages.h"
#include "render/dom/document.h"
#include "render/html/parser.h"
#include "render/page_text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace morvane::render;
using hostile::repeat;

// How many elements lie between the body and the text node `text` (0: a
// child of the body), or -1 when there is no such text node.
int depthBelowBody(const dom::Document& document, std::string_view text)
{
    std::vector<const dom::Node*> stack{document.body()};
    while (!stack.empty()) {
        const dom::Node* node = stack.back();
        stack.pop_back();
        if (const dom::Text* found = node->asText(); found && found->data() == text) {
            int depth = 0;
            for (const dom::Node* p = node->parent(); p != document.body(); p = p->parent())
                ++depth;
            return depth;
        }
        for (const dom::Node* child = node->firstChild(); child; child = child->nextSibling())
            stack.push_back(child);
    }
    return -1;
}

TEST(DeepNesting, HundredThousandBlocksGiveTheCappedText)
{
    TempFolder folder;
    const std::string html = "<!DOCTYPE html><body>" + repeat("<div>a", 100000) + repeat("</div>", 100000) + "after";
    const PageText page = renderBodyText(folder.write("deep.html", html));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_EQ(page.text, repeat("a\n", 100000) + "after");
}

// Lists, paragraphs and list items nested ten thousand deep, each shape with
// the text Chromium gives for it.
TEST(DeepNesting, ListsParagraphsAndItemsGiveChromiumsText)
{
    const int depth = 10000;
    const struct {
        std::string open;
        std::string close;
        std::string text;
    } cases[] = {
        {"<ul><li>", "</li></ul>", "end\nafter"},
        {"<section><p>", "</p></section>", "end\n\nafter"},
        {"<div><p>", "</p></div>", "end\n\nafter"},
        {"<ul><li>x", "</li></ul>", repeat("x\n", depth - 1) + "xend\nafter"},
        {"<dl><dt>t<dd>", "</dd></dl>", repeat("t\n", depth) + "end\nafter"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string html =
            "<!DOCTYPE html><body>" + repeat(c.open, depth) + "end" + repeat(c.close, depth) + "after";
        const PageText page = renderBodyText(folder.write("deep.html", html));
        ASSERT_TRUE(page.loaded) << page.error;
        EXPECT_EQ(page.text, c.text) << c.open;
    }
}

// Past the depth cap elements are made siblings, yet each stays open: the
// end tags after the run close the same elements as in a shallow tree, and
// the text after them lands where it would.
TEST(DeepNesting, EndTagsAfterTheRunCloseTheSameElements)
{
    const int run = 5000;
    const struct {
        int endTags;
        int expectedDepth;
    } cases[] = {
        {run, 0},
        {run - 1, 1},
        {run - 500, 500},
        {run + 10, 0},
    };
    for (const auto& c : cases) {
        const std::string html = "<body>" + repeat("<div>", run) + "x" + repeat("</div>", c.endTags) + "y";
        const dom::Document document = html::parseDocument(html);
        EXPECT_EQ(depthBelowBody(document, "y"), c.expectedDepth) << c.endTags;
    }
}

}  // namespace
