#include "render/text/text_transform.h"

#include "render/ascii.h"
#include "render/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvane::render::text {

namespace {

struct CaseMapping {
    char32_t from;
    std::array<char32_t, 3> to;
};

#include "render/text/case_tables.inc"

template <std::size_t N>
const CaseMapping* findMapping(const CaseMapping (&table)[N], char32_t cp)
{
    const auto* end = table + N;
    const auto* it = std::lower_bound(table, end, cp, [](const CaseMapping& m, char32_t c) { return m.from < c; });
    return it != end && it->from == cp ? it : nullptr;
}

template <std::size_t N>
void appendMapped(const CaseMapping (&table)[N], char32_t cp, std::string& out)
{
    const CaseMapping* mapping = findMapping(table, cp);
    if (!mapping) {
        appendUtf8(out, cp);
        return;
    }
    for (char32_t to : mapping->to) {
        if (to != 0)
            appendUtf8(out, to);
    }
}

// Letters, digits and combining marks continue a word for capitalize; so does
// an apostrophe ("don't" is one word). Arrows, shapes, dingbats and emoji end one.
bool continuesWord(char32_t cp)
{
    if (cp < 0x80)
        return std::isalnum(static_cast<int>(cp)) || cp == '\'' || cp == '_';
    if (cp == 0xA0 || cp == 0xAD || (cp >= 0x2000 && cp <= 0x2018) || (cp >= 0x201A && cp <= 0x206F))
        return false;
    if ((cp >= 0x2190 && cp <= 0x2BFF) || (cp >= 0x1F000 && cp <= 0x1FAFF))
        return false;
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFF0F) || (cp >= 0xA1 && cp <= 0xBF))
        return false;
    return cp != 0xD7 && cp != 0xF7;
}

bool isCased(char32_t cp)
{
    return findMapping(kUppercase, cp) || findMapping(kLowercase, cp);
}

void appendUppercase(char32_t cp, CaseLanguage language, std::string& out)
{
    if (language == CaseLanguage::Turkic && cp == 'i')
        appendUtf8(out, 0x130);
    else
        appendMapped(kUppercase, cp, out);
}

void appendTitlecase(char32_t cp, CaseLanguage language, std::string& out)
{
    if (language == CaseLanguage::Turkic && cp == 'i')
        appendUtf8(out, 0x130);
    else
        appendMapped(kTitlecase, cp, out);
}

void appendLowercase(std::string_view utf8, std::size_t next, char32_t cp, bool afterCased, CaseLanguage language,
                     std::string& out)
{
    if (language == CaseLanguage::Turkic && cp == 'I') {
        appendUtf8(out, 0x131);
        return;
    }
    if (language == CaseLanguage::Turkic && cp == 0x130) {
        appendUtf8(out, 'i');
        return;
    }
    // Unicode's Final_Sigma: a capital sigma that ends a word becomes final sigma.
    if (cp == 0x3A3 && afterCased) {
        bool followedByCased = false;
        if (next < utf8.size()) {
            std::size_t i = next;
            followedByCased = isCased(nextCodePoint(utf8, i));
        }
        appendUtf8(out, followedByCased ? 0x3C3 : 0x3C2);
        return;
    }
    appendMapped(kLowercase, cp, out);
}

// https://w3c.github.io/mathml-core/#italic-mappings
char32_t mathItalic(char32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return 0x1D434 + (cp - 'A');
    if (cp == 'h')
        return 0x210E;  // the italic h predates the mathematical block
    if (cp >= 'a' && cp <= 'z')
        return 0x1D44E + (cp - 'a');
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2)
        return 0x1D6E2 + (cp - 0x391);
    if (cp >= 0x3B1 && cp <= 0x3C9)
        return 0x1D6FC + (cp - 0x3B1);
    switch (cp) {
    case 0x131: return 0x1D6A4;   // dotless i
    case 0x237: return 0x1D6A5;   // dotless j
    case 0x3F4: return 0x1D6F3;   // capital theta symbol
    case 0x2207: return 0x1D6FB;  // nabla
    case 0x2202: return 0x1D715;  // partial differential
    case 0x3F5: return 0x1D716;   // lunate epsilon
    case 0x3D1: return 0x1D717;   // theta symbol
    case 0x3F0: return 0x1D718;   // kappa symbol
    case 0x3D5: return 0x1D719;   // phi symbol
    case 0x3F1: return 0x1D71A;   // rho symbol
    case 0x3D6: return 0x1D71B;   // pi symbol
    default: return cp;
    }
}

}  // namespace

