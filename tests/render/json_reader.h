#pragma once
// A small JSON reader (RFC 8259) for the test data of html5lib-tests. Strings
// are kept as code points, so that a "\uD800" escape with no partner stays
// the lone surrogate it spells.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::testing {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::u32string string;
    std::vector<JsonValue> array;
    std::vector<std::pair<std::u32string, JsonValue>> object;  // in source order

    bool isString() const { return kind == Kind::String; }
    // The member named `key`; nullptr when there is none (or this is no object).
    const JsonValue* find(std::u32string_view key) const;
};

// The value `text` holds; nothing when it is not well-formed JSON.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace morvane::testing
