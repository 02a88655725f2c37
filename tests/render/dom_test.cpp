// The engine's DOM and its element-kind table, below the parser: names,
// links between nodes, attributes and text as the tree builder leaves them,
// and the shadow trees with their slots' assignments.

#include "render/css/element.h"
#include "render/dom/document.h"
#include "render/html/element_kinds.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace morvane::render;
using html::Namespace;
using html::Tag;

// Every tag id below kKnownTagCount must round-trip from its name back to the same tag.
TEST(ElementKinds, EveryKnownNameIsFoundAsItsTag)
{
    for (std::uint32_t id = 0; id < html::kKnownTagCount; ++id) {
        const auto tag = static_cast<Tag>(id);
        EXPECT_EQ(html::findKnownTag(html::nameOf(tag)), tag) << html::nameOf(tag);
    }
    EXPECT_FALSE(html::findKnownTag("custom-element"));
    EXPECT_FALSE(html::findKnownTag("DIV"));  // names are compared as they are
}

TEST(ElementKinds, SvgNamesAreAdjustedFromTheirLowercaseForm)
{
    // Each lowercase SVG name maps to its mixed-case tag.
    EXPECT_EQ(html::adjustedSvgTag("foreignobject"), Tag::ForeignObject);
    EXPECT_EQ(html::adjustedSvgTag("fedropshadow"), Tag::FeDropShadow);
    EXPECT_EQ(html::adjustedSvgTag("textpath"), Tag::TextPath);
    EXPECT_FALSE(html::adjustedSvgTag("text"));  // already as SVG spells it
    EXPECT_FALSE(html::adjustedSvgTag("div"));
}

