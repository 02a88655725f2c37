// The XML reader's tree: what later steps (the XML tree view, the style
// engine, innerText) read from it, and its bounds against hostile files.
// Chromium's text for XML files is checked by the files in documents/xhtml.

#include "render/page_text.h"
#include "render/xml/error_display.h"
#include "render/xml/parser.h"

#include "hostile_pages.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using morvane::render::dom::AttributeNamespace;
using morvane::render::dom::Element;
using morvane::render::dom::Node;
using morvane::render::dom::NodeType;
using morvane::render::names::Namespace;
using morvane::render::names::Tag;
using morvane::render::xml::parseXmlDocument;
using morvane::render::xml::XmlDocument;
using morvane::render::xml::XmlError;

// Walks firstChild, then nextSibling, so it collects only the direct children of parent in
// document order; a node with no children gives an empty vector.
std::vector<NodeType> childTypes(const Node* parent)
{
    std::vector<NodeType> types;
    for (const Node* child = parent->firstChild(); child; child = child->nextSibling())
        types.push_back(child->type());
    return types;
}

// Writes each attribute as prefix:localName=value followed by one space, in stored order, so one
// string comparison checks names, values and order at once; an attribute without a prefix is
// written without the colon, and an element with no attributes gives an empty string.
std::string attributesOf(const Element* element)
{
    std::string listed;
    for (const auto& attribute : element->attributes()) {
        const std::string_view prefix = attribute.prefix();
        listed.append(prefix).append(prefix.empty() ? "" : ":").append(attribute.localName());
        listed.append("=").append(attribute.value()).append(" ");
    }
    return listed;
}

TEST(XmlReader, KeepsEveryNodeWithItsNamesAndNamespaces)
{
    // The markup covers each node kind the reader keeps: a doctype with a system id, a processing
    // instruction and a comment before the root, a default namespace and two prefixed ones, an
    // entity reference, a CDATA section, and a child that undeclares the default namespace with
    // xmlns=''.
    const XmlDocument parsed = parseXmlDocument(
        "<?xml version='1.0'?>\n<!DOCTYPE feed SYSTEM 'feed.dtd'>\n<?xml-stylesheet href='a.xsl'?>\n<!--top-->\n"
        "<feed xmlns='urn:feed' xmlns:x='urn:x' xmlns:xlink='http://www.w3.org/1999/xlink' id='f'>"
        "<x:item x:kind='k' xml:lang='en' xlink:href='#a' plain='p'>text &amp; more<![CDATA[<raw>]]><?pi data?>"
        "<!--inner--></x:item><entry xmlns=''/></feed>");
    ASSERT_TRUE(parsed.wellFormed());
    // No element here is in the XHTML, SVG or MathML namespace; the XLink namespace is used only
    // by an attribute.
    EXPECT_FALSE(parsed.hasKnownNamespaceElement);
    const Node* document = parsed.document.node();
    // The XML declaration gives no node, and the newlines between prolog items give no text nodes
    // at document level, so the document has exactly these four children.
    EXPECT_EQ(childTypes(document), (std::vector{NodeType::DocumentType, NodeType::ProcessingInstruction,
                                                 NodeType::Comment, NodeType::Element}));
    const auto* doctype = document->firstChild()->asDocumentType();
    EXPECT_EQ(doctype->name(), "feed");
    EXPECT_EQ(doctype->systemId(), "feed.dtd");
    const auto* stylesheet = doctype->nextSibling()->asProcessingInstruction();
    EXPECT_EQ(stylesheet->target(), "xml-stylesheet");
    EXPECT_EQ(stylesheet->data(), "href='a.xsl'");

    const Element* feed = parsed.document.documentElement();
    EXPECT_EQ(feed->ns(), Namespace::Other);
    EXPECT_EQ(feed->namespaceUri(), "urn:feed");
    EXPECT_EQ(feed->localName(), "feed");
    EXPECT_EQ(feed->prefix(), "");
    // Namespace declarations come first, as attributes of the XMLNS namespace.
    EXPECT_EQ(attributesOf(feed), "xmlns=urn:feed xmlns:x=urn:x xmlns:xlink=http://www.w3.org/1999/xlink id=f ");
    EXPECT_EQ(feed->attributes()[0].ns, AttributeNamespace::Xmlns);

    const Element* item = feed->firstElementChild();
    EXPECT_EQ(item->localName(), "item");
    EXPECT_EQ(item->prefix(), "x");
    EXPECT_EQ(item->namespaceUri(), "urn:x");
    EXPECT_EQ(attributesOf(item), "x:kind=k xml:lang=en xlink:href=#a plain=p ");
    EXPECT_EQ(childTypes(item), (std::vector{NodeType::Text, NodeType::CDataSection, NodeType::ProcessingInstruction,
                                             NodeType::Comment}));
    // The &amp; reference is replaced inside the text node's data, so a single ampersand remains
    // and no separate reference node appears.
    EXPECT_EQ(item->firstChild()->asText()->data(), "text & more");
    const auto* cdata = item->firstChild()->nextSibling()->asText();
    // CDATA content becomes a text node flagged as a CDATA section, and "<raw>" is kept as
    // characters rather than read as a tag.
    EXPECT_TRUE(cdata->isCDataSection());
    EXPECT_EQ(cdata->data(), "<raw>");

    const Element* entry = item->nextElementSibling();
    // xmlns='' removes the inherited default namespace, so entry has an empty namespace URI
    // although its parent is in urn:feed.
    EXPECT_EQ(entry->namespaceUri(), "");
    EXPECT_EQ(entry->ns(), Namespace::Other);
}

