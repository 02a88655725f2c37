#pragma once
// The tokenizer's state machine (HTML standard, 13.2.5), shared by the files
// that hold its states by grammar area:
//   tokenizer.cpp                          text, tags and attributes
//   tokenizer_raw_text.cpp                 RCDATA, RAWTEXT and script data
//   tokenizer_markup_declarations.cpp      comments, DOCTYPE and CDATA sections
//   tokenizer_character_references.cpp     character references
//
// Strings are built without copying where the standard changes nothing: a
// token's text, names and values are views of the input until something is
// appended that the input does not hold at that place (a lowercased letter,
// a resolved character reference, LF for CR), and only then copied.

#include "render/html/tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::html {

// 13.2.5.1 to 13.2.5.80, in the standard's order (tokenizer_states.inc).
enum class TokenizationState : std::uint8_t {
#define STATE(identifier, handler) identifier,
#include "render/html/tokenizer_states.inc"
#undef STATE
};

// The escaped and double-escaped script data states act alike but for the
// states they lead to, and for a "<", which is text at once only when double
// escaped (escaped, it may start the end tag).
struct EscapedScriptStates {
    TokenizationState escaped;
    TokenizationState dash;
    TokenizationState dashDash;
    TokenizationState lessThanSign;
    bool lessThanSignIsText;
};

inline constexpr EscapedScriptStates kEscapedScript{
    TokenizationState::ScriptDataEscaped, TokenizationState::ScriptDataEscapedDash,
    TokenizationState::ScriptDataEscapedDashDash, TokenizationState::ScriptDataEscapedLessThanSign, false};
inline constexpr EscapedScriptStates kDoubleEscapedScript{
    TokenizationState::ScriptDataDoubleEscaped, TokenizationState::ScriptDataDoubleEscapedDash,
    TokenizationState::ScriptDataDoubleEscapedDashDash, TokenizationState::ScriptDataDoubleEscapedLessThanSign, true};

// The bytes a fast path stops at; every other byte is taken as it is.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes)
    {
        for (const char c : bytes)
            members_[static_cast<unsigned char>(c)] = true;
        searchesWords_ = !bytes.empty() && bytes.size() <= kWordMembers;
        // Repeating the last member fills the unused places harmlessly.
        for (std::size_t i = 0; searchesWords_ && i < kWordMembers; ++i)
            wordMembers_[i] = kOnes * static_cast<unsigned char>(bytes[std::min(i, bytes.size() - 1)]);
    }

    // The first position from `from` on holding a member; text.size() when none does.
    std::size_t findIn(std::string_view text, std::size_t from) const
    {
        const char* const begin = text.data();
        const char* p = begin + from;
        const char* const end = begin + text.size();
        if constexpr (std::endian::native == std::endian::little) {
            // OPTIMIZATION: a small set is searched for eight bytes at a
            // time. A byte equal to a member is a zero byte of the word
            // XOR the member; the lowest byte the zero-byte test flags is
            // always a true zero, so it is the first member in the word.
            while (searchesWords_ && end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                std::uint64_t flagged = 0;
                for (const std::uint64_t member : wordMembers_) {
                    const std::uint64_t zeroWhereEqual = word ^ member;
                    flagged |= (zeroWhereEqual - kOnes) & ~zeroWhereEqual & kHighBits;
                }
                if (flagged != 0)
                    return static_cast<std::size_t>(p - begin) + std::countr_zero(flagged) / 8;
                p += 8;
            }
        }
        while (p != end && !members_[static_cast<unsigned char>(*p)])
            ++p;
        return static_cast<std::size_t>(p - begin);
    }

private:
    static constexpr std::size_t kWordMembers = 4;
    static constexpr std::uint64_t kOnes = 0x0101010101010101;
    static constexpr std::uint64_t kHighBits = 0x8080808080808080;

    bool members_[256] = {};
    std::uint64_t wordMembers_[kWordMembers] = {};
    bool searchesWords_ = false;
};

// A string under construction: bytes [begin, end) of the input while it is
// `copied` no more, else of its PieceStore.
struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool copied = false;

    bool empty() const { return begin == end; }
};

// The copies of the pieces of one token. Pieces are built one after another,
// so the one growing is always the last copied: a copy appends in place.
class PieceStore {
public:
    explicit PieceStore(std::string_view input) : input_(input) {}

    void clear() { bytes_.clear(); }

