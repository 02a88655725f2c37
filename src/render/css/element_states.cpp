#include "render/css/element_states.h"

#include "render/css/element.h"

namespace morvane::render::css {

using names::AttributeId;

bool isTextInputType(std::string_view type)
{
    for (std::string_view t : {"", "text", "search", "url", "tel", "email", "password", "number", "date", "month",
                               "week", "time", "datetime-local"})
        if (equalsIgnoringAsciiCase(type, t))
            return true;
    return false;
}

bool isFormControl(const Element* e)
{
    return e->hasKind(names::FormControl);
}

bool takesRequired(const Element* e)
{
    return e->hasKind(names::Submittable) && !e->is(names::Tag::Button);
}

bool hasValidity(const Element* e)
{
    return e->hasKind(names::Submittable) || e->is(names::Tag::Form) || e->is(names::Tag::Fieldset);
}

// https://html.spec.whatwg.org/multipage/semantics-other.html#selector-disabled
bool isDisabled(const Element* e)
{
    if (!isFormControl(e))
        return false;
    if (isSet(e, AttributeId::Disabled))
        return true;
    if (e->is(names::Tag::Option)) {
        const Element* p = e->parentElement();
        return p && p->is(names::Tag::Optgroup) && isSet(p, AttributeId::Disabled);
    }
    if (e->is(names::Tag::Optgroup))
        return false;
    // A disabled fieldset disables its descendants, except those in its first legend.
    const Element* child = e;
    for (const Element* p = e->parentElement(); p; child = p, p = p->parentElement()) {
        if (p->is(names::Tag::Fieldset) && isSet(p, AttributeId::Disabled)) {
            if (!child->is(names::Tag::Legend))
                return true;
            const Element* first = p->firstElementChild();
            while (first && !first->is(names::Tag::Legend))
                first = first->nextElementSibling();
            if (first != child)
                return true;
        }
    }
    return false;
}

bool isReadWrite(const Element* e)
{
    if (e->is(names::Tag::Textarea))
        return !isSet(e, AttributeId::ReadOnly) && !isDisabled(e);
    if (e->is(names::Tag::Input))
        return isTextInputType(attributeValue(e, AttributeId::Type)) && !isSet(e, AttributeId::ReadOnly) &&
               !isDisabled(e);
    for (const Element* p = e; p; p = p->parentElement()) {
        if (const dom::Attribute* a = findAttribute(p, AttributeId::ContentEditable)) {
            const std::string_view v = a->value();
            return v.empty() || equalsIgnoringAsciiCase(v, "true") || equalsIgnoringAsciiCase(v, "plaintext-only");
        }
    }
    return false;
}

namespace {

bool isCheckable(const Element* e)
{
    const std::string_view type = attributeValue(e, AttributeId::Type);
    return e->is(names::Tag::Input) &&
           (equalsIgnoringAsciiCase(type, "checkbox") || equalsIgnoringAsciiCase(type, "radio"));
}

}  // namespace

bool isChecked(const Element* e)
{
    if (isCheckable(e))
        return isSet(e, AttributeId::Checked);
    return e->is(names::Tag::Option) && isSet(e, AttributeId::Selected);
}

bool isPlaceholderShown(const Element* e)
{
    if (!hasAttribute(e, AttributeId::Placeholder))
        return false;
    if (e->is(names::Tag::Input))
        return isTextInputType(attributeValue(e, AttributeId::Type)) && attributeValue(e, AttributeId::Value).empty();
    return e->is(names::Tag::Textarea) && !hasTextChild(e);
}

bool isInvalid(const Element* e)
{
    if (!isSet(e, AttributeId::Required) || isDisabled(e))
        return false;
    if (isCheckable(e))
        return !isSet(e, AttributeId::Checked);
    if (e->is(names::Tag::Input))
        return attributeValue(e, AttributeId::Value).empty();
    if (e->is(names::Tag::Textarea))
        return !hasTextChild(e);
    return false;
}

std::optional<std::string_view> declaredLanguage(const Element* e)
{
    // (The attribute is kept, not an optional value: an optional built up
    // in the loop was read back whole before its parts were stored, a stall
    // on every element innerText shapes.)
    const dom::Attribute* lang = nullptr;
    for (const dom::Attribute& attribute : e->attributes()) {
        if (attribute.id == AttributeId::XmlLang && attribute.ns == dom::AttributeNamespace::Xml &&
            attribute.localName() == "lang")
            return attribute.value();
        if (attribute.id == AttributeId::Lang && attribute.ns == dom::AttributeNamespace::None)
            lang = &attribute;
    }
    if (!lang)
        return std::nullopt;
    return lang->value();
}

std::optional<std::string_view> languageOf(const Element* e)
{
    std::optional<std::string_view> declared;
    for (const Element* p = e; p && !declared; p = p->parentElement())
        declared = declaredLanguage(p);
    return declared;
}

bool matchesLang(const Element* e, std::string_view ranges)
{
    const std::optional<std::string_view> declared = languageOf(e);
    if (!declared)
        return false;
    const std::string_view lang = *declared;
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

bool isRtl(const Element* e)
{
    for (const Element* p = e; p; p = p->parentElement()) {
        if (const dom::Attribute* a = findAttribute(p, AttributeId::Dir)) {
            if (equalsIgnoringAsciiCase(a->value(), "rtl"))
                return true;
            if (equalsIgnoringAsciiCase(a->value(), "ltr"))
                return false;
        }
    }
    return false;
}

const dom::Element* detailsSummary(const dom::Element* details)
{
    for (const dom::Element* child = details->firstElementChild(); child; child = child->nextElementSibling()) {
        if (child->is(names::Tag::Summary))
            return child;
    }
    return nullptr;
}

}  // namespace morvane::render::css
