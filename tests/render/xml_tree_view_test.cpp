// XML documents a browser shows as their tree view, and those it does not.
// The texts of the tree view itself are Chromium's, stored beside their
// files in documents/xml_tree; the cases here were settled with it too.

#include "render/css/xml_stylesheet.h"
#include "render/page_text.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane::render {
namespace {

using Kind = css::XmlStyleSheetKind;

TEST(XmlTreeView, StyleSheetInstructionsNameTheirSheet)
{
    const struct {
        const char* data;
        Kind kind;
    } cases[] = {
        {R"(type="text/css" href="a.css")", Kind::Css},
        {R"(href="a.css")", Kind::Css},
        {R"(type="" href="a.css")", Kind::Css},
        {"", Kind::Css},
        {R"( type = 'text/css' )", Kind::Css},
        {R"(type="text&#47;css")", Kind::Css},
        {R"(type="text/xsl" href="a.xsl")", Kind::Xslt},
        {R"(type="application/xml")", Kind::Xslt},
        {R"(type="application/atom+xml")", Kind::Xslt},
        // A type is compared as written.
        {R"(type="TEXT/CSS")", Kind::Other},
        {R"(type=" text/css")", Kind::Other},
        {R"(type="text/css; charset=utf-8")", Kind::Other},
        {R"(type="application/xslt+xml")", Kind::Other},
        {R"(type="text/plain" href="a&amp;b")", Kind::Other},
        // Pseudo-attributes that are not well-formed.
        {"garbage", Kind::Unreadable},
        {R"(type="text/plain" garbage)", Kind::Unreadable},
        {"type=text/plain", Kind::Unreadable},
        {R"(type="text/plain"href="a")", Kind::Unreadable},
        {R"(type="text/plain" type="text/css")", Kind::Unreadable},
        {R"(type="text/plain" href="a&b")", Kind::Unreadable},
        {R"(type="text/plain" href="&nbsp;")", Kind::Unreadable},
        {R"(type="text/plain" href="a<b")", Kind::Unreadable},
        {R"(a:type="text/plain")", Kind::Unreadable},
        {R"(type="text/plain)", Kind::Unreadable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(css::xmlStyleSheetKind(c.data), c.kind) << c.data;
}

// Chromium gives these no body: an element of a namespace it renders makes
// it show the document itself, and a sheet named outside the root element
// makes it show the styled document.
TEST(XmlTreeView, DocumentsShownWithoutTheirTree)
{
    const struct {
        const char* name;
        const char* markup;
    } cases[] = {
        {"css-sheet.xml", R"(<?xml-stylesheet type="text/css" href="a.css"?><r>t</r>)"},
        {"sheet-without-type.xml", R"(<?xml-stylesheet href="a.css"?><r>t</r>)"},
        {"xslt-sheet.xml", R"(<?xml-stylesheet type="text/xsl" href="a.xsl"?><r>t</r>)"},
        {"unreadable-sheet.xml", "<?xml-stylesheet garbage?><r>t</r>"},
        {"css-sheet-after-root.xml", R"(<r>t</r><?xml-stylesheet type="text/css" href="a.css"?>)"},
        {"other-sheet-then-css.xml",
         R"(<?xml-stylesheet type="text/plain" href="a"?><?xml-stylesheet type="text/css" href="a.css"?><r/>)"},
        {"svg-root.xml", R"(<svg xmlns="http://www.w3.org/2000/svg"><text>hi</text></svg>)"},
        {"drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><text>hi</text></svg>)"},
        {"mathml-inside.xml", R"(<r><math xmlns="http://www.w3.org/1998/Math/MathML"><mi>x</mi></math></r>)"},
        {"xhtml-inside.xml", R"(<r><p xmlns="http://www.w3.org/1999/xhtml">para</p></r>)"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageText page = renderBodyText(folder.write(c.name, c.markup));
        EXPECT_FALSE(page.loaded) << page.text;
        EXPECT_NE(page.error.find("no body"), std::string::npos) << page.error;
    }
}

// The view is made in one pass without recursion: a document nested far
// deeper than Chromium can lay out (it gives up past a thousand or two
// levels) still gives a line for every tag.
TEST(XmlTreeView, DeepNestingGivesEveryLine)
{
    const int depth = 100000;
    std::string markup;
    std::string expected =
        "This XML file does not appear to have any style information associated with it. "
        "The document tree is shown below.\n";
    for (int i = 1; i < depth; ++i) {
        markup += "<a>";
        expected += "\n<a>";
    }
    markup += "<a>x</a>";
    expected += "\n<a>x</a>";
    for (int i = 1; i < depth; ++i) {
        markup += "</a>";
        expected += "\n</a>";
    }
    TempFolder folder;
    const PageText page = renderBodyText(folder.write("deep.xml", markup));
    ASSERT_TRUE(page.loaded) << page.error;
    EXPECT_TRUE(page.text == expected) << page.text.substr(0, 300);
}

}  // namespace
}  // namespace morvane::render
