#include "render/xml/large_start_tags.h"

#include "render/names/element_kinds.h"
#include "render/utf8.h"

#include <libxml/uri.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace morvane::render::xml {

namespace {

// A start tag with fewer items than this costs libxml2 well under a
// millisecond (1,000 attributes 0.2 ms, 10,000 attributes 10 ms, 30,000
// 130 ms): such a document is read as it stands.
constexpr std::size_t kManyItems = 1000;
// libxml2 ends a document at a name or a value past its own limits; the
// scan takes none near them.
constexpr std::size_t kLongestTakenName = 1000;
constexpr std::size_t kLongestTakenValue = 1 << 20;
// libxml2 looks a prefix up by reading the namespace declarations in scope
// from the innermost out. A document of fewer declarations than this
// cannot make that costly unless it is very long; where the steps of its
// lookups add up to this many (some 10 ms), the scan resolves the names of
// elements itself and takes declarations from every tag.
constexpr std::size_t kSomeDeclarations = 64;
constexpr std::size_t kCostlyLookups = std::size_t(1) << 24;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameCharacter(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// An XML name without a colon, of ASCII letters, digits and "_-.": the
// names the scan takes.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name.size() <= kLongestTakenName && isNameStart(name[0]) &&
           std::all_of(name.begin() + 1, name.end(), isNameCharacter);
}

// A name as written in a start tag, split at its first colon.
struct WrittenName {
    explicit WrittenName(std::string_view written) : whole(written)
    {
        const std::size_t colon = written.find(':');
        if (colon != std::string_view::npos) {
            prefix = written.substr(0, colon);
            local = written.substr(colon + 1);
            prefixed = true;
        } else {
            local = written;
        }
    }

    // A name libxml2 reads as no qualified name ("a:", ":a", "a:b:c").
    bool odd() const { return prefixed && (prefix.empty() || local.empty() || local.find(':') != local.npos); }

    std::string_view whole;
    std::string_view prefix;
    std::string_view local;
    bool prefixed = false;
};

// https://www.w3.org/TR/xml/#NT-Char
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `at` when it is one character XML
// allows, else 0.
std::size_t xmlCharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return isXmlCharacter(lead) ? 1 : 0;
    std::size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    return !overlong && isXmlCharacter(c) ? length : 0;
}

// Whether a value may refer to the predefined entities: not in a document
// that declares entities of its own, whose references libxml2 counts
// against its expansion limits.
enum class EntityReferences : std::uint8_t { Allowed, NotAllowed };

// The reference at `at` ("&...;") as its text, and its length; nothing for
// one that is not a valid character reference or, where allowed, one of
// the five predefined entities.
std::optional<std::pair<std::string, std::size_t>> readReference(std::string_view text, std::size_t at,
                                                                 EntityReferences entities)
{
    const std::size_t semicolon = text.find(';', at);
    if (semicolon == text.npos)
        return std::nullopt;
    const std::string_view body = text.substr(at + 1, semicolon - at - 1);
    const std::size_t length = semicolon - at + 1;
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && body[1] == 'x';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return std::nullopt;
        char32_t value = 0;
        for (const char digit : digits) {
            int d = -1;
            if (digit >= '0' && digit <= '9')
                d = digit - '0';
            else if (hex && digit >= 'a' && digit <= 'f')
                d = digit - 'a' + 10;
            else if (hex && digit >= 'A' && digit <= 'F')
                d = digit - 'A' + 10;
            if (d < 0)
                return std::nullopt;
            value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
        }
        if (!isXmlCharacter(value))
            return std::nullopt;
        std::string character;
        appendUtf8(character, value);
        return std::pair{std::move(character), length};
    }
    if (entities == EntityReferences::NotAllowed)
        return std::nullopt;
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, character] : kPredefined)
        if (body == name)
            return std::pair{std::string(1, character), length};
    return std::nullopt;
}

