#include "render/html/foreign_attributes.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace morvane::render::html {

namespace {

using Renaming = std::pair<std::string_view, std::string_view>;

// https://html.spec.whatwg.org/multipage/parsing.html#adjust-svg-attributes,
// sorted by the lowercase name.
constexpr std::array kSvgAttributes = std::to_array<Renaming>({
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
    {"viewtarget", "viewTarget"},
    {"xchannelselector", "xChannelSelector"},
    {"ychannelselector", "yChannelSelector"},
    {"zoomandpan", "zoomAndPan"},
});

struct NamespacedAttribute {
    std::string_view name;
    std::string_view localName;
    dom::AttributeNamespace ns;
};

// https://html.spec.whatwg.org/multipage/parsing.html#adjust-foreign-attributes
constexpr std::array kForeignAttributes = std::to_array<NamespacedAttribute>({
    {"xlink:actuate", "actuate", dom::AttributeNamespace::XLink},
    {"xlink:arcrole", "arcrole", dom::AttributeNamespace::XLink},
    {"xlink:href", "href", dom::AttributeNamespace::XLink},
    {"xlink:role", "role", dom::AttributeNamespace::XLink},
    {"xlink:show", "show", dom::AttributeNamespace::XLink},
    {"xlink:title", "title", dom::AttributeNamespace::XLink},
    {"xlink:type", "type", dom::AttributeNamespace::XLink},
    {"xml:lang", "lang", dom::AttributeNamespace::Xml},
    {"xml:space", "space", dom::AttributeNamespace::Xml},
    {"xmlns", "xmlns", dom::AttributeNamespace::Xmlns},
    {"xmlns:xlink", "xlink", dom::AttributeNamespace::Xmlns},
});

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < kSvgAttributes.size(); ++i)
        if (!(kSvgAttributes[i - 1].first < kSvgAttributes[i].first))
            return false;
    return true;
}
static_assert(sortedByName());

}  // namespace

dom::Attribute adjustAttribute(Namespace ns, const TokenAttribute& attribute)
{
    dom::Attribute adjusted{attribute.name, attribute.value};
    if (ns == Namespace::Html)
        return adjusted;
    if (ns == Namespace::MathMl && attribute.name == "definitionurl") {
        adjusted.localName = "definitionURL";
    } else if (ns == Namespace::Svg) {
        const auto found = std::lower_bound(kSvgAttributes.begin(), kSvgAttributes.end(), attribute.name,
                                            [](const Renaming& r, std::string_view name) { return r.first < name; });
        if (found != kSvgAttributes.end() && found->first == attribute.name)
            adjusted.localName = found->second;
    }
    // OPTIMIZATION: only names with a colon or "xmlns" can be namespaced.
    if (attribute.name.find(':') != std::string_view::npos || attribute.name == "xmlns") {
        for (const NamespacedAttribute& namespaced : kForeignAttributes) {
            if (namespaced.name == attribute.name) {
                adjusted.localName = namespaced.localName;
                adjusted.ns = namespaced.ns;
            }
        }
    }
    return adjusted;
}

}  // namespace morvane::render::html
