// HTML standard, 13.2.5 Tokenization: the machine's driver, emitting, and
// the states of text, tags and attributes.
// https://html.spec.whatwg.org/multipage/parsing.html#tokenization

#include "render/ascii.h"
#include "render/html/tokenizer_machine.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <string_view>

namespace morvane::render::html {

using namespace std::string_view_literals;

namespace {

// The bytes the data and RCDATA states act on; then RAWTEXT and script data's.
constexpr ByteSet kTextStops("<&\r\0"sv);
constexpr ByteSet kRawTextStops("<\r\0"sv);
constexpr ByteSet kPlaintextStops("\r\0"sv);
constexpr ByteSet kTagNameStops("\t\n\f\r />\0ABCDEFGHIJKLMNOPQRSTUVWXYZ"sv);
constexpr ByteSet kAttributeNameStops("\t\n\f\r />=\0ABCDEFGHIJKLMNOPQRSTUVWXYZ"sv);
constexpr ByteSet kDoubleQuotedValueStops("\"&\r\0"sv);
constexpr ByteSet kSingleQuotedValueStops("'&\r\0"sv);
constexpr ByteSet kUnquotedValueStops("\t\n\f\r &>\0"sv);

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Up to this many attributes, comparing each name with those before it
// beats sorting them.
constexpr std::size_t kAttributesComparedInTurn = 8;

}  // namespace

// --- The public interface.

Tokenizer::Tokenizer(std::string_view utf8) : machine_(std::make_unique<Machine>(utf8)) {}
Tokenizer::~Tokenizer() = default;

Token Tokenizer::next()
{
    return machine_->next();
}

void Tokenizer::switchTo(TokenizerState state)
{
    switch (state) {
    case TokenizerState::Data: machine_->switchTo(TokenizationState::Data); return;
    case TokenizerState::Rcdata: machine_->switchTo(TokenizationState::Rcdata); return;
    case TokenizerState::Rawtext: machine_->switchTo(TokenizationState::Rawtext); return;
    case TokenizerState::ScriptData: machine_->switchTo(TokenizationState::ScriptData); return;
    case TokenizerState::Plaintext: machine_->switchTo(TokenizationState::Plaintext); return;
    case TokenizerState::CdataSection: machine_->switchTo(TokenizationState::CdataSection); return;
    }
}

void Tokenizer::setLastStartTag(std::string_view name)
{
    machine_->setLastStartTag(name);
}

void Tokenizer::setCdataAllowed(bool allowed)
{
    machine_->setCdataAllowed(allowed);
}

std::size_t Tokenizer::position() const
{
    return machine_->position();
}

// --- The driver.

Tokenizer::Machine::Machine(std::string_view input) : input_(input), textStore_(input), markupStore_(input) {}

// Tokens are built in place in the one returned, since copying one costs
// about as much as building it.
Token Tokenizer::Machine::next()
{
    // What the token returned last viewed is no longer needed.
    text_ = {};
    textStore_.clear();
    Token token = blank_;
    if (ended_)
        return token;
    token_ = &token;
    while (!step()) {
    }
    token_ = nullptr;
    return token;
}

void Tokenizer::Machine::setLastStartTag(std::string_view name)
{
    lastStartTag_.assign(name);
    hasLastStartTag_ = true;
}

bool Tokenizer::Machine::step()
{
    switch (state_) {
#define STATE(identifier, handler) \
    case identifier: return handler;
#include "render/html/tokenizer_states.inc"
#undef STATE
    }
    return false;
}

// --- Reading and building.

void Tokenizer::Machine::skipWhitespace()
{
    while (isAsciiWhitespace(static_cast<char>(current())))
        consume();
}

void Tokenizer::Machine::appendCurrentCharacter(Piece& piece, PieceStore& store)
{
    if (input_[pos_] == '\r')
        store.appendBytes(piece, "\n");
    else
        store.appendInput(piece, pos_, pos_ + 1);
    consume();
}

void Tokenizer::Machine::appendCurrentCharacterLowercased(Piece& piece)
{
    const char lower = toAsciiLower(input_[pos_]);
    markupStore_.appendBytes(piece, std::string_view(&lower, 1));
    consume();
}

void Tokenizer::Machine::appendReplacementCharacter(Piece& piece, PieceStore& store)
{
    store.appendBytes(piece, kReplacementCharacter);
}

void Tokenizer::Machine::startTag(TokenKind kind)
{
    kind_ = kind;
    markupStore_.clear();
    name_ = {};
    selfClosing_ = false;
    attributes_.clear();
}

void Tokenizer::Machine::startAttribute()
{
    attributes_.emplace_back();
}

// "When the user agent leaves the attribute name state", an attribute whose
// name the tag already has is dropped: the first one wins. Marking them once
// the tag is whole drops the same ones.
void Tokenizer::Machine::markDuplicateAttributes()
{
    const auto nameOf = [this](std::size_t i) { return markupStore_.view(attributes_[i].name); };
    const std::size_t count = attributes_.size();
    if (count <= kAttributesComparedInTurn) {
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = 0; j < i && !attributes_[i].duplicate; ++j)
                attributes_[i].duplicate = nameOf(j) == nameOf(i);
        return;
    }
    // Sorted by name and then by position, each name's first attribute leads
    // its group. Sorting takes O(n log n) comparisons whatever the names are,
    // where a hash table can be made quadratic by names chosen to collide.
    attributeOrder_.resize(count);
    std::iota(attributeOrder_.begin(), attributeOrder_.end(), 0u);
    std::sort(attributeOrder_.begin(), attributeOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = nameOf(a).compare(nameOf(b));
        return order != 0 ? order < 0 : a < b;
    });
    for (std::size_t k = 1; k < count; ++k)
        if (nameOf(attributeOrder_[k]) == nameOf(attributeOrder_[k - 1]))
            attributes_[attributeOrder_[k]].duplicate = true;
}