// https://www.w3.org/TR/xml/#AVNormalize for an attribute of type CDATA,
// as libxml2 gives it: each line end (CR LF too) and tab a space,
// references replaced. Nothing for a value holding anything else.
std::optional<std::string_view> normalizedValue(std::string_view raw, EntityReferences entities,
                                                std::deque<std::string>& store)
{
    if (raw.size() > kLongestTakenValue)
        return std::nullopt;
    std::string normalized;
    bool changed = false;
    for (std::size_t at = 0; at < raw.size();) {
        const char c = raw[at];
        if (c == '&') {
            auto reference = readReference(raw, at, entities);
            if (!reference)
                return std::nullopt;
            normalized += reference->first;
            at += reference->second;
            changed = true;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            normalized += ' ';
            at += c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n' ? 2 : 1;
            changed = true;
        } else if (const std::size_t length = c == '<' ? 0 : xmlCharacterLength(raw, at)) {
            normalized.append(raw, at, length);
            at += length;
        } else {
            return std::nullopt;
        }
    }
    if (!changed)
        return raw;
    return store.emplace_back(std::move(normalized));
}

// What libxml2 accepts as the namespace name of a prefix without a
// warning; the default namespace also needs a scheme.
enum class NamespaceName : std::uint8_t { OfPrefix, OfDefault };
bool isAcceptedUri(std::string_view value, NamespaceName of)
{
    xmlURIPtr uri = xmlParseURI(std::string(value).c_str());
    if (!uri)
        return false;
    const bool accepted = of == NamespaceName::OfPrefix || uri->scheme;
    xmlFreeURI(uri);
    return accepted;
}

std::size_t occurrences(std::string_view text, std::string_view what)
{
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != text.npos; at += what.size())
        ++count;
    return count;
}

struct NameAndUri {
    std::string_view local;
    std::string_view uri;
    bool operator==(const NameAndUri&) const = default;
};

struct NameAndUriHash {
    std::size_t operator()(const NameAndUri& key) const
    {
        const std::hash<std::string_view> hash;
        return hash(key.local) * 31 + hash(key.uri);
    }
};

}  // namespace

// One pass over the document: its markup as libxml2 reads it, the
// namespace declarations in scope, the items of each large start tag (of
// every start tag where the scan resolves element names), and the steps
// libxml2's lookups of names will take.
class StartTagScan {
public:
    // Who resolves the names of elements.
    enum class ElementNames : std::uint8_t { ResolvedByParser, ResolvedByScan };

    StartTagScan(std::string_view text, ElementNames elementNames) : text_(text), elementNames_(elementNames) {}

    std::optional<LargeStartTags> run();
    // Whether libxml2's lookups of the names read would take costly long.
    bool costlyLookups() const { return lookupSteps_ >= kCostlyLookups; }

private:
    static constexpr std::size_t kNoTag = std::size_t(-1);
    // The default namespace's bindings go by this name, which no prefix
    // ever binds.
    static constexpr std::string_view kDefaultNamespace = "xmlns";

    // A binding in scope: its URI (nothing for one the scan cannot read,
    // an entity's), and the item that declares it in a recorded tag.
    struct Declared {
        std::optional<std::string_view> uri;
        std::size_t tag = kNoTag;
        std::size_t item = 0;
        std::size_t position = kNoTag;  // among the bindings in scope, from the outermost; none for "xml"
    };

    // A prefix's binding as libxml2 resolves it: none, or to a URI the scan
    // could not read, or to `uri` (declared by `declared` when a recorded
    // tag holds it).
    struct Binding {
        enum class State : std::uint8_t { Undeclared, Unreadable, Bound };
        State state = State::Undeclared;
        std::string_view uri;
        Declared declared;
    };

    // An element whose namespace comes from a declaration in a recorded tag.
    struct ElementBinding {
        std::size_t tag = 0;
        Declared declared;
    };

    // An item of the start tag being read, as written.
    struct WrittenItem {
        std::string_view name;
        std::string_view value;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    bool mayHoldLargeTag() const;
    bool isXml10() const;
    std::optional<std::size_t> after(std::string_view end, std::size_t from) const;
    std::optional<std::size_t> skipDoctype(std::size_t at);
    void noteAttributeList(std::size_t at);
    std::size_t nameEnd(std::size_t at) const;
    std::optional<std::size_t> readStartTag(std::size_t at);

