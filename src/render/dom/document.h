#pragma once
// A parsed document: its tree, the arena every node of it lives in, the
// element names it met beyond the known ones, its quirks mode and its shadow
// trees. Readers get it const; the tree builder makes and links its nodes.

#include "render/dom/node.h"
#include "render/dom/node_arena.h"
#include "render/dom/shadow_trees.h"
#include "render/names/element_kinds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::render::dom {

// https://dom.spec.whatwg.org/#concept-document-quirks
enum class QuirksMode : std::uint8_t { NoQuirks, LimitedQuirks, Quirks };

// https://dom.spec.whatwg.org/#concept-document-type: an XML document's
// names are case-sensitive to selectors.
enum class DocumentLanguage : std::uint8_t { Html, Xml };

class Document {
public:
    Document();
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;

    const Node* node() const { return node_; }
    Node* node() { return node_; }

    // The root element, or nullptr.
    const Element* documentElement() const;
    // What `document.body` gives: the first <body> or <frameset> child of
    // the root <html> element, or nullptr.
    const Element* body() const;

    QuirksMode quirksMode() const { return quirksMode_; }
    void setQuirksMode(QuirksMode mode) { quirksMode_ = mode; }
    DocumentLanguage language() const { return language_; }
    void setLanguage(DocumentLanguage language) { language_ = language; }

    // How many elements the document made: Element::index() is below it.
    std::uint32_t elementCount() const { return elementCount_; }

    // The elements that decide which style sheets apply (<style>, <link>,
    // <base> and <meta>, and SVG's <style>) and those given a style
    // attribute, in the order the document made them, in its tree or not:
    // what styling reads of the whole document, found without a walk.
    // Nothing when it made more than it lists (a walk finds them then).
    static constexpr std::size_t kListedElements = 1024;
    std::optional<std::span<const Element* const>> styleSheetElements() const
    {
        return listedElements(styleSheetElements_);
    }
    std::optional<std::span<const Element* const>> styleAttributeElements() const
    {
        return listedElements(styleAttributeElements_);
    }

    // The tag of local name `name`, giving a name the document has not met
    // yet an id of its own.
    names::Tag intern(std::string_view name);
    // The tag of `name` if it is known or the document met it.
    std::optional<names::Tag> findTag(std::string_view name) const;
    std::string_view nameOf(names::Tag tag) const;

    // New nodes, not yet in the tree. Strings are copied into the arena.
    Element* createElement(names::Namespace ns, names::Tag tag, std::size_t attributeCapacity = 0);
    // Gives an element made by this document the prefix and the namespace
    // URI an XML document wrote for it (the URI is kept for the Other
    // namespace only: the known ones imply theirs).
    void setXmlName(Element* element, std::string_view prefix, std::string_view namespaceUri);
    // Adds an attribute to an element made by this document.
    void addAttribute(Element* element, const ParsedAttribute& attribute);
    // Gives `copy` the attributes of `original`, in one list that then has
    // no room: adding to either element copies it first.
    void shareAttributes(Element* copy, Element* original);
    // Gives a <template> made by this document its contents.
    void setTemplateContent(Element* element, Node* content);
    Text* createText(std::string_view data);
    void appendText(Text* text, std::string_view data);
    // A text node that an XML document wrote as a CDATA section.
    Text* createCDataSection(std::string_view data);
    Comment* createComment(std::string_view data);
    ProcessingInstruction* createProcessingInstruction(std::string_view target, std::string_view data);
    DocumentType* createDocumentType(std::string_view name, std::string_view publicId, std::string_view systemId);
    ContainerNode* createDocumentFragment();
    // A new, empty shadow root for `host`, which has none yet.
    ShadowRoot* attachShadowRoot(Element* host, ShadowRootMode mode);
    std::string_view copy(std::string_view text) { return arena_.copy(text); }

    // Its shadow trees and their slots' assignments, once the parser is done.
    const ShadowTrees& shadowTrees() const { return shadowTrees_; }
    // The parser is done with the tree: what depends on the whole of it is
    // made.
    void finishParsing();

    const NodeArena& arena() const { return arena_; }

private:
    // Lists a page's few such elements, up to kListedElements and one more
    // to say there were more: the lists stay small however many it makes.
    static void listElement(std::vector<const Element*>& elements, const Element* element)
    {
        if (elements.size() <= kListedElements)
            elements.push_back(element);
    }
    static std::optional<std::span<const Element* const>> listedElements(const std::vector<const Element*>& elements)
    {
        if (elements.size() > kListedElements)
            return std::nullopt;
        return std::span<const Element* const>(elements);
    }
    Text* createText(std::string_view data, NodeType type);
    // The rare data the elements of a name beyond the known ones share (their
    // local name); nullptr for a known name.
    ElementRareData* sharedNameData(names::Tag tag) const;
    // The element's own rare data, made (with what it shared) when it has none.
    ElementRareData& ownRareData(Element* element);
    // `name` in the arena: a page repeats a few attribute names many times,
    // so copies made lately are used again.
    std::string_view copyName(std::string_view name);

    NodeArena arena_;
    ContainerNode* node_;
    // The names of tags kKnownTagCount on, as the elements of each share them.
    std::vector<ElementRareData*> otherNames_;
    std::unordered_map<std::string_view, names::Tag> otherTags_;
    std::array<std::string_view, 64> nameCopies_{};  // by copyName's hash of the name
    std::uint32_t elementCount_ = 0;
    std::vector<const Element*> styleSheetElements_;
    std::vector<const Element*> styleAttributeElements_;
    bool hasShadowRoots_ = false;
    ShadowTrees shadowTrees_;
    QuirksMode quirksMode_ = QuirksMode::NoQuirks;
    DocumentLanguage language_ = DocumentLanguage::Html;
};

}  // namespace morvane::render::dom
