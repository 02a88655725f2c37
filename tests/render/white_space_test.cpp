// CSS white-space processing at its own level: text pieces of one line, as
// separate text nodes, with line breaks and atomic inlines between them.

#include "render/text/white_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using morvane::render::css::WhiteSpaceCollapse;
using morvane::render::text::WhiteSpaceCollapser;

// A piece: text in a mode, or "|" for a line break, or "*" for an atomic inline.
struct Piece {
    const char* text;
    WhiteSpaceCollapse mode = WhiteSpaceCollapse::Collapse;
};

std::string collapse(const std::vector<Piece>& pieces)
{
    WhiteSpaceCollapser collapser;
    std::string out;
    for (const Piece& piece : pieces) {
        if (std::string(piece.text) == "|") {
            collapser.breakLine();
            out += '|';
        } else if (std::string(piece.text) == "*") {
            collapser.appendAtomicInline(out);
            out += '*';
        } else {
            collapser.appendText(piece.text, piece.mode, out);
        }
    }
    return out;
}

TEST(WhiteSpaceProcessing, CollapsingTable)
{
    constexpr auto pre = WhiteSpaceCollapse::Preserve;
    constexpr auto preLine = WhiteSpaceCollapse::PreserveBreaks;
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        const char* expected;
    } cases[] = {
        {"runs collapse to one space", {{" a \t\n b "}}, "a b"},
        {"across pieces", {{"a "}, {" "}, {" b"}}, "a b"},
        {"dropped before a break", {{"a  "}, {"|"}, {"  b"}}, "a|b"},
        {"kept around atomic inlines", {{"a "}, {"*"}, {" b"}}, "a * b"},
        {"kept after a leading atomic", {{"*"}, {" b "}}, "* b"},
        {"preserved text", {{" a  b\t\n", pre}}, " a  b\t\n"},
        {"collapsible after preserved space", {{"a ", pre}, {" b"}}, "a  b"},
        {"line start after preserved break", {{"a\n", pre}, {"  b"}}, "a\nb"},
        {"pre-line breaks eat spaces", {{" a  \n  b ", preLine}}, "a\nb"},
        {"a preserved break keeps the space before it", {{"a "}, {"\nb", pre}}, "a \nb"},
        {"a pre-line break does not", {{"a "}, {"\nb", preLine}}, "a\nb"},
        {"zero width space removes a break",
         {{"a\xE2\x80\x8B\nb"}},
         "a\xE2\x80\x8B"
         "b"},
        {"a zero width space at the end of other letters", {{"\xC3\xA9\xE2\x80\x8B\n\xC3\xA9"}},
         "\xC3\xA9\xE2\x80\x8B\xC3\xA9"},
        {"a zero width space at the start of them", {{"\xC3\xA9\n\xE2\x80\x8B\xC3\xA9"}},
         "\xC3\xA9\xE2\x80\x8B\xC3\xA9"},
        {"wide characters keep the space", {{"\xE4\xB8\x80\n \xE4\xBA\x8C"}}, "\xE4\xB8\x80 \xE4\xBA\x8C"},
        {"a break at a piece's end stays a space", {{"\xE4\xB8\x80\n"}, {"\xE4\xBA\x8C"}}, "\xE4\xB8\x80 \xE4\xBA\x8C"},
        {"hangul keeps the space", {{"\xEA\xB0\x80\n\xEA\xB0\x80"}}, "\xEA\xB0\x80 \xEA\xB0\x80"},
        {"only spaces", {{"   "}, {"|"}, {" \n "}}, "|"},
        {"printable runs with single spaces", {{"ab cd  ef\tg "}, {"h"}}, "ab cd ef g h"},
        {"preserved runs keep every space", {{"a b  c\td ", pre}, {" e"}}, "a b  c\td  e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapse(c.pieces), c.expected) << c.name;
}

// Text collapses alike however it is cut into nodes or a generated box's
// pieces (a segment break at a piece's end is removed next to a zero width
// space in the next piece), but for a segment break after a zero width
// space, which goes with the spaces of its own piece only.
TEST(WhiteSpaceProcessing, TextInPiecesCollapsesAsWhole)
{
    const char* const texts[] = {
        "  ab cd  ef\tg\n h ",
        "a\n\xE2\x80\x8B"
        "b",
        "x \xE4\xB8\x80\n\xE4\xBA\x8C y\r\nz",
        "pre  line\n\n  text\t",
    };
    for (const WhiteSpaceCollapse mode : {WhiteSpaceCollapse::Collapse, WhiteSpaceCollapse::Preserve,
                                          WhiteSpaceCollapse::PreserveBreaks, WhiteSpaceCollapse::BreakSpaces}) {
        for (const std::string text : texts) {
            WhiteSpaceCollapser whole;
            std::string expected = "x";
            whole.appendText("x", mode, expected);
            whole.appendText(text, mode, expected);
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                if (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                    continue;  // inside a code point
                WhiteSpaceCollapser pieces;
                std::string out = "x";
                pieces.appendText("x", mode, out);
                pieces.appendText(text.substr(0, cut), mode, out);
                pieces.appendText(text.substr(cut), mode, out);
                EXPECT_EQ(out, expected) << "cut at " << cut << " of \"" << text << "\"";
            }
        }
    }
}

// Long runs of ordinary text are scanned a block of bytes at a time:
// whatever ends the run, at whatever place in a block, collapses as
// anywhere else; where spaces are preserved, all of it stays.
TEST(WhiteSpaceProcessing, RunsEndAtAnyPlace)
{
    const struct {
        const char* name;
        const char* inserted;
        const char* expected;  // what it becomes between two words
    } endings[] = {
        {"two spaces", "  ", " "},
        {"space and tab", " \t", " "},
        {"line feed", "\n", " "},
        {"tab", "\t", " "},
        {"delete", "\x7F", "\x7F"},
        {"control", "\x01", "\x01"},
        {"two-byte letter", "\xC3\xA9", "\xC3\xA9"},
        {"no-break space", "\xC2\xA0", "\xC2\xA0"},
    };
    const std::string words = "ab cd ef gh ij kl mn op qr st uv wx";
    for (const WhiteSpaceCollapse mode : {WhiteSpaceCollapse::Collapse, WhiteSpaceCollapse::Preserve}) {
        for (const auto& ending : endings) {
            // Inside a word (at every place in a block, as words and blocks
            // do not line up), and at the end.
            for (std::size_t at = 1; at <= words.size(); ++at) {
                const bool atEnd = at == words.size();
                if (words[at - 1] == ' ' || (!atEnd && words[at] == ' '))
                    continue;
                const std::string text = words.substr(0, at) + ending.inserted + words.substr(at);
                // A collapsible space at the end waits for more text.
                std::string between = mode == WhiteSpaceCollapse::Preserve ? ending.inserted : ending.expected;
                if (atEnd && mode == WhiteSpaceCollapse::Collapse && between == " ")
                    between.clear();
                const std::string expected = words.substr(0, at) + between + words.substr(at);
                WhiteSpaceCollapser collapser;
                std::string out;
                collapser.appendText(text, mode, out);
                EXPECT_EQ(out, expected) << ending.name << " after byte " << at;
            }
        }
    }
}

// Indentation collapses as a whole run, a block of bytes at a time: a segment
// break anywhere in it is seen (after a zero width space it goes, with the
// run), and the run ends where the text goes on.
TEST(WhiteSpaceProcessing, LongRunsOfWhiteSpaceCollapse)
{
    const std::string zeroWidthSpace = "\xE2\x80\x8B";
    for (std::size_t at = 0; at <= 40; ++at) {
        for (const bool segmentBreak : {false, true}) {
            const std::string run = std::string(at, ' ') + (segmentBreak ? "\n" : "\t") + std::string(40 - at, ' ');
            WhiteSpaceCollapser collapser;
            std::string out;
            collapser.appendText("a" + zeroWidthSpace + run + "b" + run, WhiteSpaceCollapse::Collapse, out);
            collapser.appendText("c", WhiteSpaceCollapse::Collapse, out);
            const std::string between = segmentBreak ? "" : " ";
            EXPECT_EQ(out, "a" + zeroWidthSpace + between + "b c") << "break after " << at << " spaces";
        }
    }
}

}  // namespace