void Tokenizer::Machine::startComment()
{
    kind_ = TokenKind::Comment;
    markupStore_.clear();
    data_ = {};
}

void Tokenizer::Machine::startDoctype()
{
    kind_ = TokenKind::Doctype;
    markupStore_.clear();
    name_ = {};
    publicIdentifier_ = {};
    systemIdentifier_ = {};
    hasName_ = false;
    hasPublicIdentifier_ = false;
    hasSystemIdentifier_ = false;
    forceQuirks_ = false;
}

// https://html.spec.whatwg.org/multipage/parsing.html#appropriate-end-tag-token
bool Tokenizer::Machine::isAppropriateEndTag(std::string_view name) const
{
    return hasLastStartTag_ && equalsIgnoringAsciiCase(name, lastStartTag_);
}

// --- Emitting.

bool Tokenizer::Machine::emitCharacters()
{
    token_->kind = TokenKind::Characters;
    token_->data = textStore_.view(text_);
    return true;
}

// A NULL the data state keeps reaches tree construction as a run of its own,
// which drops it in HTML content and replaces it in foreign content.
bool Tokenizer::Machine::emitNullCharacters()
{
    if (!text_.empty())
        return emitCharacters();  // the NULLs come with the next call
    std::size_t end = pos_;
    while (end < input_.size() && input_[end] == '\0')
        ++end;
    emitInput(pos_, end);
    pos_ = end;
    return emitCharacters();
}

// Text never waits for a markup token: the states that begin one emit the
// text before it first.
bool Tokenizer::Machine::emitMarkup()
{
    assert(text_.empty());
    Token& token = *token_;
    token.kind = kind_;
    switch (kind_) {
    case TokenKind::StartTag:
    case TokenKind::EndTag:
        token.name = markupStore_.view(name_);
        token.selfClosing = selfClosing_;
        if (attributes_.size() > 1)  // (most tags have one attribute or none)
            markDuplicateAttributes();
        emittedAttributes_.clear();
        for (const PendingAttribute& attribute : attributes_)
            if (!attribute.duplicate)
                emittedAttributes_.push_back({markupStore_.view(attribute.name), markupStore_.view(attribute.value)});
        token.attributes = emittedAttributes_;
        break;
    case TokenKind::Comment: token.data = markupStore_.view(data_); break;
    case TokenKind::Doctype:
        token.name = markupStore_.view(name_);
        token.hasName = hasName_;
        token.hasPublicIdentifier = hasPublicIdentifier_;
        token.hasSystemIdentifier = hasSystemIdentifier_;
        token.publicIdentifier = markupStore_.view(publicIdentifier_);
        token.systemIdentifier = markupStore_.view(systemIdentifier_);
        token.forceQuirks = forceQuirks_;
        break;
    case TokenKind::Characters:
    case TokenKind::EndOfFile: assert(false && "not a markup token"); break;
    }
    return true;
}

bool Tokenizer::Machine::emitTag()
{
    if (kind_ == TokenKind::StartTag)
        setLastStartTag(markupStore_.view(name_));
    return emitMarkup();
}

