#include "render/text/text_builder.h"

#include <algorithm>

namespace morvane::render::text {

void TextBuilder::emitText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    if (pendingBreaks_ > 0 && !out_.empty())
        out_.append(static_cast<std::size_t>(pendingBreaks_), '\n');
    pendingBreaks_ = 0;
    out_.append(utf8);
}

void TextBuilder::requireLineBreaks(int count)
{
    pendingBreaks_ = std::max(pendingBreaks_, count);
}

void TextBuilder::insertSpace(std::size_t at)
{
    out_.insert(std::min(at, out_.size()), 1, ' ');
}

std::string TextBuilder::finish()
{
    pendingBreaks_ = 0;
    return std::move(out_);
}

}  // namespace morvane::render::text