    void openScope() { scopes_.push_back(bound_.size()); }
    void closeScope();
    void declare(std::size_t tag);
    Binding bindingOf(std::string_view prefix) const;
    // Counts the steps libxml2 takes to find `binding` from the innermost
    // declaration out.
    void countLookup(const Binding& binding);
    void keep(std::string_view writtenName);
    void takeFrom(std::size_t end);
    std::optional<LargeStartTags> finish(bool wholeDocumentRead);

    std::string_view text_;
    ElementNames elementNames_;
    EntityReferences entities_ = EntityReferences::Allowed;
    // Whether an entity's text may hold markup, which libxml2 parses in the
    // scope of the declarations where it is referred to.
    bool entityMarkup_ = false;
    // The elements the internal subset declares attribute lists for: libxml2
    // adds their defaults and normalizes their values by type, so their tags
    // stay with it. A list that declares a namespace (a default xmlns
    // attribute binds it for the element's whole subtree) leaves the whole
    // document to libxml2.
    std::unordered_set<std::string_view> attributeListElements_;
    bool attributeListDeclaresNamespace_ = false;
    std::size_t lookupSteps_ = 0;  // libxml2's, over the names read
    std::vector<ElementBinding> elementBindings_;
    LargeStartTags result_;
    std::vector<WrittenItem> items_;  // of the tag being read
    // Each prefix's bindings (the default namespace's under
    // kDefaultNamespace), innermost last; the prefixes bound, in order, as
    // libxml2 stacks them; where each open element's start in that list.
    std::unordered_map<std::string_view, std::vector<Declared>> bindings_;
    std::vector<std::string_view> bound_;
    std::vector<std::size_t> scopes_;
    // Prefixes libxml2 resolves: those of the attributes left to it, and of
    // element names unless the scan resolves those. Their declarations stay
    // in its text.
    std::unordered_set<std::string_view> resolvedByParser_;
};

bool StartTagScan::mayHoldLargeTag() const
{
    if (static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '=')) < kManyItems)
        return false;
    std::size_t equalSigns = 0;
    for (const char c : text_) {
        if (c == '<')
            equalSigns = 0;
        else if (c == '=' && ++equalSigns >= kManyItems)
            return true;
    }
    return false;
}

// XML 1.1 ends lines and allows characters otherwise.
bool StartTagScan::isXml10() const
{
    const std::string_view text = text_.starts_with("\xEF\xBB\xBF") ? text_.substr(3) : text_;
    if (!text.starts_with("<?xml") || text.size() < 6 || !isSpace(text[5]))
        return true;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    return declaration.find("version=\"1.0\"") != declaration.npos ||
           declaration.find("version='1.0'") != declaration.npos;
}

std::optional<std::size_t> StartTagScan::after(std::string_view end, std::size_t from) const
{
    const std::size_t at = text_.find(end, from);
    if (at == text_.npos)
        return std::nullopt;
    return at + end.size();
}

// From within "<!DOCTYPE" to after its ">": quoted literals, and in the
// internal subset comments and processing instructions, may hold ">". Notes
// whether an entity may hold markup: a literal of the internal subset with
// "<" or a reference in it, or any parameter entity.
std::optional<std::size_t> StartTagScan::skipDoctype(std::size_t at)
{
    bool inSubset = false;
    while (at < text_.size()) {
        const std::string_view rest = text_.substr(at);
        std::optional<std::size_t> next = at + 1;
        if (inSubset && rest.starts_with("<!--"))
            next = after("-->", at + 4);
        else if (inSubset && rest.starts_with("<?"))
            next = after("?>", at + 2);
        else if (rest[0] == '"' || rest[0] == '\'')
            next = after(rest.substr(0, 1), at + 1);
        else if (inSubset && rest[0] == '%')
            entityMarkup_ = true;
        else if (inSubset && rest.starts_with("<!ATTLIST"))
            noteAttributeList(at + 9);
        else if (rest[0] == '[' && !inSubset)
            inSubset = true;
        else if (rest[0] == ']' && inSubset)
            inSubset = false;
        else if (rest[0] == '>' && !inSubset)
            return at + 1;
        if (!next)
            return std::nullopt;
        if (inSubset && (rest[0] == '"' || rest[0] == '\''))
            entityMarkup_ = entityMarkup_ || rest.substr(0, *next - at).find_first_of("<&%") != rest.npos;
        at = *next;
    }
    return std::nullopt;
}

