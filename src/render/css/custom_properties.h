#pragma once
// var() substitution (https://www.w3.org/TR/css-variables-1/#substitute-a-var).

#include "render/css/computed_style.h"
#include "render/css/token_stream.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

// A value that grows past this many bytes once substituted is invalid at
// computed-value time, as in Chromium (it bounds var() expansion bombs).
inline constexpr std::size_t kMaxSubstitutedBytes = 2 * 1024 * 1024;

// The value of custom property `name`, or null when it has none.
using CustomPropertyLookup = std::function<CustomValue(std::string_view name)>;

// The value of custom property `name` (null when it has none), or nothing
// when it is not known yet.
using WaitingLookup = std::function<std::optional<CustomValue>(std::string_view name)>;

// var() substitution that can stop at a reference whose value is not known
// yet and go on from there once it is: custom properties referring to one
// another are then resolved in chains of any length without recursion. The
// fallbacks it is inside are kept on a stack of its own.
class VariableSubstitution {
public:
    // `text` outlives the substitution.
    explicit VariableSubstitution(std::string_view text);
    VariableSubstitution(const VariableSubstitution&) = delete;
    VariableSubstitution& operator=(const VariableSubstitution&) = delete;

    // Goes on until the substitution is done (true) or `lookup` does not know
    // a value yet (false: waitingFor() names it, and the next run asks again).
    bool run(const WaitingLookup& lookup);
    std::string_view waitingFor() const { return waitingFor_; }
    // Once done: the text, or nothing when it is invalid.
    std::optional<std::string> takeResult();

private:
    // A range of tokens being substituted: the whole text, or a fallback.
    struct Range {
        std::uint32_t position = 0;
        std::uint32_t end = 0;
        int depth = 0;                    // how many fallbacks it is inside
        std::uint32_t afterFallback = 0;  // where to go on once the fallback started here ends
    };

    bool fail();

    std::optional<TokenList> tokens_;
    std::vector<Range> ranges_;
    std::string out_;
    // The bytes of the spaces put around each substitution (Chromium's
    // length counts only the tokens' own text).
    std::size_t padding_ = 0;
    bool failed_ = false;
    std::string_view waitingFor_;
};

// `text` with every var() replaced; nothing when a reference has neither a
// value nor a fallback, or when the result is longer than kMaxSubstitutedBytes
// (the declaration is then invalid at computed-value time).
std::optional<std::string> substituteVariables(std::string_view text, const CustomPropertyLookup& lookup);

// Whether `text` may hold a var() (an escape could spell one): when it does
// not, it is its own substitution.
bool mayHoldVar(std::string_view text);

// The value of `name` in `map`, or null.
CustomValue findCustomProperty(const CustomPropertyMap& map, std::string_view name);

}  // namespace morvane::render::css
