#include "json_reader.h"

#include "render/utf8.h"

#include <cstdlib>

namespace morvane::testing {

const JsonValue* JsonValue::find(std::u32string_view key) const
{
    for (const auto& [name, value] : object)
        if (name == key)
            return &value;
    return nullptr;
}

namespace {

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> parseDocument()
    {
        JsonValue value;
        if (!parseValue(value))
            return std::nullopt;
        skipWhitespace();
        if (pos_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void skipWhitespace()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool take(char c)
    {
        skipWhitespace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool takeWord(std::string_view word)
    {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    bool parseValue(JsonValue& value)
    {
        skipWhitespace();
        if (pos_ == text_.size())
            return false;
        switch (text_[pos_]) {
        case '{': return parseObject(value);
        case '[': return parseArray(value);
        case '"': value.kind = JsonValue::Kind::String; return parseString(value.string);
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = true;
            return takeWord("true");
        case 'f': value.kind = JsonValue::Kind::Boolean; return takeWord("false");
        case 'n': value.kind = JsonValue::Kind::Null; return takeWord("null");
        default: return parseNumber(value);
        }
    }

    bool parseObject(JsonValue& value)
    {
        value.kind = JsonValue::Kind::Object;
        ++pos_;
        if (take('}'))
            return true;
        do {
            std::u32string name;
            JsonValue member;
            skipWhitespace();
            if (!parseString(name) || !take(':') || !parseValue(member))
                return false;
            value.object.emplace_back(std::move(name), std::move(member));
        } while (take(','));
        return take('}');
    }

    bool parseArray(JsonValue& value)
    {
        value.kind = JsonValue::Kind::Array;
        ++pos_;
        if (take(']'))
            return true;
        do {
            JsonValue element;
            if (!parseValue(element))
                return false;
            value.array.push_back(std::move(element));
        } while (take(','));
        return take(']');
    }

    bool parseNumber(JsonValue& value)
    {
        const std::string digits(text_.substr(pos_, text_.find_first_of(",]} \t\r\n", pos_) - pos_));
        char* end = nullptr;
        value.kind = JsonValue::Kind::Number;
        value.number = std::strtod(digits.c_str(), &end);
        if (digits.empty() || end != digits.c_str() + digits.size())
            return false;
        pos_ += digits.size();
        return true;
    }

    bool parseHex4(char32_t& unit)
    {
        if (pos_ + 4 > text_.size())
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    bool parseString(std::u32string& out)
    {
        if (pos_ == text_.size() || text_[pos_] != '"')
            return false;
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c != '\\') {
                out += render::nextCodePoint(text_, pos_);
                continue;
            }
            if (++pos_ == text_.size())
                return false;
            switch (text_[pos_++]) {
            case '"': out += U'"'; break;
            case '\\': out += U'\\'; break;
            case '/': out += U'/'; break;
            case 'b': out += U'\b'; break;
            case 'f': out += U'\f'; break;
            case 'n': out += U'\n'; break;
            case 'r': out += U'\r'; break;
            case 't': out += U'\t'; break;
            case 'u': {
                char32_t unit = 0;
                if (!parseHex4(unit))
                    return false;
                // A high surrogate and a low one escaped right after it are one code point.
                char32_t low = 0;
                const std::size_t afterHigh = pos_;
                if (unit >= 0xD800 && unit <= 0xDBFF && takeWord("\\u") && parseHex4(low) && low >= 0xDC00 &&
                    low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    pos_ = afterHigh;
                }
                out += unit;
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonValue> parseJson(std::string_view text)
{
    return JsonParser(text).parseDocument();
}

}  // namespace morvane::testing
