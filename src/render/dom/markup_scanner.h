#pragma once
// A scan of HTML markup far enough to tell tags, comments, raw text and text
// apart (the HTML tokenizer's data state), for the rewrites made before
// parsing: it finds each tag's name, extent and attributes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::dom {

// A tag, comment or run of text.
struct Token {
    enum Kind { Text, StartTag, EndTag, Other } kind = Text;
    std::string name;  // tags: the ASCII-lowercased name
    std::size_t begin = 0;
    std::size_t end = 0;
    // Start tags: how many attributes the tag holds, and where each group
    // of the scanner's `attributeGroup` attributes ends.
    std::size_t tagEnd = 0;  // start and end tags: just past the tag's ">"
    std::size_t attributes = 0;
    std::vector<std::size_t> attributeGroupEnds;
};

class MarkupScanner {
public:
    explicit MarkupScanner(std::string_view html, std::size_t attributeGroup = 0)
        : html_(html), attributeGroup_(attributeGroup)
    {
    }

    bool atEnd() const { return pos_ >= html_.size(); }
    Token next();

private:
    void skipTo(char c, std::size_t from);
    void skipComment();
    std::string tagName();
    bool skipAttributes(Token& token);
    void skipRawText(const std::string& name);

    std::string_view html_;
    std::size_t attributeGroup_;
    std::size_t pos_ = 0;
};

}  // namespace morvane::render::dom
