#pragma once
// Adds a document's style sheets to its rule set: each sheet compiled
// (compiled_sheet.h) or taken from a batch's cache, then placed in the
// cascade with the sheets it imports and the layers it names.

#include "render/css/compiled_sheet.h"
#include "render/css/rule_set.h"
#include "render/css/sheet_source.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::render::css {

class SheetCache;

class SheetCompiler {
public:
    // Linked and imported sheets come from `sheets`; `documentEncoding`
    // decodes those that declare no encoding. With a `cache`, sheets
    // compiled for other documents are used again.
    SheetCompiler(RuleSet& rules, Origin origin, const SheetSource& sheets, std::string documentEncoding,
                  SheetCache* cache = nullptr);

    // Adds the rules of one sheet; `baseUrl` is what its relative @import URLs resolve against.
    void addStyleSheet(std::string_view css, std::string_view baseUrl, LayerId layer = 0);

    // Adds the rules of the sheet at the absolute `url` (a <link>); a sheet
    // already read for this document is not fetched or compiled again.
    void addLinkedStyleSheet(const std::string& url);

    // Whether any declaration of ours uses var(), so that custom properties must be computed.
    bool usesVariables() const { return usesVariables_; }

private:
    void includeSheet(const std::string& url, LayerId layer);
    // Takes the steps of the sheet `css` in the open slot.
    void placeSheet(std::string_view css, std::string_view baseUrl, LayerId layer);
    void addImport(std::string_view reference, std::string_view baseUrl, LayerId layer);
    bool withinBounds(std::size_t bytes);

    RuleSet& rules_;
    Origin origin_;
    const SheetSource& sheets_;
    std::string documentEncoding_;
    SheetCache* cache_;
    std::vector<std::string> importStack_;  // the URLs of the sheets being read, to stop @import cycles
    int importCount_ = 0;
    int sheetCount_ = 0;
    std::size_t sheetBytes_ = 0;
    // Sheets compiled in full, by URL and layer: included again, they are
    // placed again instead.
    std::map<std::pair<std::string, LayerId>, SlotId> compiled_;
    bool partial_ = false;  // an @import was skipped (a cycle, a bound) in the sheet being compiled
    bool usesVariables_ = false;
};

}  // namespace morvane::render::css