// Each row checks whether one tag, in one namespace, has one kind bit. The same tag can differ by
// namespace, as title does in HTML and SVG.
TEST(ElementKinds, KindsDependOnTheNamespace)
{
    struct Row {
        Namespace ns;
        Tag tag;
        html::ElementKind kind;
        bool expected;
    };
    const Row rows[] = {
        {Namespace::Html, Tag::Title, html::Special, true},
        {Namespace::Svg, Tag::Title, html::HtmlIntegrationPoint, true},
        {Namespace::MathMl, Tag::Title, html::Special, false},
        {Namespace::Html, Tag::Title, html::HtmlIntegrationPoint, false},
        {Namespace::MathMl, Tag::Mi, html::MathTextIntegrationPoint, true},
        {Namespace::Html, Tag::Mi, html::Special, false},
        {Namespace::Html, Tag::Select, html::ScopeBoundary, true},
        {Namespace::Html, Tag::Option, html::Special, false},
        {Namespace::Html, Tag::Input, html::Replaced, true},
        {Namespace::Html, Tag::Button, html::FormControl, true},
        {Namespace::Html, Tag::Canvas, html::UnboxedByContents, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(html::is(row.ns, row.tag, row.kind), row.expected)
            << html::nameOf(row.tag) << " in namespace " << static_cast<int>(row.ns);
    // A tag id past the known ones has no kinds at all.
    EXPECT_EQ(html::kindsOf(Namespace::Html, static_cast<Tag>(html::kKnownTagCount + 3)), 0u);
    EXPECT_EQ(html::textKindOf(Tag::Textarea), html::TextKind::Rcdata);
    EXPECT_EQ(html::textKindOf(Tag::Noscript), html::TextKind::Data);  // scripting is disabled
    // Default display comes back as CSS keyword text.
    EXPECT_EQ(html::defaultDisplayOf(Tag::Li), "list-item");
    EXPECT_EQ(html::defaultDisplayOf(Tag::Span), "inline");
}

TEST(Document, InternsNamesItDoesNotKnowOnce)
{
    dom::Document document;
    // An unknown name gets a new tag that is not a known one.
    const Tag custom = document.intern("my-widget");
    EXPECT_FALSE(html::isKnown(custom));
    // Interning the same name again returns the same tag; a second unknown name gets a different
    // one.
    EXPECT_EQ(document.intern("my-widget"), custom);
    EXPECT_NE(document.intern("other-widget"), custom);
    // A known name interns to its known tag rather than to a new one.
    EXPECT_EQ(document.intern("div"), Tag::Div);
    EXPECT_EQ(document.findTag("my-widget"), custom);
    // findTag only looks a name up and never interns it.
    EXPECT_FALSE(document.findTag("never-seen"));
    EXPECT_EQ(document.createElement(Namespace::Html, custom)->localName(), "my-widget");
}

// Two texts grow while comments are allocated between the appends, so each text's storage must
// survive other allocations.
TEST(Document, TextGrowsWhateverElseIsAllocatedBetween)
{
    dom::Document document;
    dom::Text* first = document.createText("a");
    dom::Text* second = document.createText("x");
    std::string expectedFirst = "a", expectedSecond = "x";
    for (int i = 0; i < 2000; ++i) {
        // The piece is i%37 copies of 'a'+i%26. For example, at i=1 it is "b" (length 1), and at
        // i=0 it is empty.
        const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
        // When i%3 is nonzero the piece goes to the first text, so two appends in three go there
        // and the rest to the second.
        document.appendText(i % 3 ? first : second, piece);
        (i % 3 ? expectedFirst : expectedSecond) += piece;
        document.createComment("between");
    }
    EXPECT_EQ(first->data(), expectedFirst);
    EXPECT_EQ(second->data(), expectedSecond);
}

// An element's attributes and its rare data share one list: a name beyond
// the known ones stays beside attributes added later, and a copy made by the
// adoption agency shares the original's attributes but never the rare data
// either gets, nor attributes added to it.
TEST(Document, RareDataStaysWithItsElementWhenAttributesAreShared)
{
    dom::Document document;
    const Tag custom = document.intern("my-widget");
    dom::Element* widget = document.createElement(Namespace::Html, custom);
    document.addAttribute(widget, {"class", "w"});
    EXPECT_EQ(widget->localName(), "my-widget");
    EXPECT_EQ(widget->attributeValue("class"), "w");

    dom::Element* original = document.createElement(Namespace::Html, Tag::B, 1);
    document.addAttribute(original, {"id", "x"});
    dom::Element* copy = document.createElement(Namespace::Html, Tag::B);
    // The copy shares the original's attribute list, as the adoption agency's copies do.
    document.shareAttributes(copy, original);
    // Template content is set on the original after sharing, so the copy must not see it.
    document.setTemplateContent(original, document.createDocumentFragment());
    // An attribute added to the copy must stay off the original even though the list was shared.
    document.addAttribute(copy, {"title", "t"});
    EXPECT_NE(original->templateContent(), nullptr);
    EXPECT_EQ(copy->templateContent(), nullptr);
    EXPECT_EQ(original->attributeValue("id"), "x");
    EXPECT_FALSE(original->hasAttribute("title"));
    EXPECT_EQ(copy->attributeValue("id"), "x");
    EXPECT_EQ(copy->attributeValue("title"), "t");

    dom::Element* host = document.createElement(Namespace::Html, custom, 1);
    document.addAttribute(host, {"id", "h"});
    document.attachShadowRoot(host, dom::ShadowRootMode::Open);
    dom::Element* hostCopy = document.createElement(Namespace::Html, custom);
    // Sharing a host's attributes does not carry over its shadow root.
    document.shareAttributes(hostCopy, host);
    EXPECT_NE(host->shadowRoot(), nullptr);
    EXPECT_EQ(hostCopy->shadowRoot(), nullptr);
    EXPECT_EQ(hostCopy->localName(), "my-widget");
    EXPECT_EQ(hostCopy->attributeValue("id"), "h");
}

// Blocks of every size and alignment, with large blocks between that take
// many steps of the region's growth at once: each keeps what was written to
// it. The second arena takes the region the first let go.
TEST(NodeArena, BlocksOfMixedAlignmentStayApart)
{
    // The same test runs twice, with a fresh arena each round.
    for (int round = 0; round < 2; ++round) {
        dom::NodeArena arena;
        std::vector<std::pair<char*, std::size_t>> blocks;
        for (std::size_t i = 0; i < 60000; ++i) {
            // Every 5000th block (i%5000 == 4999) is 2 MiB plus 0 to 6 bytes. Every other block is
            // 1 to 13 bytes.
            const std::size_t size = i % 5000 == 4999 ? 2 * 1024 * 1024 + i % 7 : 1 + i % 13;
            // Alignment cycles through 1, 2, 4 and 8.
            const std::size_t alignment = std::size_t{1} << (i % 4);
            blocks.emplace_back(static_cast<char*>(arena.allocate(size, alignment)), size);
            // Each block is filled with the low byte of its index, so any overlap with another
            // block shows up in the count below.
            std::fill_n(blocks.back().first, size, static_cast<char>(i));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back().first) % alignment, 0u);
        }
        // Checking only after every allocation catches any later block that wrote over an earlier
        // one.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            ASSERT_EQ(std::count(blocks[i].first, blocks[i].first + blocks[i].second, static_cast<char>(i)),
                      static_cast<std::ptrdiff_t>(blocks[i].second))
                << "round " << round;
    }
}

