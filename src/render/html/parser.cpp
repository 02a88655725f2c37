#include "render/html/parser.h"

#include "render/html/tokenizer.h"

namespace morvane::render::html {

namespace {

// Feeds every token to `builder`, passing on what tree construction tells
// the tokenizer.
void run(Tokenizer& tokenizer, TreeBuilder& builder)
{
    for (;;) {
        const Token token = tokenizer.next();
        builder.process(token);
        if (token.kind == TokenKind::EndOfFile)
            return;
        if (const std::optional<TokenizerState> state = builder.takeTokenizerState())
            tokenizer.switchTo(*state);
        tokenizer.setCdataAllowed(builder.cdataAllowed());
    }
}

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
