#include "render/html/parser.h"

#include "render/html/tokenizer.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace morvane::render::html {

namespace {

// Feeds every token to `builder`, passing on what tree construction tells
// the tokenizer, and telling `afterToken` how far the input is read once
// each token is handled.
template <typename AfterToken>
void run(Tokenizer& tokenizer, TreeBuilder& builder, AfterToken&& afterToken)
{
    for (;;) {
        const Token token = tokenizer.next();
        builder.process(token);
        if (token.kind == TokenKind::EndOfFile)
            return;
        if (const std::optional<TokenizerState> state = builder.takeTokenizerState())
            tokenizer.switchTo(*state);
        tokenizer.setCdataAllowed(builder.cdataAllowed());
        afterToken(tokenizer.position());
    }
}

void run(Tokenizer& tokenizer, TreeBuilder& builder)
{
    run(tokenizer, builder, [](std::size_t) {});
}

// Text read by the parser, given back to the system a stretch at a time:
// every node copies what it keeps, so once the tokenizer is past a stretch
// its memory serves nothing, while the tree grows larger than the page.
// Only whole pages inside the text go; its bytes there read as zeros after.
class ReadTextRelease {
public:
    explicit ReadTextRelease(std::string& text) : text_(text), released_(pageStart(text.data() + pageSize() - 1))
    {
    }

    void readUpTo(std::size_t position)
    {
        // The tokenizer may look back a little (an end tag read again after
        // the text before it).
        if (position < kLookBack)
            return;
        const std::uintptr_t end = pageStart(text_.data() + position - kLookBack);
        if (end < released_ + kStretch)
            return;
        ::madvise(reinterpret_cast<void*>(released_), end - released_, MADV_DONTNEED);
        released_ = end;
    }

private:
    static constexpr std::uintptr_t kStretch = 256 * 1024;
    static constexpr std::size_t kLookBack = 64 * 1024;

    static std::uintptr_t pageSize() { return static_cast<std::uintptr_t>(::getpagesize()); }
    static std::uintptr_t pageStart(const char* at) { return reinterpret_cast<std::uintptr_t>(at) & ~(pageSize() - 1); }

    std::string& text_;
    std::uintptr_t released_;
};

}  // namespace

dom::Document parseDocument(std::string_view utf8, DeclarativeShadowRoots shadowRoots)
{
    dom::Document document;
    Tokenizer tokenizer(utf8);
    TreeBuilder builder(document, shadowRoots);
    run(tokenizer, builder);
    document.finishParsing();
    return document;
}

dom::Document parseDocumentReleasingText(std::string utf8, DeclarativeShadowRoots shadowRoots)
{
    dom::Document document;
    Tokenizer tokenizer(utf8);
    TreeBuilder builder(document, shadowRoots);
    ReadTextRelease release(utf8);
    run(tokenizer, builder, [&](std::size_t position) { release.readUpTo(position); });
    document.finishParsing();
    return document;
}

dom::Document parseFragment(std::string_view utf8, const FragmentContext& context)
{
    dom::Document document;
    Tokenizer tokenizer(utf8);
    TreeBuilder builder(document, context);
    // The context element's kind sets the tokenizer's state (step 4 of the
    // fragment parsing algorithm); no start tag was seen, so no end tag
    // ends the state's text.
    if (const std::optional<TokenizerState> state = builder.contextTokenizerState())
        tokenizer.switchTo(*state);
    tokenizer.setCdataAllowed(builder.cdataAllowed());
    run(tokenizer, builder);
    document.finishParsing();
    return document;
}

}  // namespace morvane::render::html
