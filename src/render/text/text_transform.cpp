#include "render/text/text_transform.h"

#include "render/ascii.h"
#include "render/utf8.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace morvane::render::text {

namespace {

struct CaseMapping {
    char32_t from;
    std::array<char32_t, 3> to;
};

// What a Greek letter's canonical decomposition carries besides its base.
enum GreekFlag : std::uint8_t {
    kVowel = 1,
    kAccent = 2,  // tonos, oxia, varia or perispomeni
    kDialytika = 4,
    kYpogegrammeni = 8,
    kCombiningDialytika = 16,  // a separate U+0308 after the letter
    kOtherMark = 32,           // breathings, macron, breve, koronis
};

struct GreekLetter {
    char32_t letter;
    char32_t capital;  // of the base letter, without its marks
    std::uint8_t flags;
};

struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "render/text/case_tables.inc"

template <std::size_t N>
const CaseMapping* findMapping(const CaseMapping (&table)[N], char32_t cp)
{
    const auto* end = table + N;
    const auto* it = std::lower_bound(table, end, cp, [](const CaseMapping& m, char32_t c) { return m.from < c; });
    return it != end && it->from == cp ? it : nullptr;
}

const GreekLetter* findGreekLetter(char32_t cp)
{
    const auto* end = std::end(kGreekLetters);
    const auto* it = std::lower_bound(std::begin(kGreekLetters), end, cp,
                                      [](const GreekLetter& g, char32_t c) { return g.letter < c; });
    return it != end && it->letter == cp ? it : nullptr;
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

// Invisible format characters (a soft hyphen, joiners, direction marks, a
// word joiner, a byte order mark): inside a text the word state goes on
// past them as it was (Unicode's word boundaries skip them); Chromium
// starts a word after one that ends the text before.
bool isWordTransparent(char32_t cp)
{
    return cp == 0xAD || (cp >= 0x200C && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// Marks that join the letters on both sides into one word (Unicode's word
// boundaries, as Chromium's capitalize follows them): an apostrophe, single
// quotation marks, a middle dot, a hyphenation point. After anything but a
// letter they start no word of their own: the next letter starts one.
bool joinsLetters(char32_t cp)
{
    return cp == '\'' || cp == 0xB7 || cp == 0x387 || cp == 0x5F4 || cp == 0x2018 || cp == 0x2019 || cp == 0x2027 ||
           cp == 0xFE13;
}

// Scripts Chromium breaks into words by dictionary: Han, Hiragana, Katakana
// (half-width too) and Hangul syllables. A letter after one starts a word
// ("のiPhone" capitalizes as "のIPhone"), though one after Thai, Hangul
// jamo or Yi does not.
bool isDictionaryBrokenScript(char32_t cp)
{
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF66 && cp <= 0xFF9F) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

bool isDigit(char32_t cp)
{
    return (cp >= '0' && cp <= '9') || (cp >= 0xFF10 && cp <= 0xFF19);
}

// Letters, digits and combining marks continue a word for capitalize; so
// does an apostrophe that ends the text before ("don't" is one word).
// Arrows, shapes, dingbats and emoji end one, and so do numbers other than
// digits (① ² ½); letters drawn in a circle or a square (ⓐ 🅐) are letters,
// as are the ordinal indicators ª and º.
bool continuesWord(char32_t cp)
{
    if (cp < 0x80)
        return isAsciiAlphanumeric(static_cast<char>(cp)) || cp == '\'' || cp == '_';
    if (cp == 0xAA || cp == 0xB5 || cp == 0xBA || (cp >= 0x24B6 && cp <= 0x24E9) || (cp >= 0x1F130 && cp <= 0x1F189))
        return true;
    if (cp == 0xA0 || isWordTransparent(cp) || (cp >= 0x2000 && cp <= 0x2018) || (cp >= 0x201A && cp <= 0x206F))
        return false;
    if ((cp >= 0x2190 && cp <= 0x2BFF) || (cp >= 0x1F000 && cp <= 0x1FAFF))
        return false;
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFF0F) || (cp >= 0xA1 && cp <= 0xBF) ||
        isDictionaryBrokenScript(cp))
        return false;
    return cp != 0xD7 && cp != 0xF7;
}

// Whether a letter after `cp` goes on with a word, given whether one after
// the text before it would.
bool continuesWordAfter(char32_t cp, bool before)
{
    return isWordTransparent(cp) || joinsLetters(cp) ? before : continuesWord(cp);
}

bool isCased(char32_t cp)
{
    return findMapping(kUppercase, cp) || findMapping(kLowercase, cp);
}

bool isCombiningMark(char32_t cp)
{
    return (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x483 && cp <= 0x489) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

// Unicode's Case_Ignorable, for the characters text meets in practice: marks,
// and the apostrophes and points that sit inside words.
bool isCaseIgnorable(char32_t cp)
{
    switch (cp) {
    case '\'':
    case '.':
    case ':':
    case '^':
    case '`':
    case 0xA8:
    case 0xAD:
    case 0xAF:
    case 0xB4:
    case 0xB7:
    case 0xB8:
    case 0x2018:
    case 0x2019:
    case 0x2024:
    case 0x2027: return true;
    default: return isCombiningMark(cp);
    }
}

// Whether a cased letter follows `from`, past case-ignorable characters.
bool followedByCased(std::string_view utf8, std::size_t from)
{
    while (from < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, from);
        if (!isCaseIgnorable(cp))
            return isCased(cp);
    }
    return false;
}

// Combining marks of class 230 (above the letter) in the Combining Diacritical
// Marks block, where the marks Lithuanian and Turkish rules look for live.
bool isMarkAbove(char32_t cp)
{
    return (cp >= 0x300 && cp <= 0x314) || (cp >= 0x33D && cp <= 0x344) || cp == 0x346 ||
           (cp >= 0x34A && cp <= 0x34C) || (cp >= 0x350 && cp <= 0x352) || cp == 0x357 || cp == 0x35B ||
           (cp >= 0x363 && cp <= 0x36F);
}

// SpecialCasing's More_Above: a mark above follows, with only marks of other
// classes between.
bool moreAbove(std::string_view utf8, std::size_t from)
{
    while (from < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, from);
        if (isMarkAbove(cp))
            return true;
        if (!isCombiningMark(cp) || cp == 0x34F)
            return false;
    }
    return false;
}

// Unicode's Soft_Dotted letters: their dot goes when a mark is placed above.
bool isSoftDotted(char32_t cp)
{
    switch (cp) {
    case 'i':
    case 'j':
    case 0x12F:
    case 0x249:
    case 0x268:
    case 0x29D:
    case 0x2B2:
    case 0x3F3:
    case 0x456:
    case 0x458:
    case 0x1D62:
    case 0x1D96:
    case 0x1DA4:
    case 0x1DA8:
    case 0x1E2D:
    case 0x1ECB:
    case 0x2071:
    case 0x2148:
    case 0x2149:
    case 0x2C7C: return true;
    default: return false;
    }
}

std::uint8_t greekMarkFlags(char32_t cp)
{
    switch (cp) {
    case 0x300:
    case 0x301:
    case 0x342:
    case 0x302:  // a circumflex or tilde written for the perispomeni
    case 0x303:
    case 0x311: return kAccent;
    case 0x308: return kCombiningDialytika;
    case 0x344: return kCombiningDialytika | kAccent;
    case 0x345: return kYpogegrammeni;
    case 0x304:
    case 0x306:
    case 0x313:
    case 0x314:
    case 0x343: return kOtherMark;
    default: return 0;
    }
}

// Greek upper-casing as browsers do it for "el" (ICU's Greek tailoring):
// capitals carry no accents or breathings, a dialytika stays, and one appears
// on an ι or υ after an accented vowel, since the accent kept the two apart
// ("άι" becomes "ΑΪ"); an iota subscript becomes a capital iota; the
// disjunctive ή keeps its accent when it is a word of its own.
void appendGreekUppercase(std::string_view utf8, std::string& out)
{
    bool afterCased = false;
    bool afterAccentedVowel = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        const GreekLetter* letter = findGreekLetter(cp);
        if (!letter) {
            appendMapped(kUppercase, cp, out);
            if (!isCaseIgnorable(cp)) {
                afterCased = isCased(cp);
                afterAccentedVowel = false;
            }
            continue;
        }
        std::uint8_t flags = letter->flags;
        char32_t capital = letter->capital;
        if ((flags & kVowel) && afterAccentedVowel && (capital == 0x399 || capital == 0x3A5))
            flags |= kDialytika;
        int iotas = (flags & kYpogegrammeni) ? 1 : 0;
        while (i < utf8.size()) {
            std::size_t next = i;
            const std::uint8_t mark = greekMarkFlags(nextCodePoint(utf8, next));
            if (mark == 0)
                break;
            flags |= mark;
            iotas += (mark & kYpogegrammeni) ? 1 : 0;
            i = next;
        }
        const bool accentedVowel = (flags & (kVowel | kAccent | kDialytika)) == (kVowel | kAccent);
        bool addTonos = false;
        if (capital == 0x397 && (flags & kAccent) && iotas == 0 && !afterCased && !followedByCased(utf8, i)) {
            if (letter->flags & kAccent)  // a precomposed ή keeps its precomposed capital
                capital = 0x389;
            else
                addTonos = true;
        } else if ((flags & kDialytika) && (capital == 0x399 || capital == 0x3A5)) {
            capital = capital == 0x399 ? 0x3AA : 0x3AB;
            flags &= ~(kDialytika | kCombiningDialytika);
        }
        appendUtf8(out, capital);
        if (flags & (kDialytika | kCombiningDialytika))
            appendUtf8(out, 0x308);
        if (addTonos)
            appendUtf8(out, 0x301);
        for (; iotas > 0; --iotas)
            appendUtf8(out, 0x399);
        afterCased = true;
        afterAccentedVowel = accentedVowel;
    }
}

