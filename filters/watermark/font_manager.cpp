#include "filters/watermark/font_manager.h"

#include "filters/watermark/font_face_selection.h"
#include "filters/watermark/text_shaping.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/format.h"

namespace xps {

FontEntry::FontEntry(std::unique_ptr<FontObject> font) : fontObject(std::move(font)) {
    subsettingAllowed = fontObject->SubsettingAllowed();
}

std::u16string FontManager::FontKeyText(const WCHAR* face, LONG style) {
    std::u16string text;
    if (!face || FormatWide(text, u"%s_%d", face, style) < 0) return {};
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

HRESULT FontManager::MakeFontKey(const WCHAR* face, LONG style, BSTR* key) {
    if (!key) return E_POINTER;
    *key = nullptr;
    if (!face) return E_PENDING;
    return CallNoThrow([&] {
        const std::u16string text = FontKeyText(face, style);
        if (text.empty()) return E_PENDING;
        *key = AllocBstr(text);
        return *key ? S_OK : E_OUTOFMEMORY;
    });
}

bool FontManager::HasFont(const WCHAR* key) const {
    const std::u16string_view wanted(key ? key : u"");
    for (const auto& [known, index] : keyMap_)
        if (known == wanted) return true;
    return false;
}

HRESULT FontManager::RefreshSubsetRequest(FontEntry& entry) {
    if (!entry.subsettingAllowed) return S_OK;
    std::vector<USHORT> glyphs(entry.usedGlyphs);
    const std::u16string text(entry.usedText);
    entry.fontObject->ClearSubsetRequest();
    if (!entry.fontObject->SubsettingAllowed()) return S_OK;
    return entry.fontObject->SetSubsetRequest(text, glyphs);
}

HRESULT FontManager::FindFontObject(const WCHAR* key, FontObject** font) {
    if (!font) return E_POINTER;
    *font = nullptr;
    return CallNoThrow([&] { return FindKnownFont(key, *font); });
}

HRESULT FontManager::FindKnownFont(const WCHAR* key, FontObject*& font) {
    const auto found = keyMap_.find(key ? key : u"");
    if (found == keyMap_.end() || found->second >= entries_.size()) return E_FAIL;
    FontEntry& entry = *entries_[found->second];
    RETURN_IF_FAILED(RefreshSubsetRequest(entry));
    font = entry.fontObject.get();
    return S_OK;
}

HRESULT FontManager::GetFontObject(TextRecord& record, FontObject** font, std::u16string& key) {
    *font = nullptr;
    FontFaceResolver resolver(&choices_);
    BstrHolder resolvedFace;
    LONG resolvedStyle = 0;
    const HRESULT chosen =
        resolver.Resolve(record.face.c_str(), record.style, record.size, record.text, &resolvedFace, &resolvedStyle);
    key = SUCCEEDED(chosen) ? FontKeyText(resolvedFace.Get(), resolvedStyle)
                            : FontKeyText(record.face.c_str(), record.style);
    if (key.empty()) return E_PENDING;
    known_ = HasFont(key.c_str());
    if (known_) return FindKnownFont(key.c_str(), *font);
    if (FAILED(chosen)) return E_PENDING;
    RETURN_IF_FAILED(resolver.CreateFontObject(madeFont_));
    *font = madeFont_.get();
    return S_OK;
}

void FontManager::AddUsedGlyphs(FontEntry& entry, const TextRecord& record) {
    if (!entry.subsettingAllowed) return;
    if (!entry.usedTexts.insert(record.text).second) return;
    entry.usedText += record.text;
    entry.usedGlyphs.insert(entry.usedGlyphs.end(), record.glyphIndices.begin(), record.glyphIndices.end());
}

HRESULT FontManager::RecordFontUse(const std::u16string& key, const TextRecord& record, FontObject* font) {
    if (known_) {
        AddUsedGlyphs(*entries_[keyMap_.at(key)], record);
        return S_OK;
    }
    if (!font || font != madeFont_.get()) return E_POINTER;
    BstrHolder face;
    RETURN_IF_FAILED(font->GetFaceName(&face));
    std::u16string ownKey = FontKeyText(face.Get(), font->StyleCode());
    if (ownKey.empty()) return E_PENDING;
    auto entry = std::make_unique<FontEntry>(std::move(madeFont_));
    const auto index = static_cast<ULONG>(entries_.size());
    entries_.push_back(std::move(entry));
    keyMap_[std::move(ownKey)] = index;
    keyMap_[key] = index;
    AddUsedGlyphs(*entries_.back(), record);
    return S_OK;
}

HRESULT FontManager::EmbedFont(TextRecord* record) {
    if (!record) return E_POINTER;
    const HRESULT hr = CallNoThrow([&] {
        EmbedKey request{record->face, record->style, record->size, record->text};
        const auto done = embedded_.find(request);
        if (done != embedded_.end()) {
            *record = done->second;
            return S_OK;
        }
        FontObject* font = nullptr;
        std::u16string key;
        RETURN_IF_FAILED(GetFontObject(*record, &font, key));
        RETURN_IF_FAILED(GetTextGlyphs(font, record->text, record->glyphIndices, record->clusterItems, record->vertical));
        BstrHolder face;
        RETURN_IF_FAILED(font->GetFaceName(&face));
        if (font->StyleCode() == kFontStyleCodeRegular && record->style != kFontStyleCodeRegular)
            record->simulateStyle = 1;
        record->style = font->StyleCode();
        record->face = face.Text();
        HRESULT result = RecordFontUse(key, *record, font);
        if (SUCCEEDED(result)) embedded_.insert_or_assign(std::move(request), *record);
        return result;
    });
    madeFont_.reset();
    return hr;
}

}  // namespace xps
