// Start tags with very many attributes and namespace declarations: the
// reader takes the ones it fully understands from libxml2 (which checks
// them in time growing with their square) and must build exactly the tree,
// and report exactly the errors, that libxml2 alone gives. Speed is
// measured by bench/render/hostile_pages_check.

#include "render/xml/large_start_tags.h"
#include "render/xml/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using morvane::render::dom::Node;
using morvane::render::xml::LargeStartTags;
using morvane::render::xml::ManyAttributes;
using morvane::render::xml::parseXmlDocument;
using morvane::render::xml::StartTagItem;
using morvane::render::xml::XmlDocument;
using morvane::render::xml::XmlError;

// Enough attributes to make a start tag large: " f0='v0' f1='v1' ...".
std::string filler(std::string_view name = "f", int count = 1200)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items.append(" ").append(name).append(std::to_string(i)).append("='v").append(std::to_string(i)).append("'");
    return items;
}

// Namespace declarations enough to make a start tag large.
std::string declarations(std::string_view prefix = "n", int count = 1200)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items.append(" xmlns:")
            .append(prefix)
            .append(std::to_string(i))
            .append("='urn:")
            .append(std::to_string(i))
            .append("'");
    return items;
}

void dumpNode(const Node* node, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (const auto* element = node->asElement()) {
        out.append("<").append(element->prefix()).append(element->prefix().empty() ? "" : ":");
        out.append(element->localName()).append(" {").append(element->namespaceUri()).append("}");
        for (const auto& attribute : element->attributes()) {
            out.append(" ").append(attribute.prefix()).append(attribute.prefix().empty() ? "" : ":");
            out.append(attribute.localName).append("=[").append(attribute.value).append("]");
            out.append(std::to_string(static_cast<int>(attribute.ns)));
        }
        out.append("\n");
    } else if (const auto* text = node->asText()) {
        out.append("\"").append(text->data()).append("\"\n");
    } else {
        out.append("node ").append(std::to_string(static_cast<int>(node->type()))).append("\n");
    }
    for (const Node* child = node->firstChild(); child; child = child->nextSibling())
        dumpNode(child, depth + 1, out);
}

// The tree and the errors, every attribute in order with its value.
std::string dump(const XmlDocument& parsed)
{
    std::string out;
    for (const XmlError& error : parsed.errors)
        out.append(std::to_string(static_cast<int>(error.severity)) + " " + std::to_string(error.line) + ":" +
                   std::to_string(error.column) + " " + error.message + "\n");
    for (const Node* child = parsed.document.node()->firstChild(); child; child = child->nextSibling())
        dumpNode(child, 0, out);
    return out;
}

struct Case {
    const char* name;
    std::string document;
};