// Upper-casing with the Turkic and Lithuanian rules of SpecialCasing: Turkic
// i has a dotted capital; Lithuanian writes the dot of i and j as U+0307 when
// an accent sits above, and a capital has no dot to keep.
void appendUppercase(std::string_view utf8, CaseLanguage language, std::string& out)
{
    if (language == CaseLanguage::Greek) {
        appendGreekUppercase(utf8, out);
        return;
    }
    bool afterSoftDotted = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (language == CaseLanguage::Lithuanian) {
            if (cp == 0x307 && afterSoftDotted) {
                afterSoftDotted = false;
                continue;
            }
            if (isSoftDotted(cp))
                afterSoftDotted = true;
            else if (!isCombiningMark(cp) || isMarkAbove(cp))
                afterSoftDotted = false;
        }
        if (language == CaseLanguage::Turkic && cp == 'i')
            appendUtf8(out, 0x130);
        else
            appendMapped(kUppercase, cp, out);
    }
}

// Lower-casing with the Turkic and Lithuanian rules of SpecialCasing and
// Unicode's Final_Sigma.
void appendLowercase(std::string_view utf8, bool afterCased, CaseLanguage language, std::string& out)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (language == CaseLanguage::Turkic && cp == 'I') {
            // I with a combining dot above (past marks of other classes) is i,
            // and the dot goes; alone it is dotless ı.
            std::size_t dot = i;
            std::size_t afterDot = i;
            while (dot < utf8.size()) {
                afterDot = dot;
                const char32_t mark = nextCodePoint(utf8, afterDot);
                if (mark == 0x307 || !isCombiningMark(mark) || isMarkAbove(mark))
                    break;
                dot = afterDot;
            }
            std::size_t probe = dot;
            if (dot < utf8.size() && nextCodePoint(utf8, probe) == 0x307) {
                out += 'i';
                out.append(utf8.substr(i, dot - i));
                i = probe;
            } else {
                appendUtf8(out, 0x131);
            }
        } else if (language == CaseLanguage::Turkic && cp == 0x130) {
            out += 'i';
        } else if (language == CaseLanguage::Lithuanian && (cp == 0xCC || cp == 0xCD || cp == 0x128)) {
            out += "i\xCC\x87";  // i and a combining dot above, then the accent
            appendUtf8(out, cp == 0xCC ? 0x300 : cp == 0xCD ? 0x301 : 0x303);
        } else if (language == CaseLanguage::Lithuanian && (cp == 'I' || cp == 'J' || cp == 0x12E) &&
                   moreAbove(utf8, i)) {
            appendMapped(kLowercase, cp, out);
            out += "\xCC\x87";
        } else if (cp == 0x3A3 && afterCased) {
            // A capital sigma that ends a word becomes final sigma.
            std::size_t next = i;
            const bool followedByCasedLetter = i < utf8.size() && isCased(nextCodePoint(utf8, next));
            appendUtf8(out, followedByCasedLetter ? 0x3C3 : 0x3C2);
        } else {
            appendMapped(kLowercase, cp, out);
        }
        afterCased = continuesWordAfter(cp, afterCased);
    }
}

