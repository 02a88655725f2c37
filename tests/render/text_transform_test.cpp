// text-transform at its own level: full case mappings and language rules.

#include "render/text/text_transform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using morvane::render::css::TextTransform;
using namespace morvane::render::text;

// Runs one transform with a fresh TransformContext, so nothing from an earlier call carries over,
// such as a word begun in a previous piece. The language is CaseLanguage::Default unless a case
// names another.
std::string transform(const char* utf8, TextTransform how, CaseLanguage language = CaseLanguage::Default)
{
    TransformContext context;
    std::string out;
    // applyTextTransform appends to `out` rather than replacing it. The capitalize test relies on
    // this when it joins two calls into one string.
    applyTextTransform(utf8, how, language, context, out);
    return out;
}

// Each row holds a name, the input bytes, the transform, the case-mapping language and the exact
// expected bytes. Several rows change the length of the text: in the sharp s and ligature rows,
// one character becomes two letters when uppercased. Other rows check that a language rule takes
// effect only when that language is given.
TEST(TextTransform, CaseMappingTable)
{
    const struct {
        const char* name;
        const char* input;
        TextTransform how;
        CaseLanguage language;
        const char* expected;
    } cases[] = {
        {"ascii upper", "abc xyz", TextTransform::Uppercase, CaseLanguage::Default, "ABC XYZ"},
        {"sharp s expands", "Ma\xC3\x9F", TextTransform::Uppercase, CaseLanguage::Default, "MASS"},
        {"ligature expands", "\xEF\xAC\x81", TextTransform::Uppercase, CaseLanguage::Default, "FI"},
        {"greek", "\xCE\xB1\xCE\xB2", TextTransform::Uppercase, CaseLanguage::Default, "\xCE\x91\xCE\x92"},
        {"turkish dotted capital", "i \xC4\xB1", TextTransform::Uppercase, CaseLanguage::Turkic, "\xC4\xB0 I"},
        {"turkish dotless small", "I\xC4\xB0", TextTransform::Lowercase, CaseLanguage::Turkic, "\xC4\xB1i"},
        {"turkish I with a dot above", "I\xCC\x87 I\xCC\xB2\xCC\x87", TextTransform::Lowercase, CaseLanguage::Turkic,
         "i i\xCC\xB2"},
        {"turkish capitalize takes no language", "istanbul", TextTransform::Capitalize, CaseLanguage::Turkic,
         "Istanbul"},
        {"greek drops accents", "\xCE\x86\xCE\xBB\xCF\x86\xCE\xB1 \xE1\xBF\xA5", TextTransform::Uppercase,
         CaseLanguage::Greek, "\xCE\x91\xCE\x9B\xCE\xA6\xCE\x91 \xCE\xA1"},
        {"greek keeps dialytika, adds it after an accented vowel", "\xCE\x90 \xCE\xAC\xCE\xB9", TextTransform::Uppercase,
         CaseLanguage::Greek, "\xCE\xAA \xCE\x91\xCE\xAA"},
        {"greek iota subscript", "\xE1\xBE\xB4", TextTransform::Uppercase, CaseLanguage::Greek, "\xCE\x91\xCE\x99"},
        {"greek disjunctive eta alone keeps its accent", "\xCE\xAE, \xCE\xAE\xCF\x84\xCE\xB1 \xCE\xB7\xCC\x81",
         TextTransform::Uppercase, CaseLanguage::Greek, "\xCE\x89, \xCE\x97\xCE\xA4\xCE\x91 \xCE\x97\xCC\x81"},
        {"greek accents stay without the language", "\xCE\xAC", TextTransform::Uppercase, CaseLanguage::Default,
         "\xCE\x86"},
        {"lithuanian accented capitals lower with a dot", "\xC3\x8C J\xCC\x81 J", TextTransform::Lowercase,
         CaseLanguage::Lithuanian, "i\xCC\x87\xCC\x80 j\xCC\x87\xCC\x81 j"},
        {"lithuanian dot goes in capitals", "i\xCC\x87\xCC\x80 i\xCC\xB2\xCC\x87", TextTransform::Uppercase,
         CaseLanguage::Lithuanian, "I\xCC\x80 I\xCC\xB2"},
        {"dotted capital lower", "\xC4\xB0", TextTransform::Lowercase, CaseLanguage::Default, "i\xCC\x87"},
        {"final sigma", "\xCE\x9F\xCE\xA3 \xCE\xA3\xCE\x9F", TextTransform::Lowercase, CaseLanguage::Default,
         "\xCE\xBF\xCF\x82 \xCF\x83\xCE\xBF"},
        {"capitalize words", "hello wo-rld don't", TextTransform::Capitalize, CaseLanguage::Default,
         "Hello Wo-Rld Don't"},
        {"capitalize after symbols", "\xE2\x86\x92x \xE2\x97\xA6x \xE2\x9C\x93x \xF0\x9F\x98\x80x \xE2\xB0\x80x",
         TextTransform::Capitalize, CaseLanguage::Default,
         "\xE2\x86\x92X \xE2\x97\xA6X \xE2\x9C\x93X \xF0\x9F\x98\x80X \xE2\xB0\x80x"},
        {"capitalize titlecase digraph",
         "\xC7\x86"
         "a",
         TextTransform::Capitalize, CaseLanguage::Default,
         "\xC7\x85"
         "a"},
        {"math italic latin", "h", TextTransform::MathAuto, CaseLanguage::Default, "\xE2\x84\x8E"},
        {"math italic greek", "\xCE\xA9", TextTransform::MathAuto, CaseLanguage::Default, "\xF0\x9D\x9B\xBA"},
        {"math italic leaves digits", "1", TextTransform::MathAuto, CaseLanguage::Default, "1"},
        {"none", "aB", TextTransform::None, CaseLanguage::Default, "aB"},
    };
    // Streaming the row's name into the failure message tells which rule broke, since every row
    // shares one EXPECT_EQ line.
    for (const auto& c : cases)
        EXPECT_EQ(transform(c.input, c.how, c.language), c.expected) << c.name;
}

