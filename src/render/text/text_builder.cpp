/*
 * TextBuilder turns text, required line break counts and held spaces into the string it hands to a
 * sink. Outside reordering, writeText turns the pending break count into line feeds and marks held
 * spaces as passed, and writeBreaks only raises that count. A held space records its byte position
 * in the whole text, so keepHeldSpace can splice it in later and dropHeldSpace can simply forget
 * it. While a reordering host is open, each request is instead recorded as a Piece of the current
 * segment. reorderingEnds then sorts the segments by key and replays them through writeSegments,
 * and finish must come last to flush.
 */
#include "render/text/text_builder.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace morvane::render::text {

void TextBuilder::emitTextAfterBreaksOrSpaces(std::string_view utf8)
{
    if (utf8.empty())
        return;
    if (reordering()) {
        recording().pieces.emplace_back(Piece::Kind::Text).text = utf8;
        return;
    }
    writeText(utf8);
}

void TextBuilder::writeText(std::string_view utf8)
{
    // Breaks required before anything was written become no line feeds at all, since the count is
    // read as zero.
    const int newlines = written() == 0 ? 0 : pendingBreaks_;
    // The first text after a held space fixes how many line feeds sit at its place, so that
    // keepHeldSpace can replace exactly those.
    for (HeldSpace& space : held_) {
        if (!space.textSince) {
            space.textSince = true;
            space.newlinesAt = static_cast<std::size_t>(newlines);
        }
    }
    if (newlines > 0)
        open_.append(static_cast<std::size_t>(newlines), '\n');
    pendingBreaks_ = 0;
    open_.append(utf8);
    handOverSettled();
}

void TextBuilder::requireLineBreaks(int count)
{
    if (reordering()) {
        recording().pieces.emplace_back(Piece::Kind::Breaks).breaks = count;
        return;
    }
    writeBreaks(count);
}

void TextBuilder::writeBreaks(int count)
{
    // Requirements merge by maximum, not sum: requiring 1 and then 2 leaves 2 pending.
    pendingBreaks_ = std::max(pendingBreaks_, count);
    for (HeldSpace& space : held_) {
        if (!space.textSince)
            space.breaksAfter = std::max(space.breaksAfter, count);
    }
}

TextBuilder::HeldSpace TextBuilder::heldHere() const
{
    // Held spaces nest, so their places never decrease.
    assert(held_.empty() || held_.back().segment || held_.back().at <= written());
    return {written(), written() != 0, pendingBreaks_};
}

void TextBuilder::holdSpace()
{
    if (reordering()) {
        Segment& segment = recording();
        segment.pieces.emplace_back(Piece::Kind::Space);
        HeldSpace space{};
        space.segment = &segment;
        space.piece = segment.pieces.size() - 1;
        held_.push_back(space);
        return;
    }
    held_.push_back(heldHere());
}

void TextBuilder::keepHeldSpace()
{
    if (held_.empty())
        return;
    const HeldSpace space = held_.back();
    held_.pop_back();
    if (space.segment) {
        space.segment->pieces[space.piece].fate = Piece::Fate::Kept;
        return;
    }
    // Example: held with 1 break pending, then writeBreaks(2), then text. The text wrote
    // max(1,2)=2 line feeds, and keeping turns them into "\n \n\n".
    std::string kept(space.afterText ? static_cast<std::size_t>(space.breaksBefore) : 0, '\n');
    kept += ' ';
    if (!space.textSince) {
        // Nothing written since: the breaks required since come after the space.
        open_.append(kept);
        // The breaks pending before the space were just written ahead of it, so only those
        // required after it stay pending.
        pendingBreaks_ = space.breaksAfter;
        handOverSettled();
        return;
    }
    kept.append(static_cast<std::size_t>(space.breaksAfter), '\n');
    // Nothing from a held space on has been handed over.
    assert(space.at >= handedOver_ && space.at - handedOver_ + space.newlinesAt <= open_.size());
    // `at` counts from the start of the whole text; subtracting handedOver_ gives the offset in
    // open_.
    open_.replace(space.at - handedOver_, space.newlinesAt, kept);
    // Spaces held further out lie before this one and do not move.
    handOverSettled();
}