// From after "<!ATTLIST": notes the element it declares attributes for, and
// whether it declares a namespace. The subset's own scan goes on inside it.
void StartTagScan::noteAttributeList(std::size_t at)
{
    while (at < text_.size() && isSpace(text_[at]))
        ++at;
    const std::size_t nameStart = at;
    at = nameEnd(at);
    attributeListElements_.insert(text_.substr(nameStart, at - nameStart));
    std::size_t end = at;
    while (end < text_.size() && text_[end] != '>') {
        if (text_[end] == '"' || text_[end] == '\'') {
            const std::size_t close = text_.find(text_[end], end + 1);
            end = close == text_.npos ? text_.size() : close;
        }
        ++end;
    }
    attributeListDeclaresNamespace_ =
        attributeListDeclaresNamespace_ || text_.substr(at, end - at).find("xmlns") != text_.npos;
}

// A name runs to a space or to the next character of markup.
std::size_t StartTagScan::nameEnd(std::size_t at) const
{
    while (at < text_.size() && !isSpace(text_[at]) && !std::strchr("<>/=\"'", text_[at]))
        ++at;
    return at;
}

void StartTagScan::closeScope()
{
    if (scopes_.empty())
        return;
    for (std::size_t i = scopes_.back(); i < bound_.size(); ++i)
        bindings_[bound_[i]].pop_back();
    bound_.resize(scopes_.back());
    scopes_.pop_back();
}

// Binds the prefixes (and the default namespace) the declarations of the
// tag about to be recorded as `tag` (or of one not recorded) bind, as
// libxml2 binds them: not "xml" or "xmlns", nor to their namespaces, nor a
// prefix to no namespace.
void StartTagScan::declare(std::size_t tag)
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const WrittenName name(items_[i].name);
        const bool isDefault = !name.prefixed && name.local == "xmlns";
        if (!isDefault && (name.prefix != "xmlns" || !name.prefixed || name.local == "xml" || name.local == "xmlns"))
            continue;
        const std::optional<std::string_view> uri = normalizedValue(items_[i].value, entities_, result_.values_);
        if (uri &&
            ((uri->empty() && !isDefault) || *uri == names::kXmlNamespaceUri || *uri == names::kXmlnsNamespaceUri))
            continue;
        const std::string_view bound = isDefault ? kDefaultNamespace : name.local;
        bindings_[bound].push_back({uri, tag, i, bound_.size()});
        bound_.push_back(bound);
    }
}

StartTagScan::Binding StartTagScan::bindingOf(std::string_view prefix) const
{
    if (prefix == "xml")
        return {Binding::State::Bound, names::kXmlNamespaceUri, {}};
    const auto found = bindings_.find(prefix);
    if (found == bindings_.end() || found->second.empty())
        return {};
    const Declared& declared = found->second.back();
    return declared.uri ? Binding{Binding::State::Bound, *declared.uri, declared}
                        : Binding{Binding::State::Unreadable, {}, declared};
}

void StartTagScan::countLookup(const Binding& binding)
{
    if (binding.state == Binding::State::Undeclared)
        lookupSteps_ += bound_.size();
    else if (binding.declared.position != kNoTag)
        lookupSteps_ += bound_.size() - binding.declared.position;
}

// An item left to libxml2: the prefix of its name is libxml2's to resolve.
void StartTagScan::keep(std::string_view writtenName)
{
    const WrittenName name(writtenName);
    if (name.prefixed && name.prefix != "xmlns")
        resolvedByParser_.insert(name.prefix);
}

