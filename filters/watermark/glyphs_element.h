// The Glyphs element that draws the watermark text: the embedded font, the
// shaped glyph indices with their clusters, the colour, the size, the style
// simulation and the origin inside the text box.
#pragma once

#include <string>
#include <vector>

#include "filters/watermark/render_matrix.h"
#include "filters/watermark/text_registry.h"
#include "filters/watermark/watermark_settings.h"

namespace xps {

inline constexpr const char16_t* kWatermarkCategory = u"WATERMARK";

// The builder's helpers: failures of the text buffers throw (CXDException,
// std::bad_alloc) and are caught by the builder operation they serve.
class GlyphsElement {
public:
    GlyphsElement(std::u16string fontUri, std::u16string text, LONG size)
        : fontUri_(std::move(fontUri)), text_(std::move(text)), size_(size) {}
    virtual ~GlyphsElement() = default;

    HRESULT SetFill(const std::u16string& color);
    // No glyphs or no items: E_POINTER; items asking for more glyphs than
    // there are: E_INVALIDARG.
    HRESULT SetIndices(const std::vector<USHORT>& glyphs, const std::vector<ClusterItem>& items);
    // Simulated (the font lacks the style): the code follows the settings' style.
    HRESULT SetStyleSimulation(BYTE simulated, LONG settingsStyle);
    HRESULT Translate(double dx, double dy) { return TranslateMatrix(transform_, dx, dy); }
    HRESULT WriteGlyphs(std::u16string& markup) const;

private:
    LONG styleSimulation_ = 0;  // 0 none, 1 bold, 2 italic, 3 bold italic
    LONG sideways_ = 0;
    std::u16string fontUri_;
    std::u16string fill_;
    std::u16string indices_;
    std::u16string text_;
    RenderMatrix transform_;
    LONG size_ = 0;
    double originX_ = 0;
    double originY_ = 0;
};

// The text for a UnicodeString value: "{}" in front of a leading "{", the five
// XML entities, and TAB, LF and CR as character references (so that attribute
// normalisation cannot turn them into spaces and the characters keep matching
// the Indices).
HRESULT EscapeUnicodeString(std::u16string& text);

// The whole Glyphs element of the registered watermark text. Enabled other
// than 1: 0x80070032.
HRESULT BuildGlyphsMarkup(const WatermarkSettings& settings, const std::u16string& fontUri,
                          const std::u16string& color, WatermarkPoint origin, const TextRegistry& registry,
                          std::u16string& markup);

}  // namespace xps
