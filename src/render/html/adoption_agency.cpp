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
        const int formattingPosition = open_.positionOf(formattingElement);
        if (formattingPosition == OpenElements::kNone) {
            formatting_.remove(formattingEntry);  // parse error
            return;
        }
        if (!open_.inScope(formattingPosition, Scope::Default))
            return;  // parse error
        // Steps 4.7 and 4.8.
        const int furthestPosition = open_.firstSpecialAfter(formattingPosition);
        if (furthestPosition == OpenElements::kNone) {
            open_.popTo(formattingPosition);
            formatting_.remove(formattingEntry);
            return;
        }
        dom::Element* furthestBlock = open_.at(static_cast<std::size_t>(furthestPosition));
        // Steps 4.9 and 4.10.
        dom::Element* commonAncestor = open_.at(static_cast<std::size_t>(formattingPosition) - 1);
        ActiveFormattingElements::Entry* bookmark = formattingEntry;
        // Steps 4.11 to 4.13: the inner loop walks the stack from the
        // furthest block up to the formatting element. The elements between
        // them are collected anew, the stack changed once at the end.
        std::vector<OpenElements::Entry> between;  // from the furthest block up, reversed below
        dom::Node* lastNode = furthestBlock;
        int inner = 0;
        for (int position = furthestPosition - 1; position > formattingPosition; --position) {
            ++inner;
            const OpenElements::Entry& entry = open_.entryAt(static_cast<std::size_t>(position));
            dom::Element* node = entry.element;
            ActiveFormattingElements::Entry* nodeEntry = formatting_.find(node);
            if (inner > 3 && nodeEntry) {
                formatting_.remove(nodeEntry);
                nodeEntry = nullptr;
            }
            if (!nodeEntry)
                continue;  // taken off the stack
            dom::Element* clone = cloneElement(node);
            formatting_.replace(nodeEntry, clone);
            between.push_back({clone, entry.lowerName});
            if (lastNode == furthestBlock)
                bookmark = nodeEntry;
            lastNode->remove();
            clone->appendChild(lastNode);
            lastNode = clone;
        }
        // Step 4.14.
        lastNode->remove();
        insertAt(appropriatePlace(commonAncestor), lastNode);
        // Steps 4.15 to 4.17.
        dom::Element* newElement = cloneElement(formattingElement);
        furthestBlock->moveChildrenTo(newElement);
        furthestBlock->appendChild(newElement);
        // Step 4.18.
        formatting_.insertAfter(bookmark, newElement);
        formatting_.remove(formattingEntry);
        // Step 4.19: the stack from the formatting element on becomes the
        // kept elements, the furthest block, the new element and the rest.
        std::vector<OpenElements::Entry> rebuilt(between.rbegin(), between.rend());
        rebuilt.push_back(open_.entryAt(static_cast<std::size_t>(furthestPosition)));
        rebuilt.push_back({newElement, open_.entryAt(static_cast<std::size_t>(formattingPosition)).lowerName});
        for (std::size_t position = static_cast<std::size_t>(furthestPosition) + 1; position < open_.size(); ++position)
            rebuilt.push_back(open_.entryAt(position));
        open_.replaceFrom(static_cast<std::size_t>(formattingPosition), rebuilt);
    }
}

}  // namespace morvane::render::html
