/*
 * Drains tokens into html5lib-tests notation strings, so tests can compare plain vectors of
 * strings and print them in failure messages. Each token becomes one string, with every name,
 * value and text escaped by jsonQuoted. Adjacent character runs are merged before they are
 * written, and joinLines turns the resulting lines into an indented block for a message.
 */
#include "html_token_notation.h"

#include "render/utf8.h"

#include <cstdio>

namespace morvane::render::html::testing {

std::string jsonQuoted(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        // nextCodePoint advances i past the code point it reads, so the loop needs no increment of
        // its own.
        const char32_t c = nextCodePoint(utf8, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u{%X}", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + '"';
}

namespace {

std::string charactersNotation(std::string_view text)
{
    return "[\"Character\", " + jsonQuoted(text) + "]";
}

std::string nullableQuoted(bool present, std::string_view text)
{
    return present ? jsonQuoted(text) : "null";
}

}  // namespace

std::string tokenNotation(const Token& token)
{
    switch (token.kind) {
    case TokenKind::Doctype:
        // The last field is the format's correctness flag, so it is true when quirks are not
        // forced.
        return "[\"DOCTYPE\", " + nullableQuoted(token.hasName, token.name) + ", " +
               nullableQuoted(token.hasPublicIdentifier, token.publicIdentifier) + ", " +
               nullableQuoted(token.hasSystemIdentifier, token.systemIdentifier) + ", " +
               (token.forceQuirks ? "false" : "true") + "]";
    case TokenKind::StartTag: {
        std::string text = "[\"StartTag\", " + jsonQuoted(token.name) + ", {";
        const char* separator = "";
        for (const TokenAttribute& attribute : token.attributes) {
            // Attributes are written in the token's own order; the separator is empty before the
            // first, so a tag without attributes gives "{}".
            text += separator + jsonQuoted(attribute.name) + ": " + jsonQuoted(attribute.value);
            separator = ", ";
        }
        // Only a self-closing tag gets the fourth field "true"; other start tags stay three fields
        // long.
        return text + (token.selfClosing ? "}, true]" : "}]");
    }
    case TokenKind::EndTag: return "[\"EndTag\", " + jsonQuoted(token.name) + "]";
    case TokenKind::Comment: return "[\"Comment\", " + jsonQuoted(token.data) + "]";
    case TokenKind::Characters: return charactersNotation(token.data);
    case TokenKind::EndOfFile: break;
    }
    // EndOfFile, and any kind the switch does not list, gives an empty string.
    return {};
}

std::vector<std::string> tokensInNotation(Tokenizer& tokenizer)
{
    std::vector<std::string> lines;
    std::string characters;
    for (Token token = tokenizer.next(); token.kind != TokenKind::EndOfFile; token = tokenizer.next()) {
        // The tokenizer may split one stretch of text into several Characters tokens (around NULs
        // or references, for example). Merging them makes the output match test files that write
        // one Character per stretch.
        if (token.kind == TokenKind::Characters) {
            characters.append(token.data);
            continue;
        }
        // The pending text is flushed before the non-character token, so the lines keep source
        // order.
        if (!characters.empty())
            lines.push_back(charactersNotation(characters));
        characters.clear();
        lines.push_back(tokenNotation(token));
    }
    if (!characters.empty())
        lines.push_back(charactersNotation(characters));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n      " + line;
    // An empty list prints a placeholder, so "expected:" or "tokenized:" is never followed by
    // nothing.
    return text.empty() ? "\n      (no tokens)" : text;
}

}  // namespace morvane::render::html::testing