// A region kept for the next document has only its first kKeptBytes in
// memory: the next document still uses it whole, and the one after it too.
TEST(NodeArena, AKeptRegionIsUsableWhole)
{
    // The block exceeds kKeptBytes by 3 MiB, so it reaches past the part of the region that stays
    // in memory.
    const std::size_t size = dom::NodeArena::kKeptBytes + 3 * 1024 * 1024;
    for (int round = 1; round <= 3; ++round) {
        dom::NodeArena arena;
        auto* block = static_cast<char*>(arena.allocate(size, 1));
        std::fill_n(block, size, static_cast<char>(round));
        // With alignment 1, the next allocation must start right after the block.
        auto* after = static_cast<char*>(arena.allocate(1, 1));
        *after = 'x';
        EXPECT_EQ(after, block + size);
        // Every byte must still hold this round's value, so the part beyond kKeptBytes is writable
        // too.
        EXPECT_EQ(std::count(block, block + size, static_cast<char>(round)), static_cast<std::ptrdiff_t>(size));
    }
}

// A tree past its bound is refused as it passes it, not after.
TEST(NodeArena, RefusesToGrowPastItsBound)
{
    // The arena is capped at 4 MiB.
    constexpr std::size_t kBound = 4 * 1024 * 1024;
    dom::NodeArena arena(kBound);
    std::size_t taken = 0;
    // Allocating 1000 bytes at a time must throw TreeTooLarge at some point.
    EXPECT_THROW(
        for (;;) {
            arena.allocate(1000);
            taken += 1000;
        },
        dom::TreeTooLarge);
    // The refusal must come within the last MiB before the bound, and never after the bound has
    // been passed.
    EXPECT_GT(taken, kBound - 1024 * 1024);
    EXPECT_LE(taken, kBound);
}

// Where address space is limited (ulimit -v, a cluster job's limits), a
// document still gets a region, as large as the limit leaves, and its tree
// is bounded by that. Run in a child process, whose limit goes with it.
TEST(NodeArena, TakesTheRegionALimitedAddressSpaceLeaves)
{
    constexpr std::size_t kRoom = 256 * 1024 * 1024;
    // The address-space limit is set in the child, so the test process keeps its own limit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first field of /proc/self/statm is the process's total size in pages.
        std::size_t pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // The soft limit is the current size in bytes plus 256 MiB; the hard limit stays
        // unlimited.
        const rlimit limit{pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + kRoom, RLIM_INFINITY};
        // Exit code 2 means the size could not be read or the limit could not be set.
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        std::size_t taken = 0;
        try {
            dom::NodeArena arena;
            // The last byte of the first block is written, so the region must be usable.
            static_cast<char*>(arena.allocate(1000))[999] = 'x';
            // Allocates 1 MiB at a time until the arena refuses.
            for (;;) {
                arena.allocate(1024 * 1024);
                taken += 1024 * 1024;
            }
        } catch (const dom::TreeTooLarge&) {
            // Success means the arena allowed at least 16 MiB and refused before reaching the 256
            // MiB of room.
            _exit(taken >= 16 * 1024 * 1024 && taken < kRoom ? 0 : 3);
        } catch (const std::bad_alloc&) {
            // bad_alloc means the arena failed to get its region instead of bounding the tree.
            _exit(4);
        }
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal fails here, before its status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: a region of the wrong size, 4: no region";
}

