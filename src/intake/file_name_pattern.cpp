#include "intake/file_name_pattern.h"

#include <QList>

#include <string_view>

namespace morvane::intake {

namespace {

std::u32string folded(const QString& text)
{
    const QList<uint> codePoints = text.toCaseFolded().toUcs4();
    return std::u32string(codePoints.begin(), codePoints.end());
}

// Plain wildcard match: "*" any run, "?" exactly one character. Backtracks to
// the last "*" only, which is enough for this grammar and keeps it linear in
// practice.
bool wildcardMatch(std::u32string_view pattern, std::u32string_view name)
{
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::u32string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::u32string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

FileNamePattern::FileNamePattern(const QString& pattern) : pattern_(folded(pattern))
{
    // "name.*" and "name." also take names that have no dot at all.
    const std::u32string_view view(pattern_);
    if (view.size() > 2 && view.ends_with(U".*")) {
        withoutDotStar_ = pattern_.substr(0, pattern_.size() - 2);
        dotlessAlternative_ = true;
    } else if (view.size() > 1 && view.ends_with(U'.')) {
        withoutDotStar_ = pattern_.substr(0, pattern_.size() - 1);
        dotlessAlternative_ = true;
    }
}

bool FileNamePattern::matches(const QString& name) const
{
    const std::u32string foldedName = folded(name);
    if (wildcardMatch(pattern_, foldedName))
        return true;

    const std::size_t lastDot = foldedName.rfind(U'.');
    if (lastDot == std::u32string::npos)
        return dotlessAlternative_ && wildcardMatch(withoutDotStar_, foldedName);

    // The name as its short three-letter extension would show it.
    constexpr std::size_t shortExtension = 3;
    if (foldedName.size() - lastDot - 1 > shortExtension)
        return wildcardMatch(pattern_, std::u32string_view(foldedName).substr(0, lastDot + 1 + shortExtension));
    return false;
}

QString typedExtension(const QString& typed)
{
    qsizetype dots = 0;
    while (dots < typed.size() && typed[dots] == u'.')
        ++dots;
    return typed.mid(dots);
}

}  // namespace morvane::intake
