#pragma once
// Computes each element's style from the user-agent sheet, the document's
// own sheets and its style attributes (the cascade), for a 1024x768 screen.

#include "render/css/computed_style.h"
#include "render/css/sheet_source.h"
#include "render/css/style_sharing.h"

#include <memory>
#include <string>
#include <string_view>

namespace morvane::render::dom {
class Document;
class Element;
}  // namespace morvane::render::dom

namespace morvane::render::css {

class CounterStyles;
class SheetCache;

class StyleResolver {
public:
    // Collects the sheets of the parsed `document`, in document order: the
    // user-agent sheet, <style> elements, <link rel=stylesheet> and
    // <?xml-stylesheet?> with their @imports, those that `sheets` holds.
    // Their URLs resolve against `documentUrl` (absolute; "" for none) and
    // the document's <base>. `documentEncoding` decodes linked sheets that
    // declare none. Sheets are compiled again for every document but for
    // those a `cache` keeps.
    StyleResolver(const dom::Document& document, const SheetSource& sheets, std::string_view documentUrl,
                  const std::string& documentEncoding, SheetCache* cache = nullptr);
    ~StyleResolver();
    StyleResolver(const StyleResolver&) = delete;
    StyleResolver& operator=(const StyleResolver&) = delete;

    // The computed style of `element`, given the computed style of its parent
    // element (nullptr for the root element). Callers walk the tree top-down,
    // so every parent is computed before its children.
    // Not for use from several threads at once: it reuses scratch space.
    ComputedStyle computeStyle(const dom::Element* element, const ComputedStyle* parentStyle) const;

    // The counter styles of the document's sheets, with the predefined ones.
    const CounterStyles& counterStyles() const;

    // How many of the styles computeStyle gave were shared (style_sharing.h).
    StyleSharingCounts sharingCounts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvane::render::css