TEST(Document, AttributesKeepTheirNamespaceAndOrder)
{
    dom::Document document;
    dom::Element* element = document.createElement(Namespace::Svg, Tag::Svg, 1);
    // "class" goes first, and 100 attributes a0 to a99 follow, so the list must grow past its
    // first size.
    document.addAttribute(element, {"class", "first"});
    for (int i = 0; i < 100; ++i)
        document.addAttribute(element, {std::string("a").append(std::to_string(i)), std::to_string(i)});
    document.addAttribute(element, {"href", "link", dom::AttributeNamespace::XLink});
    document.addAttribute(element, {"xlink", "ns", dom::AttributeNamespace::Xmlns});
    // The total is 1 class, plus 100 numbered attributes, plus 2 namespaced ones, which makes 103.
    ASSERT_EQ(element->attributes().size(), 103u);
    // Index 0 is class, so index 43 holds a42.
    EXPECT_EQ(element->attributes()[43].localName(), "a42");
    // Moved as the list grew, each keeps its id.
    EXPECT_EQ(element->attributeValue(names::AttributeId::Class), "first");
    EXPECT_EQ(element->attributeValue("a99"), "99");
    // A namespaced attribute is found by its prefixed name.
    EXPECT_EQ(element->attributeValue("xlink:href"), "link");
    // The plain local name does not find a namespaced attribute.
    EXPECT_FALSE(element->hasAttribute("href"));
    EXPECT_EQ(element->attributeValue("xmlns:xlink"), "ns");
    // A missing attribute gives an empty value.
    EXPECT_EQ(element->attributeValue("missing"), "");
}

TEST(Document, GivesEachAttributeTheIdOfItsNameInAnyCase)
{
    using names::AttributeId;
    using names::AttributeNamespace;
    struct Row {
        const char* label;
        std::string_view localName;
        AttributeNamespace ns;
        AttributeId expected;
    };
    const Row rows[] = {
        {"lowercase", "open", AttributeNamespace::None, AttributeId::Open},
        {"upper case folds", "HREF", AttributeNamespace::None, AttributeId::Href},
        {"SVG spelling", "requiredExtensions", AttributeNamespace::None, AttributeId::RequiredExtensions},
        {"hyphenated", "http-equiv", AttributeNamespace::None, AttributeId::HttpEquiv},
        {"namespaced by its prefix", "href", AttributeNamespace::XLink, AttributeId::XlinkHref},
        {"prefix written into the name", "xlink:href", AttributeNamespace::None, AttributeId::XlinkHref},
        {"xmlns itself", "xmlns", AttributeNamespace::Xmlns, AttributeId::Xmlns},
        {"unknown", "data-open", AttributeNamespace::None, AttributeId::Other},
        {"a known name's prefix", "ope", AttributeNamespace::None, AttributeId::Other},
        {"longer than any known", "preserveaspectratioandmore", AttributeNamespace::None, AttributeId::Other},
        {"empty", "", AttributeNamespace::None, AttributeId::Other},
    };
    dom::Document document;
    for (const Row& row : rows) {
        dom::Element* element = document.createElement(Namespace::Html, Tag::Div, 1);
        // Each row uses a fresh div, so the attribute is at index 0.
        document.addAttribute(element, {row.localName, "v", row.ns});
        EXPECT_EQ(element->attributes()[0].id, row.expected) << row.label;
    }
    // Every known id must come back from attributeIdOf when given its row's name.
    for (std::uint16_t i = 0; i < static_cast<std::uint16_t>(AttributeId::Other); ++i) {
        const auto id = static_cast<AttributeId>(i);
        EXPECT_EQ(names::attributeIdOf("", names::rowOf(id).name), id) << names::rowOf(id).name;
    }
}

