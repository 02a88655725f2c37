#pragma once
// The engine's DOM: documents, fragments, shadow roots, doctypes, elements,
// text, comments, and the CDATA sections and processing instructions of XML
// documents, linked as the DOM links them (parent, first and last child,
// previous and next sibling), allocated in their document's arena.
//
// OPTIMIZATION: a node holds three links of 32 bits (ArenaLink), not five
// pointers (a node that can have children a fourth), and its kind, name and
// index in one word: a page's tree is mostly nodes, so every byte of a node
// counts about 150,000 times on a 3 MB page. A parent keeps its first child
// only; the first child's previous-sibling link, which would be null, holds
// the last child, and a node is its parent's first child exactly when the
// node its link names does not have it as next sibling. Every link is still
// read in constant time.
//
// Readers get const nodes; the tree builder, which owns the document while
// it builds it, uses the mutating members.

#include "render/dom/arena_link.h"
#include "render/dom/attributes.h"
#include "render/names/element_kinds.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <utility>

namespace morvane::render::dom {

enum class NodeType : std::uint8_t {
    Document,
    DocumentFragment,
    ShadowRoot,
    DocumentType,
    Element,
    Text,
    CDataSection,  // a Text that an XML document wrote as <![CDATA[...]]>
    Comment,
    ProcessingInstruction,
};

// https://dom.spec.whatwg.org/#shadowroot-mode
enum class ShadowRootMode : std::uint8_t { Open, Closed };

class Element;
class ShadowRoot;
class Text;
class Comment;
class DocumentType;
class ProcessingInstruction;

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeType type() const { return static_cast<NodeType>(head_ & kTypeMask); }
    bool isElement() const { return type() == NodeType::Element; }
    // A CDATA section is a text node too (DOM standard, CDATASection).
    bool isText() const { return type() == NodeType::Text || type() == NodeType::CDataSection; }

    const Node* parent() const { return parent_.get(); }
    // Documents, fragments, shadow roots and elements have children.
    bool canHaveChildren() const { return (kParentTypes >> static_cast<std::uint32_t>(type()) & 1) != 0; }
    const Node* firstChild() const;
    const Node* lastChild() const;
    const Node* previousSibling() const { return isFirstChild() ? nullptr : previousOrLast_.get(); }
    const Node* nextSibling() const { return nextSibling_.get(); }
    Node* parent() { return parent_.get(); }
    Node* firstChild();
    Node* lastChild() { return const_cast<Node*>(std::as_const(*this).lastChild()); }
    Node* previousSibling() { return isFirstChild() ? nullptr : previousOrLast_.get(); }
    Node* nextSibling() { return nextSibling_.get(); }

    // The parent when it is an element.
    const Element* parentElement() const;
    const Element* firstElementChild() const;
    const Element* nextElementSibling() const;
    const Element* previousElementSibling() const;

    // This node as its own type, or nullptr.
    const Element* asElement() const;
    const Text* asText() const;
    const Comment* asComment() const;
    const DocumentType* asDocumentType() const;
    const ProcessingInstruction* asProcessingInstruction() const;
    const ShadowRoot* asShadowRoot() const;
    Element* asElement();
    Text* asText();

    // Appends `child` (which has no parent) as the last child.
    void appendChild(Node* child);
    // Inserts `child` (which has no parent) before `reference`, one of this
    // node's children, or last when `reference` is nullptr.
    void insertBefore(Node* child, Node* reference);
    // Takes this node out of its parent, if any.
    void remove();
    // Appends every child of this node to `newParent`, in order.
    void moveChildrenTo(Node* newParent);

    // Tags go up to here: the names a document meets beyond the known ones
    // end below it (Document::intern).
    static constexpr std::uint32_t kTagLimit = std::uint32_t{1} << 24;

protected:
    explicit Node(NodeType type) : head_(static_cast<std::uint32_t>(type)) {}
    ~Node() = default;

    names::Namespace ns() const { return static_cast<names::Namespace>((head_ >> kNamespaceShift) & kNamespaceMask); }
    names::Tag tag() const { return static_cast<names::Tag>(head_ >> kTagShift); }
    void setName(names::Namespace ns, names::Tag tag)
    {
        head_ = (head_ & kTypeMask) | (static_cast<std::uint32_t>(ns) << kNamespaceShift) |
                (static_cast<std::uint32_t>(tag) << kTagShift);
    }

