#pragma once
// The HTML standard's tree construction (13.2.6), with scripting disabled:
// it takes the tokenizer's tokens one at a time and builds a document, or a
// fragment for a context element. It tells the tokenizer what tree
// construction decides for it (the state after a <title> or <style> start
// tag, whether CDATA sections are allowed) through takeTokenizerState() and
// cdataAllowed(), which the driver reads after each token.
//
// Where Chromium builds a different tree than the standard, the builder
// follows Chromium and says so ("Chromium:").

#include "render/dom/document.h"
#include "render/html/active_formatting_elements.h"
#include "render/html/element_kinds.h"
#include "render/html/open_elements.h"
#include "render/html/token.h"
#include "render/html/tokenizer.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::render::html {

// Whether a template's shadowrootmode declares a shadow root (the document's
// "allow declarative shadow roots"): so in an HTML document, not in an XML
// one or a fragment.
enum class DeclarativeShadowRoots : std::uint8_t { Allowed, Ignored };

// The element a fragment is parsed for (innerHTML's element).
struct FragmentContext {
    Namespace ns = Namespace::Html;
    std::string_view localName;
};

class TreeBuilder {
public:
    // Builds `document` as a whole.
    TreeBuilder(dom::Document& document, DeclarativeShadowRoots shadowRoots);
    // Builds a fragment for `context` into `document`: the fragment's nodes
    // become the children of the document's root <html> element (HTML
    // standard 13.4, steps of the fragment parsing algorithm).
    TreeBuilder(dom::Document& document, const FragmentContext& context);
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    void process(const Token& token);

    // The state tree construction switched the tokenizer to while it took
    // the last token, once.
    std::optional<TokenizerState> takeTokenizerState() { return std::exchange(tokenizerState_, std::nullopt); }
    // Whether "<![CDATA[" opens a CDATA section before the next token.
    bool cdataAllowed() const
    {
        const dom::Element* node = adjustedCurrentNode();
        return node && !node->isHtml();
    }

    // The tokenizer state a fragment's context element sets, if any.
    std::optional<TokenizerState> contextTokenizerState() const;

    enum class Mode : std::uint8_t {
        Initial,
        BeforeHtml,
        BeforeHead,
        InHead,
        InHeadNoscript,
        AfterHead,
        InBody,
        Text,
        InTable,
        InTableText,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        InTemplate,
        AfterBody,
        InFrameset,
        AfterFrameset,
        AfterAfterBody,
        AfterAfterFrameset,
    };

    // A token as tree construction reads it: its tag name interned, its
    // character data possibly a part of the tokenizer's run.
    struct TreeToken : Token {
        TreeToken() = default;
        TreeToken(const Token& token, Tag interned) : Token(token), tag(interned) {}

        Tag tag{};

        bool isStart(Tag t) const { return kind == TokenKind::StartTag && tag == t; }
        bool isEnd(Tag t) const { return kind == TokenKind::EndTag && tag == t; }
    };

private:
    // An insertion position: before `before` in `parent`, or last when
    // `before` is nullptr.
    struct Place {
        dom::Node* parent;
        dom::Node* before = nullptr;
    };

    // Dispatch (13.2.6).
    void dispatch(const TreeToken& token);
    void processUsing(Mode mode, const TreeToken& token);
    bool usesHtmlRules(const TreeToken& token) const;
    bool foreignNodeTakesHtml(const dom::Element* node, const TreeToken& token) const;
    dom::Element* adjustedCurrentNode() const { return context_ && open_.size() == 1 ? context_ : open_.current(); }

    // The insertion modes (13.2.6.4), each named after the standard.
    void initialMode(const TreeToken& token);
    void beforeHtmlMode(const TreeToken& token);
    void beforeHeadMode(const TreeToken& token);
    void inHeadMode(const TreeToken& token);
    void inHeadNoscriptMode(const TreeToken& token);
    void afterHeadMode(const TreeToken& token);
    void inBodyMode(const TreeToken& token);
    void inBodyStartTag(const TreeToken& token);
    // The "in body" start tag steps, one a group of tags.
    void startOrdinaryElement(const TreeToken& token);
    void startHtml(const TreeToken& token);
    void startBody(const TreeToken& token);
    void startFrameset(const TreeToken& token);
    void startBlockContainer(const TreeToken& token);
    void startHeading(const TreeToken& token);
    void startPreformatted(const TreeToken& token);
    void startForm(const TreeToken& token);
    void startListItem(const TreeToken& token);
    void startPlaintext(const TreeToken& token);
    void startButton(const TreeToken& token);
    void startAnchor(const TreeToken& token);
    void startFormattingElement(const TreeToken& token);
    void startNobr(const TreeToken& token);
    void startScopeMarkerElement(const TreeToken& token);
    void startTable(const TreeToken& token);
    void startVoidElement(const TreeToken& token);
    void startInput(const TreeToken& token);
    void startParameterElement(const TreeToken& token);
    void startRule(const TreeToken& token);
    void startImage(const TreeToken& token);
    void startTextarea(const TreeToken& token);
    void startXmp(const TreeToken& token);
    void startIframe(const TreeToken& token);
    void startSelect(const TreeToken& token);
    void startOption(const TreeToken& token);
    void startRubyBase(const TreeToken& token);
    void startRubyText(const TreeToken& token);
    void startForeignRoot(const TreeToken& token);
    void inBodyEndTag(const TreeToken& token);
    // The "in body" end tag steps, one a group of tags.
    void endBody();
    void endHtml(const TreeToken& token);
    void endBlockContainer(const TreeToken& token);
    void endForm();
    void endParagraph();
    void endListItem();
    void endDefinitionItem(const TreeToken& token);
    void endHeading();
    void endScopeMarkerElement(const TreeToken& token);
    void endBr(const TreeToken& token);
    void inBodyAnyOtherEndTag(const TreeToken& token);
    void textMode(const TreeToken& token);
    void inTableMode(const TreeToken& token);
    // The "in table" steps.
    bool startTableText(const TreeToken& token);
    bool inTableStartTag(const TreeToken& token);
    bool inTableEndTag(const TreeToken& token);
    void openCaption(const TreeToken& token);
    void openTablePart(const TreeToken& token, Mode mode);
    void openImpliedTablePart(const TreeToken& token, Tag part, Mode mode);
    void startTableInTable(const TreeToken& token);
    bool insertHiddenInputInTable(const TreeToken& token);
    void insertFormInTable(const TreeToken& token);
    void inTableTextMode(const TreeToken& token);
    void inCaptionMode(const TreeToken& token);
    void inColumnGroupMode(const TreeToken& token);
    void inTableBodyMode(const TreeToken& token);
    void inRowMode(const TreeToken& token);
    void inCellMode(const TreeToken& token);
    void inTemplateMode(const TreeToken& token);
    void afterBodyMode(const TreeToken& token);
    void inFramesetMode(const TreeToken& token);
    void afterFramesetMode(const TreeToken& token);
    void afterAfterBodyMode(const TreeToken& token);
    void afterAfterFramesetMode(const TreeToken& token);
    // 13.2.6.5
    void foreignContent(const TreeToken& token);

