// The HTML parser, tokens and tree: the first byte picks a whole document or
// a fragment and its context element; the rest, decoded as UTF-8 as a page
// is, is parsed. The tree must be well formed: every node reached once from
// the root, each linked to its parent and siblings both ways, text and
// names well-formed UTF-8, template contents on templates alone, shadow
// roots on hosts that may have them, each linked back to its host.

#include "fuzz_support.h"
#include "render/encoding/decoders.h"
#include "render/html/parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace morvane::render;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "html_parser_fuzzer: %s\n", what);
    std::abort();
}

// Contexts of the fragment cases: each insertion mode and tokenizer state
// a context sets, and foreign contexts.
constexpr html::FragmentContext kContexts[] = {
    {html::Namespace::Html, "body"},     {html::Namespace::Html, "table"},
    {html::Namespace::Html, "tr"},       {html::Namespace::Html, "td"},
    {html::Namespace::Html, "select"},   {html::Namespace::Html, "template"},
    {html::Namespace::Html, "textarea"}, {html::Namespace::Html, "script"},
    {html::Namespace::Html, "html"},     {html::Namespace::Html, "frameset"},
    {html::Namespace::Svg, "svg"},       {html::Namespace::Svg, "foreignObject"},
    {html::Namespace::MathMl, "mi"},     {html::Namespace::MathMl, "annotation-xml"},
};

void checkLinks(const dom::Node& node)
{
    const dom::Node* previous = nullptr;
    for (const dom::Node* child = node.firstChild(); child; child = child->nextSibling()) {
        if (child->parent() != &node)
            fail("a child whose parent is another node");
        if (child->previousSibling() != previous)
            fail("a previous sibling that is not the one before");
        previous = child;
    }
    if (node.lastChild() != previous)
        fail("a last child that is not the last one");
}

// Every node under `root` (template contents and shadow roots included), each once.
void checkTree(const dom::Document& document)
{
    std::vector<bool> seen(document.elementCount());
    std::vector<const dom::Node*> stack{document.node()};
    while (!stack.empty()) {
        const dom::Node* node = stack.back();
        stack.pop_back();
        checkLinks(*node);
        if (const dom::Element* element = node->asElement()) {
            if (element->index() >= seen.size() || seen[element->index()])
                fail("an element reached twice, or not made by its document");
            seen[element->index()] = true;
            morvane::fuzz::requireUtf8(element->localName(), "an element name");
            for (const dom::Attribute& attribute : element->attributes()) {
                morvane::fuzz::requireUtf8(attribute.localName(), "an attribute name");
                morvane::fuzz::requireUtf8(attribute.value(), "an attribute value");
            }
            if (element->is(html::Tag::Template) != (element->templateContent() != nullptr))
                fail("template contents on an element other than <template>");
            if (element->templateContent())
                stack.push_back(element->templateContent());
            if (const dom::ShadowRoot* shadowRoot = element->shadowRoot()) {
                if (shadowRoot->host() != element || !element->canHostShadowRoot())
                    fail("a shadow root on an element that cannot host it, or not linked to it");
                if (shadowRoot->parent())
                    fail("a shadow root with a parent");
                stack.push_back(shadowRoot);
            }
        } else if (const dom::Text* text = node->asText()) {
            if (text->data().empty())
                fail("an empty text node");
            morvane::fuzz::requireUtf8(text->data(), "text");
        }
        if (node->firstChild() && (node->isText() || node->type() == dom::NodeType::Comment))
            fail("a text or comment node with children");
        for (const dom::Node* child = node->firstChild(); child; child = child->nextSibling())
            stack.push_back(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    std::string utf8;
    morvane::render::encoding::decoders::decodeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                                    utf8);
    // Half the inputs are documents, the others fragments.
    const dom::Document document =
        choice < 128 ? html::parseDocument(utf8) : html::parseFragment(utf8, kContexts[choice % std::size(kContexts)]);
    checkTree(document);
    if (choice < 128 && (!document.documentElement() || !document.documentElement()->is(html::Tag::Html)))
        fail("a document without its <html> element");
    return 0;
}