std::optional<std::size_t> StartTagScan::readStartTag(std::size_t at)
{
    std::size_t pos = nameEnd(at + 1);
    const std::string_view elementName = text_.substr(at + 1, pos - at - 1);
    if (elementName.empty())
        return std::nullopt;
    items_.clear();
    std::size_t end = 0;
    bool selfClosing = false;
    for (;;) {
        const std::size_t spaceStart = pos;
        while (pos < text_.size() && isSpace(text_[pos]))
            ++pos;
        if (pos >= text_.size())
            return std::nullopt;
        if (text_[pos] == '>' || (text_[pos] == '/' && pos + 1 < text_.size() && text_[pos + 1] == '>')) {
            end = pos;
            selfClosing = text_[pos] == '/';
            pos += selfClosing ? 2 : 1;
            break;
        }
        if (pos == spaceStart)
            return std::nullopt;
        WrittenItem item;
        item.begin = pos;
        pos = nameEnd(pos);
        item.name = text_.substr(item.begin, pos - item.begin);
        while (pos < text_.size() && isSpace(text_[pos]))
            ++pos;
        if (item.name.empty() || pos >= text_.size() || text_[pos] != '=')
            return std::nullopt;
        ++pos;
        while (pos < text_.size() && isSpace(text_[pos]))
            ++pos;
        if (pos >= text_.size() || (text_[pos] != '"' && text_[pos] != '\''))
            return std::nullopt;
        const std::size_t close = text_.find(text_[pos], pos + 1);
        if (close == text_.npos)
            return std::nullopt;
        item.value = text_.substr(pos + 1, close - pos - 1);
        if (item.value.find('<') != item.value.npos)
            return std::nullopt;
        item.end = pos = close + 1;
        items_.push_back(item);
    }
    const bool listed = attributeListElements_.contains(elementName);
    const bool recorded = !listed && (elementNames_ == ElementNames::ResolvedByScan || items_.size() >= kManyItems);
    const std::size_t tag = result_.tags_.size();
    openScope();
    declare(recorded ? tag : kNoTag);
    const WrittenName element(elementName);
    const Binding binding = bindingOf(element.prefixed ? element.prefix : kDefaultNamespace);
    countLookup(binding);
    if (elementNames_ == ElementNames::ResolvedByScan && !element.odd() && !listed) {
        // A binding the scan cannot read stays in libxml2's text, which
        // then resolves the name as it stands.
        if (binding.state == Binding::State::Bound && binding.declared.tag != kNoTag)
            elementBindings_.push_back({tag, binding.declared});
    } else {
        keep(elementName);
    }
    if (recorded) {
        takeFrom(end);
    } else {
        for (const WrittenItem& item : items_) {
            const WrittenName name(item.name);
            if (name.prefixed && name.prefix != "xmlns")
                countLookup(bindingOf(name.prefix));
            keep(item.name);
        }
    }
    if (selfClosing)
        closeScope();
    return pos;
}

