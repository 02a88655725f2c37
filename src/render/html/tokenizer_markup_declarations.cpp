// HTML standard, 13.2.5 Tokenization: what follows "<!" (comments, DOCTYPE,
// CDATA sections) and "<?" (bogus comments).
// https://html.spec.whatwg.org/multipage/parsing.html#markup-declaration-open-state

#include "render/ascii.h"
#include "render/html/tokenizer_machine.h"

#include <string_view>

namespace morvane::render::html {

using namespace std::string_view_literals;

namespace {

constexpr ByteSet kBogusCommentStops(">\r\0"sv);
constexpr ByteSet kCommentStops("<-\r\0"sv);
constexpr ByteSet kCdataSectionStops("]\r\0"sv);
constexpr ByteSet kDoubleQuotedIdentifierStops("\">\r\0"sv);
constexpr ByteSet kSingleQuotedIdentifierStops("'>\r\0"sv);

}  // namespace

// --- Comments. Where a state appends characters it consumed before, they
// are the ones just behind the current position: those take the input's
// own bytes, so that the comment stays a view of the input.

// 13.2.5.41 Bogus comment state
bool Tokenizer::Machine::bogusCommentState()
{
    switch (takeMarkupUpTo(kBogusCommentStops, data_)) {
    case kEndOfFile: return emitMarkupThenEndOfFile();
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case '\0':
        consume();
        appendReplacementCharacter(data_, markupStore_);
        return false;
    default: appendCurrentCharacter(data_, markupStore_); return false;
    }
}

// 13.2.5.42 Markup declaration open state
bool Tokenizer::Machine::markupDeclarationOpenState()
{
    const std::string_view rest = input_.substr(pos_);
    if (rest.starts_with("--")) {
        pos_ += 2;
        startComment();
        state_ = CommentStart;
    } else if (startsWithIgnoringAsciiCase(rest, "doctype")) {
        pos_ += 7;
        state_ = Doctype;
    } else if (rest.starts_with("[CDATA[")) {
        pos_ += 7;
        if (cdataAllowed_) {
            state_ = CdataSection;
        } else {
            startComment();
            markupStore_.appendInput(data_, pos_ - 7, pos_);
            state_ = BogusComment;
        }
    } else {
        startComment();
        state_ = BogusComment;
    }
    return false;
}

// 13.2.5.43 Comment start state
bool Tokenizer::Machine::commentStartState()
{
    const int c = current();
    if (c == '-') {
        consume();
        state_ = CommentStartDash;
    } else if (c == '>') {
        consume();
        state_ = Data;
        return emitMarkup();
    } else {
        state_ = Comment;
    }
    return false;
}

// 13.2.5.44 Comment start dash state
bool Tokenizer::Machine::commentStartDashState()
{
    switch (current()) {
    case '-':
        consume();
        state_ = CommentEnd;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case kEndOfFile: return emitMarkupThenEndOfFile();
    default:
        markupStore_.appendInput(data_, pos_ - 1, pos_);  // the "-"
        state_ = Comment;
        return false;
    }
}

// 13.2.5.45 Comment state
bool Tokenizer::Machine::commentState()
{
    // OPTIMIZATION: the comment is taken in runs up to the next byte this
    // state acts on.
    switch (takeMarkupUpTo(kCommentStops, data_)) {
    case kEndOfFile: return emitMarkupThenEndOfFile();
    case '<':
        appendCurrentCharacter(data_, markupStore_);
        state_ = CommentLessThanSign;
        return false;
    case '-':
        consume();
        state_ = CommentEndDash;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(data_, markupStore_);
        return false;
    default: appendCurrentCharacter(data_, markupStore_); return false;
    }
}

// 13.2.5.46 Comment less-than sign state
bool Tokenizer::Machine::commentLessThanSignState()
{
    const int c = current();
    if (c == '!') {
        appendCurrentCharacter(data_, markupStore_);
        state_ = CommentLessThanSignBang;
    } else if (c == '<') {
        appendCurrentCharacter(data_, markupStore_);
    } else {
        state_ = Comment;
    }
    return false;
}

// 13.2.5.47 Comment less-than sign bang state
bool Tokenizer::Machine::commentLessThanSignBangState()
{
    if (current() == '-') {
        consume();
        state_ = CommentLessThanSignBangDash;
    } else {
        state_ = Comment;
    }
    return false;
}

// 13.2.5.48 Comment less-than sign bang dash state
bool Tokenizer::Machine::commentLessThanSignBangDashState()
{
    if (current() == '-') {
        consume();
        state_ = CommentLessThanSignBangDashDash;
    } else {
        state_ = CommentEndDash;
    }
    return false;
}

// 13.2.5.49 Comment less-than sign bang dash dash state: "<!--" inside a
// comment is a parse error only; either way the comment end state follows.
bool Tokenizer::Machine::commentLessThanSignBangDashDashState()
{
    state_ = CommentEnd;
    return false;
}

// 13.2.5.50 Comment end dash state
bool Tokenizer::Machine::commentEndDashState()
{
    switch (current()) {
    case '-':
        consume();
        state_ = CommentEnd;
        return false;
    case kEndOfFile: return emitMarkupThenEndOfFile();
    default:
        markupStore_.appendInput(data_, pos_ - 1, pos_);  // the "-"
        state_ = Comment;
        return false;
    }
}

// 13.2.5.51 Comment end state: the two characters behind are "--".
bool Tokenizer::Machine::commentEndState()
{
    switch (current()) {
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case '!':
        consume();
        state_ = CommentEndBang;
        return false;
    case '-':
        // One "-" joins the comment; the two behind are "--" again.
        markupStore_.appendInput(data_, pos_ - 2, pos_ - 1);
        consume();
        return false;
    case kEndOfFile: return emitMarkupThenEndOfFile();
    default:
        markupStore_.appendInput(data_, pos_ - 2, pos_);  // "--"
        state_ = Comment;
        return false;
    }
}

// 13.2.5.52 Comment end bang state: the three characters behind are "--!".
bool Tokenizer::Machine::commentEndBangState()
{
    switch (current()) {
    case '-':
        markupStore_.appendInput(data_, pos_ - 3, pos_);
        consume();
        state_ = CommentEndDash;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case kEndOfFile: return emitMarkupThenEndOfFile();
    default:
        markupStore_.appendInput(data_, pos_ - 3, pos_);
        state_ = Comment;
        return false;
    }
}

// --- DOCTYPE.

// 13.2.5.53 DOCTYPE state
bool Tokenizer::Machine::doctypeState()
{
    if (current() == kEndOfFile) {
        startDoctype();
        forceQuirks_ = true;
        return emitMarkupThenEndOfFile();
    }
    if (isAsciiWhitespace(static_cast<char>(current())))
        consume();
    // A ">" or anything else is read again by the next state.
    state_ = BeforeDoctypeName;
    return false;
}

// 13.2.5.54 Before DOCTYPE name state
bool Tokenizer::Machine::beforeDoctypeNameState()
{
    skipWhitespace();
    startDoctype();
    switch (current()) {
    case '>':
        consume();
        forceQuirks_ = true;
        state_ = Data;
        return emitMarkup();
    case kEndOfFile: forceQuirks_ = true; return emitMarkupThenEndOfFile();
    default:
        // The name's first character, lowercased or replaced there.
        hasName_ = true;
        state_ = DoctypeName;
        return false;
    }
}

// 13.2.5.55 DOCTYPE name state
bool Tokenizer::Machine::doctypeNameState()
{
    const int c = current();
    if (isAsciiWhitespace(static_cast<char>(c))) {
        consume();
        state_ = AfterDoctypeName;
    } else if (c == '>') {
        consume();
        state_ = Data;
        return emitMarkup();
    } else if (isAsciiUpperAlpha(static_cast<char>(c))) {
        appendCurrentCharacterLowercased(name_);
    } else if (c == '\0') {
        consume();
        appendReplacementCharacter(name_, markupStore_);
    } else if (c == kEndOfFile) {
        forceQuirks_ = true;
        return emitMarkupThenEndOfFile();
    } else {
        appendCurrentCharacter(name_, markupStore_);
    }
    return false;
}

// 13.2.5.56 After DOCTYPE name state
bool Tokenizer::Machine::afterDoctypeNameState()
{
    skipWhitespace();
    const int c = current();
    if (c == '>') {
        consume();
        state_ = Data;
        return emitMarkup();
    }
    if (c == kEndOfFile) {
        forceQuirks_ = true;
        return emitMarkupThenEndOfFile();
    }
    const std::string_view rest = input_.substr(pos_);
    if (startsWithIgnoringAsciiCase(rest, "public")) {
        pos_ += 6;
        state_ = AfterDoctypePublicKeyword;
    } else if (startsWithIgnoringAsciiCase(rest, "system")) {
        pos_ += 6;
        state_ = AfterDoctypeSystemKeyword;
    } else {
        forceQuirks_ = true;
        state_ = BogusDoctype;
    }
    return false;
}

// The public and the system identifier are read by states alike but for
// their names, which these give.
bool Tokenizer::Machine::readingSystemIdentifier() const
{
    switch (state_) {
    case AfterDoctypeSystemKeyword:
    case BeforeDoctypeSystemIdentifier:
    case DoctypeSystemIdentifierDoubleQuoted:
    case DoctypeSystemIdentifierSingleQuoted:
    case AfterDoctypePublicIdentifier:  // what follows it is the system identifier
    case BetweenDoctypePublicAndSystemIdentifiers: return true;
    default: return false;
    }
}

// Consumes the opening quote of an identifier, which is then present (and
// empty so far).
void Tokenizer::Machine::startDoctypeIdentifier(char quote)
{
    consume();
    if (readingSystemIdentifier()) {
        hasSystemIdentifier_ = true;
        systemIdentifier_ = {};
        state_ = quote == '"' ? DoctypeSystemIdentifierDoubleQuoted : DoctypeSystemIdentifierSingleQuoted;
    } else {
        hasPublicIdentifier_ = true;
        publicIdentifier_ = {};
        state_ = quote == '"' ? DoctypePublicIdentifierDoubleQuoted : DoctypePublicIdentifierSingleQuoted;
    }
}

// 13.2.5.57 After DOCTYPE public keyword state, 13.2.5.63 After DOCTYPE
// system keyword state
bool Tokenizer::Machine::afterDoctypeKeywordState(TokenizationState beforeIdentifier)
{
    if (isAsciiWhitespace(static_cast<char>(current()))) {
        consume();
        state_ = beforeIdentifier;
        return false;
    }
    return beforeDoctypeIdentifierState();
}

// 13.2.5.58 Before DOCTYPE public identifier state, 13.2.5.64 Before DOCTYPE
// system identifier state
bool Tokenizer::Machine::beforeDoctypeIdentifierState()
{
    skipWhitespace();
    switch (current()) {
    case '"':
    case '\'': startDoctypeIdentifier(static_cast<char>(current())); return false;
    case '>':
        consume();
        forceQuirks_ = true;
        state_ = Data;
        return emitMarkup();
    case kEndOfFile: forceQuirks_ = true; return emitMarkupThenEndOfFile();
    default:
        forceQuirks_ = true;
        state_ = BogusDoctype;
        return false;
    }
}

// 13.2.5.59 DOCTYPE public identifier (double-quoted) state, 13.2.5.60
// (single-quoted), 13.2.5.65 DOCTYPE system identifier (double-quoted)
// state, 13.2.5.66 (single-quoted)
bool Tokenizer::Machine::doctypeIdentifierState(char quote)
{
    const bool system = readingSystemIdentifier();
    Piece& identifier = system ? systemIdentifier_ : publicIdentifier_;
    switch (takeMarkupUpTo(quote == '"' ? kDoubleQuotedIdentifierStops : kSingleQuotedIdentifierStops, identifier)) {
    case kEndOfFile: forceQuirks_ = true; return emitMarkupThenEndOfFile();
    case '>':
        consume();
        forceQuirks_ = true;
        state_ = Data;
        return emitMarkup();
    case '\0':
        consume();
        appendReplacementCharacter(identifier, markupStore_);
        return false;
    case '\r': appendCurrentCharacter(identifier, markupStore_); return false;
    default:  // the closing quote
        consume();
        state_ = system ? AfterDoctypeSystemIdentifier : AfterDoctypePublicIdentifier;
        return false;
    }
}

// 13.2.5.61 After DOCTYPE public identifier state, 13.2.5.62 Between DOCTYPE
// public and system identifiers state: they differ only in that whitespace
// leads from the first to the second, which then skips it.
bool Tokenizer::Machine::afterDoctypePublicIdentifierState()
{
    skipWhitespace();
    switch (current()) {
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case '"':
    case '\'': startDoctypeIdentifier(static_cast<char>(current())); return false;
    case kEndOfFile: forceQuirks_ = true; return emitMarkupThenEndOfFile();
    default:
        forceQuirks_ = true;
        state_ = BogusDoctype;
        return false;
    }
}

// 13.2.5.67 After DOCTYPE system identifier state
bool Tokenizer::Machine::afterDoctypeSystemIdentifierState()
{
    skipWhitespace();
    switch (current()) {
    case '>':
        consume();
        state_ = Data;
        return emitMarkup();
    case kEndOfFile: forceQuirks_ = true; return emitMarkupThenEndOfFile();
    default: state_ = BogusDoctype; return false;  // not forcing quirks
    }
}

// 13.2.5.68 Bogus DOCTYPE state
bool Tokenizer::Machine::bogusDoctypeState()
{
    const std::size_t end = input_.find('>', pos_);
    if (end == std::string_view::npos) {
        pos_ = input_.size();
        return emitMarkupThenEndOfFile();
    }
    pos_ = end + 1;
    state_ = Data;
    return emitMarkup();
}

// --- CDATA sections.

// 13.2.5.69 CDATA section state
bool Tokenizer::Machine::cdataSectionState()
{
    switch (takeTextUpTo(kCdataSectionStops)) {
    case kEndOfFile: return emitEndOfFile();
    case ']':
        consume();
        state_ = CdataSectionBracket;
        return false;
    case '\0': return emitNullCharacters();  // kept; tree construction replaces it
    default: emitCurrentCharacter(); return false;
    }
}

// 13.2.5.70 CDATA section bracket state
bool Tokenizer::Machine::cdataSectionBracketState()
{
    if (current() == ']') {
        consume();
        state_ = CdataSectionEnd;
    } else {
        emitInput(pos_ - 1, pos_);  // the "]"
        state_ = CdataSection;
    }
    return false;
}

// 13.2.5.71 CDATA section end state: the two characters behind are "]]".
bool Tokenizer::Machine::cdataSectionEndState()
{
    const int c = current();
    if (c == ']') {
        emitInput(pos_ - 2, pos_ - 1);
        consume();
    } else if (c == '>') {
        consume();
        state_ = Data;
    } else {
        emitInput(pos_ - 2, pos_);
        state_ = CdataSection;
    }
    return false;
}

}  // namespace morvane::render::html
