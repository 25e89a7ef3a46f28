#include "filters/watermark/glyphs_element.h"

#include "filters/watermark/markup_values.h"
#include "framework/return_if_failed.h"
#include "win/filter_results.h"
#include "win/format.h"

namespace xps {

namespace {

// Points to page units, halves away from zero.
LONG EmSize(LONG points) {
    const long long scaled = static_cast<long long>(points) * 96;
    const long long rounded = scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
    return static_cast<LONG>(rounded);
}

}  // namespace

HRESULT GlyphsElement::SetFill(const std::u16string& color) {
    fill_ = u"Fill=\"" + EscapedAttribute(color) + u"\"";
    return S_OK;
}

HRESULT GlyphsElement::SetIndices(const std::vector<USHORT>& glyphs, const std::vector<ClusterItem>& items) {
    if (glyphs.empty() || items.empty()) return E_POINTER;
    std::u16string text = u"Indices=\"";
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const ClusterItem& item = items[i];
        if (i > 0) text += u";";
        std::u16string piece;
        if (item.characterCount > 1 || item.glyphCount > 1) {
            FormatWide(piece, u"(%lu:%lu)", item.characterCount, item.glyphCount);
            text += piece;
            for (ULONG g = 0; g < item.glyphCount; ++g) {
                if (next >= glyphs.size()) return E_INVALIDARG;
                if (g > 0) text += u";";
                FormatWide(piece, u"%u", static_cast<unsigned>(glyphs[next++]));
                text += piece;
            }
        } else {
            if (next >= glyphs.size()) return E_INVALIDARG;
            FormatWide(piece, u"%u", static_cast<unsigned>(glyphs[next++]));
            text += piece;
        }
    }
    indices_ = text + u"\"";
    return S_OK;
}

HRESULT GlyphsElement::SetStyleSimulation(BYTE simulated, LONG settingsStyle) {
    styleSimulation_ = 0;
    if (!simulated) return S_OK;
    switch (settingsStyle) {
        case kWatermarkStyleItalic: styleSimulation_ = 2; break;
        case kWatermarkStyleBold: styleSimulation_ = 1; break;
        case kWatermarkStyleBoldItalic: styleSimulation_ = 3; break;
        default: break;
    }
    return S_OK;
}

HRESULT GlyphsElement::WriteGlyphs(std::u16string& markup) const {
    constexpr const char16_t* kSimulations[] = {u"", u"BoldSimulation", u"ItalicSimulation",
                                                u"BoldItalicSimulation"};
    std::u16string simulation;
    if (styleSimulation_ > 0 && styleSimulation_ <= 3)
        simulation = u"StyleSimulations=\"" + std::u16string(kSimulations[styleSimulation_]) + u"\"";
    std::u16string text = text_;
    RETURN_IF_FAILED(EscapeUnicodeString(text));
    const std::u16string fontUri = EscapedAttribute(fontUri_);
    const std::u16string transform = WriteRenderTransform(transform_);
    const std::u16string originX = MarkupNumber(originX_);
    const std::u16string originY = MarkupNumber(originY_);
    std::u16string element;
    FormatWide(element,
               u"<Glyphs %ws FontUri=\"%ws\" %ws FontRenderingEmSize=\"%d\" OriginX=\"%ws\" OriginY=\"%ws\" "
               u"IsSideways=\"%ws\" %ws %ws UnicodeString=\"%ws\" />",
               fill_.c_str(), fontUri.c_str(), transform.c_str(), EmSize(size_), originX.c_str(),
               originY.c_str(), sideways_ ? u"true" : u"false", simulation.c_str(), indices_.c_str(),
               text.c_str());
    markup = std::move(element);
    return S_OK;
}

HRESULT EscapeUnicodeString(std::u16string& text) {
    if (text.empty()) return S_OK;
    text = EscapedAttribute(text.front() == u'{' ? u"{}" + text : text);
    return S_OK;
}

HRESULT BuildGlyphsMarkup(const WatermarkSettings& settings, const std::u16string& fontUri,
                          const std::u16string& color, WatermarkPoint origin, const TextRegistry& registry,
                          std::u16string& markup) {
    if (settings.enabled != 1) return kNotSupported;
    GlyphsElement element(fontUri, settings.text, settings.fontSize);
    HRESULT hr = element.SetFill(color);
    if (SUCCEEDED(hr)) hr = element.Translate(origin.x, origin.y);
    std::vector<USHORT> glyphs;
    std::vector<ClusterItem> items;
    if (SUCCEEDED(hr)) hr = registry.CopyGlyphIndices(kWatermarkCategory, glyphs);
    if (SUCCEEDED(hr)) hr = registry.CopyClusterItems(kWatermarkCategory, items);
    if (SUCCEEDED(hr)) hr = element.SetIndices(glyphs, items);
    BYTE simulated = 0;
    if (SUCCEEDED(hr)) hr = registry.GetSimulateStyle(kWatermarkCategory, simulated);
    if (SUCCEEDED(hr)) hr = element.SetStyleSimulation(simulated, settings.style);
    if (SUCCEEDED(hr)) hr = element.WriteGlyphs(markup);
    return hr;
}

}  // namespace xps
