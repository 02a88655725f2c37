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
    const Node* sibling = previousSibling();
    while (sibling && !sibling->isElement())
        sibling = sibling->previousSibling();
    return static_cast<const Element*>(sibling);
}

std::string_view Element::namespaceUri() const
{
    switch (ns()) {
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
    Node* first = firstChild_;
    if (!first) {
        firstChild_ = child;
        child->previousOrLast_ = child;
    } else if (!reference) {
        Node* last = first->previousOrLast_;
        last->nextSibling_ = child;
        child->previousOrLast_ = last;
        first->previousOrLast_ = child;
    } else {
        // Before the first child, the new one takes over the last child.
        child->previousOrLast_ = reference->previousOrLast_;
        if (reference == first)
            firstChild_ = child;
        else
            reference->previousOrLast_->nextSibling_ = child;
        reference->previousOrLast_ = child;
    }
}

void Node::remove()
{
    if (!parent_)
        return;
    Node* first = parent_->firstChild_;
    if (this == first)
        parent_->firstChild_ = nextSibling_;
    else
        previousOrLast_->nextSibling_ = nextSibling_;
    if (nextSibling_)
        nextSibling_->previousOrLast_ = previousOrLast_;  // for a new first child, the last one
    else if (this != first)
        first->previousOrLast_ = previousOrLast_;  // the new last child
    parent_ = previousOrLast_ = nextSibling_ = nullptr;
}

void Node::moveChildrenTo(Node* newParent)
{
    Node* first = firstChild_;
    if (!first)
        return;
    for (Node* child = first; child; child = child->nextSibling_)
        child->parent_ = newParent;
    // The whole run is spliced at once.
    Node* last = first->previousOrLast_;
    if (Node* theirFirst = newParent->firstChild_) {
        Node* theirLast = theirFirst->previousOrLast_;
        theirLast->nextSibling_ = first;
        first->previousOrLast_ = theirLast;
        theirFirst->previousOrLast_ = last;
    } else {
        newParent->firstChild_ = first;
    }
    firstChild_ = nullptr;
}

}  // namespace morvane::render::dom
