#include "render/dom/document.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace morvane::render::dom {

Document::Document() : node_(arena_.make<ContainerNode>(NodeType::Document)) {}

const Element* Document::documentElement() const
{
    return node_->firstElementChild();
}

const Element* Document::body() const
{
    const Element* root = documentElement();
    if (!root || !root->is(html::Tag::Html))
        return nullptr;
    for (const Element* child = root->firstElementChild(); child; child = child->nextElementSibling())
        if (child->is(html::Tag::Body) || child->is(html::Tag::Frameset))
            return child;
    return nullptr;
}

html::Tag Document::intern(std::string_view name)
{
    if (const std::optional<html::Tag> known = html::findKnownTag(name))
        return *known;
    if (const auto found = otherTags_.find(name); found != otherTags_.end())
        return found->second;
    const std::string_view kept = arena_.copy(name);
    const auto tag = static_cast<html::Tag>(html::kKnownTagCount + otherNames_.size());
    otherNames_.push_back(kept);
    otherTags_.emplace(kept, tag);
    return tag;
}

std::optional<html::Tag> Document::findTag(std::string_view name) const
{
    if (const std::optional<html::Tag> known = html::findKnownTag(name))
        return known;
    if (const auto found = otherTags_.find(name); found != otherTags_.end())
        return found->second;
    return std::nullopt;
}

std::string_view Document::nameOf(html::Tag tag) const
{
    if (html::isKnown(tag))
        return html::nameOf(tag);
    const std::size_t other = static_cast<std::uint32_t>(tag) - html::kKnownTagCount;
    return other < otherNames_.size() ? otherNames_[other] : std::string_view();
}

Element* Document::createElement(html::Namespace ns, html::Tag tag, std::size_t attributeCapacity)
{
    Element* element = arena_.make<Element>(ns, tag, nameOf(tag), elementCount_++);
    if (attributeCapacity > 0)
        element->setAttributes(arena_.makeArray<Attribute>(attributeCapacity), 0,
                               static_cast<std::uint32_t>(attributeCapacity));
    return element;
}

void Document::addAttribute(Element* element, const Attribute& attribute)
{
    const std::size_t count = element->attributes().size();
    Attribute* storage = element->attributeStorage();
    std::uint32_t capacity = element->attributeCapacity();
    if (count == capacity) {
        capacity = std::max<std::uint32_t>(4, capacity * 2);
        Attribute* grown = arena_.makeArray<Attribute>(capacity);
        std::copy_n(storage, count, grown);
        storage = grown;
    }
    storage[count] = {arena_.copy(attribute.localName), arena_.copy(attribute.value), attribute.ns};
    element->setAttributes(storage, static_cast<std::uint32_t>(count + 1), capacity);
}

Text* Document::createText(std::string_view data)
{
    Text* text = arena_.make<Text>();
    appendText(text, data);
    return text;
}

void Document::appendText(Text* text, std::string_view data)
{
    if (data.empty())
        return;
    const std::size_t size = text->data().size();
    std::size_t capacity = text->capacity();
    char* storage = arena_.grow(text->storage(), size, capacity, data.size());
    std::memcpy(storage + size, data.data(), data.size());
    text->setStorage(storage, size + data.size(), capacity);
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
    assert(!host->shadowRoot());
    ShadowRoot* root = arena_.make<ShadowRoot>(host, mode);
    host->setShadowRoot(root);
    hasShadowRoots_ = true;
    return root;
}

void Document::finishParsing()
{
    if (hasShadowRoots_)
        shadowTrees_.build(*node_, elementCount_);
}

}  // namespace morvane::render::dom
