/*
 * Walks and edits a node's children under the sibling encoding, where a parent links only its
 * first child and that child's previous link names the last one. Every edit sets parent,
 * next-sibling and previous-or-last links together, so lastChild and previousSibling stay constant
 * time. insertBefore and appendChild need a parentless child, which remove gives back by clearing
 * all three links.
 */
#include "render/dom/node.h"

#include <cassert>

namespace morvane::render::dom {

const Element* Node::firstElementChild() const
{
    const Node* child = firstChild();
    // Skips text, comments and other non-elements; with none left the loop ends on nullptr, which
    // the cast passes through.
    while (child && !child->isElement())
        child = child->nextSibling();
    return static_cast<const Element*>(child);
}

const Element* Node::nextElementSibling() const
{
    const Node* sibling = nextSibling();
    while (sibling && !sibling->isElement())
        sibling = sibling->nextSibling();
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
    // Other namespaces keep their URI in rare data; an element without rare data has no namespace
    // and gets an empty view.
    case names::Namespace::Other: return rareData() ? rareData()->namespaceUri : std::string_view();
    }
    return {};
}

void Node::appendChild(Node* child)
{
    insertBefore(child, nullptr);
}

void Node::insertBefore(Node* child, Node* reference)
{
    assert(!child->parent_ && (!reference || reference->parent() == this));
    child->parent_.set(this);
    child->nextSibling_.set(reference);
    Node* first = firstChild();
    if (!first) {
        // A lone child names itself as last; it still counts as first because its next sibling,
        // set to nullptr above, is not itself.
        firstChildLink().set(child);
        child->previousOrLast_.set(child);
    } else if (!reference) {
        // The first child's link gives the old last child in one step, and then moves on to the
        // new one.
        Node* last = first->previousOrLast_.get();
        last->nextSibling_.set(child);
        child->previousOrLast_.set(last);
        first->previousOrLast_.set(child);
    } else {
        // Before the first child, the new one takes over the last child.
        Node* before = reference->previousOrLast_.get();
        child->previousOrLast_.set(before);
        if (reference == first)
            firstChildLink().set(child);
        else
            before->nextSibling_.set(child);
        reference->previousOrLast_.set(child);
    }
}

void Node::remove()
{
    Node* parent = this->parent();
    if (!parent)
        return;
    Node* first = parent->firstChild();
    // For a first child, this is the parent's last child, not a sibling.
    Node* before = previousOrLast_.get();
    Node* after = nextSibling();
    if (this == first)
        parent->firstChildLink().set(after);
    else
        before->nextSibling_.set(after);
    if (after)
        after->previousOrLast_.set(before);  // for a new first child, the last one
    else if (this != first)
        first->previousOrLast_.set(before);  // the new last child
    // Cleared links make the node parentless again, as insertBefore asserts.
    parent_.set(nullptr);
    previousOrLast_.set(nullptr);
    nextSibling_.set(nullptr);
}

void Node::moveChildrenTo(Node* newParent)
{
    Node* first = firstChild();
    if (!first)
        return;
    // Every moved child is visited once to reparent it, so this is linear in their count.
    for (Node* child = first; child; child = child->nextSibling())
        child->parent_.set(newParent);
    // The whole run is spliced at once.
    Node* last = first->previousOrLast_.get();
    if (Node* theirFirst = newParent->firstChild()) {
        Node* theirLast = theirFirst->previousOrLast_.get();
        theirLast->nextSibling_.set(first);
        first->previousOrLast_.set(theirLast);
        theirFirst->previousOrLast_.set(last);
    } else {
        // Our first child's link already names our last, which stays the new parent's last.
        newParent->firstChildLink().set(first);
    }
    firstChildLink().set(nullptr);
}

}  // namespace morvane::render::dom
