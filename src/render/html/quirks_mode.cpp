/*
 * Maps a DOCTYPE token to the document mode that tree construction records. The quirks tests run
 * first, then the limited-quirks tests, and anything left is no-quirks, so a DOCTYPE that matches
 * both groups gets quirks. Identifiers are compared with the prefix tables and fixed strings while
 * ignoring ASCII case, so "-//w3c//dtd html 3.2//en" matches like its uppercase form.
 */
#include "render/html/quirks_mode.h"

#include "render/ascii.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace morvane::render::html {

namespace {

// Public identifiers that start one of these set quirks mode.
constexpr std::array<std::string_view, 55> kQuirksPublicPrefixes = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19970916::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};

// Quirks without a system identifier, limited quirks with one.
constexpr std::array<std::string_view, 2> kHtml401PublicPrefixes = {
    "-//W3C//DTD HTML 4.01 Frameset//",
    "-//W3C//DTD HTML 4.01 Transitional//",
};

// These prefixes give limited quirks whether or not a system identifier is present.
constexpr std::array<std::string_view, 2> kLimitedQuirksPublicPrefixes = {
    "-//W3C//DTD XHTML 1.0 Frameset//",
    "-//W3C//DTD XHTML 1.0 Transitional//",
};

// True when `text` begins with any entry of `prefixes`, ignoring ASCII case. Each entry is checked
// in order until one matches.
template <std::size_t N>
bool startsWithAny(std::string_view text, const std::array<std::string_view, N>& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return startsWithIgnoringAsciiCase(text, prefix); });
}

}  // namespace

// Depends on the tokenizer having lowercased the DOCTYPE name, since the name is compared with
// "html" exactly.
dom::QuirksMode quirksModeOf(const Token& doctype)
{
    // An absent identifier reads as an empty view, so it can match no prefix in these tables. The
    // has-flags are still consulted wherever the presence of a system identifier decides the
    // outcome.
    const std::string_view publicId = doctype.hasPublicIdentifier ? doctype.publicIdentifier : std::string_view();
    const std::string_view systemId = doctype.hasSystemIdentifier ? doctype.systemIdentifier : std::string_view();
    // A DOCTYPE with no name has an empty name, so it lands here as quirks. For a 4.01
    // Transitional public identifier with no system identifier, the last clause gives quirks.
    if (doctype.forceQuirks || doctype.name != "html" ||
        equalsIgnoringAsciiCase(publicId, "-//W3O//DTD W3 HTML Strict 3.0//EN//") ||
        equalsIgnoringAsciiCase(publicId, "-/W3C/DTD HTML 4.0 Transitional/EN") ||
        equalsIgnoringAsciiCase(publicId, "HTML") ||
        equalsIgnoringAsciiCase(systemId, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd") ||
        startsWithAny(publicId, kQuirksPublicPrefixes) ||
        (!doctype.hasSystemIdentifier && startsWithAny(publicId, kHtml401PublicPrefixes)))
        return dom::QuirksMode::Quirks;
    // Only reached when no quirks test matched. For example, the same 4.01 Transitional public
    // identifier together with any system identifier gives limited quirks.
    if (startsWithAny(publicId, kLimitedQuirksPublicPrefixes) ||
        (doctype.hasSystemIdentifier && startsWithAny(publicId, kHtml401PublicPrefixes)))
        return dom::QuirksMode::LimitedQuirks;
    // For example, "<!DOCTYPE html>" has the name "html" and no identifiers, so it reaches here as
    // no-quirks.
    return dom::QuirksMode::NoQuirks;
}

}  // namespace morvane::render::html