TEST(XmlReader, XhtmlSvgAndMathMlElementsAreTheEnginesOwn)
{
    // XHTML is reached through the prefix h, while P, svg and math use default declarations, so
    // the engine's elements must be recognized by namespace URI and local name, not by prefix.
    const XmlDocument parsed = parseXmlDocument(
        "<h:html xmlns:h='http://www.w3.org/1999/xhtml'><h:body><h:p>x</h:p><P xmlns='http://www.w3.org/1999/xhtml'/>"
        "<svg xmlns='http://www.w3.org/2000/svg'><foreignObject/></svg>"
        "<math xmlns='http://www.w3.org/1998/Math/MathML'><mi>m</mi></math></h:body></h:html>");
    ASSERT_TRUE(parsed.wellFormed());
    EXPECT_TRUE(parsed.hasKnownNamespaceElement);
    // body() finds h:body even though it is prefixed.
    const Element* body = parsed.document.body();
    ASSERT_NE(body, nullptr);
    const Element* p = body->firstElementChild();
    EXPECT_TRUE(p->is(Tag::P));
    EXPECT_EQ(p->prefix(), "h");
    EXPECT_EQ(p->namespaceUri(), "http://www.w3.org/1999/xhtml");
    // Names are case-sensitive: <P> is no paragraph.
    EXPECT_FALSE(p->nextElementSibling()->is(Tag::P));
    const Element* svg = p->nextElementSibling()->nextElementSibling();
    // is() with a namespace and a tag checks both; foreignObject matches with its mixed case kept.
    EXPECT_TRUE(svg->is(Namespace::Svg, Tag::Svg));
    EXPECT_TRUE(svg->firstElementChild()->is(Namespace::Svg, Tag::ForeignObject));
    // The svg element's next sibling is math, whose first child mi maps to the MathML tag.
    EXPECT_TRUE(svg->nextElementSibling()->firstElementChild()->is(Namespace::MathMl, Tag::Mi));
}

TEST(XmlReader, StopsAtTheFirstWellFormednessError)
{
    const XmlDocument parsed = parseXmlDocument("<root>\n  <a>kept</a>\n  <b>dropped</c>\n  <d>never</d>\n</root>");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].severity, XmlError::Severity::Fatal);
    EXPECT_EQ(parsed.errors[0].line, 3);
    EXPECT_FALSE(parsed.wellFormed());
    const Element* root = parsed.document.documentElement();
    // Both a and b stay in the tree, because what was built before the error is kept.
    const Element* b = root->firstElementChild()->nextElementSibling();
    ASSERT_NE(b, nullptr);
    // The text the error interrupted is not kept, nor anything after it.
    EXPECT_EQ(b->firstChild(), nullptr);
    EXPECT_EQ(b->nextElementSibling(), nullptr);
}

