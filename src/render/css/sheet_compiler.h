#pragma once
// Turns a style sheet's text into indexed rules: evaluates @media and
// @supports for our device, follows @import to local files, assigns cascade
// layers and resolves CSS Nesting into plain selectors.

#include "render/css/parser.h"
#include "render/css/rule_set.h"
#include "render/css/sheet_loader.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

class SheetCompiler {
public:
    SheetCompiler(RuleSet& rules, Origin origin, std::string documentEncoding);

    // Adds the rules of one sheet; `location` is where its relative @import URLs resolve.
    void addStyleSheet(std::string_view css, const SheetLocation& location, LayerId layer = 0);

    // Whether any declaration of ours uses var(), so that custom properties must be computed.
    bool usesVariables() const { return usesVariables_; }

private:
    struct Context;
    void addRules(const Context& context, const std::vector<SyntaxRule>& rules, bool topLevel);
    void addStyleRule(const Context& context, const SyntaxRule& rule);
    void addAtRule(const Context& context, const SyntaxRule& rule);
    void addDeclarations(const Context& context, const std::vector<SyntaxDeclaration>& declarations);
    DeclarationBlock compileDeclarations(const Context& context, const std::vector<SyntaxDeclaration>& declarations);
    bool addImport(const Context& context, const SyntaxRule& rule);

    RuleSet& rules_;
    Origin origin_;
    std::string documentEncoding_;
    std::vector<std::string> importStack_;  // the sheets being read, to stop @import cycles
    int importCount_ = 0;
    bool usesVariables_ = false;
};

}  // namespace morvane::render::css