void TextBuilder::dropHeldSpace()
{
    if (held_.empty())
        return;
    // Only a recorded space has a Piece to mark; a space held in text wrote nothing, so popping it
    // is enough.
    if (const HeldSpace& space = held_.back(); space.segment)
        space.segment->pieces[space.piece].fate = Piece::Fate::Dropped;
    held_.pop_back();
    // Popping the front held space may free text for handing over.
    handOverSettled();
}

void TextBuilder::reorderingStarts()
{
    levels_.emplace_back();
    selectSegment(0);
}

void TextBuilder::selectSegment(std::uint32_t key)
{
    Level& level = levels_.back();
    if (level.current && level.current->key == key)
        return;
    // A key selected again returns to its existing segment, and later pieces are appended to it.
    Segment*& segment = level.byKey[key];
    if (!segment) {
        segment = level.segments.emplace_back(std::make_unique<Segment>()).get();
        segment->key = key;
    }
    level.current = segment;
}

void TextBuilder::reorderingEnds()
{
    if (!reordering())
        return;
    std::vector<std::unique_ptr<Segment>> segments = std::move(levels_.back().segments);
    levels_.pop_back();
    std::stable_sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a->key < b->key; });
    // A nested host's sorted list goes whole into its parent's segment, to be replayed when the
    // outermost host ends.
    if (reordering()) {
        recording().pieces.emplace_back(Piece::Kind::Segments).segments = std::move(segments);
        return;
    }
    writeSegments(segments);
}

void TextBuilder::writeSegments(std::vector<std::unique_ptr<Segment>>& segments)
{
    // Depth first, iteratively: each entry is a segment list and where in it.
    struct Position {
        std::vector<std::unique_ptr<Segment>>* segments;
        std::size_t segment = 0;
        std::size_t piece = 0;
    };
    std::vector<Position> stack{{&segments}};
    while (!stack.empty()) {
        Position& at = stack.back();
        if (at.segment == at.segments->size()) {
            stack.pop_back();
            continue;
        }
        Segment& segment = *(*at.segments)[at.segment];
        if (at.piece == segment.pieces.size()) {
            ++at.segment;
            at.piece = 0;
            continue;
        }
        // The index advances before the piece is handled, because pushing a nested list may
        // reallocate the stack and leave `at` dangling.
        const std::size_t index = at.piece++;
        Piece& piece = segment.pieces[index];
        switch (piece.kind) {
        case Piece::Kind::Text: writeText(piece.text); break;
        case Piece::Kind::Breaks: writeBreaks(piece.breaks); break;
        case Piece::Kind::Space:
            // A kept space is written as plain text; a dropped one writes nothing.
            if (piece.fate == Piece::Fate::Kept) {
                writeText(" ");
            } else if (piece.fate == Piece::Fate::Held) {
                // Still held: from here on it is held in the text itself.
                for (HeldSpace& space : held_) {
                    if (space.segment == &segment && space.piece == index)
                        space = heldHere();
                }
            }
            break;
        case Piece::Kind::Segments: stack.push_back({&piece.segments}); break;
        }
    }
}

void TextBuilder::handOverSettled()
{
    if (open_.size() < kHandOverBytes)
        return;
    // Spaces held while recording come after all real ones, past the text.
    const bool heldInText = !held_.empty() && !held_.front().segment;
    // Text from the first space held in text onwards can still change, so only what lies before it
    // is settled.
    const std::size_t settled = heldInText ? held_.front().at - handedOver_ : open_.size();
    assert(!heldInText || held_.front().at >= handedOver_);
    assert(settled <= open_.size());
    if (settled < kHandOverBytes)
        return;
    sink_.write(std::string_view(open_).substr(0, settled));
    open_.erase(0, settled);
    handedOver_ += settled;
}

void TextBuilder::finish()
{
    // Hosts still open are closed here, so their segments are written.
    while (reordering())
        reorderingEnds();
    // Breaks still pending at the end are dropped, and spaces still held are never written.
    pendingBreaks_ = 0;
    held_.clear();
    if (!open_.empty())
        sink_.write(open_);
    handedOver_ += open_.size();
    open_.clear();
}

}  // namespace morvane::render::text
