// The bodies of <script> and <style> set aside while gumbo parses: the tree
// must be the one gumbo builds from the whole markup, wherever the markup
// hides something that looks like such an element (comments, attributes,
// other raw text, foreign content, escaped scripts).

#include "render/dom/raw_text.h"
#include "render/dom/html_document.h"
#include "render/encoding/decode_document.h"
#include "render/loader/document_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using morvane::render::dom::emptyRawTextElements;
using morvane::render::dom::HtmlDocument;
using morvane::render::dom::ParserArena;
using morvane::render::dom::restoreRawText;

// Every node with what the engine reads of it: type, tag and namespace,
// attributes, text, and the parent and index links.
void describe(const GumboNode* node, std::string& out)
{
    out += std::to_string(node->type);
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA ||
        node->type == GUMBO_NODE_COMMENT) {
        out.append("'").append(node->v.text.text).append("'");
        return;
    }
    const GumboVector* children = &node->v.document.children;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        const GumboElement& e = node->v.element;
        out.append("<").append(std::to_string(e.tag)).append(":").append(std::to_string(e.tag_namespace));
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
            out.append(" ").append(a->name).append("=").append(a->value);
        }
        out += ">";
        children = &e.children;
    }
    out += "{";
    for (unsigned i = 0; i < children->length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children->data[i]);
        if (child->parent != node || child->index_within_parent != i)
            out += "(misplaced)";
        describe(child, out);
    }
    out += "}";
}

std::string treeOf(const GumboNode* document)
{
    std::string out;
    describe(document, out);
    return out;
}

std::string wholeMarkupTree(const std::string& html)
{
    ParserArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    arena.serve(options);
    return treeOf(gumbo_parse_with_options(&options, html.data(), html.size())->document);
}

// The tree of the emptied markup with the bodies put back, or nothing when
// there was nothing to cut or a cut did not hold (the whole markup is parsed).
std::optional<std::string> emptiedMarkupTree(const std::string& html)
{
    const auto emptied = emptyRawTextElements(html);
    if (!emptied)
        return std::nullopt;
    ParserArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    arena.serve(options);
    GumboOutput* output = gumbo_parse_with_options(&options, emptied->markup.data(), emptied->markup.size());
    if (!restoreRawText(output->document, emptied->markup, emptied->cuts, arena))
        return std::nullopt;
    return treeOf(output->document);
}

TEST(RawText, TreeIsTheOneTheWholeMarkupGives)
{
    struct Row {
        const char* name;
        std::string html;
        bool emptied;  // whether the parse goes through emptied markup
    };
    const Row rows[] = {
        {"end tag look-alikes", "<p>a<script>var x = '</scrip>', y = '</scripts>';</script><p>b", true},
        {"CR, CR LF and NUL", std::string("<script>a\r\nb\rc\0d</script>", 26), true},
        {"whitespace-only body", "<style>  \n\t </style><p>w", true},
        {"upper case and end tags with attributes", "<SCRIPT type=text/javascript>up</SCRIPT ><STYLE>s</sTyLe/>", true},
        {"end tag after a newline or form feed", "<script>a</script\n><style>b</style\f>", true},
        {"quoted '>' in the start tag", "<style media=\"x>y\" title='a>b'>s</style><p>t", true},
        {"in a comment", "<!-- <script> --> <p>x</p> <script>y</script>", true},
        {"in an attribute", "<div title=\"<script>x</script>\">t</div><a href='<style>'><style>q</style></a>", true},
        {"in RCDATA and RAWTEXT elements",
         "<textarea><script>no</script></textarea><title><style>no</style></title><xmp><style>x</style></xmp>"
         "<iframe><script>if</script></iframe><script>yes</script>",
         true},
        {"escaped script",
         "<script><!-- document.write('<script>a</script>'); --></script><p>after</p><style>p{}</style>", true},
        {"escaped script that ends early", "<script><!--</script><p>visible--><script>s</script>", true},
        {"double escaped script", "<script><!--<script>--></script><p>two</p><script>q</script>", true},
        {"in foreign content",
         "<svg><style>.a{}</style><script>1<b>2</b></script></svg><math><style>m</style></math><style>x</style>", true},
        {"HTML inside foreign content",
         "<svg><foreignObject><script>fo</script></foreignObject></svg><script>a</script>", true},
        {"in tables and templates",
         "<table><script>t</script><tr><td>c<style>d</style></table><template><script>in</script></template>", true},
        {"in select, noscript and noframes",
         "<select><script>sel</script><option>o</select><noscript><style>ns</style></noscript>"
         "<noframes><script>nf</script></noframes>",
         true},
        {"after the html element", "<html><body><script>b</script></body></html><script>after html</script>", true},
        {"bogus comments and CDATA", "<!DOCTYPE html><?pi <script>?><![CDATA[<style>]]><script>pi</script>", true},
        {"self-closing start tag", "<p><script/>self</script>", true},
        {"unterminated", "<style>a</style><script>unterminated", true},
        {"after plaintext", "<plaintext><script>x</script>", false},
        {"ignored by the tree builder", "<frameset><style>ignored</style></frameset>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HtmlDocument document(row.html);
        EXPECT_EQ(treeOf(document.document()), wholeMarkupTree(row.html));
        EXPECT_EQ(emptiedMarkupTree(row.html).has_value(), row.emptied);
    }
}

// Script and style text is never rendered on these pages, so their text
// tests cannot see it: the trees are compared instead.
TEST(RawText, CorpusTreesAreTheOnesTheWholeMarkupGives)
{
    const char* corpusVariable = std::getenv("MORVANE_CORPUS");
    const fs::path corpus = corpusVariable ? corpusVariable : "";
    if (!fs::is_directory(corpus / "pages"))
        GTEST_SKIP() << "no corpus at " << corpus << " (set MORVANE_CORPUS)";
    std::vector<fs::path> documents;
    for (const fs::directory_entry& page : fs::directory_iterator(corpus / "pages"))
        documents.push_back(page.path() / "source.html");
    for (const fs::directory_entry& item : fs::directory_iterator(corpus / "cases"))
        if (item.path().extension() == ".html")
            documents.push_back(item.path());
    int emptiedDocuments = 0;
    for (const fs::path& path : documents) {
        const morvane::render::loader::DocumentFile file = morvane::render::loader::loadDocumentFile(path.string());
        const std::string html = morvane::render::encoding::decodeHtmlDocument(file.bytes).utf8;
        if (const std::optional<std::string> tree = emptiedMarkupTree(html)) {
            ++emptiedDocuments;
            EXPECT_EQ(*tree, wholeMarkupTree(html)) << path;
        }
    }
    // The pages hold scripts and style sheets: most must take the fast path.
    EXPECT_GT(emptiedDocuments, static_cast<int>(documents.size()) / 2);
}

}  // namespace
