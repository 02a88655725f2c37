// HTML standard, 13.2.5 Tokenization: the states inside RCDATA, RAWTEXT and
// script data elements, where only an appropriate end tag ends the text.
// https://html.spec.whatwg.org/multipage/parsing.html#rcdata-less-than-sign-state
//
// Every character these states read ends up in the text unchanged (but for
// NULL, which becomes U+FFFD), so they build one run from the input.

#include "render/ascii.h"
#include "render/html/tokenizer_machine.h"

#include <string_view>

namespace morvane::render::html {

using namespace std::string_view_literals;

namespace {

// The bytes the escaped and double-escaped script data states act on.
constexpr ByteSet kEscapedScriptStops("-<\r\0"sv);

bool endsEndTagName(int c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '/' || c == '>';
}

}  // namespace

// 13.2.5.9 RCDATA less-than sign state, 13.2.5.12 RAWTEXT less-than sign state
bool Tokenizer::Machine::rawTextLessThanSignState(TokenizationState text, TokenizationState endTagOpen)
{
    if (current() == '/') {
        consume();
        state_ = endTagOpen;
    } else {
        emitInput(pos_ - 1, pos_);  // the "<"
        state_ = text;
    }
    return false;
}

// 13.2.5.10 RCDATA end tag open state, 13.2.5.13 RAWTEXT end tag open state,
// 13.2.5.16 Script data end tag open state, 13.2.5.24 Script data escaped end
// tag open state
bool Tokenizer::Machine::rawTextEndTagOpenState(TokenizationState text, TokenizationState endTagName)
{
    if (isAsciiAlpha(static_cast<char>(current()))) {
        startTag(TokenKind::EndTag);
        state_ = endTagName;
    } else {
        emitInput(pos_ - 2, pos_);  // the "</"
        state_ = text;
    }
    return false;
}

// 13.2.5.11 RCDATA end tag name state, 13.2.5.14 RAWTEXT end tag name state,
// 13.2.5.17 Script data end tag name state, 13.2.5.25 Script data escaped end
// tag name state
bool Tokenizer::Machine::rawTextEndTagNameState(TokenizationState text)
{
    // OPTIMIZATION: the name's letters are read at once; they are the
    // standard's temporary buffer, and the tag's name lowercased.
    const std::size_t nameStart = pos_;
    while (isAsciiAlpha(static_cast<char>(current())))
        ++pos_;
    const std::string_view name = input_.substr(nameStart, pos_ - nameStart);
    const int c = current();
    if (!endsEndTagName(c) || !isAppropriateEndTag(name)) {
        // "</" and the letters were text; what follows is read as text again.
        emitInput(nameStart - 2, pos_);
        state_ = text;
        return false;
    }
    if (!text_.empty()) {
        pos_ = nameStart;
        return emitCharacters();  // this state reads the name again for the tag
    }
    name_ = {};
    for (std::size_t i = nameStart; i < pos_; ++i) {
        const char lower = toAsciiLower(input_[i]);
        if (lower == input_[i])
            markupStore_.appendInput(name_, i, i + 1);
        else
            markupStore_.appendBytes(name_, std::string_view(&lower, 1));
    }
    consume();
    if (c == '>') {
        state_ = Data;
        return emitTag();
    }
    state_ = c == '/' ? SelfClosingStartTag : BeforeAttributeName;
    return false;
}

// 13.2.5.15 Script data less-than sign state
bool Tokenizer::Machine::scriptDataLessThanSignState()
{
    const int c = current();
    if (c == '/') {
        consume();
        state_ = ScriptDataEndTagOpen;
    } else if (c == '!') {
        consume();
        emitInput(pos_ - 2, pos_);  // "<!"
        state_ = ScriptDataEscapeStart;
    } else {
        emitInput(pos_ - 1, pos_);
        state_ = ScriptData;
    }
    return false;
}

// 13.2.5.18 Script data escape start state, 13.2.5.19 Script data escape
// start dash state: a "-" leads on to `onDash`.
bool Tokenizer::Machine::scriptDataEscapeStartState(TokenizationState onDash)
{
    if (current() == '-') {
        emitCurrentCharacter();
        state_ = onDash;
    } else {
        state_ = ScriptData;
    }
    return false;
}

// 13.2.5.20 Script data escaped state, 13.2.5.27 Script data double escaped state
bool Tokenizer::Machine::scriptDataEscapedState(const EscapedScriptStates& states)
{
    switch (takeTextUpTo(kEscapedScriptStops)) {
    case kEndOfFile: return emitEndOfFile();
    case '-':
        emitCurrentCharacter();
        state_ = states.dash;
        return false;
    case '<': return takeEscapedScriptLessThanSign(states);
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        return false;
    default: emitCurrentCharacter(); return false;
    }
}

// 13.2.5.21 Script data escaped dash state, 13.2.5.28 Script data double
// escaped dash state
bool Tokenizer::Machine::scriptDataEscapedDashState(const EscapedScriptStates& states)
{
    switch (current()) {
    case kEndOfFile: return emitEndOfFile();
    case '-':
        emitCurrentCharacter();
        state_ = states.dashDash;
        return false;
    case '<': return takeEscapedScriptLessThanSign(states);
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        state_ = states.escaped;
        return false;
    default:
        emitCurrentCharacter();
        state_ = states.escaped;
        return false;
    }
}

// 13.2.5.22 Script data escaped dash dash state, 13.2.5.29 Script data double
// escaped dash dash state
bool Tokenizer::Machine::scriptDataEscapedDashDashState(const EscapedScriptStates& states)
{
    switch (current()) {
    case kEndOfFile: return emitEndOfFile();
    case '-': emitCurrentCharacter(); return false;
    case '<': return takeEscapedScriptLessThanSign(states);
    case '>':
        emitCurrentCharacter();
        state_ = ScriptData;
        return false;
    case '\0':
        consume();
        appendReplacementCharacter(text_, textStore_);
        state_ = states.escaped;
        return false;
    default:
        emitCurrentCharacter();
        state_ = states.escaped;
        return false;
    }
}

// A "<" in (double) escaped script data: a double-escaped one is text at
// once; an escaped one waits, since it may start the end tag.
bool Tokenizer::Machine::takeEscapedScriptLessThanSign(const EscapedScriptStates& states)
{
    if (states.lessThanSignIsText)
        emitCurrentCharacter();
    else
        consume();
    state_ = states.lessThanSign;
    return false;
}

// 13.2.5.23 Script data escaped less-than sign state
bool Tokenizer::Machine::scriptDataEscapedLessThanSignState()
{
    const int c = current();
    if (c == '/') {
        consume();
        state_ = ScriptDataEscapedEndTagOpen;
        return false;
    }
    emitInput(pos_ - 1, pos_);  // the "<"
    state_ = isAsciiAlpha(static_cast<char>(c)) ? ScriptDataDoubleEscapeStart : ScriptDataEscaped;
    return false;
}

// 13.2.5.26 Script data double escape start state, 13.2.5.31 Script data
// double escape end state: letters spelling "script" and then a space, "/"
// or ">" lead to `onScript`; any other word to `otherwise`.
bool Tokenizer::Machine::scriptDataDoubleEscapeStartOrEndState(TokenizationState onScript, TokenizationState otherwise)
{
    // OPTIMIZATION: the letters (the standard's temporary buffer) are read at once.
    const std::size_t wordStart = pos_;
    while (isAsciiAlpha(static_cast<char>(current())))
        ++pos_;
    const std::string_view word = input_.substr(wordStart, pos_ - wordStart);
    emitInput(wordStart, pos_);
    if (!endsEndTagName(current())) {
        state_ = otherwise;
        return false;
    }
    emitCurrentCharacter();
    state_ = equalsIgnoringAsciiCase(word, "script") ? onScript : otherwise;
    return false;
}

// 13.2.5.30 Script data double escaped less-than sign state
bool Tokenizer::Machine::scriptDataDoubleEscapedLessThanSignState()
{
    if (current() == '/') {
        emitCurrentCharacter();
        state_ = ScriptDataDoubleEscapeEnd;
    } else {
        state_ = ScriptDataDoubleEscaped;
    }
    return false;
}

}  // namespace morvane::render::html