TEST(AttributeKinds, BooleanAttributesAreThoseWhosePresenceIsTheirValue)
{
    using names::AttributeId;
    struct Row {
        AttributeId id;
        bool boolean;
    };
    const Row rows[] = {
        {AttributeId::Disabled, true}, {AttributeId::Open, true},       {AttributeId::Multiple, true},
        {AttributeId::NoWrap, true},   {AttributeId::Reversed, true},   {AttributeId::ShadowRootClonable, true},
        {AttributeId::Value, false},   {AttributeId::Href, false},      {AttributeId::ContentEditable, false},
        {AttributeId::Type, false},    {AttributeId::XlinkHref, false}, {AttributeId::Other, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ((names::kindsOf(row.id) & names::Boolean) != 0, row.boolean)
            << (row.id == AttributeId::Other ? "other" : names::rowOf(row.id).name);
    // A boolean attribute is set by its presence alone, whatever it holds.
    dom::Document document;
    dom::Element* details = document.createElement(Namespace::Html, Tag::Details, 1);
    // The value "false" still sets the attribute.
    document.addAttribute(details, {"open", "false"});
    EXPECT_TRUE(details->isSet(AttributeId::Open));
    EXPECT_TRUE(css::isSet(details, AttributeId::Open));
    EXPECT_FALSE(details->isSet(AttributeId::Disabled));
}

TEST(Document, KnownAttributesAreFoundAsTheirElementSpellsThem)
{
    dom::Document document;
    dom::Element* svg = document.createElement(Namespace::Svg, Tag::Svg, 3);
    document.addAttribute(svg, {"requiredExtensions", "adjusted"});
    document.addAttribute(svg, {"systemlanguage", "not adjusted"});
    document.addAttribute(svg, {"SLOT", "upper"});
    dom::Element* div = document.createElement(Namespace::Html, Tag::Div, 2);
    document.addAttribute(div, {"requiredExtensions", "mixed"});
    document.addAttribute(div, {"slot", "lower"});

    // The DOM compares names as they are, as its string lookups do.
    EXPECT_EQ(svg->attributeValue(names::AttributeId::RequiredExtensions), "adjusted");
    // The lowercase spelling does not match the SVG id, and neither does "SLOT" for slot.
    EXPECT_FALSE(svg->hasAttribute(names::AttributeId::SystemLanguage));
    EXPECT_FALSE(svg->hasAttribute(names::AttributeId::Slot));
    // In HTML the mixed-case name does not match, although the same spelling matched on the SVG
    // element.
    EXPECT_FALSE(div->hasAttribute(names::AttributeId::RequiredExtensions));
    EXPECT_EQ(div->attributeValue(names::AttributeId::Slot), "lower");
    // Selectors name them in any case.
    EXPECT_EQ(css::attributeValue(svg, names::AttributeId::SystemLanguage), "not adjusted");
    EXPECT_EQ(css::attributeValue(svg, names::AttributeId::Slot), "upper");
    // Through the css helpers, both mismatched spellings are found.
    EXPECT_EQ(css::attributeValue(div, names::AttributeId::RequiredExtensions), "mixed");
    EXPECT_FALSE(css::hasAttribute(div, names::AttributeId::Open));
}

// Every link agrees with its counterpart, and the children are `names`.
void expectChildren(const dom::Node& parent, const std::vector<std::string>& names)
{
    // Walks the children forward, checking each node's parent link and its previous-sibling link.
    // Every child must be an element, because its name is read through asElement.
    std::vector<std::string> seen;
    const dom::Node* previous = nullptr;
    for (const dom::Node* child = parent.firstChild(); child; child = child->nextSibling()) {
        EXPECT_EQ(child->parent(), &parent);
        EXPECT_EQ(child->previousSibling(), previous);
        seen.emplace_back(child->asElement()->localName());
        previous = child;
    }
    // The last child must be the last node the forward walk reached.
    EXPECT_EQ(parent.lastChild(), previous);
    EXPECT_EQ(seen, names);
}

TEST(Node, InsertsRemovesAndMovesChildrenKeepingEveryLink)
{
    dom::Document document;
    dom::Element* parent = document.createElement(Namespace::Html, Tag::Div);
    dom::Element* other = document.createElement(Namespace::Html, Tag::P);
    const auto make = [&](Tag tag) { return document.createElement(Namespace::Html, tag); };
    dom::Element* b = make(Tag::B);
    parent->appendChild(b);
    // insertBefore puts the new a ahead of b.
    parent->insertBefore(make(Tag::A), b);
    dom::Element* i = make(Tag::I);
    parent->appendChild(i);
    parent->insertBefore(make(Tag::Em), i);
    expectChildren(*parent, {"a", "b", "em", "i"});
    b->remove();
    expectChildren(*parent, {"a", "em", "i"});
    // A removed node has no parent.
    EXPECT_EQ(b->parent(), nullptr);
    // b joins `other` first, so the move appends the parent's children after it, giving b, a, em,
    // i.
    other->appendChild(b);
    parent->moveChildrenTo(other);
    expectChildren(*parent, {});
    expectChildren(*other, {"b", "a", "em", "i"});
    // The element-sibling links must agree with the plain ones.
    EXPECT_EQ(other->firstElementChild()->nextElementSibling()->localName(), "a");
    EXPECT_EQ(other->lastChild()->previousElementSibling()->localName(), "em");

    // The first and the last child hold the links of both ends.
    dom::Node* first = other->firstChild();
    first->remove();
    expectChildren(*other, {"a", "em", "i"});
    // A removed first child keeps no sibling links.
    EXPECT_EQ(first->previousSibling(), nullptr);
    EXPECT_EQ(first->nextSibling(), nullptr);
    other->lastChild()->remove();
    expectChildren(*other, {"a", "em"});
    // Inserting before the first child makes the node the new first child.
    other->insertBefore(first, other->firstChild());
    expectChildren(*other, {"b", "a", "em"});
    other->moveChildrenTo(parent);
    expectChildren(*parent, {"b", "a", "em"});
    // Moves a single-child list, where one node is both first and last.
    dom::Node* only = make(Tag::Q);
    other->appendChild(only);
    expectChildren(*other, {"q"});
    other->moveChildrenTo(parent);
    expectChildren(*parent, {"b", "a", "em", "q"});
    // Children are removed from the end until none are left.
    while (parent->firstChild())
        parent->lastChild()->remove();
    expectChildren(*parent, {});
    // A node that was moved and then removed can be appended again.
    parent->appendChild(only);
    expectChildren(*parent, {"q"});
}

// A host's children go to the first slot of their slot attribute's name in
// its shadow tree (text to the default slot; comments to none); a slot of a
// nested shadow tree takes the children of its own host.
TEST(ShadowTrees, AssignHostChildrenToTheFirstSlotOfTheirName)
{
    dom::Document document;
    // Creates an HTML element with the given attributes.
    const auto element = [&](Tag tag, std::initializer_list<dom::ParsedAttribute> attributes = {}) {
        dom::Element* e = document.createElement(Namespace::Html, tag);
        for (const dom::ParsedAttribute& attribute : attributes)
            document.addAttribute(e, attribute);
        return e;
    };
    dom::Element* html = element(Tag::Html);
    dom::Element* host = element(Tag::Div);
    document.node()->appendChild(html);
    html->appendChild(host);
    dom::ShadowRoot* root = document.attachShadowRoot(host, dom::ShadowRootMode::Open);
    // slotA sits inside a span that comes before secondA in tree order, so slotA is the first slot
    // named "a".
    dom::Element* slotA = element(Tag::Slot, {{"name", "a"}});
    dom::Element* secondA = element(Tag::Slot, {{"name", "a"}});
    dom::Element* defaultSlot = element(Tag::Slot);
    dom::Element* inner = element(Tag::Span);
    root->appendChild(inner);
    inner->appendChild(slotA);
    root->appendChild(defaultSlot);
    root->appendChild(secondA);
    dom::Element* b = element(Tag::B, {{"slot", "a"}});
    dom::Text* text = document.createText("t");
    dom::Element* unnamed = element(Tag::U);
    // Slot names compare case-sensitively, so "A" matches no slot.
    dom::Element* unmatched = element(Tag::I, {{"slot", "A"}});
    host->appendChild(b);
    host->appendChild(text);
    // The comment is assigned to no slot.
    host->appendChild(document.createComment("c"));
    host->appendChild(unmatched);
    host->appendChild(unnamed);
    // A host in the shadow tree, whose slot takes its child, a slot itself.
    dom::Element* nestedHost = element(Tag::Span);
    root->appendChild(nestedHost);
    dom::Element* nestedSlot = element(Tag::Slot);
    // nestedSlot has no name, so it is the default slot of the closed tree.
    document.attachShadowRoot(nestedHost, dom::ShadowRootMode::Closed)->appendChild(nestedSlot);
    // A slot element with no slot attribute goes to its host's default slot, even though it is
    // itself a slot.
    dom::Element* reslotted = element(Tag::Slot, {{"name", "b"}});
    nestedHost->appendChild(reslotted);
    // Assignments are read only after finishParsing.
    document.finishParsing();

    const dom::ShadowTrees& trees = document.shadowTrees();
    // Two roots exist, and the one attached first comes first.
    ASSERT_EQ(trees.roots().size(), 2u);
    EXPECT_EQ(trees.roots()[0], root);
    const auto assigned = [&](const dom::Element* slot) {
        const auto nodes = trees.assignedNodes(slot);
        return std::vector<const dom::Node*>(nodes.begin(), nodes.end());
    };
    EXPECT_EQ(assigned(slotA), std::vector<const dom::Node*>{b});
    // The first slot with a name takes all matching children, so the later slot with the same name
    // gets none.
    EXPECT_EQ(assigned(secondA), std::vector<const dom::Node*>{});
    // The default slot takes the text and the element without a slot attribute, in child order.
    EXPECT_EQ(assigned(defaultSlot), (std::vector<const dom::Node*>{text, unnamed}));
    EXPECT_EQ(assigned(nestedSlot), std::vector<const dom::Node*>{reslotted});
    EXPECT_EQ(trees.assignedSlot(b), slotA);
    EXPECT_EQ(trees.assignedSlot(unmatched), nullptr);
    EXPECT_EQ(trees.assignedSlot(reslotted), nestedSlot);
    EXPECT_EQ(trees.shadowRootOf(slotA), root);
    EXPECT_EQ(trees.shadowRootOf(nestedSlot), trees.roots()[1]);
    // An element of the light tree belongs to no shadow root.
    EXPECT_EQ(trees.shadowRootOf(b), nullptr);
    EXPECT_TRUE(trees.inDocumentTree(*text));
    // Nodes inside a shadow tree are not in the document tree.
    EXPECT_FALSE(trees.inDocumentTree(*inner));

    // Flattened: the host has its shadow tree's children, a slot its
    // assigned nodes or else its own.
    const auto flatChildren = [&](const dom::Node& node) {
        std::vector<const dom::Node*> children;
        dom::FlatChildren cursor(node, trees);
        while (const dom::Node* child = cursor.next())
            children.push_back(child);
        return children;
    };
    // The host's flat children are its shadow root's children, in order.
    EXPECT_EQ(flatChildren(*host), (std::vector<const dom::Node*>{inner, defaultSlot, secondA, nestedHost}));
    EXPECT_EQ(flatChildren(*defaultSlot), (std::vector<const dom::Node*>{text, unnamed}));
    // reslotted has no assigned nodes and no children of its own, so it flattens to nothing.
    EXPECT_EQ(flatChildren(*reslotted), std::vector<const dom::Node*>{});
}

}  // namespace
