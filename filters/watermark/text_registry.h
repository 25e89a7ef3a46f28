// The builder's store of registered texts by category, each with its shaped
// glyphs, and the font services that made them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "filters/watermark/watermark_font_services.h"

namespace xps {

// Copying texts and glyphs throws on allocation failure; the builder
// operation it serves catches that.
class TextRegistry {
public:
    // services may be null: every registration then fails. They are the job's
    // and outlive the registry's page.
    explicit TextRegistry(std::shared_ptr<WatermarkFontServices> services) noexcept
        : services_(std::move(services)) {}

    // Empty category, text or face: E_INVALIDARG. A category that has a record
    // keeps it (S_OK). Embedding failures are returned and nothing is stored.
    HRESULT AddTextRecord(const std::u16string& category, const std::u16string& text, const std::u16string& face,
                          LONG size, LONG style);
    bool HasTextRecord(const std::u16string& category) const noexcept;

    // A category without a record: E_FAIL.
    HRESULT GetTextSize(const std::u16string& category, LONG& size) const;
    HRESULT GetSimulateStyle(const std::u16string& category, BYTE& simulate) const;
    HRESULT CopyGlyphIndices(const std::u16string& category, std::vector<USHORT>& glyphs) const;
    HRESULT CopyClusterItems(const std::u16string& category, std::vector<ClusterItem>& items) const;
    // Full height, or the height above the baseline, in the style the glyphs are
    // drawn with (the requested one when simulated).
    HRESULT MeasureRegisteredText(const std::u16string& category, bool fullHeight, double extent[2],
                                  double overhang[2]);
    HRESULT GetTextFont(const std::u16string& category, WatermarkFont** font);

private:
    const TextRecord* Find(const std::u16string& category) const noexcept;

    std::shared_ptr<WatermarkFontServices> services_;
    std::map<std::u16string, TextRecord> records_;
};

}  // namespace xps
