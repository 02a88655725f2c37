// Start tags with very many attributes and namespace declarations: the
// reader takes the ones it fully understands from libxml2 (which checks
// them in time growing with their square) and must build exactly the tree,
// and report exactly the errors, that libxml2 alone gives. Speed is
// measured by bench/render/hostile_pages_check.

#include "render/xml/large_start_tags.h"
#include "render/xml/parser.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <random>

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

// A count of zero or less gives an empty string.
std::string repeat(std::string_view text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Enough attributes to make a start tag large: " f0='v0' f1='v1' ...".
std::string filler(std::string_view name = "f", int count = 1200)
{
    // Names and values are numbered from 0 to count-1, so no two attributes repeat: by default f0
    // to f1199. The scan test shows that 999 of them do not make a tag large.
    std::string items;
    for (int i = 0; i < count; ++i)
        items.append(" ").append(name).append(std::to_string(i)).append("='v").append(std::to_string(i)).append("'");
    return items;
}

// Namespace declarations enough to make a start tag large.
std::string declarations(std::string_view prefix = "n", int count = 1200)
{
    // Each prefix nI is bound to its own URI urn:I, so no two declarations clash and every prefix
    // from n0 to n1199 can be used.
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

// A root of many declarations whose elements libxml2 takes costly long to
// resolve (each past all of them), around `content`: the reader resolves
// the names of elements itself.
std::string costlyLookups(const std::string& content)
{
    // `content` goes after the 15000 n0:l elements, inside the root, so all 1200 declarations are
    // in scope for it.
    return "<r" + declarations("n", 1200) + ">" + repeat("<n0:l/>", 15000) + content + "</r>";
}

// Writes one line per node, indented two spaces per level of depth. Elements show their prefix,
// local name and namespace URI; text shows its data in quotes; other nodes show only their numeric
// type. Children follow their parent in document order.
void dumpNode(const Node* node, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (const auto* element = node->asElement()) {
        out.append("<").append(element->prefix()).append(element->prefix().empty() ? "" : ":");
        out.append(element->localName()).append(" {").append(element->namespaceUri()).append("}");
        for (const auto& attribute : element->attributes()) {
            out.append(" ").append(attribute.prefix()).append(attribute.prefix().empty() ? "" : ":");
            out.append(attribute.localName()).append("=[").append(attribute.value()).append("]");
            // The attribute's `ns`, printed as a number, makes a difference in how an attribute
            // was resolved show up in the comparison, even when prefix and value agree.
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
    // Errors come before the tree, each with its severity, line:column and message, so positions
    // and wording must match as well as the nodes.
    std::string out = parsed.hasKnownNamespaceElement ? "known namespace\n" : "";
    for (const XmlError& error : parsed.errors)
        out.append(std::to_string(static_cast<int>(error.severity)) + " " + std::to_string(error.line) + ":" +
                   std::to_string(error.column) + " " + error.message + "\n");
    // Starts from the document's children, so the document node itself is never printed.
    for (const Node* child = parsed.document.node()->firstChild(); child; child = child->nextSibling())
        dumpNode(child, 0, out);
    return out;
}

// `name` labels each case in SCOPED_TRACE.
struct Case {
    const char* name;
    std::string document;
};

// Each document, read with the scan's help and by libxml2 alone, gives the
// same tree and the same errors, in the same places.
TEST(XmlManyAttributes, ReadAsLibxmlAloneReadsThem)
{
    const std::string xhtml = "http://www.w3.org/1999/xhtml";
    // Most cases hold at least one tag made large with filler() or declarations(). Some put such a
    // tag inside a comment, a CDATA section, a processing instruction or the internal subset,
    // where it is not a start tag at all. The costlyLookups cases test how the reader resolves
    // element names.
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
        {"attribute-list declarations of other elements",
         "<!DOCTYPE r [<!ATTLIST q a CDATA 'dflt' f3 NMTOKEN #IMPLIED><!ATTLIST p:e f4 ID #IMPLIED>]><r "
         "xmlns:p='urn:p'><q f3=' v '" + filler() + "/><c f3=' v '" + filler() + "/><p:e f4=' i '" + filler() +
             "/><e f4=' i '" + filler() + "/></r>"},
        {"attribute-list declaring a namespace",
         "<!DOCTYPE r [<!ATTLIST q xmlns:n1 CDATA #FIXED 'urn:fixed'>]><r><q><n1:a n1:b='1'" + filler() +
             "/></q><c" + declarations() + "><n1:a/></c></r>"},
        {"attribute-list declaration in a comment", "<!-- <!ATTLIST r a CDATA 'x'> --><r" + filler() + ">t</r>"},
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
        // Costly lookups: the reader resolves element names itself.
        {"elements using taken declarations",
         costlyLookups("<n1:a/><n2:b n2:x='1' n3:y='&nbsp;'/><c xmlns='urn:d'><d/><n4:e xmlns=''/></c>")},
        {"nested declarations, each used",
         costlyLookups(repeat("<n:e xmlns:n='urn:n'>", 1200) + "t" + repeat("</n:e>", 1200))},
        {"nested default namespaces and a prefix from the root",
         costlyLookups("<x xmlns:p='urn:p'>" + repeat("<e xmlns='urn:d'><p:f/>", 1200) + repeat("</e>", 1200) +
                       "</x>")},
        {"many inline SVG images in XHTML",
         "<html xmlns='" + xhtml + "'" + declarations() + "><body><p>t</p>" + repeat("<n0:l/>", 15000) +
             repeat("<svg xmlns='http://www.w3.org/2000/svg'><text>s</text></svg>", 1100) + "</body></html>"},
        {"undeclared and odd element prefixes", costlyLookups("<zz:e/><n1:a:b/><xml:c/><n1:e n1:a='1'/>")},
        {"odd default namespaces",
         costlyLookups("<e xmlns='relative'/><e xmlns='a b'/><e xmlns='urn:a' xmlns=''/><e xmlns=''/>")},
        {"declaration of an entity's text",
         "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN' 'x'>" + costlyLookups("<u:e xmlns:u='&nbsp;'/>")},
        {"entities of text only",
         "<!DOCTYPE r [<!-- '<' --><!ENTITY e \"t'>'\"><?pi \"?>]>" + costlyLookups("<n1:a n2:b='&e;'>&e;</n1:a>")},
        {"entities of markup using the prefixes",
         "<!DOCTYPE r [<!ENTITY e '<n1:a n2:b=\"1\"/>'>]>" + costlyLookups("<n1:a>&e;</n1:a>")},
        {"entities of markup from a character reference",
         "<!DOCTYPE r [<!ENTITY e '&#60;n1:a/>'>]>" + costlyLookups("<x>&e;</x>")},
        {"parameter entities", "<!DOCTYPE r [<!ENTITY % p '<!ENTITY e \"<n1:a/>\">'>%p;]>" + costlyLookups("&e;")},
        {"prefix shadowed where an attribute left to libxml2 uses it",
         costlyLookups("<n5:e xmlns:n5='urn:b' n5:x='\x01'/>")},
        {"prefix shadowed, the inner declaration taken",
         costlyLookups("<n6:e n6:x='&nbsp;'><n6:f xmlns:n6='urn:inner'/><n7:g xmlns:n7='urn:7'><n7:h/></n7:g></n6:e>")},
        {"xlink attributes", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'" +
                                 filler("xlink:f") + "><a xlink:href='#'>t</a></svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ManyAttributes::ReadByParser gives the reference reading, in which libxml2 handles every
        // attribute itself. The call with defaults below is the path under test.
        const std::string expected =
            dump(parseXmlDocument(c.document, std::string_view::npos, ManyAttributes::ReadByParser));
        // Comparing whole dumps catches any difference in nodes, attribute order, namespaces,
        // errors or error positions at once.
        EXPECT_EQ(dump(parseXmlDocument(c.document)), expected);
    }
}

// What the scan takes from libxml2, and what it leaves for libxml2 to
// check and report.
TEST(XmlManyAttributes, ScanTakesOnlyWhatItFullyUnderstands)
{
    // One tag mixes items the scan takes with items it must leave: a default namespace, a prefix
    // the child uses, an xml attribute, a duplicate, an undeclared prefix and an entity libxml2
    // alone knows.
    const std::string document =
        "<r xmlns='urn:d' xmlns:used='urn:u' xmlns:free='urn:f' xml:lang='en' a='1' a='2'"
        " z:b='1' free:c='&amp;' d='&nbsp;' used:e='x'" +
        filler() + "><used:child/></r>";
    // find returns nothing for a document without a large tag, as the last assertion of this test
    // shows with 999 attributes.
    const std::optional<LargeStartTags> large = LargeStartTags::find(document);
    ASSERT_TRUE(large.has_value());
    // Left for libxml2: the default namespace, a prefix an element uses, the
    // xml attributes, duplicates, an undeclared prefix, an entity it alone
    // knows.
    std::string expected = document;
    // Each taken item becomes spaces of the same length. Every later byte therefore keeps its
    // offset, and libxml2 counts lines and columns as it would over the whole document.
    for (const std::string& taken :
         {std::string("xmlns:free='urn:f'"), std::string("free:c='&amp;'"), std::string("used:e='x'"), filler()})
        expected.replace(expected.find(taken), taken.size(), std::string(taken.size(), ' '));
    std::string scratch;
    // piece(start, length, scratch) gives the document's bytes in that range, with the taken items
    // blanked.
    EXPECT_EQ(large->piece(0, document.size(), scratch), expected);
    // Fed in pieces, an item may straddle two.
    const std::size_t middle = document.find("free:c=") + 3;
    // The first piece is copied into a string before the second call reuses the same scratch
    // buffer. `middle` falls three bytes into the taken "free:c=" item, so that one item is split
    // across two pieces.
    std::string pieces(large->piece(0, middle, scratch));
    // The second argument is a length, so this piece ends at middle + 100, the same end the
    // expected substring has.
    pieces += large->piece(middle, 100, scratch);
    EXPECT_EQ(pieces, expected.substr(0, middle + 100));
    // A document without a large tag is read as it stands.
    EXPECT_FALSE(LargeStartTags::find("<r" + filler("f", 999) + "/>").has_value());
}

// A document of nested elements whose large tags mix every kind of item
// above at random (with `seed`): declarations of shared, odd and unused
// namespaces, prefixed, duplicate and odd attributes, values with
// references and line ends, children using the prefixes, and now and then
// an error.
std::string randomDocument(unsigned seed)
{
    // A fixed seed makes each document reproducible, so the seed that SCOPED_TRACE reports is
    // enough to rebuild a failing one.
    std::mt19937 random(seed);
    // Whether an event of `perTenThousand` in 10,000 happens.
    const auto chance = [&random](int perTenThousand) { return static_cast<int>(random() % 10000) < perTenThousand; };
    // Picks an element of a fixed array by `random() % size`.
    const auto pick = [&random](const auto& options) { return options[random() % std::size(options)]; };
    static constexpr const char* kValues[] = {
        "v",   "a&amp;b", "&lt;&gt;&quot;&apos;", "&#65;&#x20AC;&#10;&#x9;",     "l1\r\nl2\rl3\tl4\nl5", "é€𝄞 ü", "",
        "x y", "'",       "urn:shared",           "http://www.w3.org/1999/xlink"};
    // Values from kBadValues are drawn rarely, through chance calls close to 10,000, so most large
    // tags parse cleanly and only some carry a value the scan leaves to libxml2.
    static constexpr const char* kBadValues[] = {"&nbsp;", "&#0;", "&undefined;", "&e;", "\x01", "&#xFFFE;"};
    static constexpr const char* kUris[] = {"urn:a", "urn:b", "urn:shared", "http://www.w3.org/1999/xlink",
                                            "urn:x&amp;y"};
    static constexpr const char* kOddUris[] = {"", "relative", "a b", "http://www.w3.org/XML/1998/namespace",
                                               "http://www.w3.org/2000/xmlns/"};
    // Separators include line ends, so large tags span several lines and error positions land on
    // various lines and columns.
    static constexpr const char* kSpaces[] = {" ", "  ", "\n", "\r\n ", "\t"};
    // One document in five declares the entity `e`; only those documents add a reference to it
    // after the rare comment in the build loop.
    const bool entities = chance(2000);
    std::string document = chance(5000) ? "<?xml version='1.0'?>\n" : "";
    if (entities)
        document += "<!DOCTYPE r [<!ENTITY e 'entity text'>]>";
    // A quarter of the documents make libxml2's lookups so costly that the
    // reader resolves the names of elements itself.
    const bool manyDeclarations = seed % 4 == 0;
    // Seeds divisible by 4 (4, 8, ..., 100, so 25 of the 100) add the 1200 declarations and the
    // 15000 n0:l elements, as costlyLookups does. p1 and p2 are always declared on the root.
    document += "<r xmlns:p1='urn:a' xmlns:p2='urn:shared'" + (manyDeclarations ? declarations() : "") + ">";
    if (manyDeclarations)
        document += repeat("<n0:l/>", 15000);
    // Draws from p0 to p11, so the prefix is often undeclared unless a tag declares it.
    const auto prefix = [&random] { return "p" + std::to_string(random() % 12); };
    const auto usedPrefix = [&] {
        if (manyDeclarations && chance(5000))
            return "n" + std::to_string(random() % 1200);
        return chance(9900) ? "p" + std::to_string(1 + random() % 2) : prefix();
    };
    // `element` numbers the elements, so every element name is unique.
    int element = 0;
    const auto startTag = [&](bool large) {
        const std::string name = (chance(4000) ? usedPrefix() + ":e" : std::string("e")) + std::to_string(element++);
        std::string tag = "<" + name;
        // A large tag has 1000 to 1299 items and a small one 0 to 3.
        const int items = large ? 1000 + static_cast<int>(random() % 300) : static_cast<int>(random() % 4);
        // Now and then a prefix declared again, shadowing the outer one, or
        // the default namespace.
        if (chance(3000))
            tag += " xmlns:" + (chance(5000) ? prefix() : usedPrefix()) + "='" + pick(kUris) + "'";
        if (chance(2000))
            tag += " xmlns='" + (chance(9000) ? std::string(pick(kUris)) : chance(5000) ? "" : pick(kOddUris)) + "'";
        for (int i = 0; i < items; ++i) {
            tag += pick(kSpaces);
            const int kind = static_cast<int>(random() % 100);
            // In one case of 10,000 the number is 0 to 4 instead of `i`, which can repeat a name
            // earlier in the tag and make a duplicate attribute or declaration.
            const std::string number = std::to_string(chance(1) ? random() % 5 : i);
            // Of every 100 items, 10 are declarations and 20 are prefixed attributes; rarely one
            // comes from the fixed list of xml, odd or non-ASCII items; the rest are plain aN
            // attributes.
            if (kind < 10)
                tag += "xmlns:d" + number + "='" + (chance(9998) ? pick(kUris) : pick(kOddUris)) + "'";
            else if (kind < 30)
                tag += (chance(9998) ? usedPrefix() : prefix()) + ":b" + number + "=\"" +
                       (chance(9998) ? pick(kValues) : pick(kBadValues)) + "\"";
            else if (kind < 31 && chance(50))
                tag += pick(std::array{"xml:lang='en'", "xml:space='odd'", "a:b:c='1'", "xmlns='urn:d'", "é='1'"});
            else
                tag += "a" + number + "=\"" +
                       (chance(9000)   ? "v" + number
                        : chance(9995) ? pick(kValues)
                                       : pick(kBadValues)) +
                       "\"";
        }
        // The name is returned with the tag, so the element can be closed later.
        return std::pair{tag + (chance(2000) ? "/>" : ">"), name};
    };
    std::vector<std::string> open;
    // Twelve elements are placed after the root's content, each with a large tag in four cases of
    // ten.
    for (int step = 0; step < 12; ++step) {
        auto [tag, name] = startTag(chance(4000));
        document += tag;
        // A self-closed tag is followed by text or, in one case of ten, an x element whose y
        // attribute may be duplicated. An open tag is kept on the stack to close later.
        if (tag.ends_with("/>"))
            document += chance(1000) ? "<x y='1'" + std::string(chance(2000) ? " y='2'" : "") + "/>" : "t";
        else
            open.push_back(name);
        if (chance(500))
            document += std::string("<!-- <c a='1'> -->") + (entities ? "&e;" : "");
        // Innermost elements close first, each with a chance of 3 in 10 per round, so nesting
        // always stays well formed.
        while (!open.empty() && chance(3000)) {
            document += "text</" + open.back() + ">";
            open.pop_back();
        }
    }
    // Whatever is still open closes in reverse order before the root's end tag.
    while (!open.empty()) {
        document += "</" + open.back() + ">";
        open.pop_back();
    }
    return document + "</r>";
}

TEST(XmlManyAttributes, RandomDocumentsReadAsLibxmlAloneReadsThem)
{
    // ASSERT_EQ stops at the first seed that differs, leaving the report with just that seed.
    for (unsigned seed = 1; seed <= 100; ++seed) {
        const std::string document = randomDocument(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string expected =
            dump(parseXmlDocument(document, std::string_view::npos, ManyAttributes::ReadByParser));
        ASSERT_EQ(dump(parseXmlDocument(document)), expected);
    }
}

}  // namespace
