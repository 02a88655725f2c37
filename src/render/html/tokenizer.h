#pragma once
// The HTML standard's tokenizer (13.2.5), pulled one token at a time by the
// tree builder, which switches its state where tree construction says so
// (RCDATA for <title>, RAWTEXT for <style>, ...).
//
// Input is the decoded document as UTF-8 without byte-order mark; the input
// stream preprocessing (CR LF and lone CR to LF) happens here. Control
// characters and noncharacters are parse errors only: they stay in the text.

#include "render/html/token.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace morvane::render::html {

enum class TokenizerState : std::uint8_t {
    Data,
    Rcdata,
    Rawtext,
    ScriptData,
    Plaintext,
    CdataSection,
};

class Tokenizer {
public:
    // The input outlives the tokenizer and the tokens it makes.
    explicit Tokenizer(std::string_view utf8);
    ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The next token; EndOfFile once the input is consumed, and from then on.
    Token next();

    // Switches to one of the states tree construction (or a test) can set.
    void switchTo(TokenizerState state);

    // The "last start tag" an end tag must match to close RCDATA, RAWTEXT
    // and script data; set by the tokenizer itself on every start tag, and
    // by fragment parsing and tests for the context element.
    void setLastStartTag(std::string_view name);

    // Whether "<![CDATA[" opens a CDATA section: only while the adjusted
    // current node is an element outside the HTML namespace (the tree
    // builder keeps this up to date).
    void setCdataAllowed(bool allowed);

    // How far the input is read. Once the token returned last is handled,
    // the input more than a little way before this is not read again.
    std::size_t position() const;

private:
    class Machine;
    std::unique_ptr<Machine> machine_;
};

}  // namespace morvane::render::html
