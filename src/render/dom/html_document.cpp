#include "render/dom/html_document.h"

#include "render/dom/attribute_limit.h"
#include "render/dom/control_characters.h"
#include "render/dom/nesting_limit.h"
#include "render/dom/node_names.h"
#include "render/dom/raw_text.h"

#include <optional>
#include <utility>
#include <vector>

namespace morvane::render::dom {

namespace {

GumboOptions parserOptions(ParserArena& arena)
{
    GumboOptions options = kGumboDefaultOptions;
    // gumbo keeps a copy of the open-element stack for every parse error it
    // records; unclosed tags by the hundred thousand would exhaust memory.
    options.max_errors = 0;
    arena.serve(options);
    return options;
}

GumboVector* childrenOf(GumboNode* node)
{
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (isElement(node))
        return &node->v.element.children;
    return nullptr;
}

// Re-attaches every descendant of `element` directly to it, in document
// order, as Chromium's parser does once the open-element stack is too deep.
void flattenDescendants(GumboNode* element, ParserArena& arena)
{
    std::vector<GumboNode*> descendants;
    std::vector<std::pair<GumboNode*, unsigned>> stack{{element, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        GumboVector* children = childrenOf(node);
        if (!children || next >= children->length) {
            if (children && node != element)
                children->length = 0;  // its array goes with the arena
            stack.pop_back();
            continue;
        }
        auto* child = static_cast<GumboNode*>(children->data[next++]);
        descendants.push_back(child);
        stack.emplace_back(child, 0);
    }
    GumboVector* children = childrenOf(element);
    void** data = static_cast<void**>(arena.allocate(sizeof(void*) * descendants.size()));
    for (std::size_t i = 0; i < descendants.size(); ++i) {
        descendants[i]->parent = element;
        descendants[i]->index_within_parent = i;
        data[i] = descendants[i];
    }
    arena.deallocate(children->data);
    children->data = data;
    children->length = static_cast<unsigned>(descendants.size());
    children->capacity = children->length;
}

// Chromium caps the tree depth; gumbo does not.
void limitTreeDepth(GumboNode* document, ParserArena& arena)
{
    std::vector<std::pair<GumboNode*, int>> stack{{document, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        GumboVector* children = childrenOf(node);
        if (!children)
            continue;
        if (depth == kMaximumTreeDepth) {
            flattenDescendants(node, arena);
            continue;
        }
        for (unsigned i = 0; i < children->length; ++i)
            stack.emplace_back(static_cast<GumboNode*>(children->data[i]), depth + 1);
    }
}

}  // namespace

HtmlDocument::HtmlDocument(std::string_view utf8)
{
    if (std::optional<std::string> bounded = boundDeepNesting(utf8)) {
        boundedMarkup_ = std::move(*bounded);
        utf8 = boundedMarkup_;
    }
    std::optional<DisguisedMarkup> disguised = disguiseControlCharacters(utf8);
    if (disguised) {
        disguisedMarkup_ = std::move(disguised->markup);
        utf8 = disguisedMarkup_;
    }
    std::optional<BoundedAttributes> attributes = boundAttributes(utf8);
    if (attributes) {
        attributeMarkup_ = std::move(attributes->markup);
        utf8 = attributeMarkup_;
    }
    const GumboOptions options = parserOptions(arena_);
    // OPTIMIZATION: gumbo builds the tree without the text of <script> and
    // <style>, which is put back after; the plain parse stays the reference.
    std::optional<EmptiedMarkup> emptied = emptyRawTextElements(utf8);
    if (emptied) {
        emptiedMarkup_ = std::move(emptied->markup);
        output_ = gumbo_parse_with_options(&options, emptiedMarkup_.data(), emptiedMarkup_.size());
        if (!restoreRawText(output_->document, emptiedMarkup_, emptied->cuts, arena_)) {
            arena_.releaseAll();
            output_ = nullptr;
            std::string().swap(emptiedMarkup_);
        }
    }
    if (!output_)
        output_ = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    if (attributes)
        restoreAttributes(output_->document, attributes->cuts, arena_);
    if (disguised)
        restoreControlCharacters(output_->document, disguised->base);
    limitTreeDepth(output_->document, arena_);
}

// The tree goes with the arena, all at once.
HtmlDocument::~HtmlDocument() = default;

const GumboNode* HtmlDocument::body() const
{
    const GumboVector& children = output_->root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (isHtmlElement(child, GUMBO_TAG_BODY) || isHtmlElement(child, GUMBO_TAG_FRAMESET))
            return child;
    }
    return nullptr;
}

}  // namespace morvane::render::dom