CaseLanguage caseLanguageOf(std::string_view tag)
{
    std::string primary;
    for (char c : tag) {
        if (c == '-' || c == '_')
            break;
        primary += toAsciiLower(c);
    }
    if (primary == "tr" || primary == "az" || primary == "crh" || primary == "tt" || primary == "ba")
        return CaseLanguage::Turkic;
    if (primary == "lt")
        return CaseLanguage::Lithuanian;
    return CaseLanguage::Default;
}

css::TextTransform transformForText(css::TextTransform transform, std::string_view utf8)
{
    if (transform != css::TextTransform::MathAuto)
        return transform;
    std::size_t i = 0;
    const char32_t cp = utf8.empty() ? 0 : nextCodePoint(utf8, i);
    const bool oneCodeUnit = !utf8.empty() && i == utf8.size() && cp < 0x10000;
    return oneCodeUnit ? transform : css::TextTransform::None;
}

void passText(std::string_view utf8, TransformContext& context)
{
    if (utf8.empty())
        return;
    std::size_t last = utf8.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(utf8[last]) & 0xC0) == 0x80)
        --last;
    context.afterLetter = continuesWord(nextCodePoint(utf8, last));
}

void applyTextTransform(std::string_view utf8, css::TextTransform transform, CaseLanguage language,
                        TransformContext& context, std::string& out)
{
    if (transform == css::TextTransform::None) {
        out.append(utf8);
        passText(utf8, context);
        return;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        switch (transform) {
        case css::TextTransform::Uppercase: appendUppercase(cp, language, out); break;
        case css::TextTransform::Lowercase: appendLowercase(utf8, i, cp, context.afterLetter, language, out); break;
        case css::TextTransform::Capitalize:
            if (context.afterLetter)
                appendUtf8(out, cp);
            else
                appendTitlecase(cp, language, out);
            break;
        case css::TextTransform::MathAuto: appendUtf8(out, mathItalic(cp)); break;
        case css::TextTransform::None: appendUtf8(out, cp); break;
        }
        context.afterLetter = continuesWord(cp);
    }
}

namespace {

// Punctuation that ::first-letter takes along with the letter: the ASCII
// marks and the common quotation marks (Unicode Ps, Pe, Pi, Pf and Po).
bool isFirstLetterPunctuation(char32_t cp)
{
    if (cp < 0x80)
        return std::ispunct(static_cast<int>(cp)) != 0;
    switch (cp) {
    case 0xA1:
    case 0xA7:
    case 0xAB:
    case 0xB6:
    case 0xB7:
    case 0xBB:
    case 0xBF:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2039:
    case 0x203A:
    case 0x300C:
    case 0x300D:
    case 0x300E:
    case 0x300F: return true;
    default: return cp >= 0x2020 && cp <= 0x2027;
    }
}

bool isFirstLetterSpace(char32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == 0xA0;
}

}  // namespace

std::size_t firstLetterLength(std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        const char32_t cp = nextCodePoint(utf8, next);
        if (!isFirstLetterPunctuation(cp) && !isFirstLetterSpace(cp))
            break;
        i = next;
    }
    if (i == utf8.size())
        return i;
    nextCodePoint(utf8, i);  // the letter itself
    while (i < utf8.size()) {
        std::size_t next = i;
        if (!isFirstLetterPunctuation(nextCodePoint(utf8, next)))
            break;
        i = next;
    }
    return i;
}

}  // namespace morvane::render::text
