/*
 * Builds and owns a document's node tree inside its arena. The tree builder makes nodes with the
 * create functions, fills elements with addAttribute, setXmlName, setTemplateContent or
 * attachShadowRoot, and calls finishParsing once done. Tag names beyond the known set are interned
 * to consecutive ids that index otherNames_, whose rare data each element of that name links
 * through its attribute list. An attribute list may be shared between elements until either gains
 * an attribute, and ownRareData gives an element its own rare data and list before changing them,
 * so no change reaches an element that shares. Elements deciding style sheets or given a style
 * attribute are listed as they come.
 */
#include "render/dom/document.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace morvane::render::dom {

// arena_ is declared before node_, so the arena exists when the document node is made in it.
Document::Document() : node_(arena_.make<ContainerNode>(NodeType::Document)) {}

const Element* Document::documentElement() const
{
    return node_->firstElementChild();
}

const Element* Document::body() const
{
    const Element* root = documentElement();
    if (!root || !root->is(names::Tag::Html))
        return nullptr;
    for (const Element* child = root->firstElementChild(); child; child = child->nextElementSibling())
        if (child->is(names::Tag::Body) || child->is(names::Tag::Frameset))
            return child;
    return nullptr;
}

names::Tag Document::intern(std::string_view name)
{
    if (const std::optional<names::Tag> known = names::findKnownTag(name))
        return *known;
    // Looking the name up before the limit check means a name already met never throws.
    if (const auto found = otherTags_.find(name); found != otherTags_.end())
        return found->second;
    // Each name costs over 100 bytes here and in the map, so a page that
    // meets this many has work past the 2 GB a page may take.
    if (names::kKnownTagCount + otherNames_.size() >= Node::kTagLimit)
        throw TreeTooLarge();
    // The map key and the shared rare data both view this arena copy, as `name` need not outlive
    // the call.
    const std::string_view kept = arena_.copy(name);
    // New names are numbered on from kKnownTagCount: the first one met gets kKnownTagCount, the
    // second kKnownTagCount + 1, and sharedNameData undoes this by subtraction.
    const auto tag = static_cast<names::Tag>(names::kKnownTagCount + otherNames_.size());
    otherNames_.push_back(arena_.make<ElementRareData>(ElementRareData{kept}));
    otherTags_.emplace(kept, tag);
    return tag;
}

std::optional<names::Tag> Document::findTag(std::string_view name) const
{
    // The same lookup as intern, but it never adds a name, so const readers leave the table
    // unchanged.
    if (const std::optional<names::Tag> known = names::findKnownTag(name))
        return known;
    if (const auto found = otherTags_.find(name); found != otherTags_.end())
        return found->second;
    return std::nullopt;
}

std::string_view Document::nameOf(names::Tag tag) const
{
    if (names::isKnown(tag))
        return names::nameOf(tag);
    const ElementRareData* shared = sharedNameData(tag);
    // A tag this document never interned gives an empty name.
    return shared ? shared->localName : std::string_view();
}

ElementRareData* Document::sharedNameData(names::Tag tag) const
{
    if (names::isKnown(tag))
        return nullptr;
    const std::size_t other = static_cast<std::uint32_t>(tag) - names::kKnownTagCount;
    // A tag past the names met here gives nullptr rather than reading out of range.
    return other < otherNames_.size() ? otherNames_[other] : nullptr;
}