    // An element's dense index, a text's length: with head_, one word.
    std::uint32_t count_ = 0;

private:
    static constexpr std::uint32_t kTypeMask = 0xF;
    static constexpr int kNamespaceShift = 4;
    static constexpr std::uint32_t kNamespaceMask = 0xF;
    static constexpr int kTagShift = 8;

    static constexpr std::uint32_t kParentTypes =
        1u << static_cast<int>(NodeType::Document) | 1u << static_cast<int>(NodeType::DocumentFragment) |
        1u << static_cast<int>(NodeType::ShadowRoot) | 1u << static_cast<int>(NodeType::Element);

    bool isFirstChild() const { return !previousOrLast_ || previousOrLast_.get()->nextSibling_.get() != this; }
    // The link to the first child, of a node that can have children.
    ArenaLink<Node>& firstChildLink();

    // The node type, the namespace and the tag, from the lowest bits up.
    std::uint32_t head_;
    ArenaLink<Node> parent_;
    // The previous sibling; for a first child, its parent's last child.
    ArenaLink<Node> previousOrLast_;
    ArenaLink<Node> nextSibling_;
};
static_assert(static_cast<std::uint32_t>(NodeType::ProcessingInstruction) <= 0xF);
static_assert(static_cast<std::uint32_t>(names::Namespace::Other) <= 0xF);

// A node that can have children holds the link to the first; text and the
// other nodes that cannot are the smaller for it.
class ParentNode : public Node {
protected:
    explicit ParentNode(NodeType type) : Node(type) {}
    ~ParentNode() = default;

private:
    friend class Node;
    ArenaLink<Node> firstChild_;
};

// The document node and a <template> element's contents.
class ContainerNode final : public ParentNode {
public:
    explicit ContainerNode(NodeType type) : ParentNode(type) {}
};

struct ElementRareData;

// An element's attributes, and the link to its rare data, in the document's
// arena: a header and the attributes after it, so the header is aligned for
// them. Most elements have neither (a page's elements are mostly without
// attributes) and then no list: one link of theirs serves both.
class alignas(Attribute) AttributeList {
public:
    std::span<const Attribute> attributes() const { return {items(), count_}; }
    Attribute* items() { return reinterpret_cast<Attribute*>(this + 1); }
    const Attribute* items() const { return reinterpret_cast<const Attribute*>(this + 1); }
    std::uint32_t count() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    void setCount(std::uint32_t count) { count_ = count; }
    void dropRoom() { capacity_ = count_; }
    ElementRareData* rareData() const { return rareData_.get(); }

    AttributeList(std::uint32_t capacity, ElementRareData* rareData) : capacity_(capacity), rareData_(rareData) {}

private:
    std::uint32_t count_ = 0;
    std::uint32_t capacity_;
    ArenaLink<ElementRareData> rareData_;
};
static_assert(sizeof(AttributeList) % alignof(Attribute) == 0);

// What few elements have, kept out of line so that every other element is
// smaller. The elements of a name the document met beyond the known ones
// share one that holds only the name, until one of them needs its own.
struct ElementRareData {
    std::string_view localName;  // of a name beyond the known ones
    // As an XML document wrote them: the prefix of its qualified name, and
    // the URI of a namespace beyond the known ones (empty for none).
    std::string_view prefix = {};
    std::string_view namespaceUri = {};
    Node* templateContent = nullptr;
    ShadowRoot* shadowRoot = nullptr;
};

class Element final : public ParentNode {
public:
    // An element of an unknown name gets its name from rare data its
    // document shares among the elements of that name.
    Element(names::Namespace ns, names::Tag tag, std::uint32_t index) : ParentNode(NodeType::Element)
    {
        setName(ns, tag);
        count_ = index;
    }

    using Node::ns;
    using Node::tag;
    std::string_view localName() const
    {
        return names::isKnown(tag()) ? names::nameOf(tag()) : rareData()->localName;
    }
    bool isHtml() const { return ns() == names::Namespace::Html; }
    // The prefix its qualified name had in an XML document ("svg" for
    // <svg:rect>); empty otherwise.
    std::string_view prefix() const { return rareData() ? rareData()->prefix : std::string_view(); }
    // https://dom.spec.whatwg.org/#concept-element-namespace; empty for none.
    std::string_view namespaceUri() const;
    // An HTML element of this tag (the test most readers make).
    bool is(names::Tag tag) const { return this->tag() == tag && isHtml(); }
    bool is(names::Namespace ns, names::Tag tag) const { return this->tag() == tag && this->ns() == ns; }
    // Its bits in the element-kind table.
    std::uint32_t kinds() const { return names::kindsOf(ns(), tag()); }
    bool hasKind(names::ElementKind kind) const { return (kinds() & kind) != 0; }