// Capitalize takes no language: Chromium capitalizes Turkish "istanbul" as
// "Istanbul" and Dutch "ijs" as "Ijs". It title-cases a letter only to one
// letter, so ligatures and letters whose title case is several (ﬁ ß ŉ ǰ ΐ)
// stay as they are.
void appendCapitalized(std::string_view utf8, bool afterLetter, std::string& out)
{
    // A mark that joins letters joins no digit to a letter: "1940's"
    // capitalizes as "1940'S".
    bool afterDigit = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, i);
        const CaseMapping* title = afterLetter ? nullptr : findMapping(kTitlecase, cp);
        appendUtf8(out, title && title->to[1] == 0 ? title->to[0] : cp);
        afterLetter = continuesWordAfter(cp, afterLetter) && !(afterDigit && joinsLetters(cp));
        if (!isWordTransparent(cp))
            afterDigit = isDigit(cp);
    }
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
    if (primary == "el")
        return CaseLanguage::Greek;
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
    context.afterLetter = continuesWord(lastCodePoint(utf8));
}

void applyTextTransform(std::string_view utf8, css::TextTransform transform, CaseLanguage language,
                        TransformContext& context, std::string& out)
{
    switch (transform) {
    case css::TextTransform::Uppercase: appendUppercase(utf8, language, out); break;
    case css::TextTransform::Lowercase: appendLowercase(utf8, context.afterLetter, language, out); break;
    case css::TextTransform::Capitalize: appendCapitalized(utf8, context.afterLetter, out); break;
    case css::TextTransform::MathAuto:
        for (std::size_t i = 0; i < utf8.size();)
            appendUtf8(out, mathItalic(nextCodePoint(utf8, i)));
        break;
    case css::TextTransform::None: out.append(utf8); break;
    }
    passText(utf8, context);
}

namespace {

// Punctuation that ::first-letter takes along with the letter: every
// Unicode punctuation category (Chromium: dashes and connectors too), and
// no symbols ($, +, <, =, > and the like).
bool isFirstLetterPunctuation(char32_t cp)
{
    const auto* end = std::end(kPunctuation);
    const auto* it = std::upper_bound(std::begin(kPunctuation), end, cp,
                                      [](char32_t c, const CodePointRange& range) { return c < range.first; });
    return it != std::begin(kPunctuation) && cp <= std::prev(it)->last;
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

bool isFirstLetterSpaceOnly(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();)
        if (!isFirstLetterSpace(nextCodePoint(utf8, i)))
            return false;
    return true;
}

}  // namespace morvane::render::text