namespace {

// A list with room for `capacity` attributes, holding `from`'s attributes
// (none for nullptr) and linking `rareData`.
AttributeList* newAttributeList(NodeArena& arena, std::size_t capacity, const AttributeList* from,
                                ElementRareData* rareData)
{
    // The header and its items share one block, the items following it.
    void* block = arena.allocate(sizeof(AttributeList) + capacity * sizeof(Attribute), alignof(AttributeList));
    auto* list = new (block) AttributeList(static_cast<std::uint32_t>(capacity), rareData);
    // Every slot up to the capacity is constructed, so later slots are objects that assign can
    // write into.
    std::uninitialized_default_construct_n(list->items(), capacity);
    // Only `from`'s count is copied, so callers pass a capacity of at least that count.
    const std::uint32_t count = from ? from->count() : 0;
    for (std::uint32_t i = 0; i < count; ++i)
        list->items()[i].assign(from->items()[i]);
    list->setCount(count);
    return list;
}

// Whether the element is one that decides the document's style sheets: one
// that brings a sheet in, sets the base URL they are resolved against or
// names the preferred set of titled sheets.
bool decidesStyleSheets(const Element& element)
{
    switch (element.tag()) {
    // A <style> counts in HTML or SVG; <link>, <base> and <meta> only in HTML.
    case names::Tag::Style: return element.isHtml() || element.ns() == names::Namespace::Svg;
    case names::Tag::Link:
    case names::Tag::Base:
    case names::Tag::Meta: return element.isHtml();
    default: return false;
    }
}

}  // namespace

Element* Document::createElement(names::Namespace ns, names::Tag tag, std::size_t attributeCapacity)
{
    // Each element's index is its place in creation order, which keeps every index below
    // elementCount().
    Element* element = arena_.make<Element>(ns, tag, elementCount_++);
    ElementRareData* nameData = sharedNameData(tag);
    // An element with no attributes still gets an empty list when its name is beyond the known
    // ones, since the list is what links the name's shared data.
    if (attributeCapacity > 0 || nameData)
        element->setAttributeList(newAttributeList(arena_, attributeCapacity, nullptr, nameData));
    if (decidesStyleSheets(*element))
        listElement(styleSheetElements_, element);
    return element;
}

void Document::setXmlName(Element* element, std::string_view prefix, std::string_view namespaceUri)
{
    const bool keepsUri = element->ns() == names::Namespace::Other && !namespaceUri.empty();
    // Nothing to keep means no own rare data is made, and the element goes on sharing its name's.
    if (prefix.empty() && !keepsUri)
        return;
    ElementRareData& data = ownRareData(element);
    data.prefix = arena_.copy(prefix);
    if (keepsUri)
        data.namespaceUri = arena_.copy(namespaceUri);
}

void Document::addAttribute(Element* element, const ParsedAttribute& attribute)
{
    AttributeList* list = element->attributeList();
    const std::uint32_t count = list ? list->count() : 0;
    if (!list || count == list->capacity()) {
        // A missing or full list is replaced by one twice the count, at least 4: a full list of 4
        // becomes one of 8. The old list stays in the arena for any element still sharing it, and
        // the element's rare data moves to the new list.
        list = newAttributeList(arena_, std::max<std::uint32_t>(4, count * 2), list, element->rareData());
        element->setAttributeList(list);
    }
    // Names go through copyName so repeated names reuse one copy; values are copied each time.
    list->items()[count].assign({copyName(attribute.localName), arena_.copy(attribute.value), attribute.ns});
    list->setCount(count + 1);
    if (list->items()[count].id == names::AttributeId::Style)
        listElement(styleAttributeElements_, element);
}

std::string_view Document::copyName(std::string_view name)
{
    if (name.empty())
        return {};
    // A hash of the length and first and last bytes over 64 slots: "class" gives 5*31 + 99*7 + 115
    // = 963, and 963 % 64 = 3.
    const std::size_t slot =
        (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 + static_cast<unsigned char>(name.back())) %
        nameCopies_.size();
    std::string_view& copy = nameCopies_[slot];
    // A different name in the slot is replaced; views handed out earlier still point into the
    // arena.
    if (copy != name)
        copy = arena_.copy(name);
    return copy;
}

void Document::shareAttributes(Element* copy, Element* original)
{
    AttributeList* list = original->attributeList();
    if (!list)
        return;
    if (std::ranges::any_of(original->attributes(),
                            [](const Attribute& attribute) { return attribute.id == names::AttributeId::Style; }))
        listElement(styleAttributeElements_, copy);
    // The copy is of the same name, so it would share the same name data;
    // rare data of the original's own stays its own.
    if (list->rareData() != sharedNameData(original->tag())) {
        // The original owns its rare data, which must not be shared, so the copy gets its own list
        // holding the same attributes and its name's shared data.
        copy->setAttributeList(newAttributeList(arena_, list->count(), list, sharedNameData(copy->tag())));
        return;
    }
    list->dropRoom();  // either one's next attribute moves it to a list of its own
    copy->setAttributeList(list);
}