    // The order in which the document made its elements, from 0: a dense
    // index for per-element tables.
    std::uint32_t index() const { return count_; }

    std::span<const Attribute> attributes() const
    {
        return list_ ? list_.get()->attributes() : std::span<const Attribute>();
    }
    const Attribute* findAttribute(std::string_view qualifiedName) const
    {
        return dom::findAttribute(attributes(), qualifiedName);
    }
    bool hasAttribute(std::string_view qualifiedName) const { return findAttribute(qualifiedName) != nullptr; }
    // A known attribute, spelled as an element of its namespace spells it.
    const Attribute* findAttribute(names::AttributeId id) const
    {
        return dom::findAttribute(attributes(), id, ns());
    }
    bool hasAttribute(names::AttributeId id) const { return findAttribute(id) != nullptr; }
    // Whether a boolean attribute is set: present, whatever its value.
    bool isSet(names::BooleanAttribute attribute) const { return hasAttribute(attribute.id); }
    std::string_view attributeValue(names::AttributeId id) const
    {
        const Attribute* attribute = findAttribute(id);
        return attribute ? attribute->value() : std::string_view();
    }
    // The attribute's value, or an empty view when it is absent.
    std::string_view attributeValue(std::string_view qualifiedName) const
    {
        const Attribute* attribute = findAttribute(qualifiedName);
        return attribute ? attribute->value() : std::string_view();
    }

    // A <template>'s contents (a document fragment; while the parser fills
    // a template that declares a shadow root, that shadow root); nullptr for
    // others.
    const Node* templateContent() const { return rareData() ? rareData()->templateContent : nullptr; }
    Node* templateContent() { return rareData() ? rareData()->templateContent : nullptr; }

    // Whether a shadow root may be attached to it (DOM standard, "attach a
    // shadow root", steps 2 and 3): an HTML element of a valid shadow host
    // name or a valid custom element name.
    bool canHostShadowRoot() const
    {
        return isHtml() && (hasKind(names::ShadowHost) || names::isValidCustomElementName(localName()));
    }
    // The shadow root this element hosts, or nullptr.
    const ShadowRoot* shadowRoot() const { return rareData() ? rareData()->shadowRoot : nullptr; }

    // The list lives in the document's arena, which sets it.
    AttributeList* attributeList() { return list_.get(); }
    const AttributeList* attributeList() const { return list_.get(); }
    void setAttributeList(AttributeList* list) { list_.set(list); }
    ElementRareData* rareData() const { return list_ ? list_.get()->rareData() : nullptr; }

private:
    ArenaLink<AttributeList> list_;
};

// https://dom.spec.whatwg.org/#interface-shadowroot: a document fragment
// that hangs off its host rather than being its child. Its children are the
// shadow tree, which the host renders in place of its own children.
class ShadowRoot final : public ParentNode {
public:
    ShadowRoot(Element* host, ShadowRootMode mode) : ParentNode(NodeType::ShadowRoot), host_(host), mode_(mode) {}

    const Element* host() const { return host_; }
    ShadowRootMode mode() const { return mode_; }

private:
    Element* host_;
    ShadowRootMode mode_;
};

// A text node's text follows it in the arena, in room for at least a link:
// most text is written once, as its node is made, or grows while nothing
// else is made. Text that grows once other nodes came after it moves to a
// growable block of the arena, and the room then links to that block.
class Text final : public Node {
public:
    // `type` is Text or CDataSection.
    explicit Text(NodeType type = NodeType::Text) : Node(type) {}
    bool isCDataSection() const { return type() == NodeType::CDataSection; }

    std::string_view data() const { return {movedOut() ? block() : room(), count_ & ~kMovedOut}; }

    // How many bytes of room follow a node made for `length` bytes of text:
    // room for a link at least, and a whole number of links, so that the
    // next node starts where the room ends.
    static constexpr std::size_t roomFor(std::size_t length)
    {
        constexpr std::size_t unit = sizeof(ArenaLink<char>);
        return length <= unit ? unit : (length + unit - 1) / unit * unit;
    }

private:
    friend class Document;
    static constexpr std::uint32_t kMovedOut = std::uint32_t{1} << 31;  // texts are shorter than 2 GiB

