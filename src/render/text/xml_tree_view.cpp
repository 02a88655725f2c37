#include "render/text/xml_tree_view.h"

#include "render/text/white_space.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace morvane::render::text {

namespace {

constexpr std::string_view kNoStyleHeading =
    "This XML file does not appear to have any style information associated with it. "
    "The document tree is shown below.";
constexpr std::string_view kXsltHeading =
    "This document cannot be formatted as intended. It uses XSLT, which the browser does not support. "
    "You might be able to install a browser extension that allows you to view it.";

constexpr auto kNormal = css::WhiteSpaceCollapse::Collapse;
constexpr auto kPre = css::WhiteSpaceCollapse::Preserve;

// The view's lines, each a block: white space is processed along the line,
// a line left empty is not written, and a line feed goes between two lines.
// A long line goes to the sink in pieces as it grows.
class LineWriter {
public:
    explicit LineWriter(TextSink& sink) : sink_(sink) {}

    void append(std::string_view utf8, css::WhiteSpaceCollapse mode)
    {
        collapser_.appendText(utf8, mode, line_);
        if (line_.size() >= kPieceBytes)
            writeLine();
    }

    void endLine()
    {
        writeLine();
        lineOpen_ = false;
        collapser_.breakLine();
    }

private:
    static constexpr std::size_t kPieceBytes = 1 << 16;

    void writeLine()
    {
        if (line_.empty())
            return;
        if (!lineOpen_)
            sink_.write("\n");
        lineOpen_ = true;
        sink_.write(line_);
        line_.clear();
    }

    TextSink& sink_;
    text::WhiteSpaceCollapser collapser_;
    std::string line_;       // the current line's text not yet written
    bool lineOpen_ = false;  // part of the current line is written
};

enum class TagKind : std::uint8_t { Start, End, Empty };

void appendQualifiedName(std::string_view prefix, std::string_view localName, LineWriter& lines)
{
    if (!prefix.empty()) {
        lines.append(prefix, kNormal);
        lines.append(":", kNormal);
    }
    lines.append(localName, kNormal);
}

void appendAttribute(const dom::Attribute& attribute, LineWriter& lines)
{
    lines.append(" ", kNormal);
    appendQualifiedName(attribute.prefix(), attribute.localName(), lines);
    lines.append("=\"", kNormal);
    lines.append(attribute.value(), kNormal);
    lines.append("\"", kNormal);
}

// The attributes in the DOM's order, which for an XML element puts the
// namespace declarations first.
void appendTag(const dom::Element& element, TagKind kind, LineWriter& lines)
{
    lines.append(kind == TagKind::End ? "</" : "<", kNormal);
    appendQualifiedName(element.prefix(), element.localName(), lines);
    if (kind != TagKind::End) {
        for (const dom::Attribute& attribute : element.attributes())
            appendAttribute(attribute, lines);
    }
    lines.append(kind == TagKind::Empty ? "/>" : ">", kNormal);
}

// A line of its own whose white space is kept.
void writePreformattedLine(std::initializer_list<std::string_view> parts, LineWriter& lines)
{
    lines.endLine();
    for (std::string_view part : parts)
        lines.append(part, kPre);
    lines.endLine();
}

// Writes what `node` shows on entering it; true when its children follow
// (an element whose end tag gets a line of its own).
bool enter(const dom::Node& node, LineWriter& lines)
{
    switch (node.type()) {
    case dom::NodeType::Element: {
        const dom::Element& element = *node.asElement();
        const dom::Node* child = element.firstChild();
        lines.endLine();
        if (!child) {
            appendTag(element, TagKind::Empty, lines);
        } else if (child->type() == dom::NodeType::Text && !child->nextSibling()) {
            appendTag(element, TagKind::Start, lines);
            lines.append(child->asText()->data(), kNormal);
            appendTag(element, TagKind::End, lines);
        } else {
            appendTag(element, TagKind::Start, lines);
            lines.endLine();
            return true;
        }
        lines.endLine();
        return false;
    }
    case dom::NodeType::Text: lines.append(node.asText()->data(), kNormal); return false;
    case dom::NodeType::CDataSection:
        writePreformattedLine({"<![CDATA[ ", node.asText()->data(), " ]]>"}, lines);
        return false;
    case dom::NodeType::Comment:
        writePreformattedLine({"<!-- ", node.asComment()->data(), " -->"}, lines);
        return false;
    case dom::NodeType::ProcessingInstruction: {
        const dom::ProcessingInstruction& instruction = *node.asProcessingInstruction();
        writePreformattedLine({"<?", instruction.target(), " ", instruction.data(), "?>"}, lines);
        return false;
    }
    case dom::NodeType::Document:
    case dom::NodeType::DocumentFragment:
    case dom::NodeType::ShadowRoot:
    case dom::NodeType::DocumentType: return false;
    }
    return false;
}

void leave(const dom::Element& element, LineWriter& lines)
{
    lines.endLine();
    appendTag(element, TagKind::End, lines);
    lines.endLine();
}

}  // namespace

void writeTreeView(const dom::Document& document, TreeViewHeading heading, TextSink& sink)
{
    // The heading ends in a <br> before the tree's block: an empty line.
    sink.write(heading == TreeViewHeading::Xslt ? kXsltHeading : kNoStyleHeading);
    sink.write("\n");
    LineWriter lines(sink);
    const dom::Node* root = document.node();
    const dom::Node* node = root->firstChild();
    while (node) {
        if (enter(*node, lines)) {
            node = node->firstChild();
            continue;
        }
        while (!node->nextSibling()) {
            node = node->parent();
            if (node == root)
                break;
            leave(*node->asElement(), lines);
        }
        node = node == root ? nullptr : node->nextSibling();
    }
    lines.endLine();
}

}  // namespace morvane::render::text