ElementRareData& Document::ownRareData(Element* element)
{
    ElementRareData* shared = element->rareData();
    // An element with no rare data, or only its name's shared one, must not change data another
    // element can see.
    if (!shared || shared == sharedNameData(element->tag())) {
        // A list of its own with it, as another element may share the list.
        ElementRareData* own = arena_.make<ElementRareData>(shared ? *shared : ElementRareData{});
        const AttributeList* list = element->attributeList();
        // The new list links the new rare data, so element->rareData() returns it below.
        element->setAttributeList(newAttributeList(arena_, list ? list->count() : 0, list, own));
    }
    return *element->rareData();
}

void Document::setTemplateContent(Element* element, Node* content)
{
    ownRareData(element).templateContent = content;
}

Text* Document::createText(std::string_view data, NodeType type)
{
    // The node and its characters share one arena block, sized by roomFor.
    Text* text = new (arena_.allocate(sizeof(Text) + Text::roomFor(data.size()), alignof(Text))) Text(type);
    std::memcpy(text->room(), data.data(), data.size());
    text->setLength(data.size());
    return text;
}

Text* Document::createText(std::string_view data)
{
    return createText(data, NodeType::Text);
}

void Document::appendText(Text* text, std::string_view data)
{
    if (data.empty())
        return;
    const std::size_t size = text->length();
    if (!text->movedOut()) {
        const std::size_t room = Text::roomFor(size);
        const std::size_t needed = Text::roomFor(size + data.size());
        // Appends in place while the text's own room suffices or the arena can lengthen its newest
        // block; only otherwise are the characters moved out.
        if (needed <= room || arena_.extendNewest(text->room() + room, needed - room)) {
            std::memcpy(text->room() + size, data.data(), data.size());
            text->setLength(size + data.size());
            return;
        }
        char* block = arena_.grow(nullptr, 0, size + data.size());
        std::memcpy(block, text->room(), size);
        text->moveOut(block);
    }
    // Once moved out, the characters live in the linked block, which the arena grows for each
    // append.
    char* block = arena_.grow(text->link().get(), size, data.size());
    std::memcpy(block + size, data.data(), data.size());
    text->link().set(block);
    text->setLength(size + data.size());
}

Text* Document::createCDataSection(std::string_view data)
{
    return createText(data, NodeType::CDataSection);
}

ProcessingInstruction* Document::createProcessingInstruction(std::string_view target, std::string_view data)
{
    return arena_.make<ProcessingInstruction>(arena_.copy(target), arena_.copy(data));
}

Comment* Document::createComment(std::string_view data)
{
    return arena_.make<Comment>(arena_.copy(data));
}

DocumentType* Document::createDocumentType(std::string_view name, std::string_view publicId, std::string_view systemId)
{
    return arena_.make<DocumentType>(arena_.copy(name), arena_.copy(publicId), arena_.copy(systemId));
}

ContainerNode* Document::createDocumentFragment()
{
    return arena_.make<ContainerNode>(NodeType::DocumentFragment);
}

ShadowRoot* Document::attachShadowRoot(Element* host, ShadowRootMode mode)
{
    // A host takes one shadow root.
    assert(!host->shadowRoot());
    ShadowRoot* root = arena_.make<ShadowRoot>(host, mode);
    ownRareData(host).shadowRoot = root;
    // Lets finishParsing skip building shadow trees for a document that has none.
    hasShadowRoots_ = true;
    return root;
}

void Document::finishParsing()
{
    if (hasShadowRoots_)
        shadowTrees_.build(*node_, elementCount_);
}

}  // namespace morvane::render::dom
