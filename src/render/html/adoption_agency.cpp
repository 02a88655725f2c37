// https://html.spec.whatwg.org/multipage/parsing.html#adoption-agency-algorithm

#include "render/html/tree_builder.h"

namespace morvane::render::html {

void TreeBuilder::adoptionAgency(const TreeToken& token)
{
    const Tag subject = token.tag;
    // Step 2.
    dom::Element* current = open_.current();
    if (current->is(subject) && !formatting_.find(current)) {
        open_.pop();
        return;
    }
    // Steps 3 and 4: the outer loop.
    for (int outer = 0; outer < 8; ++outer) {
        // Step 4.3.
        ActiveFormattingElements::Entry* formattingEntry = formatting_.lastAfterMarker(subject);
        if (!formattingEntry) {
            inBodyAnyOtherEndTag(token);
            return;
        }
        dom::Element* formattingElement = formattingEntry->element;
        // Steps 4.4 to 4.6.
        const OpenElements::Entry* formattingOpen = open_.find(formattingElement);
        if (!formattingOpen) {
            formatting_.remove(formattingEntry);  // parse error
            return;
        }
        if (!open_.inScope(formattingOpen, Scope::Default))
            return;  // parse error
        // Steps 4.7 and 4.8.
        const OpenElements::Entry* furthest = open_.firstSpecialAbove(formattingOpen);
        if (!furthest) {
            open_.popThrough(formattingOpen);
            formatting_.remove(formattingEntry);
            return;
        }
        dom::Element* furthestBlock = furthest->element;
        // Steps 4.9 and 4.10.
        dom::Element* commonAncestor = formattingOpen->below->element;
        ActiveFormattingElements::Entry* bookmark = formattingEntry;
        // Steps 4.11 to 4.13: the inner loop, from the furthest block down
        // to the formatting element.
        dom::Node* lastNode = furthestBlock;
        int inner = 0;
        for (const OpenElements::Entry* node = furthest->below; node != formattingOpen;) {
            ++inner;
            const OpenElements::Entry* next = node->below;
            ActiveFormattingElements::Entry* nodeEntry = formatting_.find(node->element);
            if (inner > 3 && nodeEntry) {
                formatting_.remove(nodeEntry);
                nodeEntry = nullptr;
            }
            if (!nodeEntry) {
                open_.remove(node);
                node = next;
                continue;
            }
            dom::Element* clone = cloneElement(node->element);
            formatting_.replace(nodeEntry, clone);
            open_.replace(node, clone);
            if (lastNode == furthestBlock)
                bookmark = nodeEntry;
            lastNode->remove();
            clone->appendChild(lastNode);
            lastNode = clone;
            node = next;
        }
        // Step 4.14. Chromium: the nodes moved here and below are nested
        // whatever the depth of the tree.
        lastNode->remove();
        insertAt(appropriatePlace(commonAncestor), lastNode);
        // Steps 4.15 to 4.17.
        dom::Element* newElement = cloneElement(formattingElement);
        furthestBlock->moveChildrenTo(newElement);
        furthestBlock->appendChild(newElement);
        // Steps 4.18 and 4.19.
        formatting_.insertAfter(bookmark, newElement);
        formatting_.remove(formattingEntry);
        const Tag lowerName = formattingOpen->lowerName;
        open_.remove(formattingOpen);
        open_.insertAbove(furthest, newElement, lowerName);
    }
}

}  // namespace morvane::render::html