    char* room() { return reinterpret_cast<char*>(this + 1); }
    const char* room() const { return reinterpret_cast<const char*>(this + 1); }
    bool movedOut() const { return (count_ & kMovedOut) != 0; }
    ArenaLink<char>& link() { return *std::launder(reinterpret_cast<ArenaLink<char>*>(room())); }
    const char* block() const { return std::launder(reinterpret_cast<const ArenaLink<char>*>(room()))->get(); }
    std::size_t length() const { return count_ & ~kMovedOut; }
    void setLength(std::size_t length) { count_ = static_cast<std::uint32_t>(length) | (count_ & kMovedOut); }
    // Moves the text to `block`, which holds it already.
    void moveOut(char* block)
    {
        new (room()) ArenaLink<char>(block);
        count_ |= kMovedOut;
    }
};
static_assert(sizeof(Text) % alignof(ArenaLink<char>) == 0, "a text's room is aligned for a link");

class Comment final : public Node {
public:
    explicit Comment(std::string_view data) : Node(NodeType::Comment), data_(data) {}
    std::string_view data() const { return data_; }

private:
    std::string_view data_;
};

// https://dom.spec.whatwg.org/#interface-processinginstruction: <?target data?>
class ProcessingInstruction final : public Node {
public:
    ProcessingInstruction(std::string_view target, std::string_view data)
        : Node(NodeType::ProcessingInstruction), target_(target), data_(data)
    {
    }
    std::string_view target() const { return target_; }
    std::string_view data() const { return data_; }

private:
    std::string_view target_;
    std::string_view data_;
};

class DocumentType final : public Node {
public:
    DocumentType(std::string_view name, std::string_view publicId, std::string_view systemId)
        : Node(NodeType::DocumentType), name_(name), publicId_(publicId), systemId_(systemId)
    {
    }
    std::string_view name() const { return name_; }
    std::string_view publicId() const { return publicId_; }
    std::string_view systemId() const { return systemId_; }

private:
    std::string_view name_;
    std::string_view publicId_;
    std::string_view systemId_;
};

// What the layout above comes to on a 64-bit machine (docs/ARCHITECTURE.md
// counts a page's memory by them).
static_assert(sizeof(Element) == 28 && sizeof(Text) == 20);

inline const Element* Node::asElement() const
{
    return isElement() ? static_cast<const Element*>(this) : nullptr;
}
inline Element* Node::asElement()
{
    return isElement() ? static_cast<Element*>(this) : nullptr;
}
inline const Text* Node::asText() const
{
    return isText() ? static_cast<const Text*>(this) : nullptr;
}
inline Text* Node::asText()
{
    return isText() ? static_cast<Text*>(this) : nullptr;
}
inline const Comment* Node::asComment() const
{
    return type() == NodeType::Comment ? static_cast<const Comment*>(this) : nullptr;
}
inline const DocumentType* Node::asDocumentType() const
{
    return type() == NodeType::DocumentType ? static_cast<const DocumentType*>(this) : nullptr;
}
inline const ProcessingInstruction* Node::asProcessingInstruction() const
{
    return type() == NodeType::ProcessingInstruction ? static_cast<const ProcessingInstruction*>(this) : nullptr;
}
inline const ShadowRoot* Node::asShadowRoot() const
{
    return type() == NodeType::ShadowRoot ? static_cast<const ShadowRoot*>(this) : nullptr;
}
inline const Node* Node::firstChild() const
{
    return canHaveChildren() ? static_cast<const ParentNode*>(this)->firstChild_.get() : nullptr;
}
inline Node* Node::firstChild()
{
    return canHaveChildren() ? static_cast<ParentNode*>(this)->firstChild_.get() : nullptr;
}
inline const Node* Node::lastChild() const
{
    const Node* first = firstChild();
    return first ? first->previousOrLast_.get() : nullptr;
}
inline ArenaLink<Node>& Node::firstChildLink()
{
    assert(canHaveChildren());
    return static_cast<ParentNode*>(this)->firstChild_;
}
inline const Element* Node::parentElement() const
{
    return parent_ ? parent_.get()->asElement() : nullptr;
}

}  // namespace morvane::render::dom