    // Appends input bytes [from, to).
    void appendInput(Piece& piece, std::size_t from, std::size_t to)
    {
        if (from == to)
            return;
        if (!piece.copied) {
            if (piece.empty()) {
                piece.begin = from;
                piece.end = to;
                return;
            }
            if (piece.end == from) {
                piece.end = to;
                return;
            }
            copy(piece);
        }
        bytes_.append(input_.data() + from, to - from);
        piece.end = bytes_.size();
    }

    // Appends bytes the input does not hold at this place.
    void appendBytes(Piece& piece, std::string_view bytes)
    {
        copy(piece);
        bytes_.append(bytes);
        piece.end = bytes_.size();
    }

    std::string_view view(const Piece& piece) const
    {
        const std::string_view from = piece.copied ? std::string_view(bytes_) : input_;
        return from.substr(piece.begin, piece.end - piece.begin);
    }

private:
    void copy(Piece& piece)
    {
        if (piece.copied)
            return;
        const std::size_t begin = bytes_.size();
        bytes_.append(input_.data() + piece.begin, piece.end - piece.begin);
        piece = {begin, bytes_.size(), true};
    }

    std::string_view input_;
    std::string bytes_;
};

struct PendingAttribute {
    Piece name;
    Piece value;
    bool duplicate = false;  // a later one of a name already on the tag, which the tag drops
};

class Tokenizer::Machine {
public:
    explicit Machine(std::string_view input);

    Token next();
    void switchTo(TokenizationState state) { state_ = state; }
    void setLastStartTag(std::string_view name);
    void setCdataAllowed(bool allowed) { cdataAllowed_ = allowed; }
    std::size_t position() const { return pos_; }

private:
    using enum TokenizationState;

    // What current() answers at the end of the input.
    static constexpr int kEndOfFile = -1;

    // --- Reading: the input stream preprocessing happens here (13.2.3.5).
    // The current input character as a byte, CR read as LF; kEndOfFile at
    // the end. A non-ASCII character is read byte by byte: every state
    // treats those as "anything else".
    int current() const
    {
        if (pos_ == input_.size())
            return kEndOfFile;
        const char c = input_[pos_];
        return c == '\r' ? '\n' : static_cast<unsigned char>(c);
    }
    // Moves past the current input character; past CR LF as one.
    void consume() { pos_ += input_[pos_] == '\r' && pos_ + 1 < input_.size() && input_[pos_ + 1] == '\n' ? 2 : 1; }
    void skipWhitespace();
    // Appends the input up to the next byte in `stops` to the piece; returns
    // that byte unread (CR as it is), or kEndOfFile.
    // (Inline: each state's stops are then constants its scan is made for.)
    int takeUpTo(const ByteSet& stops, Piece& piece, PieceStore& store)
    {
        const std::size_t stop = stops.findIn(input_, pos_);
        store.appendInput(piece, pos_, stop);
        pos_ = stop;
        return stop == input_.size() ? kEndOfFile : static_cast<unsigned char>(input_[stop]);
    }
    int takeTextUpTo(const ByteSet& stops) { return takeUpTo(stops, text_, textStore_); }
    int takeMarkupUpTo(const ByteSet& stops, Piece& piece) { return takeUpTo(stops, piece, markupStore_); }

    // --- Building.
    void emitCurrentCharacter() { appendCurrentCharacter(text_, textStore_); }
    void appendCurrentCharacter(Piece& piece, PieceStore& store);
    void appendCurrentCharacterLowercased(Piece& piece);
    void emitInput(std::size_t from, std::size_t to) { textStore_.appendInput(text_, from, to); }
    void appendReplacementCharacter(Piece& piece, PieceStore& store);
    void startTag(TokenKind kind);
    void startAttribute();
    void markDuplicateAttributes();
    void startComment();
    void startDoctype();
    PendingAttribute& currentAttribute() { return attributes_.back(); }
    bool isAppropriateEndTag(std::string_view name) const;
    bool referenceIsInAttribute() const;
    void flushReference(std::size_t from, std::size_t to);
    void flushReferenceText(std::string_view text);

    // --- Emitting: each returns true, for the step that made a token ready.
    bool emitCharacters();
    bool emitNullCharacters();
    bool emitTag();
    bool emitMarkup();
    bool emitMarkupThenEndOfFile();
    bool emitEndOfFile();

    // One step of the machine; true when a token is ready.
    bool step();

