#include "render/dom/control_characters.h"

#include "render/utf8.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace morvane::render::dom {

namespace {

// The disguises fill most of one plane that the document does not use: the
// first free one from plane 4 (planes 4 to 13 have no characters assigned).
constexpr unsigned kFirstDisguisePlane = 4;
constexpr unsigned kPlaneCount = 17;
// A noncharacter U+pFFFE or U+pFFFF of plane p is disguised at
// base + kPlaneNoncharacters + 2p (+1): the disguises of U+FF00-U+FF21,
// which gumbo keeps, so no other disguise lands there.
constexpr char32_t kPlaneNoncharacters = 0xFF00;

// What gumbo replaces with U+FFFD: C0 controls other than the HTML
// whitespace (and NUL, which both treat alike), DEL, C1 controls and the
// noncharacters.
bool isReplacedByGumbo(char32_t c)
{
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

char32_t disguise(char32_t c, char32_t base)
{
    if ((c & 0xFFFE) == 0xFFFE)
        return base + kPlaneNoncharacters + 2 * (c >> 16) + (c & 1);
    return base + c;
}

// The character `disguised` stands for, or nothing when it is none.
std::optional<char32_t> undisguise(char32_t disguised, char32_t base)
{
    if (disguised < base || disguised > base + 0xFFFF)
        return std::nullopt;
    const char32_t offset = disguised - base;
    if (offset >= kPlaneNoncharacters && offset < kPlaneNoncharacters + 2 * kPlaneCount)
        return (((offset - kPlaneNoncharacters) / 2) << 16) | (0xFFFE + (offset & 1));
    if (offset < kPlaneNoncharacters && isReplacedByGumbo(offset))
        return offset;
    return std::nullopt;
}

// OPTIMIZATION: only these bytes can start a character gumbo replaces or
// one outside the Basic Multilingual Plane, so most text is skipped a byte
// at a time without decoding.
bool mayStartInterestingCharacter(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == 0xC2 || byte == 0xEF || byte >= 0xF0;
}

// OPTIMIZATION: whether eight bytes are all printable ASCII (0x20 to 0x7E),
// none of which can start such a character, tested at once.
bool isPrintableAscii(std::uint64_t eightBytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    const std::uint64_t below20 = (eightBytes - 0x20 * ones) & ~eightBytes;
    const std::uint64_t above7E = (eightBytes + ones) | eightBytes;
    return ((below20 | above7E) & highBits) == 0;
}

// Rewrites a NUL-terminated string of the tree in place: every disguise is
// longer than what it stands for, so the text only shrinks.
void restoreInPlace(const char* text, char32_t base)
{
    if (!text)
        return;
    char* out = const_cast<char*>(text);
    const std::string_view in(text, std::strlen(text));
    std::size_t i = 0;
    char* w = out;
    while (i < in.size()) {
        const std::size_t start = i;
        const char32_t c = nextCodePoint(in, i);
        if (const auto original = undisguise(c, base)) {
            w = writeUtf8(w, *original);
        } else {
            std::memmove(w, in.data() + start, i - start);
            w += i - start;
        }
    }
    *w = '\0';
}

}  // namespace

std::optional<DisguisedMarkup> disguiseControlCharacters(std::string_view utf8)
{
    bool replaced = false;
    std::uint32_t usedPlanes = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint64_t eightBytes = 0;
        if (utf8.size() - i >= sizeof eightBytes) {
            std::memcpy(&eightBytes, utf8.data() + i, sizeof eightBytes);
            if (isPrintableAscii(eightBytes)) {
                i += sizeof eightBytes;
                continue;
            }
        }
        if (!mayStartInterestingCharacter(static_cast<unsigned char>(utf8[i]))) {
            ++i;
            continue;
        }
        const char32_t c = nextCodePoint(utf8, i);
        replaced = replaced || isReplacedByGumbo(c);
        usedPlanes |= 1u << (c >> 16);
    }
    if (!replaced)
        return std::nullopt;
    unsigned plane = kFirstDisguisePlane;
    while (plane < kPlaneCount && (usedPlanes & (1u << plane)))
        ++plane;
    if (plane == kPlaneCount)
        return std::nullopt;
    DisguisedMarkup result{{}, static_cast<char32_t>(plane) << 16};
    result.markup.reserve(utf8.size() + 64);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t c = nextCodePoint(utf8, i);
        if (isReplacedByGumbo(c))
            appendUtf8(result.markup, disguise(c, result.base));
        else
            result.markup.append(utf8.substr(start, i - start));
    }
    return result;
}

void restoreControlCharacters(GumboNode* root, char32_t base)
{
    std::vector<GumboNode*> stack{root};
    while (!stack.empty()) {
        GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            restoreInPlace(node->v.text.text, base);
            continue;
        }
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            children = &node->v.element.children;
            const GumboVector& attributes = node->v.element.attributes;
            for (unsigned a = 0; a < attributes.length; ++a) {
                const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[a]);
                restoreInPlace(attribute->name, base);
                restoreInPlace(attribute->value, base);
            }
        }
        if (children) {
            for (unsigned c = 0; c < children->length; ++c)
                stack.push_back(static_cast<GumboNode*>(children->data[c]));
        }
    }
}

}  // namespace morvane::render::dom
