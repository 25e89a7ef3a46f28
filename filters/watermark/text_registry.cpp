#include "filters/watermark/text_registry.h"

#include "framework/return_if_failed.h"
#include "win/bstr_holder.h"

namespace xps {

const TextRecord* TextRegistry::Find(const std::u16string& category) const noexcept {
    const auto found = records_.find(category);
    return found == records_.end() ? nullptr : &found->second;
}

HRESULT TextRegistry::AddTextRecord(const std::u16string& category, const std::u16string& text,
                                    const std::u16string& face, LONG size, LONG style) {
    if (category.empty() || text.empty() || face.empty()) return E_INVALIDARG;
    if (HasTextRecord(category)) return S_OK;
    if (!services_) return E_FAIL;
    TextRecord record;
    record.text = text;
    record.face = face;
    record.size = size;
    record.style = record.requestedStyle = style;
    RETURN_IF_FAILED(services_->EmbedFont(&record));
    records_.emplace(category, std::move(record));
    return S_OK;
}

bool TextRegistry::HasTextRecord(const std::u16string& category) const noexcept { return Find(category) != nullptr; }

HRESULT TextRegistry::GetTextSize(const std::u16string& category, LONG& size) const {
    const TextRecord* record = Find(category);
    if (!record) return E_FAIL;
    size = record->size;
    return S_OK;
}

HRESULT TextRegistry::GetSimulateStyle(const std::u16string& category, BYTE& simulate) const {
    const TextRecord* record = Find(category);
    if (!record) return E_FAIL;
    simulate = record->simulateStyle;
    return S_OK;
}

HRESULT TextRegistry::CopyGlyphIndices(const std::u16string& category, std::vector<USHORT>& glyphs) const {
    const TextRecord* record = Find(category);
    if (!record) return E_FAIL;
    glyphs = record->glyphIndices;
    return S_OK;
}

HRESULT TextRegistry::CopyClusterItems(const std::u16string& category, std::vector<ClusterItem>& items) const {
    const TextRecord* record = Find(category);
    if (!record) return E_FAIL;
    items = record->clusterItems;
    return S_OK;
}

HRESULT TextRegistry::GetTextFont(const std::u16string& category, WatermarkFont** font) {
    if (!font) return E_POINTER;
    *font = nullptr;
    const TextRecord* record = Find(category);
    if (!record || !services_) return E_FAIL;
    BstrHolder key;
    RETURN_IF_FAILED(services_->MakeFontKey(record->face.c_str(), record->style, &key));
    if (!services_->HasFont(key.Get() ? key.Get() : u"")) return E_FAIL;
    RETURN_IF_FAILED(services_->FindFontObject(key.Get(), font));
    return *font ? S_OK : E_FAIL;
}

HRESULT TextRegistry::MeasureRegisteredText(const std::u16string& category, bool fullHeight, double extent[2],
                                            double overhang[2]) {
    if (!extent || !overhang) return E_POINTER;
    WatermarkFont* font = nullptr;
    RETURN_IF_FAILED(GetTextFont(category, &font));
    const TextRecord& record = *Find(category);
    const LONG style = record.simulateStyle ? record.requestedStyle : font->StyleCode();
    return services_->MeasureGlyphRun(font, record, style, fullHeight, extent, overhang);
}

}  // namespace xps
