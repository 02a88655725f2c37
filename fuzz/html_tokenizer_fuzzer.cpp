// The HTML tokenizer alone: the first byte picks the state to start in and
// whether CDATA sections are allowed; the rest, decoded as UTF-8 as a page
// is, is tokenized the way tree construction pulls it (switching to RCDATA,
// RAWTEXT, script data or PLAINTEXT after the start tags that ask for it).
// Every token must hold well-formed UTF-8, lowercase names and attribute
// names unique within its tag; a run of characters never mixes NULL with
// other characters; every token but the end consumes input.

#include "fuzz_support.h"
#include "render/encoding/decoders.h"
#include "render/html/tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

using namespace morvane::render::html;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "html_tokenizer_fuzzer: %s\n", what);
    std::abort();
}

void requireName(std::string_view name, const char* what)
{
    morvane::fuzz::requireUtf8(name, what);
    for (const char c : name)
        if (c >= 'A' && c <= 'Z')
            fail("a name holds an ASCII upper-case letter");
}

void checkToken(const Token& token, std::unordered_set<std::string_view>& names)
{
    switch (token.kind) {
    case TokenKind::StartTag:
    case TokenKind::EndTag:
        requireName(token.name, "a tag name");
        names.clear();
        for (const TokenAttribute& attribute : token.attributes) {
            requireName(attribute.name, "an attribute name");
            morvane::fuzz::requireUtf8(attribute.value, "an attribute value");
            if (!names.insert(attribute.name).second)
                fail("a tag keeps two attributes of the same name");
        }
        break;
    case TokenKind::Characters:
        if (token.data.empty())
            fail("an empty run of characters");
        morvane::fuzz::requireUtf8(token.data, "characters");
        if (token.data.find('\0') != std::string_view::npos &&
            token.data.find_first_not_of('\0') != std::string_view::npos)
            fail("a run of characters mixes NULL with other characters");
        break;
    case TokenKind::Comment: morvane::fuzz::requireUtf8(token.data, "a comment"); break;
    case TokenKind::Doctype:
        requireName(token.name, "a DOCTYPE name");
        morvane::fuzz::requireUtf8(token.publicIdentifier, "a public identifier");
        morvane::fuzz::requireUtf8(token.systemIdentifier, "a system identifier");
        break;
    case TokenKind::EndOfFile: break;
    }
}

// Where tree construction switches the tokenizer after a start tag.
std::optional<TokenizerState> stateAfterStartTag(std::string_view name)
{
    if (name == "title" || name == "textarea")
        return TokenizerState::Rcdata;
    if (name == "style" || name == "xmp" || name == "iframe" || name == "noembed" || name == "noframes")
        return TokenizerState::Rawtext;
    if (name == "script")
        return TokenizerState::ScriptData;
    if (name == "plaintext")
        return TokenizerState::Plaintext;
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr TokenizerState kStates[] = {
        TokenizerState::Data,       TokenizerState::Rcdata,    TokenizerState::Rawtext,
        TokenizerState::ScriptData, TokenizerState::Plaintext, TokenizerState::CdataSection,
    };
    const std::uint8_t choice = data[0];
    std::string utf8;
    morvane::render::encoding::decoders::decodeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                                    utf8);

    Tokenizer tokenizer(utf8);
    tokenizer.switchTo(kStates[choice % std::size(kStates)]);
    if (choice & 0x80)
        tokenizer.setLastStartTag("script");
    tokenizer.setCdataAllowed(choice & 0x40);

    std::unordered_set<std::string_view> names;
    std::size_t tokens = 0;
    for (Token token = tokenizer.next(); token.kind != TokenKind::EndOfFile; token = tokenizer.next()) {
        if (++tokens > utf8.size())
            fail("more tokens than input bytes");
        checkToken(token, names);
        if (token.kind == TokenKind::StartTag) {
            if (const auto state = stateAfterStartTag(token.name))
                tokenizer.switchTo(*state);
            if (token.name == "svg" || token.name == "math")
                tokenizer.setCdataAllowed(true);
        }
    }
    if (tokenizer.next().kind != TokenKind::EndOfFile)
        fail("a token after the end");
    return 0;
}
