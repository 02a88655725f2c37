#include "render/text/text_builder.h"

#include <algorithm>
#include <cassert>

namespace morvane::render::text {

namespace {

// Text is handed to the sink in blocks of at least this many bytes.
constexpr std::size_t kHandOverBytes = 64 * 1024;

}  // namespace

void TextBuilder::emitText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    const int newlines = written() == 0 ? 0 : pendingBreaks_;
    for (HeldSpace& space : held_) {
        if (!space.textSince) {
            space.textSince = true;
            space.newlinesAt = static_cast<std::size_t>(newlines);
        }
    }
    open_.append(static_cast<std::size_t>(newlines), '\n');
    pendingBreaks_ = 0;
    open_.append(utf8);
    handOverSettled();
}

void TextBuilder::requireLineBreaks(int count)
{
    pendingBreaks_ = std::max(pendingBreaks_, count);
    for (HeldSpace& space : held_) {
        if (!space.textSince)
            space.breaksAfter = std::max(space.breaksAfter, count);
    }
}

void TextBuilder::holdSpace()
{
    // Held spaces nest, so their places never decrease.
    assert(held_.empty() || held_.back().at <= written());
    held_.push_back({written(), written() != 0, pendingBreaks_});
}

void TextBuilder::keepHeldSpace()
{
    if (held_.empty())
        return;
    const HeldSpace space = held_.back();
    held_.pop_back();
    std::string kept(space.afterText ? static_cast<std::size_t>(space.breaksBefore) : 0, '\n');
    kept += ' ';
    if (!space.textSince) {
        // Nothing written since: the breaks required since come after the space.
        open_.append(kept);
        pendingBreaks_ = space.breaksAfter;
        handOverSettled();
        return;
    }
    kept.append(static_cast<std::size_t>(space.breaksAfter), '\n');
    // Nothing from a held space on has been handed over.
    assert(space.at >= handedOver_ && space.at - handedOver_ + space.newlinesAt <= open_.size());
    open_.replace(space.at - handedOver_, space.newlinesAt, kept);
    // Spaces held further out lie before this one and do not move.
    handOverSettled();
}

void TextBuilder::dropHeldSpace()
{
    if (!held_.empty())
        held_.pop_back();
    handOverSettled();
}

void TextBuilder::handOverSettled()
{
    if (open_.size() < kHandOverBytes)
        return;
    const std::size_t settled = held_.empty() ? open_.size() : held_.front().at - handedOver_;
    assert(held_.empty() || held_.front().at >= handedOver_);
    assert(settled <= open_.size());
    if (settled < kHandOverBytes)
        return;
    sink_.write(std::string_view(open_).substr(0, settled));
    open_.erase(0, settled);
    handedOver_ += settled;
}

void TextBuilder::finish()
{
    pendingBreaks_ = 0;
    held_.clear();
    if (!open_.empty())
        sink_.write(open_);
    handedOver_ += open_.size();
    open_.clear();
}

}  // namespace morvane::render::text
