#pragma once
// The tokens the HTML tokenizer hands to the tree builder (HTML standard,
// 13.2.5 Tokenization). A token's views point into the input or into the
// tokenizer's own buffers: they stay valid until the tokenizer is asked for
// the next token, so the tree builder copies what it keeps.

#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::render::html {

enum class TokenKind : std::uint8_t { Doctype, StartTag, EndTag, Comment, Characters, EndOfFile };

struct TokenAttribute {
    std::string_view name;   // ASCII-lowercased, as the tokenizer makes it
    std::string_view value;  // UTF-8, character references resolved
};

struct Token {
    TokenKind kind = TokenKind::EndOfFile;

    // StartTag, EndTag: the tag name, ASCII-lowercased. Doctype: its name
    // (lowercased; empty when missing).
    std::string_view name;

    // Characters: a run of character tokens as UTF-8; a run never mixes a
    // U+0000 NULL with other characters (a NULL the tokenizer keeps is a run
    // of its own, so that tree construction can drop or replace it).
    // Comment: its data.
    std::string_view data;

    // StartTag (and EndTag, whose attributes tree construction ignores):
    // in source order, a later duplicate of a name already dropped.
    std::span<const TokenAttribute> attributes;
    bool selfClosing = false;

    // Doctype only.
    bool forceQuirks = false;
    bool hasName = false;
    bool hasPublicIdentifier = false;
    bool hasSystemIdentifier = false;
    std::string_view publicIdentifier;
    std::string_view systemIdentifier;
};

}  // namespace morvane::render::html