    // Modes that treat whitespace apart take a run of characters in two:
    // its leading whitespace, and the rest as a token of its own.
    static std::string_view leadingWhitespace(std::string_view text);
    static TreeToken withData(const TreeToken& token, std::string_view data);
    // Where such a mode sends the leading whitespace.
    enum class LeadingWhitespace : std::uint8_t { Ignore, Insert, InBody, InHead };
    // Their shared first step: the leading whitespace of a run of characters
    // goes as `use` says; returns what follows it (empty when nothing does).
    std::string_view takeLeadingWhitespace(const TreeToken& token, LeadingWhitespace use);
    // Switches to `mode` and reprocesses `token` in it.
    void reprocessIn(Mode mode, const TreeToken& token);
    // An <input type=hidden> start tag.
    static bool isHiddenInput(const TreeToken& token);

    // Building (13.2.6.1).
    Place appropriatePlace(dom::Element* overrideTarget = nullptr);
    Place placeForElement();
    bool causesFosterParenting(const dom::Element* element) const;
    dom::Element* createElement(const TreeToken& token, Namespace ns, dom::Node* templateContent = nullptr);
    dom::Element* cloneElement(const dom::Element* element);
    dom::Element* insertHtmlElement(const TreeToken& token);
    dom::Element* insertForeignElement(const TreeToken& token, Namespace ns);
    dom::Element* insertHtmlElementNamed(Tag tag);
    void insertAt(const Place& place, dom::Node* node);
    void push(dom::Element* element);
    void insertCharacters(std::string_view text);
    void insertComment(std::string_view data, dom::Node* parent = nullptr);
    void parseRawText(const TreeToken& token, TokenizerState state);
    void insertTemplate(const TreeToken& token);
    void addMissingAttributes(dom::Element* element, const TreeToken& token);

    // The stack and the list (13.2.4.3).
    void popImpliedEndTags(std::uint32_t kinds, std::optional<Tag> except);
    void generateImpliedEndTags();
    void generateImpliedEndTagsExcept(Tag tag);
    void generateImpliedEndTagsThoroughly();
    void popUntil(Tag tag);
    void popUntilAny(std::span<const Tag> tags);
    void popUntilAny(std::initializer_list<Tag> tags) { popUntilAny(std::span(tags.begin(), tags.size())); }
    void closePElement();
    void closePInButtonScope();
    void clearStackBackTo(std::initializer_list<Tag> tags);
    void clearStackBackToTableContext() { clearStackBackTo({Tag::Table, Tag::Template}); }
    void clearStackBackToTableBodyContext() { clearStackBackTo({Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Template}); }
    void clearStackBackToTableRowContext() { clearStackBackTo({Tag::Tr, Tag::Template}); }
    void reconstructActiveFormattingElements();
    void resetInsertionMode();
    void adoptionAgency(const TreeToken& token);
    void closeCell();
    bool hasTemplateOnStack() const { return open_.topmost(Tag::Template) != nullptr; }
    bool isCurrent(Tag tag) const;
    bool isFragmentCase() const { return context_ != nullptr; }
    bool isFragmentSelectContext() const;

    // Foreign content (13.2.6.5).
    bool isHtmlIntegrationPoint(const dom::Element* element) const;
    bool isMathTextIntegrationPoint(const dom::Element* element) const;
    void popUntilHtmlOrIntegrationPoint();

    void switchTokenizer(TokenizerState state) { tokenizerState_ = state; }

    dom::Document& document_;
    Mode mode_ = Mode::Initial;
    Mode originalMode_ = Mode::Initial;
    OpenElements open_;
    ActiveFormattingElements formatting_;
    std::vector<Mode> templateModes_;
    dom::Element* head_ = nullptr;
    dom::Element* form_ = nullptr;
    dom::Element* context_ = nullptr;
    DeclarativeShadowRoots shadowRoots_ = DeclarativeShadowRoots::Ignored;
    bool framesetOk_ = true;
    bool fosterParenting_ = false;
    bool ignoreLineFeed_ = false;
    std::string pendingTableText_;
    bool pendingTableTextIsWhitespace_ = true;
    std::optional<TokenizerState> tokenizerState_;
};

}  // namespace morvane::render::html
