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

// The bytes white-space processing reads: spaces, tabs and segment breaks.
// Every other byte, of any code point, is written as it stands.
bool isWhiteSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What ends a run of text written as it stands, in a block of bytes: a bit
// for each byte, the first byte's lowest.
struct ByteClasses {
    std::uint32_t whiteSpace;  // spaces, tabs and segment breaks
    std::uint32_t spaces;
    std::uint32_t tabs;
};

#if defined(__SSE2__)
constexpr std::size_t kBlockBytes = 16;

ByteClasses classify(const char* block)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i spaces = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    const __m128i tabs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i breaks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(spaces, tabs), breaks))),
            static_cast<std::uint32_t>(_mm_movemask_epi8(spaces)), static_cast<std::uint32_t>(_mm_movemask_epi8(tabs))};
}
#else
constexpr std::size_t kBlockBytes = 8;

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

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
    const std::uint64_t spaces = bytesEqual(word, ' ');
    const std::uint64_t tabs = bytesEqual(word, '\t');
    return {highBitsOf(spaces | tabs | bytesEqual(word, '\n') | bytesEqual(word, '\r')), highBitsOf(spaces),
            highBitsOf(tabs)};
}
#endif

// The classes of the bytes of `text` from `at` on; bytes past its end are
// none of them. (Inline: it is most of the loops that call it.)
[[gnu::always_inline]] inline ByteClasses classifyAt(std::string_view text, std::size_t at)
{
    const std::size_t left = text.size() - at;
    if (left >= kBlockBytes)
        return classify(text.data() + at);
    if (text.size() >= kBlockBytes) {
        // The text's last block, the bytes before `at` shifted out.
        const ByteClasses last = classify(text.data() + text.size() - kBlockBytes);
        const std::size_t shift = kBlockBytes - left;
        return {last.whiteSpace >> shift, last.spaces >> shift, last.tabs >> shift};
    }
    char block[kBlockBytes];
    std::fill(std::begin(block), std::end(block), 'x');
    std::copy_n(text.data() + at, left, block);
    return classify(block);
}

// The length of the run at the start of `utf8` that is written as it
// stands once a character other than white space starts it: such
// characters, with single spaces between them (any spaces and tabs where
// they are preserved). No space in it collapses and no segment break is in
// it.
std::size_t verbatimRun(std::string_view utf8, bool preserveSpaces)
{
    if (utf8.empty() || isWhiteSpaceByte(utf8[0]))
        return 0;
    // OPTIMIZATION: a block of bytes at a time, to the first byte that ends
    // the run, as this loop finds it:
    //   for (stop = 1; stop < size; ++stop)
    //       if (isWhiteSpaceByte(utf8[stop]) && !keptSpace(utf8, stop)) break;
    std::size_t stop = utf8.size();
    std::uint32_t spaceBefore = 0;  // the first bit: the byte before the block is a space
    for (std::size_t at = 0; at < utf8.size(); at += kBlockBytes) {
        const ByteClasses classes = classifyAt(utf8, at);
        const std::uint32_t kept = preserveSpaces ? classes.spaces | classes.tabs
                                                  : classes.spaces & ~((classes.spaces << 1) | spaceBefore);
        if (const std::uint32_t ends = classes.whiteSpace & ~kept) {
            stop = at + static_cast<std::size_t>(std::countr_zero(ends));
            break;
        }
        spaceBefore = classes.spaces >> (kBlockBytes - 1);
    }
    // The run ends with its last character other than white space.
    std::size_t end = stop;
    while (isWhiteSpaceByte(utf8[end - 1]))
        --end;
    return end;
}

// The length of the run of white space at the start of `utf8`, and whether
// a segment break is in it.
std::size_t whiteSpaceRun(std::string_view utf8, bool& segmentBreak)
{
    // Most runs are a line feed or a space or two: a block's worth byte by byte.
    std::size_t at = 0;
    for (; at < std::min(utf8.size(), kBlockBytes); ++at) {
        if (!isWhiteSpaceByte(utf8[at]))
            return at;
        segmentBreak = segmentBreak || isSegmentBreak(static_cast<unsigned char>(utf8[at]));
    }
    // OPTIMIZATION: then (page source is indented) a block at a time.
    constexpr std::uint32_t kBlock = (std::uint32_t{1} << kBlockBytes) - 1;
    for (; at < utf8.size(); at += kBlockBytes) {
        const ByteClasses classes = classifyAt(utf8, at);
        const std::uint32_t breaks = classes.whiteSpace & ~(classes.spaces | classes.tabs);
        if (const std::uint32_t others = ~classes.whiteSpace & kBlock) {
            const int length = std::countr_zero(others);
            segmentBreak = segmentBreak || (breaks & ((std::uint32_t{1} << length) - 1)) != 0;
            return at + static_cast<std::size_t>(length);
        }
        segmentBreak = segmentBreak || breaks != 0;
    }
    return utf8.size();
}

// The first code point of `utf8`, which is not empty.
char32_t firstCodePoint(std::string_view utf8)
{
    std::size_t at = 0;
    return nextCodePoint(utf8, at);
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
            const std::string_view verbatim = utf8.substr(i, run);
            flushPendingSpace(firstCodePoint(verbatim), out);
            out.append(verbatim);
            i += run;
            atLineStart_ = false;
            last_ = lastCodePoint(verbatim);
            continue;
        }
        if (!preserveSpaces && !preserveBreaks) {
            // Here a run of white space collapses whole.
            bool segmentBreak = false;
            i += whiteSpaceRun(utf8.substr(i), segmentBreak);
            if (!atLineStart_) {
                pendingSpace_ = true;
                pendingSegmentBreak_ = pendingSegmentBreak_ || segmentBreak;
            }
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
