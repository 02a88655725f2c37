#pragma once
// Wildcard patterns over file names, as users of the add-all button know them
// from DOS: "*" stands for any run of characters and "?" for one, letters
// match without regard to case, and "*.*" matches every name, one without a
// dot too.

#include <QString>

#include <string>

namespace morvane::intake {

class FileNamePattern {
public:
    explicit FileNamePattern(const QString& pattern);

    // True when `name` matches. A name whose extension (after its last dot) is
    // longer than three characters also matches when it would with that
    // extension cut to three: users rely on "*.htm" finding ".html" files.
    bool matches(const QString& name) const;

private:
    std::u32string pattern_;
    std::u32string withoutDotStar_;  // the pattern less a trailing ".*", or less a trailing "."
    bool dotlessAlternative_ = false;
};

// The extension a user meant by the answer `typed`: without the dot typed
// before it, so that ".html" is "html". "" when nothing is left.
QString typedExtension(const QString& typed);

}  // namespace morvane::intake
