/*
 * Works around gumbo's slowness on tags with very many attributes. boundAttributes scans the
 * markup and replaces each long tag's attributes past the first kParsedAttributes with one marker
 * attribute, whose value indexes the cut text it keeps aside. After gumbo parses the rewritten
 * markup, restoreAttributes walks the tree, finds each marker and drops it. It then parses the
 * kept text in groups of kParsedAttributes and appends attributes whose names the element lacks,
 * so the earliest of each name wins. The two functions must run in that order, with the same cut
 * list.
 */
#include "render/dom/attribute_limit.h"

#include "render/dom/markup_scanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace morvane::render::dom {

namespace {

// The attribute standing for the cut ones; its value is the cut's number.
constexpr std::string_view kCutAttribute = "morvane:cut-attributes";

// A string gumbo's way: NUL-terminated, in the arena.
const char* arenaString(std::string_view text, ParserArena& arena)
{
    // The copy is NUL-terminated because GumboAttribute fields are C strings; it lives in the
    // arena with the rest of the tree.
    auto* copy = static_cast<char*>(arena.allocate(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Returns the first element child of `element` with tag `tag`, or nullptr. Text and other node
// kinds are skipped.
const GumboNode* firstChild(const GumboNode* element, GumboTag tag)
{
    const GumboVector& children = element->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

// Parses `attributes` (as written in a tag) kParsedAttributes at a time and
// appends those whose names `present` does not hold yet.
void appendAttributes(std::string_view attributes, std::unordered_set<std::string>& present,
                      std::vector<GumboAttribute*>& added, ParserArena& arena)
{
    const std::string prefix = "<p ";
    const std::string tag = prefix + std::string(attributes) + ">";
    // The scanner finds the end of every group of kParsedAttributes attributes in the rebuilt tag.
    // The '>' position is added so the last, shorter group is parsed too.
    std::vector<std::size_t> ends = MarkupScanner(tag, kParsedAttributes).next().attributeGroupEnds;
    ends.push_back(tag.size() - 1);
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    // Slices of `tag` start past the "<p " prefix; each group is wrapped as its own "<p ...>" tag
    // for gumbo.
    std::size_t from = prefix.size();
    for (const std::size_t end : ends) {
        const std::string group = prefix + tag.substr(from, end - from) + ">";
        from = end;
        GumboOutput* output = gumbo_parse_with_options(&options, group.data(), group.size());
        // gumbo wraps a lone <p> in html and body, so its attributes are found at root, then body,
        // then p. If either step is missing, the group adds nothing.
        const GumboNode* body = firstChild(output->root, GUMBO_TAG_BODY);
        const GumboNode* p = body ? firstChild(body, GUMBO_TAG_P) : nullptr;
        for (unsigned i = 0; p && i < p->v.element.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(p->v.element.attributes.data[i]);
            // A name already present, from the element or an earlier group, is skipped; this keeps
            // the first of each name.
            if (!present.insert(a->name).second)
                continue;
            auto* copy = static_cast<GumboAttribute*>(arena.allocate(sizeof(GumboAttribute)));
            std::memset(copy, 0, sizeof(GumboAttribute));
            copy->attr_namespace = a->attr_namespace;
            copy->name = arenaString(a->name, arena);
            copy->value = arenaString(a->value, arena);
            added.push_back(copy);
        }
        // The copies' strings are already in the arena, so each group's gumbo output can be freed
        // at once.
        gumbo_destroy_output(&options, output);
    }
}

}  // namespace

std::optional<BoundedAttributes> boundAttributes(std::string_view html)
{
    // OPTIMIZATION: a tag of that many attributes takes twice as many bytes.
    if (html.size() < 2 * kParsedAttributes)
        return std::nullopt;
    BoundedAttributes bounded;
    MarkupScanner scanner(html, kParsedAttributes);
    std::size_t copied = 0;
    while (!scanner.atEnd()) {
        const Token token = scanner.next();
        if (token.kind != Token::StartTag || token.attributes <= kParsedAttributes)
            continue;
        // The cut ends where the tag does: at its ">" (a "/" before it
        // stays with the cut attributes, where it means nothing).
        const std::size_t close = token.tagEnd - 1;
        // `cut` is where the first kParsedAttributes attributes end; everything from there to the
        // '>' is set aside.
        const std::size_t cut = token.attributeGroupEnds.front();
        bounded.markup.append(html, copied, cut - copied);
        bounded.markup += ' ';
        bounded.markup += kCutAttribute;
        // The marker's value is the index of this cut: the first long tag gets 0, the next 1.
        // Spaces keep it apart from the attributes around it.
        bounded.markup += '=' + std::to_string(bounded.cuts.size()) + ' ';
        bounded.cuts.emplace_back(html.substr(cut, close - cut));
        // Copying resumes at the '>', so the rewritten tag still closes.
        copied = close;
    }
    if (bounded.cuts.empty())
        return std::nullopt;
    bounded.markup.append(html, copied);
    return bounded;
}

void restoreAttributes(GumboNode* document, const std::vector<std::string>& cuts, ParserArena& arena)
{
    std::vector<GumboNode*> stack{document};
    while (!stack.empty()) {
        GumboNode* node = stack.back();
        stack.pop_back();
        // Only the document, elements and templates have children. Other node kinds have no
        // attributes to restore and are skipped.
        GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                : node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
                                    ? &node->v.element.children
                                    : nullptr;
        if (!children)
            continue;
        for (unsigned i = 0; i < children->length; ++i)
            stack.push_back(static_cast<GumboNode*>(children->data[i]));
        // The document node has children but no attributes of its own.
        if (node->type == GUMBO_NODE_DOCUMENT)
            continue;
        GumboVector& attributes = node->v.element.attributes;
        unsigned marker = 0;
        while (marker < attributes.length &&
               static_cast<const GumboAttribute*>(attributes.data[marker])->name != std::string_view(kCutAttribute))
            ++marker;
        if (marker == attributes.length)
            continue;
        // The marker's value is the index the cut was stored under by boundAttributes.
        const std::size_t cut =
            std::strtoul(static_cast<const GumboAttribute*>(attributes.data[marker])->value, nullptr, 10);
        std::unordered_set<std::string> present;
        std::vector<GumboAttribute*> kept;
        for (unsigned i = 0; i < attributes.length; ++i) {
            auto* a = static_cast<GumboAttribute*>(attributes.data[i]);
            // The marker itself is dropped. Duplicate names among the parsed attributes are
            // removed too, keeping the first, so `present` is ready for the cut ones.
            if (i != marker && present.insert(a->name).second)
                kept.push_back(a);
        }
        // An index outside `cuts` only removes the marker.
        if (cut < cuts.size())
            appendAttributes(cuts[cut], present, kept, arena);
        // At least one slot is allocated, so an element left with no attributes still gets a real
        // array.
        void** data = static_cast<void**>(arena.allocate(sizeof(void*) * std::max<std::size_t>(kept.size(), 1)));
        std::memcpy(data, kept.data(), sizeof(void*) * kept.size());
        // The old array is returned to the arena. The new one holds exactly the kept attributes,
        // so capacity equals length.
        arena.deallocate(attributes.data);
        attributes.data = data;
        attributes.length = static_cast<unsigned>(kept.size());
        attributes.capacity = attributes.length;
    }
}

}  // namespace morvane::render::dom
