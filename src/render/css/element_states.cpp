#include "render/css/element_states.h"

#include "render/css/element.h"

namespace morvane::render::css {

bool isTextInputType(std::string_view type)
{
    for (std::string_view t : {"", "text", "search", "url", "tel", "email", "password", "number", "date", "month",
                               "week", "time", "datetime-local"})
        if (equalsIgnoringAsciiCase(type, t))
            return true;
    return false;
}

bool isFormControl(const GumboNode* e)
{
    if (!isHtml(e))
        return false;
    switch (elementTag(e)) {
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_FIELDSET: return true;
    default: return false;
    }
}

// https://html.spec.whatwg.org/multipage/semantics-other.html#selector-disabled
bool isDisabled(const GumboNode* e)
{
    if (!isFormControl(e))
        return false;
    if (hasAttribute(e, "disabled"))
        return true;
    const GumboTag tag = elementTag(e);
    if (tag == GUMBO_TAG_OPTION) {
        const GumboNode* p = parentElement(e);
        return p && hasTag(p, GUMBO_TAG_OPTGROUP) && hasAttribute(p, "disabled");
    }
    if (tag == GUMBO_TAG_OPTGROUP)
        return false;
    // A disabled fieldset disables its descendants, except those in its first legend.
    const GumboNode* child = e;
    for (const GumboNode* p = parentElement(e); p; child = p, p = parentElement(p)) {
        if (hasTag(p, GUMBO_TAG_FIELDSET) && hasAttribute(p, "disabled")) {
            if (!hasTag(child, GUMBO_TAG_LEGEND))
                return true;
            const GumboNode* first = firstElementChild(p);
            while (first && !hasTag(first, GUMBO_TAG_LEGEND))
                first = nextElementSibling(first);
            if (first != child)
                return true;
        }
    }
    return false;
}

bool isReadWrite(const GumboNode* e)
{
    if (hasTag(e, GUMBO_TAG_TEXTAREA))
        return !hasAttribute(e, "readonly") && !isDisabled(e);
    if (hasTag(e, GUMBO_TAG_INPUT))
        return isTextInputType(attributeValue(e, "type")) && !hasAttribute(e, "readonly") && !isDisabled(e);
    for (const GumboNode* p = e; p; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "contenteditable")) {
            const std::string_view v = a->value;
            return v.empty() || equalsIgnoringAsciiCase(v, "true") || equalsIgnoringAsciiCase(v, "plaintext-only");
        }
    }
    return false;
}

namespace {

bool isCheckable(const GumboNode* e)
{
    const std::string_view type = attributeValue(e, "type");
    return hasTag(e, GUMBO_TAG_INPUT) &&
           (equalsIgnoringAsciiCase(type, "checkbox") || equalsIgnoringAsciiCase(type, "radio"));
}

}  // namespace

bool isChecked(const GumboNode* e)
{
    if (isCheckable(e))
        return hasAttribute(e, "checked");
    return hasTag(e, GUMBO_TAG_OPTION) && hasAttribute(e, "selected");
}

bool isInvalid(const GumboNode* e)
{
    if (!hasAttribute(e, "required") || isDisabled(e))
        return false;
    if (isCheckable(e))
        return !hasAttribute(e, "checked");
    if (hasTag(e, GUMBO_TAG_INPUT))
        return attributeValue(e, "value").empty();
    if (hasTag(e, GUMBO_TAG_TEXTAREA))
        return !hasTextChild(e);
    return false;
}

bool isCustomElementName(std::string_view name)
{
    return name.find('-') != std::string_view::npos && !name.empty() && isAsciiAlpha(name[0]);
}

bool matchesLang(const GumboNode* e, std::string_view ranges)
{
    std::string_view lang;
    bool found = false;
    for (const GumboNode* p = e; p && !found; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "xml:lang")) {
            lang = a->value;
            found = true;
        } else if (const GumboAttribute* b = findAttribute(p, "lang")) {
            lang = b->value;
            found = true;
        }
    }
    if (!found)
        return false;
    while (!ranges.empty()) {
        const auto comma = ranges.find(',');
        std::string_view range = ranges.substr(0, comma);
        ranges = comma == std::string_view::npos ? std::string_view() : ranges.substr(comma + 1);
        if (range == "*") {
            if (!lang.empty())
                return true;
            continue;
        }
        if (range.rfind("*-", 0) == 0)
            range.remove_prefix(2);
        if (equalsIgnoringAsciiCase(lang, range) ||
            (startsWithIgnoringAsciiCase(lang, range) && lang.size() > range.size() && lang[range.size()] == '-'))
            return true;
    }
    return false;
}

bool isRtl(const GumboNode* e)
{
    for (const GumboNode* p = e; p; p = parentElement(p)) {
        if (const GumboAttribute* a = findAttribute(p, "dir")) {
            if (equalsIgnoringAsciiCase(a->value, "rtl"))
                return true;
            if (equalsIgnoringAsciiCase(a->value, "ltr"))
                return false;
        }
    }
    return false;
}

}  // namespace morvane::render::css
