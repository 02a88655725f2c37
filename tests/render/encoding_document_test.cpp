// Choosing a document's encoding: BOM, <meta> prescan, detection of undeclared
// encodings; plain-text documents; style sheets with @charset.
#include "corpus_required.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "render/encoding/decode_document.h"
#include "render/encoding/decoders.h"
#include "render/encoding/detect.h"
#include "render/encoding/meta_prescan.h"
#include "test_files.h"

namespace morvane::render::encoding {
namespace {

// Wraps the given number of 'x' bytes in a comment, so padding(2000) is 2007 bytes. It adds
// distance in the markup without any tag the prescan would react to.
std::string padding(std::size_t bytes)
{
    return "<!--" + std::string(bytes, 'x') + "-->";
}

// The prescan must return the canonical encoding, not the label found: gb2312 gives GBK,
// iso-8859-1 gives windows-1252, a UTF-16 label gives UTF-8, and x-user-defined gives
// windows-1252. An unknown label is skipped, and scanning goes on to a later meta.
TEST(EncodingPrescan, FindsTheDeclaredEncodingAsBrowsersDo)
{
    struct Case {
        const char* name;
        std::string html;
        // An empty string stands for no declaration, so it can be compared directly with the
        // mapped name below.
        const char* expected;  // the encoding's name; "" when nothing is declared
    };
    // A head with a title followed by a 2007-byte comment. The cases show that a meta after this
    // padding is still found inside the head, but not after a body start or a </head> placed
    // before it.
    const std::string longHead = "<html><head><title>t</title>" + padding(2000);
    const Case cases[] = {
        {"charset, double quotes", R"(<meta charset="windows-1251">)", "windows-1251"},
        {"charset, single quotes", R"(<meta charset='koi8-r'>)", "KOI8-R"},
        {"charset, unquoted, upper case", R"(<META CHARSET=ISO-8859-2>)", "ISO-8859-2"},
        {"charset with spaces around the label", R"(<meta charset=" shift_jis ">)", "Shift_JIS"},
        {"slash before the attribute", R"(<meta/charset="euc-kr"/>)", "EUC-KR"},
        {"http-equiv with content", R"(<meta http-equiv="Content-Type" content="text/html; charset=gb2312" />)", "GBK"},
        {"content before http-equiv", R"(<meta content="text/html;charset=big5" http-equiv=content-type>)", "Big5"},
        {"quoted label inside content", R"(<meta http-equiv="content-type" content="text/html; charset='euc-jp'">)",
         "EUC-JP"},
        {"spaces around the '=' in content", R"(<meta http-equiv=content-type content="text/html; charset = koi8-u">)",
         "KOI8-U"},
        {"content needs http-equiv", R"(<meta content="text/html; charset=koi8-r">)", ""},
        {"http-equiv of another kind", R"(<meta http-equiv="refresh" content="0; charset=koi8-r">)", ""},
        {"unclosed quote in content", R"(<meta http-equiv=content-type content="text/html; charset='koi8-r">)", ""},
        {"charset wins over a later content",
         R"(<meta charset="koi8-r" http-equiv=content-type content="charset=big5">)", "KOI8-R"},
        {"a repeated attribute is ignored", R"(<meta charset="koi8-r" charset="windows-1251">)", "KOI8-R"},
        {"unknown label, then a good meta", R"(<meta charset="bogus"><meta charset="windows-1253">)", "windows-1253"},
        {"UTF-16 label means UTF-8", R"(<meta charset="utf-16le">)", "UTF-8"},
        {"x-user-defined means windows-1252", R"(<meta charset="x-user-defined">)", "windows-1252"},
        {"latin1 is windows-1252", R"(<meta charset="iso-8859-1">)", "windows-1252"},
        {"meta in a comment is skipped", R"(<!-- <meta charset="koi8-r"> --><meta charset="windows-1250">)",
         "windows-1250"},
        {"shortest comment", R"(<!--><meta charset="windows-1250">)", "windows-1250"},
        {"bogus comment and processing instruction", R"(<?xml version="1.0"?><!DOCTYPE html><meta charset="ibm866">)",
         "IBM866"},
        {"'>' inside a quoted attribute of another tag",
         R"(<html lang="a>b<meta charset=koi8-r>"><meta charset="windows-1250">)", "windows-1250"},
        {"metadata is not meta", R"(<metadata charset="koi8-r">)", ""},
        {"meta without attributes", R"(<meta>)", ""},
        {"meta in a script is text", R"(<script>w('<meta charset="koi8-r">')</script><meta charset="windows-1250">)",
         "windows-1250"},
        {"meta in a title is text", R"(<title><meta charset="koi8-r"></title>)", ""},
        {"meta late in the head", longHead + R"(<meta charset="windows-1251">)", "windows-1251"},
        {"meta early in the body", R"(<body><p>text</p><meta charset="windows-1251">)", "windows-1251"},
        {"meta late in the body", "<body>" + padding(2000) + R"(<meta charset="windows-1251">)", ""},
        {"meta after a late end of the head", longHead + R"(</head><meta charset="windows-1251">)", ""},
        {"unterminated meta", R"(<meta charset="windows-1251)", ""},
        {"nothing", "plain text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is an optional Encoding; an empty one is turned into "" so both outcomes go
        // through one EXPECT_EQ.
        const auto found = prescanForEncoding(c.html);
        EXPECT_EQ(found ? std::string(encodingName(*found)) : "", c.expected);
    }
}

// Pulls the raw label out of an http-equiv content value. Matching is case-insensitive, and a
// label may be quoted or unquoted. The "charset x charset=euc-kr" case shows that a "charset" not
// followed by "=" is skipped and the search continues. An empty value or an unclosed quote gives
// nothing.
TEST(EncodingPrescan, ExtractsTheLabelFromAContentAttribute)
{
    struct Case {
        const char* content;
        const char* expected;  // nullptr for nothing
    };
    const Case cases[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;charset=\"big5\"", "big5"},
        {"text/html; CHARSET=koi8-r; x=y", "koi8-r"},
        {"charset x charset=euc-kr", "euc-kr"},
        {"text/html; charset=", nullptr},
        {"text/html; charset=\"utf-8", nullptr},
        {"text/html", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto label = extractEncodingFromMetaContent(c.content);
        // A null expectation means the result must be an empty optional. Otherwise it must hold
        // exactly that label, with no trimming or case change.
        if (c.expected)
            EXPECT_EQ(label, std::string_view(c.expected));
        else
            EXPECT_EQ(label, std::nullopt);
    }
}

// Precedence is BOM first, then an in-document declaration, then detection of undeclared bytes.
// The BOM is removed from the text, and empty or pure ASCII input falls back to windows-1252. The
// UTF-16 inputs are built with an explicit length of 10 because they hold NUL bytes. For example,
// LE units 0x0410 give А.
TEST(EncodingHtmlDocument, BomThenDeclarationThenDetection)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedText;
        const char* expectedEncoding;
    };
    const Case cases[] = {
        {"UTF-8 BOM beats the declaration", "\xEF\xBB\xBF<meta charset=windows-1251>\xD0\x90",
         "<meta charset=windows-1251>А", "UTF-8"},
        {"UTF-16LE BOM", std::string("\xFF\xFE<\0p\0>\0\x10\x04", 10), "<p>А", "UTF-16LE"},
        {"UTF-16BE BOM", std::string("\xFE\xFF\0<\0p\0>\x04\x10", 10), "<p>А", "UTF-16BE"},
        {"declared windows-1251", "<meta charset=windows-1251>\xC0", "<meta charset=windows-1251>А", "windows-1251"},
        {"declared latin1 is windows-1252", "<meta charset=iso-8859-1>\x80", "<meta charset=iso-8859-1>€",
         "windows-1252"},
        {"declared UTF-8 with a bad byte", "<meta charset=utf-8>\xFF", "<meta charset=utf-8>\uFFFD", "UTF-8"},
        {"undeclared valid UTF-8", "<p>caf\xC3\xA9</p>", "<p>café</p>", "UTF-8"},
        {"undeclared ASCII", "<p>cafe</p>", "<p>cafe</p>", "windows-1252"},
        {"empty", "", "", "windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = decodeHtmlDocument(c.bytes);
        EXPECT_EQ(decoded.utf8, c.expectedText);
        EXPECT_EQ(decoded.encoding, c.expectedEncoding);
        // Given the bytes to keep, decoding takes them where they are the text.
        const DecodedText taken = decodeAs(std::string(c.bytes), htmlDocumentEncoding(c.bytes));
        EXPECT_EQ(taken.utf8, c.expectedText);
        EXPECT_EQ(taken.encoding, c.expectedEncoding);
    }
}

// Chromium reads the encoding of an XML declaration at the very start of an
// HTML document, after the <meta> prescan found none.
TEST(EncodingHtmlDocument, XmlDeclarationAsChromiumReadsIt)
{
    // A declaration counts only at the very first byte, with a single- or double-quoted known
    // label and no space inside the quotes. It is read only when the meta prescan found nothing,
    // and a BOM still takes precedence. Rejected declarations leave the lone C1 byte, which is not
    // UTF-8, to detection, and the expected answer is then windows-1252.
    const struct {
        const char* name;
        std::string bytes;
        const char* expectedEncoding;
    } cases[] = {
        {"double quotes", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>\xC1", "windows-1251"},
        {"single quotes, spaces around =", "<?xml version='1.0' encoding = 'koi8-r' ?><p>\xC1", "KOI8-R"},
        {"ends at the first >", "<?xml encoding=\"windows-1251\"><p>\xC1", "windows-1251"},
        {"UTF-16 means UTF-8", "<?xml encoding=\"utf-16\"?><p>\xC3\xA9", "UTF-8"},
        {"a <meta> wins", "<?xml encoding=\"iso-8859-2\"?><meta charset=koi8-r><p>\xC1", "KOI8-R"},
        {"a BOM wins", "\xEF\xBB\xBF<?xml encoding=\"iso-8859-2\"?><p>", "UTF-8"},
        {"unquoted label", "<?xml encoding=windows-1251?><p>\xC1", "windows-1252"},
        {"space inside the quotes", "<?xml encoding=\"windows-1251 \"?><p>\xC1", "windows-1252"},
        {"not at the first byte", " <?xml encoding=\"windows-1251\"?><p>\xC1", "windows-1252"},
        {"after a doctype", "<!DOCTYPE html><?xml encoding=\"windows-1251\"?><p>\xC1", "windows-1252"},
        {"unknown label", "<?xml encoding=\"bogus\"?><p>\xC1", "windows-1252"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeHtmlDocument(c.bytes).encoding, c.expectedEncoding) << c.name;
}

// Each sample repeats one paragraph, so the detector sees many occurrences of the same byte
// patterns. Only a known phrase is searched for, so the markup around it does not affect the
// check.
TEST(EncodingHtmlDocument, UndeclaredLegacyBytesAreGuessed)
{
    // Latin text with accents: not UTF-8, so windows-1252 (uchardet's ISO-8859-1 or windows-1252).
    std::string french;
    for (int i = 0; i < 20; ++i)
        french += "<p>Le c\xF4t\xE9 \xE9t\xE9 de la for\xEAt, o\xF9 l'\xE9l\xE8ve a d\xE9j\xE0 vu la r\xE9gion.</p>\n";
    // Accented Latin bytes on their own are invalid UTF-8, so the document cannot be read as UTF-8
    // and must fall to a legacy guess.
    const DecodedText latin = decodeHtmlDocument(french);
    EXPECT_EQ(latin.encoding, "windows-1252");
    EXPECT_NE(latin.utf8.find("Le côté été de la forêt"), std::string::npos);

    // Japanese in Shift_JIS: "これは日本語の文章です。" repeated.
    std::string japanese;
    for (int i = 0; i < 30; ++i)
        japanese +=
            "<p>\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xC5\x82\xB7\x81\x42</p>\n";
    const DecodedText shiftJis = decodeHtmlDocument(japanese);
    EXPECT_EQ(shiftJis.encoding, "Shift_JIS");
    EXPECT_NE(shiftJis.utf8.find("<p>これは日本語の文章です。</p>"), std::string::npos);

    // Ukrainian in KOI8-U: Chromium keeps the letters KOI8-R lacks (є, і, ї).
    std::string ukrainian;
    for (int i = 0; i < 10; ++i)
        ukrainian +=
            "<p>\xE3\xC5\xCA \xC4\xCF\xCB\xD5\xCD\xC5\xCE\xD4 \xCF\xD0\xC9\xD3\xD5\xA4 "
            "\xCE\xC1\xCC\xC1\xDB\xD4\xD5\xD7\xC1\xCE\xCE\xD1 \xD3\xC9\xD3\xD4\xC5\xCD\xC9. "
            "\xF3\xD0\xCF\xDE\xC1\xD4\xCB\xD5 \xD7\xA6\xC4\xCB\xD2\xC9\xCA\xD4\xC5 "
            "\xC6\xC1\xCA\xCC \xCB\xCF\xCE\xC6\xA6\xC7\xD5\xD2\xC1\xC3\xA6\xA7.</p>\n";
    // The expected name is KOI8-U even where the detector's answer is KOI8-R, because KOI8-U
    // decodes the Ukrainian letters as well.
    const DecodedText koi8 = decodeHtmlDocument(ukrainian);
    EXPECT_EQ(koi8.encoding, "KOI8-U");
    EXPECT_NE(koi8.utf8.find("Цей документ описує налаштування системи. Спочатку відкрийте файл конфігурації."),
              std::string::npos);
}

// Where Chromium's detector answers otherwise than uchardet: the Central
// European pair by its letters, and the Mac encodings it does not know. Each
// text is Chromium's for the bytes as an undeclared page and as a text file.
TEST(EncodingHtmlDocument, UndeclaredTextReadsAsChromiumGuesses)
{
    // Each case is checked twice: behind a "<p>" prefix as undeclared HTML, and bare as plain
    // text. Both must yield the same text, so the two document paths have to make the same guess.
    struct Case {
        const char* name;
        const char* bytes;
        const char* chromiumText;
    };
    const Case cases[] = {
        {"czech ISO-8859-2 reads as windows-1250",
         "Dne\xB9n\xED po\xE8" "as\xED bude p\xF8" "ev\xE1\xBEn\xEC obla\xE8n\xE9, m\xEDsty se o\xE8" "ek\xE1vaj\xED p\xF8" "eh\xE1\xF2ky a teploty kolem dvaceti stup\xF2\xF9. Vl\xE1" "da v\xE8" "era schv\xE1lila nov\xFD z\xE1kon o \xB9kolstv\xED, kter\xFD m\xE1 zlep\xB9it podm\xEDnky u\xE8itel\xF9. P\xF8\xED\xB9t\xED t\xFD" "den za\xE8\xEDn\xE1 festival v Brn\xEC, kde vystoup\xED zn\xE1m\xED hudebn\xED" "ci z cel\xE9 Evropy. \xD8" "editel spole\xE8nosti \xF8" "ekl, \xBE" "e v\xFDsledky jsou lep\xB9\xED, ne\xBE se \xE8" "ekalo.",
         "Dneąní počasí bude převáľně oblačné, místy se očekávají přeháňky a teploty kolem dvaceti stupňů. Vláda včera schválila nový zákon o ąkolství, který má zlepąit podmínky učitelů. Příątí týden začíná festival v Brně, kde vystoupí známí hudebníci z celé Evropy. Ředitel společnosti řekl, ľe výsledky jsou lepąí, neľ se čekalo."},
        {"czech with only s-caron too",
         "Dnes bylo v Praze hezky a lid\xE9 \xB9li na proch\xE1zku. Vl\xE1" "da schv\xE1lila nov\xFD z\xE1kon o \xB9kolstv\xED, kter\xFD m\xE1 pomoci u\xE8itel\xF9m. P\xF8\xED\xB9t\xED t\xFD" "den za\xE8\xEDn\xE1 festival, kde vystoup\xED zn\xE1m\xED hudebn\xED" "ci.",
         "Dnes bylo v Praze hezky a lidé ąli na procházku. Vláda schválila nový zákon o ąkolství, který má pomoci učitelům. Příątí týden začíná festival, kde vystoupí známí hudebníci."},
        {"slovene ISO-8859-2",
         "Dana\xB9nje vreme bo prete\xBEno obla\xE8no, ponekod bodo plohe, temperature okoli dvajset stopinj. Vlada je v\xE8" "eraj sprejela nov zakon o \xB9olstvu, ki naj bi izbolj\xB9" "al pogoje u\xE8iteljev. Prihodnji teden se za\xE8ne festival v Ljubljani, kjer bodo nastopili znani glasbeniki. Direktor dru\xBE" "be je dejal, da so rezultati bolj\xB9i od pri\xE8" "akovanih.",
         "Danaąnje vreme bo preteľno oblačno, ponekod bodo plohe, temperature okoli dvajset stopinj. Vlada je včeraj sprejela nov zakon o ąolstvu, ki naj bi izboljąal pogoje učiteljev. Prihodnji teden se začne festival v Ljubljani, kjer bodo nastopili znani glasbeniki. Direktor druľbe je dejal, da so rezultati boljąi od pričakovanih."},
        {"slovak with many l-caron stays ISO-8859-2",
         "Dne\xB9n\xE9 po\xE8" "asie bude preva\xBEne obla\xE8n\xE9. Vl\xE1" "da v\xE8" "era schv\xE1lila nov\xFD z\xE1kon o \xB9kolstve, ktor\xFD m\xE1 zlep\xB9i\xBB podmienky u\xE8ite\xB5ov. Riadite\xB5 spolo\xE8nosti povedal, \xBE" "e v\xFDsledky s\xFA lep\xB9ie.",
         "Dnešné počasie bude prevažne oblačné. Vláda včera schválila nový zákon o školstve, ktorý má zlepšiť podmienky učiteľov. Riaditeľ spoločnosti povedal, že výsledky sú lepšie."},
        {"slovak with fewer reads as windows-1250",
         "Dne\xB9n\xE9 po\xE8" "asie bude preva\xBEne obla\xE8n\xE9 a teploty dosiahnu dvadsa\xBB stup\xF2ov. Vl\xE1" "da v\xE8" "era schv\xE1lila nov\xFD z\xE1kon o \xB9kolstve, ktor\xFD m\xE1 zlep\xB9i\xBB podmienky u\xE8ite\xB5ov. Bud\xFA" "ci t\xFD\xBE" "de\xF2 sa za\xE8\xEDna festival v Bratislave, kde vyst\xFApia zn\xE1mi hudobn\xED" "ci. Riadite\xB5 spolo\xE8nosti povedal, \xBE" "e v\xFDsledky s\xFA lep\xB9ie, ako sa \xE8" "akalo.",
         "Dneąné počasie bude prevaľne oblačné a teploty dosiahnu dvadsa» stupňov. Vláda včera schválila nový zákon o ąkolstve, ktorý má zlepąi» podmienky učiteµov. Budúci týľdeň sa začína festival v Bratislave, kde vystúpia známi hudobníci. Riaditeµ spoločnosti povedal, ľe výsledky sú lepąie, ako sa čakalo."},
        {"polish ISO-8859-2 stays",
         "Dzisiejsza pogoda b\xEA" "dzie pochmurna, miejscami wyst\xB1pi\xB1 przelotne opady deszczu. Rz\xB1" "d wczoraj przyj\xB1\xB3 now\xB1 ustaw\xEA o szkolnictwie, kt\xF3ra ma poprawi\xE6 warunki pracy nauczycieli. W przysz\xB3ym tygodniu rozpoczyna si\xEA festiwal w Krakowie, gdzie wyst\xB1pi\xB1 znani muzycy z ca\xB3" "ej Europy. Dyrektor sp\xF3\xB3ki powiedzia\xB3, \xBF" "e wyniki s\xB1 lepsze ni\xBF oczekiwano.",
         "Dzisiejsza pogoda będzie pochmurna, miejscami wystąpią przelotne opady deszczu. Rząd wczoraj przyjął nową ustawę o szkolnictwie, która ma poprawić warunki pracy nauczycieli. W przyszłym tygodniu rozpoczyna się festiwal w Krakowie, gdzie wystąpią znani muzycy z całej Europy. Dyrektor spółki powiedział, że wyniki są lepsze niż oczekiwano."},
        {"polish windows-1250 without C1 bytes",
         "Wczoraj rz\xB9" "d przyj\xB9\xB3 now\xB9 ustaw\xEA, kt\xF3ra zmieni warunki pracy nauczycieli w ca\xB3ym kraju. Dyrektor sp\xF3\xB3ki powiedzia\xB3, \xBF" "e wyniki s\xB9 lepsze ni\xBF oczekiwano i \xBF" "e firma b\xEA" "dzie rozwija\xE6 si\xEA dalej.",
         "Wczoraj rząd przyjął nową ustawę, która zmieni warunki pracy nauczycieli w całym kraju. Dyrektor spółki powiedział, że wyniki są lepsze niż oczekiwano i że firma będzie rozwijać się dalej."},
        {"hungarian quotes make windows-1250",
         "A korm\xE1ny tegnap elfogadta az \xFAj oktat\xE1si t\xF6rv\xE9nyt, amely \x84jav\xEDtani fogja\x94 a tan\xE1rok munkak\xF6r\xFClm\xE9nyeit. J\xF6v\xF5 h\xE9ten kezd\xF5" "dik a fesztiv\xE1l Budapesten.",
         "A kormány tegnap elfogadta az új oktatási törvényt, amely „javítani fogja” a tanárok munkakörülményeit. Jövő héten kezdődik a fesztivál Budapesten."},
        {"romanian ISO-8859-16",
         "Vremea de ast\xE3zi va fi \xEEn mare parte noroas\xE3, cu averse izolate \xBAi temperaturi de dou\xE3zeci de grade. Guvernul a adoptat ieri o nou\xE3 lege a educa\xFEiei, care ar trebui s\xE3 \xEEmbun\xE3t\xE3\xFE" "easc\xE3 condi\xFEiile profesorilor. S\xE3pt\xE3m\xE2na viitoare \xEEncepe festivalul de la Bucure\xBAti, unde vor c\xE2nta muzicieni cunoscu\xFEi.",
         "Vremea de astăzi va fi în mare parte noroasă, cu averse izolate şi temperaturi de douăzeci de grade. Guvernul a adoptat ieri o nouă lege a educaţiei, care ar trebui să îmbunătăţească condiţiile profesorilor. Săptămâna viitoare începe festivalul de la Bucureşti, unde vor cânta muzicieni cunoscuţi."},
        {"russian mac cyrillic reads as windows-1251",
         "\x91\xE5\xE3\xEE\xE4\xED\xDF \xEF\xEE\xE3\xEE\xE4\xE0 \xE1\xF3\xE4\xE5\xF2 \xEF\xF0\xE5\xE8\xEC\xF3\xF9\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE \xEE\xE1\xEB\xE0\xF7\xED\xEE\xE9, \xEC\xE5\xF1\xF2\xE0\xEC\xE8 \xEF\xF0\xEE\xE9\xE4\xF3\xF2 \xEA\xF0\xE0\xF2\xEA\xEE\xE2\xF0\xE5\xEC\xE5\xED\xED\xFB\xE5 \xE4\xEE\xE6\xE4\xE8, \xF2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0 \xEE\xEA\xEE\xEB\xEE \xE4\xE2\xE0\xE4\xF6\xE0\xF2\xE8 \xE3\xF0\xE0\xE4\xF3\xF1\xEE\xE2. \x8F\xF0\xE0\xE2\xE8\xF2\xE5\xEB\xFC\xF1\xF2\xE2\xEE \xE2\xF7\xE5\xF0\xE0 \xEF\xF0\xE8\xED\xDF\xEB\xEE \xED\xEE\xE2\xFB\xE9 \xE7\xE0\xEA\xEE\xED \xEE\xE1 \xEE\xE1\xF0\xE0\xE7\xEE\xE2\xE0\xED\xE8\xE8, \xEA\xEE\xF2\xEE\xF0\xFB\xE9 \xE4\xEE\xEB\xE6\xE5\xED \xF3\xEB\xF3\xF7\xF8\xE8\xF2\xFC \xF3\xF1\xEB\xEE\xE2\xE8\xDF \xF0\xE0\xE1\xEE\xF2\xFB \xF3\xF7\xE8\xF2\xE5\xEB\xE5\xE9. \x8D\xE0 \xF1\xEB\xE5\xE4\xF3\xFE\xF9\xE5\xE9 \xED\xE5\xE4\xE5\xEB\xE5 \xE2 \x8C\xEE\xF1\xEA\xE2\xE5 \xED\xE0\xF7\xE8\xED\xE0\xE5\xF2\xF1\xDF \xF4\xE5\xF1\xF2\xE8\xE2\xE0\xEB\xFC.",
         "‘егоднЯ погода будет преимущественно облачной, местами пройдут кратковременные дожди, температура около двадцати градусов. Џравительство вчера принЯло новый закон об образовании, который должен улучшить условиЯ работы учителей. Ќа следующей неделе в Њоскве начинаетсЯ фестиваль."},
        {"czech mac central european reads as mac roman",
         "Dne\xE4n\x92 po\x8B" "as\x92 bude p\xDE" "ev\x87\xECn\x9E obla\x8Bn\x8E, m\x92sty se o\x8B" "ek\x87vaj\x92 p\xDE" "eh\x87\xCBky. Vl\x87" "da v\x8B" "era schv\x87lila nov\xF9 z\x87kon o \xE4kolstv\x92, kter\xF9 m\x87 zlep\xE4it podm\x92nky u\x8Bitel\xF3. \xDB" "editel spole\x8Bnosti \xDE" "ekl, \xEC" "e v\xF9sledky jsou lep\xE4\x92.",
         "Dne‰ní poãasí bude pﬁeváÏnû oblaãné, místy se oãekávají pﬁeháÀky. Vláda vãera schválila nov˘ zákon o ‰kolství, kter˘ má zlep‰it podmínky uãitelÛ. €editel spoleãnosti ﬁekl, Ïe v˘sledky jsou lep‰í."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the "<p>" prefix separates the two expectations; the guessed encoding and the
        // decoded letters must not change because of it.
        EXPECT_EQ(decodeHtmlDocument(std::string("<p>") + c.bytes).utf8, std::string("<p>") + c.chromiumText);
        EXPECT_EQ(decodePlainTextDocument(c.bytes).utf8, c.chromiumText);
    }
}

// Maps the detector's own encoding names to Encoding values. ISO-8859-1 and ASCII become
// windows-1252, UHC becomes EUC-KR, and TIS-620 becomes windows-874. Names with no entry, such as
// UTF-16, EUC-TW and the empty string, also fall back to windows-1252.
TEST(EncodingHtmlDocument, DetectorAnswersMapToBrowserEncodings)
{
    struct Case {
        const char* name;
        Encoding expected;
    };
    const Case cases[] = {
        {"WINDOWS-1252", Encoding::Windows1252},
        {"ISO-8859-1", Encoding::Windows1252},
        {"ASCII", Encoding::Windows1252},
        {"GB18030", Encoding::Gb18030},
        {"SHIFT_JIS", Encoding::ShiftJis},
        {"EUC-KR", Encoding::EucKr},
        {"UHC", Encoding::EucKr},
        {"MAC-CYRILLIC", Encoding::Windows1251},
        {"MAC-CENTRALEUROPE", Encoding::Macintosh},
        {"KOI8-R", Encoding::Koi8U},
        {"TIS-620", Encoding::Windows874},
        {"ISO-8859-9", Encoding::Windows1254},
        {"ISO-2022-KR", Encoding::Windows1252},
        {"UTF-16", Encoding::Windows1252},
        {"EUC-TW", Encoding::Windows1252},
        {"", Encoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodingForDetectorName(c.name), c.expected);
    }
}

// Plain text skips the meta prescan entirely. A koi8-r declaration is ignored, and the valid UTF-8
// bytes after it are detected as UTF-8. A BOM is still honoured and removed, and ASCII still falls
// back to windows-1252.
TEST(EncodingPlainTextDocument, NoMetaPrescanForText)
{
    const DecodedText declared = decodePlainTextDocument("<meta charset=\"koi8-r\">caf\xC3\xA9");
    EXPECT_EQ(declared.encoding, "UTF-8");
    EXPECT_EQ(declared.utf8, "<meta charset=\"koi8-r\">café");

    const DecodedText bom =
        decodePlainTextDocument(std::string("\xFF\xFE"
                                            "a\0",
                                            4));
    EXPECT_EQ(bom.encoding, "UTF-16LE");
    EXPECT_EQ(bom.utf8, "a");

    const DecodedText ascii = decodePlainTextDocument("plain");
    EXPECT_EQ(ascii.encoding, "windows-1252");
    EXPECT_EQ(ascii.utf8, "plain");
}

// A style sheet's encoding comes from a BOM first. Next comes an @charset rule matching exactly:
// lower-case @charset, one space, a double-quoted known label, then the closing quote and
// semicolon. After that comes the document's encoding, and UTF-8 when that is empty. In every
// rejected case the C0 byte decodes as À under windows-1252, and a UTF-16 label means UTF-8.
TEST(EncodingStyleSheet, BomThenCharsetRuleThenTheDocumentsEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* documentEncoding;
        std::string expected;
    };
    const Case cases[] = {
        {"@charset", "@charset \"windows-1251\"; a{content:'\xC0'}", "UTF-8",
         "@charset \"windows-1251\"; a{content:'А'}"},
        {"BOM beats @charset", "\xEF\xBB\xBF@charset \"windows-1251\"; \xC3\xA9", "windows-1252",
         "@charset \"windows-1251\"; é"},
        {"UTF-16 BOM",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         "windows-1252", "a"},
        {"@charset UTF-16 means UTF-8", "@charset \"utf-16\"; \xC3\xA9", "windows-1252", "@charset \"utf-16\"; é"},
        {"single quotes are not the pattern", "@charset 'windows-1251'; \xC0", "windows-1252",
         "@charset 'windows-1251'; À"},
        {"upper case is not the pattern", "@CHARSET \"windows-1251\"; \xC0", "windows-1252",
         "@CHARSET \"windows-1251\"; À"},
        {"two spaces are not the pattern", "@charset  \"windows-1251\"; \xC0", "windows-1252",
         "@charset  \"windows-1251\"; À"},
        {"unknown label falls back", "@charset \"bogus\"; \xC0", "windows-1252", "@charset \"bogus\"; À"},
        {"missing semicolon falls back", "@charset \"windows-1251\" \xC0", "windows-1252",
         "@charset \"windows-1251\" À"},
        {"the document's encoding", "a{content:'\x82\xA0'}", "Shift_JIS", "a{content:'あ'}"},
        {"no document encoding: UTF-8", "a{content:'\xC3\xA9'}", "", "a{content:'é'}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeStyleSheet(c.bytes, c.documentEncoding), c.expected);
    }
}

// Chromium guesses an undeclared encoding from the first 256 KiB alone
// (corpus repro undeclared-late-utf8): a character there decides, one cut by
// the window's end does not, and what lies beyond is decoded with the guess.
TEST(EncodingHtmlDocument, DetectionReadsTheFirst256KiB)
{
    // The window is 262144 bytes. Detection sees only this prefix, while the whole input is
    // decoded with whatever it picks.
    constexpr std::size_t window = 256 * 1024;
    const std::string e = "\xC3\xA9";              // é, two bytes
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    // Puts the given bytes right after offset filler 'x' bytes, so they start at that byte offset.
    const auto at = [](std::size_t offset, const std::string& bytes) { return std::string(offset, 'x') + bytes; };
    struct Case {
        const char* name;
        std::string bytes;
        const char* expectedEncoding;
    };
    // at(window−2, e) puts é at bytes 262142 and 262143, wholly inside the window, so UTF-8 is
    // detected. at(window−1, e) puts the continuation byte at 262144, outside, so the window ends
    // in a lone lead and detection falls back to windows-1252.
    const Case cases[] = {
        {"two bytes ending the window", at(window - 2, e), "UTF-8"},
        {"two bytes cut by the window", at(window - 1, e), "windows-1252"},
        {"four bytes ending the window", at(window - 4, emoji), "UTF-8"},
        {"four bytes cut by the window", at(window - 3, emoji), "windows-1252"},
        {"first non-ASCII far beyond", at(window + 100, e), "windows-1252"},
        {"UTF-8 early, a bad byte beyond", e + at(window, "\xFF"), "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeHtmlDocument(c.bytes).encoding, c.expectedEncoding);
        EXPECT_EQ(decodePlainTextDocument(c.bytes).encoding, c.expectedEncoding);
    }
    // The guess from the window also decodes the bytes past it: the FF placed beyond 256 KiB
    // becomes U+FFFD under UTF-8, after the filler 'x' bytes.
    EXPECT_TRUE(decodeHtmlDocument(e + at(window, "\xFF")).utf8.ends_with("x\uFFFD"));
}

// Whatever the bytes and whichever way the encoding is chosen, the decoded
// text is well-formed UTF-8: malformed input gives U+FFFD as the WHATWG
// decoders do, never the bytes as they were.
TEST(EncodingHtmlDocument, EveryPathGivesWellFormedUtf8)
{
    // Mostly UTF-8 Japanese with stray bytes: a detector may well answer
    // UTF-8 for it, and that answer is no proof that every byte is well-formed.
    std::string japanese;
    for (int i = 0; i < 40; ++i)
        japanese += "<p>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0</p>\n";
    // Offset 100 falls in the fourth paragraph, between the "<" and "/" of its "</p>" (each
    // paragraph is 26 bytes). So FF, C3 before "(", and E6 97 before "/" are each one error.
    japanese.insert(100, "\xFF\xC3(\xE6\x97");
    // Stray UTF-8 errors, bytes that start or escape sequences in the legacy decoders, and a
    // UTF-16LE BOM before a lone surrogate and an odd byte.
    const std::string hostile[] = {
        japanese, "caf\xC3\xA9 \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xF0\x9F\x98",
        "\x81\x82\xFE\xFF\x8E\x8F\xA1\x1B$B\x1B(J\x1B\x80\xFD\xA0\x84\x31\xA4",
        std::string("\xFF\xFE\x00\xD8\x41", 5),  // UTF-16LE BOM, a lone surrogate, an odd byte
    };
    const auto wellFormed = [](const std::string& text) {
        return decoders::validUtf8PrefixLength(text) == text.size();
    };
    for (const std::string& bytes : hostile) {
        EXPECT_TRUE(wellFormed(decodeHtmlDocument(bytes).utf8));
        EXPECT_TRUE(wellFormed(decodePlainTextDocument(bytes).utf8));
        EXPECT_TRUE(wellFormed(decodeStyleSheet(bytes, "")));
        // Declaring each encoding's canonical name in a meta, and passing it as the style sheet's
        // document encoding, forces every decoder over every hostile input.
        for (int i = 0; i <= static_cast<int>(Encoding::XUserDefined); ++i) {
            const std::string_view name = encodingName(static_cast<Encoding>(i));
            SCOPED_TRACE(name);
            EXPECT_TRUE(wellFormed(decodeHtmlDocument("<meta charset=\"" + std::string(name) + "\">" + bytes).utf8));
            EXPECT_TRUE(wellFormed(decodeStyleSheet(bytes, name)));
        }
    }
    const DecodedText text = decodePlainTextDocument(japanese);
    EXPECT_EQ(text.encoding, "UTF-8");
    // FF gives U+FFFD, C3 before "(" gives U+FFFD, "(" stays, and E6 97 followed by "/" is one
    // truncated sequence. The text must still be detected as UTF-8 with these errors in it.
    EXPECT_NE(text.utf8.find("\uFFFD\uFFFD(\uFFFD"), std::string::npos);
}

// Markup removed and white space collapsed, to compare a page's text loosely.
std::string textWithoutTags(const std::string& html)
{
    // Removes every span from "<" to the next ">" and collapses each run of spaces, tabs, CR and
    // LF into one space. It drops leading and trailing white space; a ">" outside a tag stays as
    // text.
    std::string text;
    bool inTag = false;
    bool pendingSpace = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag && (c == ' ' || c == '\n' || c == '\t' || c == '\r'))
            pendingSpace = true;
        else if (!inTag) {
            // A pending space is only written before the next visible character, so the result
            // never starts or ends with a space.
            if (pendingSpace && !text.empty())
                text.push_back(' ');
            pendingSpace = false;
            text.push_back(c);
        }
    }
    return text;
}

// The corpus page "qq" declares gb2312; Chromium read it as GBK, its text
// (mojibake where the page embeds UTF-8 included) must come out of our decoder.
TEST(EncodingHtmlDocument, GbkCorpusPageGivesChromiumsText)
{
    const char* corpus = std::getenv("MORVANE_CORPUS");
    const std::filesystem::path page = corpus ? std::filesystem::path(corpus) / "pages" / "qq" : "";
    // Runs only when MORVANE_CORPUS is set and the page's source.html exists; otherwise the test
    // is skipped rather than failed.
    if (!corpus || !std::filesystem::exists(page / "source.html"))
        MORVANE_SKIP_WITHOUT_CORPUS("no corpus page at " + page.string());

    const DecodedText decoded = decodeHtmlDocument(morvane::render::test::readBytes(page / "source.html"));
    EXPECT_EQ(decoded.encoding, "GBK");
    const std::string text = textWithoutTags(decoded.utf8);

    std::istringstream expected(morvane::render::test::readBytes(page / "expected.txt"));
    int lines = 0;
    for (std::string line; std::getline(expected, line);) {
        // Normalising the expected line in the same way as the page text lets a line match even
        // where the page's markup splits or spaces it differently.
        line = textWithoutTags(line);  // collapses the line's white space the same way
        if (line.empty())
            continue;
        ++lines;
        // Each non-empty expected line must appear somewhere in the page text; line order is not
        // checked.
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // At least 21 lines must have been compared, so an empty or near-empty expected.txt cannot
    // pass with no real checks.
    EXPECT_GT(lines, 20);
}

}  // namespace
}  // namespace morvane::render::encoding
