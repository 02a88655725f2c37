#include "render/text/white_space.h"

#include "render/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane::render::text {

namespace {

bool isCollapsibleSpace(char32_t cp)
{
    return cp == ' ' || cp == '\t';
}
bool isSegmentBreak(char32_t cp)
{
    return cp == '\n' || cp == '\r';
}

bool isPrintableAscii(char c)
{
    return c > ' ' && c < 0x7F;
}

// What ends a run of text written as it stands, in a block of bytes: a bit
// for each byte, the first byte's lowest.
struct ByteClasses {
    std::uint32_t unprintable;  // not printable ASCII (spaces and tabs among them)
    std::uint32_t spaces;
    std::uint32_t tabs;
};

#if defined(__SSE2__)
constexpr std::size_t kBlockBytes = 16;

ByteClasses classify(const char* block)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    // (Bytes from 0x80 up compare below 0x21 as signed.)
    const __m128i unprintable = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x21)),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(unprintable)),
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))),
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))))};
}
#else
constexpr std::size_t kBlockBytes = 8;

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Bytes of a word of eight that equal `byte`: a high bit in each.
std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    word ^= byte * kEachByte;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The high bit of each byte, gathered into a bit a byte.
std::uint32_t highBitsOf(std::uint64_t bits)
{
    return static_cast<std::uint32_t>(((bits >> 7) * 0x0102040810204080u) >> 56);
}

ByteClasses classify(const char* block)
{
    std::uint64_t word;
    std::memcpy(&word, block, sizeof word);
    const std::uint64_t belowPrintable = ~(((word & ~kHighBits) + (0x80 - 0x21) * kEachByte) | word) & kHighBits;
    return {highBitsOf((word & kHighBits) | belowPrintable | bytesEqual(word, 0x7F)),
            highBitsOf(bytesEqual(word, ' ')), highBitsOf(bytesEqual(word, '\t'))};
}
#endif

// The classes of the bytes of `text` from `at` on; bytes past its end are
// printable ones.
ByteClasses classifyAt(std::string_view text, std::size_t at)
{
    const std::size_t left = text.size() - at;
    if (left >= kBlockBytes)
        return classify(text.data() + at);
    if (text.size() >= kBlockBytes) {
        // The text's last block, the bytes before `at` shifted out.
        const ByteClasses last = classify(text.data() + text.size() - kBlockBytes);
        const std::size_t shift = kBlockBytes - left;
        return {last.unprintable >> shift, last.spaces >> shift, last.tabs >> shift};
    }
    char block[kBlockBytes];
    std::fill(std::begin(block), std::end(block), 'x');
    std::copy_n(text.data() + at, left, block);
    return classify(block);
}

// The length of the run at the start of `utf8` that is written as it
// stands once a printable character starts it: printable ASCII, with
// single spaces between printable characters (any spaces and tabs where
// they are preserved). No space in it collapses, no segment break is in it,
// and every code point is one byte.
std::size_t verbatimRun(std::string_view utf8, bool preserveSpaces)
{
    if (utf8.empty() || !isPrintableAscii(utf8[0]))
        return 0;
    // OPTIMIZATION: a block of bytes at a time, to the first byte that ends
    // the run, as this loop finds it:
    //   for (stop = 1; stop < size; ++stop)
    //       if (!isPrintableAscii(utf8[stop]) && !keptSpace(utf8, stop)) break;
    std::size_t stop = utf8.size();
    std::uint32_t spaceBefore = 0;  // the first bit: the byte before the block is a space
    for (std::size_t at = 0; at < utf8.size(); at += kBlockBytes) {
        const ByteClasses classes = classifyAt(utf8, at);
        const std::uint32_t kept = preserveSpaces ? classes.spaces | classes.tabs
                                                  : classes.spaces & ~((classes.spaces << 1) | spaceBefore);
        if (const std::uint32_t ends = classes.unprintable & ~kept) {
            stop = at + static_cast<std::size_t>(std::countr_zero(ends));
            break;
        }
        spaceBefore = classes.spaces >> (kBlockBytes - 1);
    }
    // The run ends with its last printable character.
    std::size_t end = stop;
    while (!isPrintableAscii(utf8[end - 1]))
        --end;
    return end;
}

}  // namespace

