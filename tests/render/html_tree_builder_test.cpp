// Tree construction where html5lib-tests cannot show it: where it follows
// Chromium rather than the HTML standard (the tree stops nesting past 512
// open elements), deep nesting of every shape, and declarative shadow roots.

#include "hostile_pages.h"
#include "html_tree_dump.h"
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

struct TreeCase {
    const char* name;
    const char* html;
    const char* body;  // the tree below <body>
};

// A template with a shadowrootmode (ASCII case-insensitively "open" or
// "closed") gives its parent a shadow root and is not inserted itself; it is
// a plain template where the parent cannot take one: an element of another
// name than the DOM allows or of another namespace, the root element, an
// element with a shadow root already, and in a fragment.
TEST(TreeBuilder, DeclarativeShadowRootsAttachToValidHostsOnly)
{
    const TreeCase cases[] = {
        {"open", "<div><template shadowrootmode=open>s<b>t</b></template>light</div>",
         "| <div>\n|   #shadow-root (open)\n|     \"s\"\n|     <b>\n|       \"t\"\n|   \"light\"\n"},
        {"closed, in any case", "<span><template shadowrootmode=ClOsEd>s</template></span>",
         "| <span>\n|   #shadow-root (closed)\n|     \"s\"\n"},
        {"unknown mode", "<div><template shadowrootmode=none>s</template></div>",
         "| <div>\n|   <template>\n|     shadowrootmode=\"none\"\n|     content\n|       \"s\"\n"},
        {"second declaration",
         "<div><template shadowrootmode=open>1</template><template shadowrootmode=open>2</template></div>",
         "| <div>\n|   #shadow-root (open)\n|     \"1\"\n|   <template>\n|     shadowrootmode=\"open\"\n"
         "|     content\n|       \"2\"\n"},
        {"invalid host name", "<li><template shadowrootmode=open>s</template></li>",
         "| <li>\n|   <template>\n|     shadowrootmode=\"open\"\n|     content\n|       \"s\"\n"},
        {"custom element", "<my-card><template shadowrootmode=open>s</template></my-card>",
         "| <my-card>\n|   #shadow-root (open)\n|     \"s\"\n"},
        {"reserved name", "<font-face><template shadowrootmode=open>s</template></font-face>",
         "| <font-face>\n|   <template>\n|     shadowrootmode=\"open\"\n|     content\n|       \"s\"\n"},
        {"nested",
         "<div><template shadowrootmode=open><p><template shadowrootmode=open>in</template>mid</p></template></div>",
         "| <div>\n|   #shadow-root (open)\n|     <p>\n|       #shadow-root (open)\n|         \"in\"\n"
         "|       \"mid\"\n"},
        {"inside template contents", "<body><template><div><template shadowrootmode=open>s</template></div></template>",
         "| <template>\n|   content\n|     <div>\n|       #shadow-root (open)\n|         \"s\"\n"},
        {"in a table", "<table><tr><td><span><template shadowrootmode=open><tr>s</template>x</span></td></tr></table>",
         "| <table>\n|   <tbody>\n|     <tr>\n|       <td>\n|         <span>\n|           #shadow-root (open)\n"
         "|             <tr>\n|             \"s\"\n|           \"x\"\n"},
        {"SVG template", "<svg><template shadowrootmode=open>s</template></svg>",
         "| <svg svg>\n|   <svg template>\n|     shadowrootmode=\"open\"\n|     \"s\"\n"},
        {"host in another namespace", "<math><mi><template shadowrootmode=open>s</template></mi></math>",
         "| <math math>\n|   <math mi>\n|     <template>\n|       shadowrootmode=\"open\"\n|       content\n"
         "|         \"s\"\n"},
        {"HTML in foreign content", "<svg><foreignObject><div><template shadowrootmode=open>s</template></div>",
         "| <svg svg>\n|   <svg foreignObject>\n|     <div>\n|       #shadow-root (open)\n|         \"s\"\n"},
        {"foster parenting inside", "<div><template shadowrootmode=open><table>x<tr></table></template></div>",
         "| <div>\n|   #shadow-root (open)\n|     \"x\"\n|     <table>\n|       <tbody>\n|         <tr>\n"},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(test::dumpTree(*html::parseDocument(c.html).body()), c.body) << c.name;

    const dom::Document body = html::parseDocument("<body><template shadowrootmode=open>s</template>light");
    ASSERT_NE(body.body()->shadowRoot(), nullptr);
    EXPECT_EQ(test::dumpTree(*body.body()->shadowRoot()), "| \"s\"\n");
    EXPECT_EQ(test::dumpTree(*body.body()), "| \"light\"\n");

    const dom::Document head = html::parseDocument("<head><template shadowrootmode=open>s</template>");
    EXPECT_EQ(test::dumpTree(*head.documentElement()->firstChild()),
              "| <template>\n|   shadowrootmode=\"open\"\n|   content\n|     \"s\"\n");

    const dom::Document fragment =
        html::parseFragment("<div><template shadowrootmode=open>s</template></div>", {html::Namespace::Html, "div"});
    EXPECT_EQ(test::dumpFragment(fragment),
              "| <div>\n|   <template>\n|     shadowrootmode=\"open\"\n|     content\n|       \"s\"\n");
}

// Chromium: shadow roots nest past the depth bound, as a shadow root has no
// parent to take the elements instead; inside one, elements stop nesting as
// they do anywhere.
TEST(TreeBuilder, NestedShadowHostsNestPastTheMaximumDepth)
{
    const int hosts = 2000;
    const std::string html = "<!DOCTYPE html><body>" + hostile::repeat("<div><template shadowrootmode=open>", hosts) +
                             "end" + hostile::repeat("</template></div>", hosts) + "after";
    const dom::Document document = html::parseDocument(html);
    const dom::Element* host = document.body()->firstElementChild();
    int depth = 1;
    while (host->shadowRoot() && host->shadowRoot()->firstElementChild()) {
        EXPECT_EQ(host->firstChild(), nullptr);
        host = host->shadowRoot()->firstElementChild();
        ++depth;
    }
    EXPECT_EQ(depth, hosts);
    ASSERT_NE(host->shadowRoot(), nullptr);
    EXPECT_EQ(host->shadowRoot()->firstChild()->asText()->data(), "end");
    EXPECT_EQ(document.body()->lastChild()->asText()->data(), "after");

    const dom::Document deep = html::parseDocument("<!DOCTYPE html><body><div><template shadowrootmode=open>" +
                                                   hostile::repeat("<div>", 600) + "end");
    const dom::Node* node = deep.body()->firstElementChild()->shadowRoot();
    int nested = 0;
    while (node->firstElementChild()) {
        node = node->firstElementChild();
        ++nested;
    }
    EXPECT_LT(nested, dom::kMaximumTreeDepth);
}

// A page parsed while its text is given back to the system as it is read
// makes the tree the page makes kept whole: no node loses what it copies,
// whatever crosses the stretches given back (long text, markup read again,
// a table's fostered text, tokens longer than a stretch).
// Text in a table stays there only when it is all whitespace; any other
// character foster-parents the whole run before the table. Long runs are
// measured a block at a time: each whitespace character, and a letter, at
// every place of the first blocks.
TEST(TreeBuilder, WhitespaceInTablesIsToldFromOtherTextAtAnyPlaceInALongRun)
{
    for (const char odd : std::string(" \t\n\f\rx")) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string run(40, ' ');
            run[at] = odd;
            const dom::Document document = html::parseDocument("<table>" + run + "<tr><td>a</td></tr></table>");
            const dom::Node* first = document.body()->firstChild();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->isText(), odd == 'x') << "character " << int(odd) << " at " << at;
        }
    }
}

TEST(TreeBuilder, ReleasingTheReadTextKeepsTheTree)
{
    std::string html = "<!DOCTYPE html><title>t</title><body>";
    for (int i = 0; html.size() < 3'000'000; ++i) {
        const std::string n = std::to_string(i);
        html += "<p class=c" + n + " title='a &amp; b " + n + "'>text " + n + " &eacute;&notin &#x1F600;</p>\n";
        if (i % 97 == 0)
            html += "<script>var s = '</scr' + 'ipt>" + hostile::repeat("x", i % 5000) + "';</script>";
        if (i % 211 == 0)
            html += "<table>fostered " + n + "<tr><td>cell</td></tr>more</table>";
        if (i % 1009 == 0)
            html += "<!--" + hostile::repeat("comment ", 40'000) + "--><pre title='" +
                    hostile::repeat("v", 300'000) + "'>" + hostile::repeat("long text ", 50'000) + "</pre>";
    }
    html += "<p>end";
    const std::string expected = test::dumpTree(*html::parseDocument(html).body());
    EXPECT_EQ(test::dumpTree(*html::parseDocumentReleasingText(html).body()), expected);
}

}  // namespace