// Decides which items of the large tag ending at `end` to take: those whose
// names and values it fully reads, which no other item duplicates, and (for
// attributes) whose prefixes are bound.
void StartTagScan::takeFrom(std::size_t end)
{
    std::unordered_map<std::string_view, int> byName;
    std::unordered_map<NameAndUri, int, NameAndUriHash> byLocalNameAndUri;
    std::vector<Binding> bindings(items_.size());
    bool readable = true;
    // Declarations libxml2 rejects are not reported, so those it reports
    // are matched to the tag's by prefix: one each.
    bool declaredTwice = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const WrittenName name(items_[i].name);
        readable = readable && !name.odd();
        const bool declaration = name.prefixed ? name.prefix == "xmlns" : name.local == "xmlns";
        declaredTwice = declaredTwice || (++byName[name.whole] > 1 && declaration);
        if (!name.prefixed || name.prefix == "xmlns")
            continue;
        bindings[i] = bindingOf(name.prefix);
        if (bindings[i].state == Binding::State::Unreadable)
            readable = false;
        else if (bindings[i].state == Binding::State::Bound)
            ++byLocalNameAndUri[{name.local, bindings[i].uri}];
    }
    LargeStartTag tag;
    tag.end = end;
    tag.items.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const WrittenItem& written = items_[i];
        const WrittenName name(written.name);
        StartTagItem item;
        item.begin = written.begin;
        item.end = written.end;
        const bool declaration = name.prefixed ? name.prefix == "xmlns" : name.local == "xmlns";
        item.kind = declaration ? StartTagItem::Kind::Declaration : StartTagItem::Kind::Attribute;
        bool takeable = readable && byName[name.whole] == 1;
        std::optional<std::string_view> value;
        if (declaration && name.prefixed) {
            item.name.localName = name.local;
            takeable =
                takeable && !declaredTwice && isPlainName(name.local) && name.local != "xml" && name.local != "xmlns";
            if (takeable)
                value = normalizedValue(written.value, entities_, result_.values_);
            takeable = value && !value->empty() && *value != names::kXmlNamespaceUri &&
                       *value != names::kXmlnsNamespaceUri && isAcceptedUri(*value, NamespaceName::OfPrefix);
        } else if (declaration) {
            // The default namespace stays unless the scan resolves element
            // names (only they use it).
            takeable = takeable && !declaredTwice && elementNames_ == ElementNames::ResolvedByScan;
            if (takeable)
                value = normalizedValue(written.value, entities_, result_.values_);
            takeable =
                value && (value->empty() || (*value != names::kXmlNamespaceUri && *value != names::kXmlnsNamespaceUri &&
                                             isAcceptedUri(*value, NamespaceName::OfDefault)));
        } else {
            item.name.localName = name.local;
            item.name.prefix = name.prefix;
            takeable = takeable && isPlainName(name.local) &&
                       (!name.prefixed || (isPlainName(name.prefix) && name.prefix != "xml" &&
                                           bindings[i].state == Binding::State::Bound &&
                                           byLocalNameAndUri[{name.local, bindings[i].uri}] == 1));
            if (takeable)
                value = normalizedValue(written.value, entities_, result_.values_);
            takeable = value.has_value();
            if (takeable)
                item.name.namespaceUri = bindings[i].uri;
            else
                keep(written.name);
        }
        if (takeable) {
            item.owner = StartTagItem::Owner::Scan;
            item.value = *value;
        }
        tag.items.push_back(item);
    }
    result_.tags_.push_back(std::move(tag));
}

std::optional<LargeStartTags> StartTagScan::run()
{
    if ((elementNames_ == ElementNames::ResolvedByParser && !mayHoldLargeTag() &&
         occurrences(text_, "xmlns") < kSomeDeclarations) ||
        !isXml10())
        return std::nullopt;
    entities_ = text_.find("<!ENTITY") == text_.npos ? EntityReferences::Allowed : EntityReferences::NotAllowed;
    bool wholeDocumentRead = true;
    for (std::size_t at = 0; (at = text_.find('<', at)) != text_.npos;) {
        const std::string_view markup = text_.substr(at);
        std::optional<std::size_t> next;
        if (markup.starts_with("<!--")) {
            next = after("-->", at + 4);
        } else if (markup.starts_with("<![CDATA[")) {
            next = after("]]>", at + 9);
        } else if (markup.starts_with("<?")) {
            next = after("?>", at + 2);
        } else if (markup.starts_with("<!DOCTYPE")) {
            next = skipDoctype(at + 9);
        } else if (markup.starts_with("</")) {
            next = after(">", at + 2);
            closeScope();
        } else if (!markup.starts_with("<!")) {
            next = readStartTag(at);
        }
        if (!next) {
            wholeDocumentRead = false;
            break;
        }
        at = *next;
    }
    if (attributeListDeclaresNamespace_)
        return std::nullopt;
    return finish(wholeDocumentRead);
}