bool Tokenizer::Machine::emitMarkupThenEndOfFile()
{
    ended_ = true;
    return emitMarkup();
}

// The text before the end comes first, with the current state read again
// at the end next time.
bool Tokenizer::Machine::emitEndOfFile()
{
    if (!text_.empty())
        return emitCharacters();
    ended_ = true;
    token_->kind = TokenKind::EndOfFile;
    return true;
}

// --- Text.

// 13.2.5.1 Data state
bool Tokenizer::Machine::dataState()
{
    // OPTIMIZATION: the run of text up to the next byte this state acts on
    // is taken whole.
    switch (takeTextUpTo(kTextStops)) {
    case kEndOfFile: return emitEndOfFile();
    case '&':
        consume();
        returnState_ = Data;
        state_ = CharacterReference;
        return false;
    case '<':
        consume();
        state_ = TagOpen;
        return false;
    case '\0': return emitNullCharacters();
    default: emitCurrentCharacter(); return false;  // CR
    }
}

// 13.2.5.2 RCDATA state
bool Tokenizer::Machine::rcdataState()
{
    switch (takeTextUpTo(kTextStops)) {
    case kEndOfFile: return emitEndOfFile();
    case '&':
        consume();
        returnState_ = Rcdata;
        state_ = CharacterReference;
        return false;
    case '<':
        consume();
        state_ = RcdataLessThanSign;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        return false;
    default: emitCurrentCharacter(); return false;
    }
}

// 13.2.5.3 RAWTEXT state, 13.2.5.4 Script data state
bool Tokenizer::Machine::rawtextOrScriptDataState(TokenizationState lessThanSign)
{
    switch (takeTextUpTo(kRawTextStops)) {
    case kEndOfFile: return emitEndOfFile();
    case '<':
        consume();
        state_ = lessThanSign;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        return false;
    default: emitCurrentCharacter(); return false;
    }
}

// 13.2.5.5 PLAINTEXT state
bool Tokenizer::Machine::plaintextState()
{
    switch (takeTextUpTo(kPlaintextStops)) {
    case kEndOfFile: return emitEndOfFile();
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        return false;
    default: emitCurrentCharacter(); return false;
    }
}

// --- Tags.

// 13.2.5.6 Tag open state
bool Tokenizer::Machine::tagOpenState()
{
    const int c = current();
    const bool beginsMarkup = c == '!' || c == '?' || isAsciiAlpha(static_cast<char>(c));
    if (beginsMarkup && !text_.empty())
        return emitCharacters();  // this state runs again for the markup
    if (c == '!') {
        consume();
        state_ = MarkupDeclarationOpen;
    } else if (c == '/') {
        consume();
        state_ = EndTagOpen;
    } else if (isAsciiAlpha(static_cast<char>(c))) {
        startTag(TokenKind::StartTag);
        state_ = TagName;
    } else if (c == '?') {
        startComment();
        state_ = BogusComment;
    } else {
        // The "<" was text (at the end too, which the data state then meets).
        emitInput(pos_ - 1, pos_);
        // A NULL met here has been through the input stream's preprocessing,
        // which replaces it, before the data state could keep it: Chromium
        // shows "<\0" as "<\uFFFD" where a lone NULL in text is dropped.
        if (c == '\0') {
            appendReplacementCharacter(text_, textStore_);
            consume();
        }
        state_ = Data;
    }
    return false;
}

// 13.2.5.7 End tag open state
bool Tokenizer::Machine::endTagOpenState()
{
    const int c = current();
    if (c != '>' && c != kEndOfFile && !text_.empty())
        return emitCharacters();  // this state runs again for the tag or comment
    if (isAsciiAlpha(static_cast<char>(c))) {
        startTag(TokenKind::EndTag);
        state_ = TagName;
    } else if (c == '>') {
        consume();  // "</>" is nothing at all
        state_ = Data;
    } else if (c == kEndOfFile) {
        emitInput(pos_ - 2, pos_);
        state_ = Data;
    } else {
        startComment();
        state_ = BogusComment;
    }
    return false;
}

// 13.2.5.8 Tag name state
bool Tokenizer::Machine::tagNameState()
{
    // OPTIMIZATION: a run of the name needing no change is taken whole.
    switch (takeMarkupUpTo(kTagNameStops, name_)) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
        consume();
        state_ = BeforeAttributeName;
        return false;
    case '/':
        consume();
        state_ = SelfClosingStartTag;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitTag();
    case '\0':
        consume();
        appendReplacementCharacter(name_, markupStore_);
        return false;
    case kEndOfFile: return emitEndOfFile();
    default: appendCurrentCharacterLowercased(name_); return false;  // ASCII upper alpha
    }
}

