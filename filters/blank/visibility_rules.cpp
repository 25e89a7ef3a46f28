#include "filters/blank/visibility_rules.h"

#include <memory>

#include "filters/blank/attribute_numbers.h"
#include "filters/blank/color_value.h"
#include "filters/blank/markup_names.h"
#include "framework/wide_space.h"

namespace xps {

HRESULT IsZeroOpacityElement(std::u16string_view element, std::u16string_view attribute,
                             std::u16string_view value, BOOL* flag) {
    if (!flag) return E_POINTER;
    *flag = FALSE;
    if (element.empty() || attribute.empty() || value.empty()) return E_INVALIDARG;
    if (!IsName(attribute, u"Opacity")) return S_OK;
    static constexpr std::u16string_view kElements[] = {
        u"Canvas",       u"Path",        u"Glyphs",
        u"SolidColorBrush", u"ImageBrush", u"VisualBrush",
        u"LinearGradientBrush", u"RadialGradientBrush"};
    for (std::u16string_view name : kElements) {
        if (element == name) {
            *flag = ReadWideDouble(value) == 0.0 ? TRUE : FALSE;
            break;
        }
    }
    return S_OK;
}

HRESULT IsInvisibleColorAttribute(std::u16string_view element, std::u16string_view attribute,
                                  std::u16string_view value, BOOL* flag) {
    if (!flag) return E_POINTER;
    *flag = FALSE;
    const bool colourPair =
        (IsName(element, u"Path") && (IsName(attribute, u"Fill") || IsName(attribute, u"Stroke"))) ||
        (IsName(element, u"Glyphs") && IsName(attribute, u"Fill")) ||
        (IsName(element, u"SolidColorBrush") && IsName(attribute, u"Color")) ||
        (IsName(element, u"GradientStop") && IsName(attribute, u"Color"));
    if (!colourPair) return S_OK;
    bool white = false;
    bool transparent = false;
    ReadGradientStopColor(value, &white, &transparent);
    *flag = (white || transparent) ? TRUE : FALSE;
    return S_OK;
}

void ReadGradientStopColor(std::u16string_view value, bool* white, bool* transparent) {
    *white = false;
    *transparent = false;
    if (value.empty()) return;
    const auto read = [&](const CColorValue& color) {
        *white = color.IsWhite() != FALSE;
        *transparent = color.IsTransparent() != FALSE;
    };
    // An sRGB value, by far the most common, is read without making an object.
    if (value.size() >= 4 && value[0] == u'#') {
        CSrgbColor color;
        if (SUCCEEDED(color.Parse(value))) read(color);
        return;
    }
    std::unique_ptr<CColorValue> color;
    if (FAILED(CreateColorValue(value, color)) || !color) return;
    if (FAILED(color->Parse(value))) return;
    read(*color);
}

HRESULT IsBlankUnicodeString(std::u16string_view element, std::u16string_view attribute,
                             std::u16string_view value, BOOL* flag) {
    if (!flag) return E_POINTER;
    *flag = FALSE;
    if (element.empty() || attribute.empty() || value.empty()) return E_INVALIDARG;
    if (!IsName(element, u"Glyphs") || !IsName(attribute, u"UnicodeString")) return S_OK;
    for (WCHAR c : value) {
        if (!IsWideWhiteSpace(c) || c == 0x200B || c == 0x0085) return S_OK;
    }
    *flag = TRUE;
    return S_OK;
}

bool ParseStaticResourceReference(std::u16string_view value, std::u16string_view& key) {
    constexpr std::u16string_view kExtension = u"{StaticResource";
    const size_t blank = value.find(u' ');
    if (blank == std::u16string_view::npos || value.substr(0, blank) != kExtension) return false;
    const size_t close = value.find(u'}', blank + 1);
    if (close == std::u16string_view::npos) return false;
    key = value.substr(blank + 1, close - blank - 1);
    return true;
}

AttributeRole RoleOfAttribute(std::u16string_view attribute) noexcept {
    // By length first: most attributes of a page are compared once.
    switch (attribute.size()) {
    case 4:
        if (IsName(attribute, u"Data") || IsName(attribute, u"Clip")) return AttributeRole::kGeometry;
        if (IsName(attribute, u"Fill")) return AttributeRole::kColor;
        break;
    case 5:
        if (IsName(attribute, u"Color")) return AttributeRole::kColor;
        break;
    case 6:
        if (IsName(attribute, u"Stroke")) return AttributeRole::kColor;
        if (IsName(attribute, u"Visual")) return AttributeRole::kVisual;
        if (IsName(attribute, u"Source")) return AttributeRole::kSource;
        break;
    case 7:
        if (IsName(attribute, u"Opacity")) return AttributeRole::kOpacity;
        break;
    case 9:
        if (IsName(attribute, u"Transform")) return AttributeRole::kGeometry;
        break;
    case 11:
        if (IsName(attribute, u"ImageSource")) return AttributeRole::kImage;
        if (IsName(attribute, u"OpacityMask")) return AttributeRole::kOpacityMask;
        break;
    case 13:
        if (IsName(attribute, u"UnicodeString")) return AttributeRole::kUnicodeString;
        break;
    case 15:
        if (IsName(attribute, u"RenderTransform")) return AttributeRole::kGeometry;
        break;
    default:
        break;
    }
    return AttributeRole::kOther;
}

}  // namespace xps