// CSS Text 3 (4.1.3) removes a segment break next to a zero width space, and
// lets the user agent remove one between East Asian wide characters.
// Chromium: only the zero width space rule applies; between Chinese or
// Japanese characters the break becomes a space like any other (corpus
// repro cjk-segment-break).
bool removesSegmentBreak(char32_t before, char32_t after)
{
    return before == 0x200B || after == 0x200B;
}

void WhiteSpaceCollapser::flushPendingSpace(char32_t next, std::string& out)
{
    if (pendingSpace_ &&
        !(pendingSegmentBreak_ && !keepBreaksAtZeroWidthSpaces_ && removesSegmentBreak(last_, next)))
        out += ' ';
    pendingSpace_ = false;
    pendingSegmentBreak_ = false;
}

void WhiteSpaceCollapser::appendText(std::string_view utf8, css::WhiteSpaceCollapse mode, std::string& out)
{
    const bool preserveSpaces = mode == css::WhiteSpaceCollapse::Preserve ||
                                mode == css::WhiteSpaceCollapse::BreakSpaces ||
                                mode == css::WhiteSpaceCollapse::PreserveSpaces;
    const bool preserveBreaks =
        mode != css::WhiteSpaceCollapse::Collapse && mode != css::WhiteSpaceCollapse::PreserveSpaces;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (const std::size_t run = verbatimRun(utf8.substr(i), preserveSpaces); run > 0) {
            flushPendingSpace(static_cast<unsigned char>(utf8[i]), out);
            out.append(utf8.substr(i, run));
            i += run;
            atLineStart_ = false;
            last_ = static_cast<unsigned char>(utf8[i - 1]);
            continue;
        }
        char32_t cp = nextCodePoint(utf8, i);
        if (isSegmentBreak(cp) && preserveBreaks) {
            // A preserved line feed is a forced line break: the collapsible
            // spaces before it go (Chromium: unless the line feed's own text
            // preserves spaces), and so do those that start the next line.
            if (preserveSpaces)
                flushPendingSpace(cp, out);
            pendingSpace_ = false;
            pendingSegmentBreak_ = false;
            out += '\n';
            atLineStart_ = true;
            last_ = 0;
            continue;
        }
        if (isSegmentBreak(cp) && preserveSpaces)
            cp = ' ';  // preserve-spaces: a space, kept as the others are
        if ((isCollapsibleSpace(cp) || isSegmentBreak(cp)) && !preserveSpaces) {
            if (!atLineStart_) {
                pendingSpace_ = true;
                pendingSegmentBreak_ = pendingSegmentBreak_ || isSegmentBreak(cp);
            }
            continue;
        }
        flushPendingSpace(cp, out);
        appendUtf8(out, cp);
        atLineStart_ = false;
        last_ = cp;
    }
    // Chromium: a segment break right after a zero width space goes at once,
    // with the spaces of its text around it; spaces that the next text
    // starts with make a space of their own.
    if (pendingSegmentBreak_ && !keepBreaksAtZeroWidthSpaces_ && removesSegmentBreak(last_, 0)) {
        pendingSpace_ = false;
        pendingSegmentBreak_ = false;
    }
}

void WhiteSpaceCollapser::appendAtomicInline(std::string& out)
{
    flushPendingSpace(0xFFFC, out);
    atLineStart_ = false;
    last_ = 0xFFFC;
}

void WhiteSpaceCollapser::separateFromZeroWidthSpace()
{
    if (last_ == 0x200B)
        last_ = 0xFFFC;  // as after an atomic inline
}

void WhiteSpaceCollapser::appendWordBreak()
{
    if (!pendingSpace_ && !atLineStart_)
        last_ = 0x200B;
}

}  // namespace morvane::render::text