// 13.2.5.32 Before attribute name state
bool Tokenizer::Machine::beforeAttributeNameState()
{
    skipWhitespace();
    const int c = current();
    if (c == '/' || c == '>' || c == kEndOfFile) {
        state_ = AfterAttributeName;
        return false;
    }
    startAttribute();
    if (c == '=') {
        markupStore_.appendInput(currentAttribute().name, pos_, pos_ + 1);
        consume();
    }
    state_ = AttributeName;
    return false;
}

// 13.2.5.33 Attribute name state
bool Tokenizer::Machine::attributeNameState()
{
    // OPTIMIZATION: a run of the name needing no change is taken whole.
    Piece& name = currentAttribute().name;
    switch (takeMarkupUpTo(kAttributeNameStops, name)) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case '/':
    case '>':
    case kEndOfFile: state_ = AfterAttributeName; return false;
    case '=':
        consume();
        state_ = BeforeAttributeValue;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(name, markupStore_);
        return false;
    default: appendCurrentCharacterLowercased(name); return false;  // ASCII upper alpha
    }
}

// 13.2.5.34 After attribute name state
bool Tokenizer::Machine::afterAttributeNameState()
{
    skipWhitespace();
    switch (current()) {
    case '/':
        consume();
        state_ = SelfClosingStartTag;
        return false;
    case '=':
        consume();
        state_ = BeforeAttributeValue;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitTag();
    case kEndOfFile: return emitEndOfFile();
    default:
        startAttribute();
        state_ = AttributeName;
        return false;
    }
}

// 13.2.5.35 Before attribute value state
bool Tokenizer::Machine::beforeAttributeValueState()
{
    skipWhitespace();
    switch (current()) {
    case '"':
        consume();
        state_ = AttributeValueDoubleQuoted;
        return false;
    case '\'':
        consume();
        state_ = AttributeValueSingleQuoted;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitTag();
    default: state_ = AttributeValueUnquoted; return false;
    }
}

// 13.2.5.36 Attribute value (double-quoted) state, 13.2.5.37 Attribute value
// (single-quoted) state: `stops` holds the quote that ends the value.
bool Tokenizer::Machine::attributeValueQuotedState(const ByteSet& stops)
{
    // OPTIMIZATION: the value is taken in runs up to the next byte this
    // state acts on.
    Piece& value = currentAttribute().value;
    switch (takeMarkupUpTo(stops, value)) {
    case kEndOfFile: return emitEndOfFile();
    case '&':
        consume();
        returnState_ = state_;
        state_ = CharacterReference;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(value, markupStore_);
        return false;
    case '\r': appendCurrentCharacter(value, markupStore_); return false;
    default:  // the closing quote
        consume();
        state_ = AfterAttributeValueQuoted;
        return false;
    }
}

// 13.2.5.38 Attribute value (unquoted) state
bool Tokenizer::Machine::attributeValueUnquotedState()
{
    Piece& value = currentAttribute().value;
    switch (takeMarkupUpTo(kUnquotedValueStops, value)) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
        consume();
        state_ = BeforeAttributeName;
        return false;
    case '&':
        consume();
        returnState_ = AttributeValueUnquoted;
        state_ = CharacterReference;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitTag();
    case '\0':
        consume();
        appendReplacementCharacter(value, markupStore_);
        return false;
    default: return emitEndOfFile();
    }
}

// 13.2.5.39 After attribute value (quoted) state
bool Tokenizer::Machine::afterAttributeValueQuotedState()
{
    switch (current()) {
    case '\t':
    case '\n':
    case '\f':
    case ' ':
        consume();
        state_ = BeforeAttributeName;
        return false;
    case '/':
        consume();
        state_ = SelfClosingStartTag;
        return false;
    case '>':
        consume();
        state_ = Data;
        return emitTag();
    case kEndOfFile: return emitEndOfFile();
    default: state_ = BeforeAttributeName; return false;
    }
}

// 13.2.5.40 Self-closing start tag state
bool Tokenizer::Machine::selfClosingStartTagState()
{
    switch (current()) {
    case '>':
        consume();
        selfClosing_ = true;
        state_ = Data;
        return emitTag();
    case kEndOfFile: return emitEndOfFile();
    default: state_ = BeforeAttributeName; return false;
    }
}

}  // namespace morvane::render::html