// A declaration is taken only when libxml2 resolves its prefix nowhere,
// which is known once the whole document has been read (and not where an
// entity's text, parsed in its place, may use it). Then blanks what is
// taken.
std::optional<LargeStartTags> StartTagScan::finish(bool wholeDocumentRead)
{
    const bool declarationsTakeable = wholeDocumentRead && !entityMarkup_;
    for (LargeStartTag& tag : result_.tags_)
        for (StartTagItem& item : tag.items)
            if (item.kind == StartTagItem::Kind::Declaration && item.owner == StartTagItem::Owner::Scan &&
                (!declarationsTakeable ||
                 (!item.name.localName.empty() && resolvedByParser_.contains(item.name.localName))))
                item.owner = StartTagItem::Owner::Parser;
    for (const ElementBinding& element : elementBindings_) {
        const StartTagItem& declaration = result_.tags_[element.declared.tag].items[element.declared.item];
        if (declaration.owner == StartTagItem::Owner::Scan)
            result_.tags_[element.tag].elementNamespace = declaration.value;
    }
    std::erase_if(result_.tags_, [](const LargeStartTag& tag) {
        return !tag.elementNamespace && std::none_of(tag.items.begin(), tag.items.end(), [](const StartTagItem& item) {
            return item.owner == StartTagItem::Owner::Scan;
        });
    });
    if (result_.tags_.empty())
        return std::nullopt;
    result_.text_ = text_;
    std::size_t extra = 0;
    // Notes the bytes past one a character blanked before `at` took.
    const auto noteExtraBytes = [&](std::size_t at) {
        if (extra != (result_.extraBytes_.empty() ? 0 : result_.extraBytes_.back().second))
            result_.extraBytes_.emplace_back(at, extra);
    };
    for (const LargeStartTag& tag : result_.tags_) {
        for (const StartTagItem& item : tag.items) {
            if (item.owner != StartTagItem::Owner::Scan)
                continue;
            result_.blanks_.emplace_back(item.begin, item.end);
            for (std::size_t at = item.begin; at < item.end; ++at) {
                const auto byte = static_cast<unsigned char>(text_[at]);
                if (byte == '\n')
                    noteExtraBytes(at);
                else
                    extra += (byte & 0xC0) == 0x80;
            }
            noteExtraBytes(item.end);
        }
    }
    return std::move(result_);
}

std::optional<LargeStartTags> LargeStartTags::find(std::string_view text)
{
    StartTagScan scan(text, StartTagScan::ElementNames::ResolvedByParser);
    std::optional<LargeStartTags> found = scan.run();
    if (!scan.costlyLookups())
        return found;
    return StartTagScan(text, StartTagScan::ElementNames::ResolvedByScan).run();
}

const LargeStartTag* LargeStartTags::tagBeingRead(std::size_t offset) const
{
    return next_ < tags_.size() && tags_[next_].end == offset ? &tags_[next_] : nullptr;
}

const LargeStartTag* LargeStartTags::tagEndingAt(std::size_t offset)
{
    stoppedAt(offset);
    if (next_ < tags_.size() && tags_[next_].end == offset)
        return &tags_[next_++];
    return nullptr;
}

void LargeStartTags::stoppedAt(std::size_t offset)
{
    if (next_ < tags_.size() && tags_[next_].end < offset)
        mismatched_ = true;
}

std::string_view LargeStartTags::piece(std::size_t at, std::size_t length, std::string& scratch) const
{
    const std::size_t end = at + length;
    auto blank = std::upper_bound(blanks_.begin(), blanks_.end(), at,
                                  [](std::size_t offset, const auto& range) { return offset < range.second; });
    if (blank == blanks_.end() || blank->first >= end)
        return text_.substr(at, length);
    scratch.assign(text_, at, length);
    for (; blank != blanks_.end() && blank->first < end; ++blank) {
        // Line breaks stay where they are.
        for (std::size_t i = std::max(blank->first, at); i < std::min(blank->second, end); ++i)
            if (scratch[i - at] != '\n')
                scratch[i - at] = ' ';
    }
    return scratch;
}

int LargeStartTags::originalColumn(std::size_t offset, int column) const
{
    if (extraBytes_.empty() || offset > text_.size())
        return column;
    // The text has its line breaks where libxml2's has them.
    const std::size_t lineBreak = offset == 0 ? text_.npos : text_.rfind('\n', offset - 1);
    const std::size_t lineStart = lineBreak == text_.npos ? 0 : lineBreak + 1;
    const auto byOffset = [](const std::pair<std::size_t, std::size_t>& run, std::size_t at) { return run.first < at; };
    const auto first = std::lower_bound(extraBytes_.begin(), extraBytes_.end(), lineStart, byOffset);
    const auto last = std::upper_bound(extraBytes_.begin(), extraBytes_.end(), offset,
                                       [](std::size_t at, const auto& run) { return at < run.first; });
    const std::size_t before = first == extraBytes_.begin() ? 0 : std::prev(first)->second;
    const std::size_t upTo = last == extraBytes_.begin() ? 0 : std::prev(last)->second;
    return column - static_cast<int>(upTo - before);
}

}  // namespace morvane::render::xml
