#include "render/css/sheet_compiler.h"

#include "render/css/sheet_cache.h"
#include "render/encoding/decode_document.h"

#include <algorithm>
#include <utility>

namespace morvane::render::css {

namespace {

constexpr std::size_t kMaxImportDepth = 16;
constexpr int kMaxImports = 512;
// Bounds on a document's style sheets (<style>, <link>), each distinct one
// counted once: beyond them, further sheets are ignored.
constexpr int kMaxSheets = 4096;
constexpr std::size_t kMaxSheetBytes = 64 * 1024 * 1024;

}  // namespace

SheetCompiler::SheetCompiler(RuleSet& rules, Origin origin, const SheetSource& sheets, std::string documentEncoding,
                             SheetCache* cache)
    : rules_(rules), origin_(origin), sheets_(sheets), documentEncoding_(std::move(documentEncoding)), cache_(cache)
{
}

bool SheetCompiler::withinBounds(std::size_t bytes)
{
    if (sheetCount_ >= kMaxSheets || bytes > kMaxSheetBytes - sheetBytes_)
        return false;
    ++sheetCount_;
    sheetBytes_ += bytes;
    return true;
}

void SheetCompiler::addStyleSheet(std::string_view css, std::string_view baseUrl, LayerId layer)
{
    if (!withinBounds(css.size()))
        return;
    rules_.openSlot();
    importStack_.emplace_back(baseUrl);  // a sheet in a document does not import the document
    placeSheet(css, baseUrl, layer);
    importStack_.pop_back();
    rules_.closeSlot();
}

void SheetCompiler::addLinkedStyleSheet(const std::string& url)
{
    includeSheet(url, 0);
}

void SheetCompiler::includeSheet(const std::string& url, LayerId layer)
{
    if (const auto done = compiled_.find({url, layer}); done != compiled_.end()) {
        rules_.placeSlot(done->second);
        return;
    }
    std::optional<FetchedSheet> fetched = sheets_.fetch(url);
    if (!fetched || fetched->bytes.size() > MaxSheetBytes)
        return;
    const std::string css = encoding::decodeStyleSheet(fetched->bytes, documentEncoding_, fetched->charset);
    std::string().swap(fetched->bytes);
    if (!withinBounds(css.size()))
        return;
    const bool outerPartial = std::exchange(partial_, false);
    const SlotId slot = rules_.openSlot();
    importStack_.push_back(url);
    placeSheet(css, url, layer);
    importStack_.pop_back();
    rules_.closeSlot();
    // A sheet whose imports were cut short here (a cycle through the sheets
    // being read) may read differently elsewhere: it is compiled again there.
    if (!partial_)
        compiled_.emplace(std::make_pair(url, layer), slot);
    partial_ = partial_ || outerPartial;
}

void SheetCompiler::placeSheet(std::string_view css, std::string_view baseUrl, LayerId layer)
{
    std::shared_ptr<const CompiledSheet> sheet = cache_ ? cache_->compiled(css) : compileSheet(css);
    usesVariables_ = usesVariables_ || sheet->usesVariables;
    // The sheet's layers as this rule set numbers them.
    std::vector<LayerId> layers{layer};
    using Kind = CompiledSheet::Step::Kind;
    for (const CompiledSheet::Step& step : sheet->steps) {
        switch (step.kind) {
        case Kind::Rule: {
            const CompiledSheet::Rule& rule = sheet->rules[step.index];
            rules_.addRule(*rule.selector, *rule.block, layers[step.layer], origin_, rule.scopeRoots);
            break;
        }
        case Kind::NamedLayer:
            layers.push_back(rules_.namedLayer(layers[step.layer], sheet->layerNames[step.index]));
            break;
        case Kind::AnonymousLayer: layers.push_back(rules_.anonymousLayer(layers[step.layer])); break;
        case Kind::Import: addImport(sheet->imports[step.index], baseUrl, layers[step.layer]); break;
        case Kind::CounterStyle: rules_.counterStyles().add(sheet->counterStyles[step.index]); break;
        }
    }
    rules_.keep(std::move(sheet));
}

void SheetCompiler::addImport(std::string_view reference, std::string_view baseUrl, LayerId layer)
{
    const std::optional<std::string> absolute = resolveSheetUrl(baseUrl, reference);
    if (!absolute)
        return;
    if (importStack_.size() >= kMaxImportDepth || importCount_ >= kMaxImports ||
        std::find(importStack_.begin(), importStack_.end(), *absolute) != importStack_.end()) {
        partial_ = true;  // too deep, too many, or a cycle: the sheet is already being read
        return;
    }
    ++importCount_;
    includeSheet(*absolute, layer);
}

}  // namespace morvane::render::css
