#include "render/dom/node.h"

#include <cassert>

namespace morvane::render::dom {

const Element* Node::firstElementChild() const
{
    const Node* child = firstChild_;
    while (child && !child->isElement())
        child = child->nextSibling_;
    return static_cast<const Element*>(child);
}

const Element* Node::nextElementSibling() const
{
    const Node* sibling = nextSibling_;
    while (sibling && !sibling->isElement())
        sibling = sibling->nextSibling_;
    return static_cast<const Element*>(sibling);
}

const Element* Node::previousElementSibling() const
{
    const Node* sibling = previousSibling_;
    while (sibling && !sibling->isElement())
        sibling = sibling->previousSibling_;
    return static_cast<const Element*>(sibling);
}

std::string_view Element::namespaceUri() const
{
    switch (namespace_) {
    case names::Namespace::Html: return names::kHtmlNamespaceUri;
    case names::Namespace::Svg: return names::kSvgNamespaceUri;
    case names::Namespace::MathMl: return names::kMathMlNamespaceUri;
    case names::Namespace::Other: return rareData_ ? rareData_->namespaceUri : std::string_view();
    }
    return {};
}

void Node::appendChild(Node* child)
{
    insertBefore(child, nullptr);
}

void Node::insertBefore(Node* child, Node* reference)
{
    assert(!child->parent_ && (!reference || reference->parent_ == this));
    child->parent_ = this;
    child->nextSibling_ = reference;
    child->previousSibling_ = reference ? reference->previousSibling_ : lastChild_;
    if (child->previousSibling_)
        child->previousSibling_->nextSibling_ = child;
    else
        firstChild_ = child;
    if (reference)
        reference->previousSibling_ = child;
    else
        lastChild_ = child;
}

void Node::remove()
{
    if (!parent_)
        return;
    if (previousSibling_)
        previousSibling_->nextSibling_ = nextSibling_;
    else
        parent_->firstChild_ = nextSibling_;
    if (nextSibling_)
        nextSibling_->previousSibling_ = previousSibling_;
    else
        parent_->lastChild_ = previousSibling_;
    parent_ = previousSibling_ = nextSibling_ = nullptr;
}

void Node::moveChildrenTo(Node* newParent)
{
    if (!firstChild_)
        return;
    for (Node* child = firstChild_; child; child = child->nextSibling_)
        child->parent_ = newParent;
    // The whole run is spliced at once.
    firstChild_->previousSibling_ = newParent->lastChild_;
    if (newParent->lastChild_)
        newParent->lastChild_->nextSibling_ = firstChild_;
    else
        newParent->firstChild_ = firstChild_;
    newParent->lastChild_ = lastChild_;
    firstChild_ = lastChild_ = nullptr;
}

}  // namespace morvane::render::dom
