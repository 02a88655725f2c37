#include "render/css/style_adjuster.h"

#include "render/css/display_types.h"
#include "render/css/element.h"

namespace morvane::render::css {

namespace {

// An outermost <svg> is a replaced element in HTML.
bool isOutermostSvg(const Element* element)
{
    if (!element->is(names::Namespace::Svg, names::Tag::Svg))
        return false;
    const Element* parent = element->parentElement();
    return !parent || parent->ns() != names::Namespace::Svg;
}

// https://www.w3.org/TR/css-display-3/#unbox: display: contents computes to
// none on replaced elements and controls, and on SVG elements but the few
// that leave their children in place (as Chromium has it).
bool unboxedByContents(const Element* element)
{
    if (element->ns() == names::Namespace::Svg)
        return isOutermostSvg(element) || !element->hasKind(names::SvgContentsKept);
    return element->hasKind(names::UnboxedByContents);
}

// Chromium lays out the children of a <details>, but for its summary (its
// first <summary> child), in a block of its own (its shadow tree's content
// slot), whatever the details' display: a flex or grid details does not
// blockify them. (A summary looks back to the one before it only, so that
// many children cost no more than a walk over them once.)
bool inDetailsContent(const Element* element)
{
    const Element* details = element->parentElement();
    if (!details || !details->is(names::Tag::Details))
        return false;
    if (!element->is(names::Tag::Summary))
        return true;
    for (const Element* before = element->previousElementSibling(); before; before = before->previousElementSibling())
        if (before->is(names::Tag::Summary))
            return true;
    return false;
}

}  // namespace

bool isReplacedOrControl(const Element* element)
{
    return isOutermostSvg(element) || element->hasKind(names::UnboxedByContents);
}

bool hasGeneratedContentBoxes(const Element* element)
{
    return !isReplacedOrControl(element) || element->is(names::Tag::Canvas) || element->is(names::Tag::Object);
}

void adjustComputedStyle(ComputedStyle& style, const Element* element, const ComputedStyle* parent)
{
    // CSS 2.1 section 9.7: an absolutely positioned box does not float.
    const bool outOfFlow = style.position == Position::Absolute || style.position == Position::Fixed;
    if (outOfFlow)
        style.floating = Float::None;

    if (style.display == Display::Contents) {
        if (!parent)
            style.display = Display::Block;     // the root element always generates a box
        else if (unboxedByContents(element))
            style.display = Display::None;
    }

    // https://www.w3.org/TR/css-display-3/#transformations: the root, floats,
    // absolutely positioned boxes and the children of flex and grid containers
    // are block-level.
    const bool parentBlockifies = parent && parent->blockifiesChildren && !inDetailsContent(element);
    const bool parentInlinifies = parent && parent->inlinifiesChildren;
    if (parentInlinifies && !outOfFlow) {
        // CSS Ruby: the children of a ruby container are inlinified, and
        // Chromium lets no float out of it.
        style.floating = Float::None;
        style.display = inlinified(style.display);
    } else if (!parent || style.floating != Float::None || outOfFlow || parentBlockifies) {
        style.display = blockified(style.display);
    }

    // Chromium: a legend is a block whatever its display (none and contents
    // stay as they are).
    if (element->is(names::Tag::Legend))
        style.display = blockified(style.display);

    // Chromium (CSS Writing Modes 4, 2.3): an inline box whose writing mode
    // differs from its parent box's lays out as an inline block.
    const WritingMode parentMode = parent ? parent->childrenWritingMode : style.writingMode;
    if (style.display == Display::Inline && style.writingMode != parentMode)
        style.display = Display::InlineBlock;
    style.childrenWritingMode = style.display == Display::Contents ? parentMode : style.writingMode;

    // MathML boxes lay out their children as math, which blockifies them.
    const bool mathContainer = element->ns() == names::Namespace::MathMl && style.display != Display::Contents;
    style.blockifiesChildren = hasTrait(style.display, BlockifiesChildren) || mathContainer ||
                               (style.display == Display::Contents && parentBlockifies);
    // Chromium: inside a ruby container the inline boxes (ruby bases, ruby
    // text, spans at any depth) inlinify their children in turn, so no block
    // breaks the ruby's line; an atomic inline lays out its own.
    style.inlinifiesChildren = hasTrait(style.display, InlinifiesChildren) ||
                               (parentInlinifies && hasTrait(style.display, InlineFlow));
}

}  // namespace morvane::render::css
