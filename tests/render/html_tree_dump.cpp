/*
 * Writes a DOM subtree as text in the html5lib-tests tree format: one line per node, each starting
 * "| " and indented two spaces per level, with an element's attributes one level below it.
 * dumpNode writes a single node and its attributes, and dumpTree chooses the order and depth of
 * nodes with an explicit stack, so deep trees do not deepen the call stack. Under an element come
 * a template's "content" line first, then its shadow root, then its children. dumpFragment applies
 * dumpTree to a parsed fragment's document element.
 */
#include "html_tree_dump.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace morvane::render::test {

namespace {

// An Html element shows its bare local name, Svg and MathMl add "svg " or "math ", and Other adds
// its whole namespace URI, as in "svg template".
std::string elementName(const dom::Element& element)
{
    switch (element.ns()) {
    case names::Namespace::Html: return std::string(element.localName());
    case names::Namespace::Svg: return "svg " + std::string(element.localName());
    case names::Namespace::MathMl: return "math " + std::string(element.localName());
    case names::Namespace::Other: return std::string(element.namespaceUri()) + " " + std::string(element.localName());
    }
    return {};
}

std::string attributeName(const dom::Attribute& attribute)
{
    // None adds no prefix, XLink adds "xlink " and Xml adds "xml ". Any other namespace adds
    // "xmlns ".
    const std::string_view prefix = attribute.ns == dom::AttributeNamespace::None    ? ""
                                    : attribute.ns == dom::AttributeNamespace::XLink ? "xlink "
                                    : attribute.ns == dom::AttributeNamespace::Xml   ? "xml "
                                                                                     : "xmlns ";
    return std::string(prefix) + std::string(attribute.localName());
}

void line(std::string& out, int depth, std::initializer_list<std::string_view> pieces)
{
    out += "| ";
    // Depth 2 gives "|     ": two spaces per level after "| ".
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    for (const std::string_view piece : pieces)
        out += piece;
    out += '\n';
}

void dumpNode(std::string& out, const dom::Node& node, int depth)
{
    switch (node.type()) {
    case dom::NodeType::Element: {
        const dom::Element& element = *node.asElement();
        line(out, depth, {"<", elementName(element), ">"});
        std::vector<std::pair<std::string, std::string_view>> attributes;
        for (const dom::Attribute& attribute : element.attributes())
            attributes.emplace_back(attributeName(attribute), attribute.value());
        // Sorting by (name, value) pairs makes the order of lines independent of the order the
        // attributes are stored in.
        std::sort(attributes.begin(), attributes.end());
        for (const auto& [name, value] : attributes)
            line(out, depth + 1, {name, "=\"", value, "\""});
        break;
    }
    case dom::NodeType::Text:
    case dom::NodeType::CDataSection: line(out, depth, {"\"", node.asText()->data(), "\""}); break;
    case dom::NodeType::ProcessingInstruction: {
        const dom::ProcessingInstruction& instruction = *node.asProcessingInstruction();
        line(out, depth, {"<?", instruction.target(), " ", instruction.data(), ">"});
        break;
    }
    case dom::NodeType::Comment: line(out, depth, {"<!-- ", node.asComment()->data(), " -->"}); break;
    case dom::NodeType::DocumentType: {
        const dom::DocumentType& doctype = *node.asDocumentType();
        // A doctype with no public or system id shows just its name. Otherwise both ids are
        // quoted, even when one of them is empty.
        if (doctype.publicId().empty() && doctype.systemId().empty())
            line(out, depth, {"<!DOCTYPE ", doctype.name(), ">"});
        else
            line(out, depth,
                 {"<!DOCTYPE ", doctype.name(), " \"", doctype.publicId(), "\" \"", doctype.systemId(), "\">"});
        break;
    }
    case dom::NodeType::ShadowRoot: {
        const bool open = node.asShadowRoot()->mode() == dom::ShadowRootMode::Open;
        line(out, depth, {"#shadow-root (", open ? "open" : "closed", ")"});
        break;
    }
    // Document and fragment nodes write no line of their own; only their children appear.
    case dom::NodeType::Document:
    case dom::NodeType::DocumentFragment: break;
    }
}

}  // namespace

std::string dumpTree(const dom::Node& parent)
{
    std::string out;
    // Iteratively, depth first: each frame is a node still to write and
    // its depth. A template's contents come as a "content" line first, a
    // host's shadow root before its children.
    struct Frame {
        const dom::Node* node;
        int depth;
        bool contentLine;
    };
    std::vector<Frame> stack;
    // Children are pushed last first, so the first child is on top of the stack and written first.
    const auto pushChildren = [&stack](const dom::Node& node, int depth) {
        std::vector<const dom::Node*> children;
        for (const dom::Node* child = node.firstChild(); child; child = child->nextSibling())
            children.push_back(child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, depth, false});
    };
    // The node passed in is not written itself, and its children start at depth 0.
    pushChildren(parent, 0);
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.contentLine) {
            // For a content frame the template's fragment node is not written: the word "content"
            // stands for it, and its children go one level deeper.
            line(out, frame.depth, {"content"});
            pushChildren(*frame.node, frame.depth + 1);
            continue;
        }
        dumpNode(out, *frame.node, frame.depth);
        pushChildren(*frame.node, frame.depth + 1);
        const dom::Element* element = frame.node->asElement();
        // Pushed after the children, the shadow root is written before them, and the content
        // frame, pushed last, is written before both.
        if (element && element->shadowRoot())
            stack.push_back({element->shadowRoot(), frame.depth + 1, false});
        if (element && element->templateContent())
            stack.push_back({element->templateContent(), frame.depth + 1, true});
    }
    return out;
}

std::string dumpFragment(const dom::Document& document)
{
    // The dump leaves out the document element itself and starts with its children.
    return dumpTree(*document.documentElement());
}

}  // namespace morvane::render::test