// Each document, read with the scan's help and by libxml2 alone, gives the
// same tree and the same errors, in the same places.
TEST(XmlManyAttributes, ReadAsLibxmlAloneReadsThem)
{
    const std::string xhtml = "http://www.w3.org/1999/xhtml";
    const std::vector<Case> cases = {
        {"plain attributes", "<r" + filler() + ">text</r>"},
        {"self-closing", "<r><e" + filler() + "/><e" + filler() + " /></r>"},
        {"values normalized",
         "<r a='x&amp;y&lt;&gt;&quot;&apos;&#10;&#x20AC;&#13;&#9;' b=\"l1\r\nl2\rl3\tt\nz\" c='q\"q' d=\"a'b\"" +
             filler() + ">t</r>"},
        // An error after the tag on its line: its column counts characters.
        {"non-ASCII values then an error on the line", "<r d=\"é€𝄞\" e='ü'" + filler() + "\n g='ö\nöö'>t<b></r>"},
        {"error in a later tag on the tag's line", "<r a='é'" + filler() + "><x a='1' a='2'/></r>"},
        {"duplicate among many", "<r" + filler() + " f500='again'>t</r>"},
        {"duplicate after a duplicate", "<r a='1'" + filler() + " b='1' b='2' a='2'>t</r>"},
        {"namespaced attributes of one URI",
         "<r xmlns:p='urn:u' xmlns:q='urn:u' p:a='1'" + filler() + " q:a='2'>t</r>"},
        {"namespaced attributes of two URIs",
         "<r xmlns:p='urn:u' xmlns:q='urn:v' p:a='1'" + filler() + " q:a='2' a='3'>t</r>"},
        {"undeclared prefix", "<r z:a='1'" + filler() + ">t</r>"},
        {"undefined entity", "<r a='&nope;'" + filler() + ">t</r>"},
        {"less-than sign in a value", "<r" + filler() + " a='<'>t</r>"},
        {"control character in a value", "<r" + filler() + " a='\x01'>t</r>"},
        {"bad character reference", "<r" + filler() + " a='&#0;' b='&#xD800;'>t</r>"},
        {"missing space", "<r" + filler() + " a='1'b='2'>t</r>"},
        {"xml attributes", "<r xml:lang='en' xml:space='odd'" + filler() + ">t</r>"},
        {"declarations, some used", "<r xmlns='urn:d' xmlns:p='urn:p'" + declarations() +
                                        " p:a='1' n7:b='2'><p:c n3:x='y'/><n5:d n5:e='f'/><c" + filler() +
                                        " n9:z='1'/></r>"},
        {"declarations on a child in scope of a parent's",
         "<r xmlns:n1='urn:outer'><c" + declarations() + " n1:a='1' n2:a='2'>t</c><n1:d n1:a='3'/></r>"},
        {"odd declarations", "<r xmlns:xml='http://www.w3.org/XML/1998/namespace' xmlns:e='' xmlns:rel='relative'" +
                                 declarations() +
                                 " xmlns:x2='http://www.w3.org/2000/xmlns/' xmlns:bad='a b' rel:a='1'>t</r>"},
        {"declaration twice", "<r" + declarations() + " xmlns:n5='urn:again'>t</r>"},
        {"default namespace twice", "<r xmlns='urn:a'" + declarations() + " xmlns='urn:b'>t</r>"},
        {"odd names", "<r a:b:c='1' :d='2'" + filler() + ">t</r>"},
        {"non-ASCII names", "<r é='1' p:ü='2' xmlns:p='urn:p'" + filler() + ">t</r>"},
        {"entities declared", "<!DOCTYPE r [<!ENTITY e 'x'>]><r a='&amp;' b='&e;' c='&#65;'" + filler() + ">&e;</r>"},
        {"entity with markup using a declared prefix",
         "<!DOCTYPE r [<!ENTITY e '<n4:x/>'>]><r" + declarations() + ">&e;</r>"},
        {"attribute-list declarations",
         "<!DOCTYPE r [<!ATTLIST r a CDATA 'dflt' f3 NMTOKEN #IMPLIED>]><r f3=' v '" + filler() + ">t</r>"},
        {"XHTML named references", "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN' 'x'><html xmlns='" +
                                       xhtml + "' a='&nbsp;&amp;'" + filler() + "><body>t</body></html>"},
        {"tags in a comment, a CDATA section, a PI",
         "<r><!-- <c" + filler() + "> --><![CDATA[<c" + filler() + ">]]><?pi <c" + filler() + ">?>t</r>"},
        {"internal subset with quotes and comments", "<!DOCTYPE r [<!-- don't <c" + filler() +
                                                         "> --><!ENTITY e \"a>b<c" + filler() + ">\">]><r" + filler() +
                                                         ">&e;</r>"},
        {"XML 1.1", "<?xml version='1.1'?><r a='x\xC2\x85y'" + filler() + ">t</r>"},
        {"XML 1.0 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r" + filler() + ">t</r>"},
        {"cut short after a large tag", "<r" + filler() + "><c" + filler() + ">t"},
        {"cut short inside a large tag", "<r" + filler() + "><c" + filler()},
        {"mismatched end tag before a large tag", "<r><a></b><c" + filler() + "/></r>"},
        {"prefixed element on a large tag", "<p:r xmlns:p='urn:p'" + declarations() + filler("p:f") + ">t</p:r>"},
        {"undeclared prefix on the element", "<q:r" + filler() + ">t</q:r>"},
        {"xlink attributes", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'" +
                                 filler("xlink:f") + "><a xlink:href='#'>t</a></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected =
            dump(parseXmlDocument(c.document, std::string_view::npos, ManyAttributes::ReadByParser));
        EXPECT_EQ(dump(parseXmlDocument(c.document)), expected);
    }
}

// What the scan takes from libxml2, and what it leaves for libxml2 to
// check and report.
TEST(XmlManyAttributes, ScanTakesOnlyWhatItFullyUnderstands)
{
    const std::string document =
        "<r xmlns='urn:d' xmlns:used='urn:u' xmlns:free='urn:f' xml:lang='en' a='1' a='2'"
        " z:b='1' free:c='&amp;' d='&nbsp;' used:e='x'" +
        filler() + "><used:child/></r>";
    const std::optional<LargeStartTags> large = LargeStartTags::find(document);
    ASSERT_TRUE(large.has_value());
    // Left for libxml2: the default namespace, a prefix an element uses, the
    // xml attributes, duplicates, an undeclared prefix, an entity it alone
    // knows.
    std::string expected = document;
    for (const std::string& taken :
         {std::string("xmlns:free='urn:f'"), std::string("free:c='&amp;'"), std::string("used:e='x'"), filler()})
        expected.replace(expected.find(taken), taken.size(), std::string(taken.size(), ' '));
    std::string scratch;
    EXPECT_EQ(large->piece(0, document.size(), scratch), expected);
    // Fed in pieces, an item may straddle two.
    const std::size_t middle = document.find("free:c=") + 3;
    EXPECT_EQ(std::string(large->piece(0, middle, scratch)) + std::string(large->piece(middle, 100, scratch)),
              expected.substr(0, middle + 100));
    // A document without a large tag is read as it stands.
    EXPECT_FALSE(LargeStartTags::find("<r" + filler("f", 999) + "/>").has_value());
}

}  // namespace
