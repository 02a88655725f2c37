// Tree construction where it follows Chromium rather than the HTML
// standard, which html5lib-tests cannot show: the tree stops nesting past
// 512 open elements. Tokens are given as the tokenizer would give them.

#include "html_tree_dump.h"
#include "render/dom/tree_depth.h"
#include "render/html/tree_builder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using namespace morvane::render;

// Tokens for a tree builder, with the strings they point to.
class Tokens {
public:
    Tokens& start(std::string name)
    {
        html::Token token;
        token.kind = html::TokenKind::StartTag;
        token.name = keep(std::move(name));
        tokens_.push_back(token);
        return *this;
    }
    Tokens& end(std::string name)
    {
        html::Token token;
        token.kind = html::TokenKind::EndTag;
        token.name = keep(std::move(name));
        tokens_.push_back(token);
        return *this;
    }
    Tokens& text(std::string data)
    {
        html::Token token;
        token.kind = html::TokenKind::Characters;
        token.data = keep(std::move(data));
        tokens_.push_back(token);
        return *this;
    }

    dom::Document build() const
    {
        dom::Document document;
        html::TreeBuilder builder(document);
        for (const html::Token& token : tokens_)
            builder.process(token);
        builder.process(html::Token{});  // end of file
        return document;
    }

private:
    std::string_view keep(std::string text) { return strings_.emplace_back(std::move(text)); }

    std::deque<std::string> strings_;
    std::vector<html::Token> tokens_;
};

int depthOf(const dom::Node* node)
{
    int depth = 0;
    for (; node->parent(); node = node->parent())
        ++depth;
    return depth;
}

// Chromium: an element inserted while more than 512 elements are open
// becomes a sibling of the current node (shown by Chromium's text for 519
// nested <div>s whose later ones match "div + div"); the text in it stays
// in it.
TEST(TreeBuilder, StopsNestingElementsPastTheMaximumDepth)
{
    Tokens tokens;
    tokens.start("body");
    const int divs = 600;
    for (int i = 1; i <= divs; ++i)
        tokens.start("div").text(std::string("a").append(std::to_string(i)));
    const dom::Document document = tokens.build();

    // <html> and <body> are open under the divs: div k opens with k + 1
    // elements open, and the first to find more than 512 is div 512.
    const dom::Element* div = document.body()->firstElementChild();
    for (int i = 1; i < 510; ++i)
        div = div->firstElementChild();
    const dom::Element* parent = div;  // div 510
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

// Comments are attached as elements are; the document's own end is intact.
TEST(TreeBuilder, KeepsEveryNodePastTheMaximumDepth)
{
    Tokens tokens;
    const int spans = 2000;
    for (int i = 0; i < spans; ++i)
        tokens.start("span").text("x");
    for (int i = 0; i < spans; ++i)
        tokens.end("span");
    tokens.text("after");
    const dom::Document document = tokens.build();
    const std::string tree = test::dumpTree(*document.node());
    std::size_t texts = 0;
    for (std::size_t at = tree.find("\"x\""); at != std::string::npos; at = tree.find("\"x\"", at + 1))
        ++texts;
    EXPECT_EQ(texts, static_cast<std::size_t>(spans));
    EXPECT_EQ(document.body()->lastChild()->asText()->data(), "after");
}

}  // namespace
