#include "render/text/text_builder.h"

#include <algorithm>

namespace morvane::render::text {

void TextBuilder::emitText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    const int newlines = out_.empty() ? 0 : pendingBreaks_;
    for (HeldSpace& space : held_) {
        if (!space.textSince) {
            space.textSince = true;
            space.newlinesAt = static_cast<std::size_t>(newlines);
        }
    }
    out_.append(static_cast<std::size_t>(newlines), '\n');
    pendingBreaks_ = 0;
    out_.append(utf8);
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
    held_.push_back({out_.size(), !out_.empty(), pendingBreaks_});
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
        out_.append(kept);
        pendingBreaks_ = space.breaksAfter;
        return;
    }
    kept.append(static_cast<std::size_t>(space.breaksAfter), '\n');
    out_.replace(space.at, space.newlinesAt, kept);
    // Spaces held further out lie before this one and do not move.
}

void TextBuilder::dropHeldSpace()
{
    if (!held_.empty())
        held_.pop_back();
}

std::string TextBuilder::finish()
{
    pendingBreaks_ = 0;
    held_.clear();
    return std::move(out_);
}

}  // namespace morvane::render::text