// Both calls share one context, so "lo" continues the word that "hel" began and stays lowercase.
// Only the word after the space gets a new capital. With a fresh context per call, the second
// piece would start a word of its own.
TEST(TextTransform, CapitalizeContinuesAWordAcrossPieces)
{
    TransformContext context;
    std::string out;
    applyTextTransform("hel", TextTransform::Capitalize, CaseLanguage::Default, context, out);
    applyTextTransform("lo world", TextTransform::Capitalize, CaseLanguage::Default, context, out);
    EXPECT_EQ(out, "Hello World");
}

// firstLetterLength counts bytes, not code points: the first letter together with the punctuation
// around it.
TEST(TextTransform, FirstLetterTakesItsPunctuation)
{
    EXPECT_EQ(firstLetterLength("abc"), 1U);
    // Trace: the quote, the parenthesis, a, the closing parenthesis and the period make 5 bytes.
    // The count stops at the space, so "b" is not included.
    EXPECT_EQ(firstLetterLength("\"(a). b"), 5U);
    EXPECT_EQ(firstLetterLength("\xC2\xAB\xC3\xA9t\xC3\xA9"), 4U);  // a French quote and a two-byte letter
    // With no letter at all, every punctuation byte is counted: 3.
    EXPECT_EQ(firstLetterLength("..."), 3U);
    // Empty input gives 0 rather than failing.
    EXPECT_EQ(firstLetterLength(""), 0U);
}

// Tags match whatever their case ("AZ", "LT"), with '-' or '_' after the primary code. A
// three-letter code and the empty tag both fall back to Default.
TEST(TextTransform, LanguageTags)
{
    EXPECT_EQ(caseLanguageOf("tr"), CaseLanguage::Turkic);
    EXPECT_EQ(caseLanguageOf("AZ-latn"), CaseLanguage::Turkic);
    EXPECT_EQ(caseLanguageOf("en-US"), CaseLanguage::Default);
    EXPECT_EQ(caseLanguageOf("el_GR"), CaseLanguage::Greek);
    EXPECT_EQ(caseLanguageOf("LT"), CaseLanguage::Lithuanian);
    EXPECT_EQ(caseLanguageOf("ell"), CaseLanguage::Default);
    EXPECT_EQ(caseLanguageOf(""), CaseLanguage::Default);
}

}  // namespace