    // --- The states; each returns true when it made a token ready.
    bool dataState();
    bool rcdataState();
    bool rawtextOrScriptDataState(TokenizationState lessThanSign);
    bool plaintextState();
    bool tagOpenState();
    bool endTagOpenState();
    bool tagNameState();
    bool rawTextLessThanSignState(TokenizationState text, TokenizationState endTagOpen);
    bool rawTextEndTagOpenState(TokenizationState text, TokenizationState endTagName);
    bool rawTextEndTagNameState(TokenizationState text);
    bool scriptDataLessThanSignState();
    bool scriptDataEscapeStartState(TokenizationState onDash);
    bool scriptDataEscapedState(const EscapedScriptStates& states);
    bool scriptDataEscapedDashState(const EscapedScriptStates& states);
    bool scriptDataEscapedDashDashState(const EscapedScriptStates& states);
    bool takeEscapedScriptLessThanSign(const EscapedScriptStates& states);
    bool scriptDataEscapedLessThanSignState();
    bool scriptDataDoubleEscapeStartOrEndState(TokenizationState onScript, TokenizationState otherwise);
    bool scriptDataDoubleEscapedLessThanSignState();
    bool beforeAttributeNameState();
    bool attributeNameState();
    bool afterAttributeNameState();
    bool beforeAttributeValueState();
    bool attributeValueQuotedState(const ByteSet& stops);
    bool attributeValueUnquotedState();
    bool afterAttributeValueQuotedState();
    bool selfClosingStartTagState();
    bool bogusCommentState();
    bool markupDeclarationOpenState();
    bool commentStartState();
    bool commentStartDashState();
    bool commentState();
    bool commentLessThanSignState();
    bool commentLessThanSignBangState();
    bool commentLessThanSignBangDashState();
    bool commentLessThanSignBangDashDashState();
    bool commentEndDashState();
    bool commentEndState();
    bool commentEndBangState();
    bool doctypeState();
    bool beforeDoctypeNameState();
    bool doctypeNameState();
    bool afterDoctypeNameState();
    bool afterDoctypeKeywordState(TokenizationState beforeIdentifier);
    bool beforeDoctypeIdentifierState();
    bool doctypeIdentifierState(char quote);
    bool afterDoctypePublicIdentifierState();
    bool afterDoctypeSystemIdentifierState();
    bool bogusDoctypeState();
    bool cdataSectionState();
    bool cdataSectionBracketState();
    bool cdataSectionEndState();
    bool characterReferenceState();
    bool namedCharacterReferenceState();
    bool ambiguousAmpersandState();
    bool numericCharacterReferenceState();
    bool hexadecimalCharacterReferenceStartState();
    bool decimalCharacterReferenceStartState();
    bool hexadecimalCharacterReferenceState();
    bool decimalCharacterReferenceState();
    bool numericCharacterReferenceEndState();

    // DOCTYPE identifiers: the state names of the one being read.
    bool readingSystemIdentifier() const;
    void startDoctypeIdentifier(char quote);

    std::string_view input_;
    std::size_t pos_ = 0;
    TokenizationState state_ = Data;
    TokenizationState returnState_ = Data;

    // The character tokens since the last token, as one run.
    Piece text_;
    PieceStore textStore_;

    // The tag, comment or DOCTYPE token being built.
    TokenKind kind_ = TokenKind::EndOfFile;
    Piece name_;  // a tag's or DOCTYPE's name
    Piece data_;  // a comment's data
    Piece publicIdentifier_;
    Piece systemIdentifier_;
    bool hasName_ = false;
    bool hasPublicIdentifier_ = false;
    bool hasSystemIdentifier_ = false;
    bool forceQuirks_ = false;
    bool selfClosing_ = false;
    std::vector<PendingAttribute> attributes_;
    PieceStore markupStore_;

    std::vector<std::uint32_t> attributeOrder_;  // for finding duplicates among many

    std::string lastStartTag_;
    bool hasLastStartTag_ = false;
    bool cdataAllowed_ = false;

    // A character reference: where its "&" is, and a numeric one's value.
    std::size_t referenceStart_ = 0;
    char32_t referenceCode_ = 0;

    // The token next() is building.
    Token* token_ = nullptr;
    // Each token starts as a copy of this one: zero-initializing a token
    // for every one read took a slow block fill of its 96 bytes.
    const Token blank_{};
    bool ended_ = false;
    std::vector<TokenAttribute> emittedAttributes_;
};

}  // namespace morvane::render::html
