// Markup nested far beyond any real page: runs of block start tags past
// kDeepNestingRun are bounded before parsing (gumbo's time grows with the
// square of the depth), and the tree and the text stay what the depth cap gives.

#include "render/dom/html_document.h"
#include "render/dom/nesting_limit.h"
#include "render/page_text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using morvane::render::dom::boundDeepNesting;
using morvane::render::dom::HtmlDocument;
using morvane::render::dom::kDeepNestingRun;
using morvane::render::dom::kKeptRunDepth;

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// How many elements lie between the body and the text node `text` (0: a
// child of the body), or -1 when there is no such text node.
int depthBelowBody(const HtmlDocument& document, const std::string& text)
{
    std::vector<const GumboNode*> stack{document.body()};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT && text == node->v.text.text) {
            int depth = 0;
            for (const GumboNode* p = node->parent; p != document.body(); p = p->parent)
                ++depth;
            return depth;
        }
        if (node->type == GUMBO_NODE_ELEMENT) {
            for (unsigned i = 0; i < node->v.element.children.length; ++i)
                stack.push_back(static_cast<const GumboNode*>(node->v.element.children.data[i]));
        }
    }
    return -1;
}

TEST(DeepNesting, HundredThousandBlocksGiveTheCappedText)
{
    TempFolder folder;
    const std::string html = "<!DOCTYPE html><body>" + repeat("<div>a", 100000) + repeat("</div>", 100000) + "after";
    const morvane::render::PageText page = morvane::render::renderBodyText(folder.write("deep.html", html));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_EQ(page.text, repeat("a\n", 100000) + "after");
}

// Lists, paragraphs and list items nested ten thousand deep, each shape with
// the text Chromium gives for it: each left-out tag must open, close and be
// closed as it would have been.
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
        ASSERT_TRUE(boundDeepNesting(html).has_value()) << c.open;
        const morvane::render::PageText page = morvane::render::renderBodyText(folder.write("deep.html", html));
        ASSERT_TRUE(page.loaded) << page.error;
        EXPECT_EQ(page.text, c.text) << c.open;
    }
}

// A list item left out must not close a kept one, nor one before the run.
TEST(DeepNesting, ListItemsThatWouldCloseOtherElementsAreParsedAsTheyAre)
{
    EXPECT_FALSE(boundDeepNesting("<ul><li>" + repeat("<div>", kDeepNestingRun) + "<li>x").has_value());
    EXPECT_FALSE(boundDeepNesting(repeat("<div>", kDeepNestingRun + kKeptRunDepth) + "<li>x").has_value());
}

// The end tags after the run close the same elements as without bounding:
// the text after them lands where it would.
TEST(DeepNesting, EndTagsAfterTheRunCloseTheSameElements)
{
    const int run = kDeepNestingRun + 1000;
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
        ASSERT_TRUE(boundDeepNesting(html).has_value());
        const HtmlDocument document(html);
        EXPECT_EQ(depthBelowBody(document, "y"), c.expectedDepth) << c.endTags;
    }
}

TEST(DeepNesting, OnlyLongRunsThatParseAlikeAreBounded)
{
    const std::string run = repeat("<div>", kDeepNestingRun);
    EXPECT_FALSE(boundDeepNesting(repeat("<div>", kDeepNestingRun - 1) + "<span>" + run.substr(5)).has_value());
    EXPECT_TRUE(boundDeepNesting(run).has_value());
    EXPECT_TRUE(boundDeepNesting("<p>a<!-- <b> --><script><b></script>" + run + "x").has_value());
    // Before the run: formatting elements (reopened by text) or a select
    // (where a <div> opens nothing).
    EXPECT_FALSE(boundDeepNesting("<b>a</b>" + run).has_value());
    EXPECT_FALSE(boundDeepNesting("<select>" + run).has_value());
    // While elements are left out: a tag whose effect on the stack is not followed.
    EXPECT_FALSE(boundDeepNesting(run + "<span>x").has_value());
    EXPECT_FALSE(boundDeepNesting("<section>" + run + "</section>").has_value());
    // Text, comments, attributes holding ">" and more of the run are followed.
    const std::optional<std::string> bounded =
        boundDeepNesting(run + "a<!-- </div> --><div title='>'>" + run + "</div>");
    ASSERT_TRUE(bounded.has_value());
    EXPECT_NE(bounded->find("a<!-- </div> --><div title='>'></div>"), std::string::npos);
    // A tag the markup ends inside is dropped by the parser: it stays as it is.
    const std::optional<std::string> cut = boundDeepNesting(run + "<div class='x");
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->ends_with("<div></div><div class='x")) << cut->substr(cut->size() - 40);
}

}  // namespace