// Nesting far past what any page needs builds without the call stack.
TEST(XmlReader, DeepNestingIsBuiltWhole)
{
    constexpr int kDepth = 100'000;
    std::string markup;
    for (int i = 0; i < kDepth; ++i)
        markup += "<d>";
    markup += "deep";
    for (int i = 0; i < kDepth; ++i)
        markup += "</d>";
    const XmlDocument parsed = parseXmlDocument(markup);
    // The first error's message is printed only if the assertion fails.
    ASSERT_TRUE(parsed.wellFormed()) << parsed.errors.front().message;
    int depth = 0;
    const Node* node = parsed.document.documentElement();
    // Each step goes to the only child; the loop stops at the first node that is not an element,
    // which in a whole tree is the "deep" text after exactly kDepth elements.
    for (; node && node->isElement(); node = node->firstChild())
        ++depth;
    EXPECT_EQ(depth, kDepth);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->asText()->data(), "deep");
}

TEST(XmlReader, EntityExpansionBombsEndInAnError)
{
    // Each entity a1 to a9 holds ten references to the one before it, so &a9; would expand to 10^9
    // copies of "lol", about 3×10^9 bytes.
    std::string laughs = "<!DOCTYPE r [<!ENTITY a0 'lol'>";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            laughs += "&a" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><r>&a9;</r>";
    // One 50,000-byte entity referenced 50,000 times would expand to 2.5×10^9 bytes, although each
    // single expansion is small.
    std::string quadratic = "<!DOCTYPE r [<!ENTITY a '" + std::string(50'000, 'A') + "'>]><r>";
    for (int i = 0; i < 50'000; ++i)
        quadratic += "&a;";
    quadratic += "</r>";
    // a and b refer to each other, so expansion cannot end on its own.
    const std::string loop = "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>";
    for (const auto& [name, markup] : {std::pair{"billion laughs", laughs}, std::pair{"quadratic blowup", quadratic},
                                       std::pair{"reference loop", loop}}) {
        const XmlDocument parsed = parseXmlDocument(markup);
        EXPECT_FALSE(parsed.wellFormed()) << name;
        // The root may keep no child, or some text expanded before the error, as long as it stays
        // under a million bytes.
        const Node* text = parsed.document.documentElement()->firstChild();
        EXPECT_TRUE(!text || text->asText()->data().size() < 1'000'000) << name;
    }
}

// Neither an external entity nor a DTD is read: not from a file, not from the network.
TEST(XmlReader, ExternalEntitiesAndDtdsAreNeverRead)
{
    TempFolder folder;
    const std::string secret = folder.write("secret.txt", "SECRET");
    const std::string dtd = folder.write("defs.dtd", "<!ENTITY leaked 'SECRET'>");
    // The doctype names defs.dtd as its external subset, declares ext from the secret file, and
    // pulls defs.dtd in again through %pe;, so "SECRET" would show up in the text if any of these
    // files were read.
    const std::string page = folder.write(
        "page.xhtml", "<!DOCTYPE html SYSTEM 'file://" + dtd + "' [<!ENTITY ext SYSTEM 'file://" + secret +
                          "'><!ENTITY % pe SYSTEM 'file://" + dtd +
                          "'>%pe;]><html xmlns='http://www.w3.org/1999/xhtml'><body><p>x&ext;y</p>"
                          "<p title='&ext;'>z</p></body></html>");
    // renderBodyText reads the page from disk and returns its body's text; loaded is false, with
    // the reason in error, when there is none.
    const morvane::render::PageText text = morvane::render::renderBodyText(page);
    ASSERT_TRUE(text.loaded) << text.error;
    // In an attribute value an external entity is an error, which ends the
    // document, as in Chromium.
    EXPECT_EQ(text.text, "xy");
}

// libxml2 copies a single byte of a predefined entity's text into an
// attribute value: the HTML named references, two or three bytes each,
// must come whole.
TEST(XmlReader, XhtmlNamedReferencesInAttributeValuesComeWhole)
{
    // The named references are declared nowhere in the markup, and the DTD at 'x' is not read, yet
    // the document must be well-formed, so the reader supplies them for this XHTML doctype.
    const XmlDocument parsed = parseXmlDocument(
        "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN' 'x'><html xmlns='http://www.w3.org/1999/xhtml'>"
        "<body title='a&nbsp;b&eacute;c&hellip;&amp;&#233;'>&nbsp;&eacute;</body></html>");
    ASSERT_TRUE(parsed.wellFormed());
    const Element* body = parsed.document.body();
    ASSERT_NE(body, nullptr);
    // In UTF-8, &nbsp; and &eacute; are two bytes each and &hellip; is three, so copying one byte
    // would cut each of them; &amp; and the numeric &#233; must give the same result as in text.
    EXPECT_EQ(attributesOf(body), "title=a\u00a0b\u00e9c\u2026&\u00e9 ");
    EXPECT_EQ(body->firstChild()->asText()->data(), "\u00a0\u00e9");
}

// A browser gives these no body; the reader says so.
TEST(XmlReader, DocumentsWithoutAnXhtmlRootHaveNoBody)
{
    TempFolder folder;
    for (const auto& [name, markup] : {
             // An SVG root, XHTML nested inside a foreign root, and a document cut short by an
             // error all give no body.
             std::pair{"drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg'><text>hi</text></svg>"},
             std::pair{"wrapped.xml",
                       "<doc><html xmlns='http://www.w3.org/1999/xhtml'><body><p>inside</p></body></html></doc>"},
             // The error report goes into the root element, which is no <html>.
             std::pair{"broken.xml", "<rss><channel><title>t</title></rss>"},
         }) {
        const morvane::render::PageText text = morvane::render::renderBodyText(folder.write(name, markup));
        EXPECT_FALSE(text.loaded) << name;
        EXPECT_NE(text.error.find("no body"), std::string::npos) << text.error;
    }
}

// The hostile XML pages, small (bench/render/hostile_pages_check renders
// them at full size within the time and memory bounds): each shows its page,
// and /etc/passwd is never read.
TEST(XmlReader, HostileDocumentsShowTheirPage)
{
    TempFolder folder;
    // Each hostile page is written as one .xhtml file from its index.xhtml entry; at() throws if a
    // page has no such entry.
    for (const auto& page : morvane::render::hostile::xmlPages(0.01)) {
        const morvane::render::PageText text =
            morvane::render::renderBodyText(folder.write(page.name + ".xhtml", page.files.at("index.xhtml")));
        ASSERT_TRUE(text.loaded) << page.name << ": " << text.error;
        EXPECT_TRUE(text.text.starts_with("page")) << page.name;
        // "root:" begins the first line of a typical /etc/passwd, so its absence shows that no
        // text from that file reached the page.
        EXPECT_EQ(text.text.find("root:"), std::string::npos) << page.name;
    }
}

// The report lists an error a place, 25 at most, warnings as warnings.
TEST(XmlReader, ErrorListShowsOneErrorAPlace)
{
    using Severity = XmlError::Severity;
    std::vector<XmlError> errors = {
        {Severity::Error, 1, 5, "Namespace prefix x on a is not defined\n"},
        {Severity::Fatal, 1, 5, "Couldn't find end of Start Tag a\n"},
        {Severity::Warning, 2, 1, "PEReference: %pe; not found\n"},
    };
    // Each entry is written as "severity on line L at column C: message", and the message's own
    // newline ends the line.
    EXPECT_EQ(morvane::render::xml::errorList(errors),
              "error on line 1 at column 5: Namespace prefix x on a is not defined\n"
              "warning on line 2 at column 1: PEReference: %pe; not found\n");
    for (int line = 3; line < 40; ++line)
        errors.push_back({Severity::Error, line, 1, "e\n"});
    const std::string list = morvane::render::xml::errorList(errors);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 25);
    EXPECT_NE(list.find("line 25 at"), std::string::npos);
    EXPECT_EQ(list.find("line 26 at"), std::string::npos);
}

}  // namespace
