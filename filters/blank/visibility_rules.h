// The tests that decide, attribute by attribute, whether an element of page
// markup can leave a mark on paper.
#pragma once

#include <string_view>

#include "win/types.h"

namespace xps {

// flag 1 when an Opacity attribute of a painting element or brush reads as
// exactly 0 (its longest numeric prefix; text without one reads as 0). Any
// text empty: E_INVALIDARG.
HRESULT IsZeroOpacityElement(std::u16string_view element, std::u16string_view attribute,
                             std::u16string_view value, BOOL* flag);

// flag 1 when a colour attribute (Path Fill and Stroke, Glyphs Fill,
// SolidColorBrush and GradientStop Color) holds a white or fully transparent
// colour. Any other pair, a value of no known colour syntax, or a value that
// does not parse gives 0 and S_OK: such a colour counts as drawing.
HRESULT IsInvisibleColorAttribute(std::u16string_view element, std::u16string_view attribute,
                                  std::u16string_view value, BOOL* flag);

// What a GradientStop Color says about its gradient. A gradient blends its
// stops' colour and alpha together, so white beside a transparent black
// prints grey: a gradient draws nothing only when every stop is white
// (whatever its alpha) or every stop is fully transparent. Both flags false
// for a value of no known colour syntax or one that does not parse.
void ReadGradientStopColor(std::u16string_view value, bool* white, bool* transparent);

// flag 1 when a Glyphs UnicodeString holds only white space, none of it
// U+200B or U+0085. Any text empty: E_INVALIDARG.
HRESULT IsBlankUnicodeString(std::u16string_view element, std::u16string_view attribute,
                             std::u16string_view value, BOOL* flag);

// The key of a "{StaticResource key}" reference: the text between the first
// blank and the first "}" behind it, as written. False for any other value.
bool ParseStaticResourceReference(std::u16string_view value, std::u16string_view& key);

// What an attribute can say about whether its element draws, from its name
// alone (the names are the same on every element that has them).
enum class AttributeRole : unsigned char {
    kOther,
    kImage,          // ImageSource: any image draws
    kGeometry,       // Data, Clip, RenderTransform, Transform: what a geometry
                     // or a transform names says nothing about paint
    kOpacityMask,    // only takes paint away
    kOpacity,
    kColor,          // Fill, Stroke, Color: a colour or a brush
    kVisual,         // the visual that a visual brush paints
    kUnicodeString,
    kSource,         // a ResourceDictionary's part
};
AttributeRole RoleOfAttribute(std::u16string_view attribute) noexcept;

// Attributes whose value paints: a colour, a brush, or the visual that a
// visual brush paints. (An opacity mask only takes paint away.)
inline bool IsPaintRole(AttributeRole role) noexcept {
    return role == AttributeRole::kColor || role == AttributeRole::kVisual;
}

}  // namespace xps
