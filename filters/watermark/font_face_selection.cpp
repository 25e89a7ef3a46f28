#include "filters/watermark/font_face_selection.h"

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "filters/watermark/text_shaping.h"
#include "framework/return_if_failed.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

constexpr WCHAR kVerticalFacePrefix = u'@';
constexpr UINT kOutlineMetricsWithoutStrings = sizeof(OUTLINETEXTMETRICW);

struct Candidate {
    std::u16string face;
    ULONG present = 0;
};

HRESULT IsEmbeddable(FontContext& context, bool& embeddable) {
    OUTLINETEXTMETRICW metrics{};
    SetLastError(ERROR_SUCCESS);
    if (GetOutlineTextMetricsW(context.DeviceContext(), kOutlineMetricsWithoutStrings, &metrics) == 0)
        return LastErrorResult();
    embeddable = (metrics.otmfsType & kEmbeddingRestricted) == 0;
    return S_OK;
}

HRESULT TestCoverage(FontContext& context, const std::u16string& text, bool& missing, ULONG& present) {
    TextShaper shaper;
    RETURN_IF_FAILED(ShapeText(shaper, context.DeviceContext(), text, 0));
    missing = shaper.missing;
    present = shaper.present;
    return S_OK;
}

// The face the system selected in place of one that is not installed. The
// outline metrics name it only when the buffer holds their strings; without
// them the selected font's family name serves.
void ReadSelectedFaceName(FontContext& context, std::u16string& face) {
    HDC dc = context.DeviceContext();
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size > kOutlineMetricsWithoutStrings) {
        std::vector<std::uint64_t> storage((size + 7) / 8);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(storage.data());
        if (GetOutlineTextMetricsW(dc, size, metrics) == size) {
            const auto offset = reinterpret_cast<std::uintptr_t>(metrics->otmpFaceName);
            if (offset >= kOutlineMetricsWithoutStrings && offset + sizeof(WCHAR) <= size) {
                const auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(metrics) + offset);
                const std::size_t limit = (size - offset) / sizeof(WCHAR);
                std::size_t length = 0;
                while (length < limit && chars[length]) ++length;
                if (length > 0 && length < limit) {
                    face.assign(chars, length);
                    return;
                }
            }
        }
    }
    WCHAR family[LF_FACESIZE] = {};
    const int copied = GetTextFaceW(dc, LF_FACESIZE, family);
    if (copied > 1) face.assign(family, static_cast<std::size_t>(copied - 1));
}

HRESULT IconTitleFace(std::u16string& face) {
    LOGFONTW logFont{};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(logFont), &logFont, 0)) return E_FAIL;
    std::size_t length = 0;
    while (length < LF_FACESIZE && logFont.lfFaceName[length]) ++length;
    if (length == 0 || length == LF_FACESIZE) return E_FAIL;
    face.assign(logFont.lfFaceName, length);
    return S_OK;
}

HRESULT SelectRequestedFace(FontFaceSelector& selector, const std::u16string& face, LONG points) {
    RETURN_IF_FAILED(selector.SelectFace(face.c_str(), points));
    selector.faceName = face;
    bool exists = false;
    RETURN_IF_FAILED(FontFaceExists(selector, face, exists));
    if (!exists) {
        ReadSelectedFaceName(selector, selector.faceName);
        RETURN_IF_FAILED(selector.SelectFace(selector.faceName.c_str(), points));
    }
    bool embeddable = false;
    const HRESULT hr = IsEmbeddable(selector, embeddable);
    if (FAILED(hr) || embeddable) return hr;
    RETURN_IF_FAILED(IconTitleFace(selector.faceName));
    RETURN_IF_FAILED(selector.SelectFace(selector.faceName.c_str(), points));
    RETURN_IF_FAILED(IsEmbeddable(selector, embeddable));
    return embeddable ? S_OK : E_FAIL;
}

int CollectTrueTypeFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD fontType, LPARAM parameter) {
    if (fontType & TRUETYPE_FONTTYPE) {
        auto* faces = reinterpret_cast<std::vector<std::u16string>*>(parameter);
        std::size_t length = 0;
        while (length < LF_FACESIZE && logFont->lfFaceName[length]) ++length;
        faces->emplace_back(logFont->lfFaceName, length);
    }
    return 1;
}

HRESULT ResolveFontFace(FontFaceSelector& selector, const Candidate& first, LONG points, const std::u16string& text) {
    std::vector<Candidate> candidates{first};
    bool found = false;
    std::u16string iconFace;
    RETURN_IF_FAILED(IconTitleFace(iconFace));
    RETURN_IF_FAILED(selector.SelectFace(iconFace.c_str(), points));
    selector.faceName = iconFace;
    bool embeddable = false;
    RETURN_IF_FAILED(IsEmbeddable(selector, embeddable));
    if (embeddable) {
        bool missing = true;
        ULONG present = 0;
        RETURN_IF_FAILED(TestCoverage(selector, text, missing, present));
        candidates.push_back({iconFace, present});
        found = !missing;
    }

    std::vector<std::u16string> faces;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    SetLastError(ERROR_SUCCESS);
    if (!found && EnumFontFamiliesExW(selector.DeviceContext(), &all, CollectTrueTypeFace,
                                      reinterpret_cast<LPARAM>(&faces), 0) == 0 &&
        GetLastError() != ERROR_SUCCESS)
        return LastErrorResult();
    for (std::size_t i = 0; i < faces.size() && !found; ++i) {
        const std::u16string& name = faces[i];
        if (name.empty() || name[0] == kVerticalFacePrefix) continue;
        RETURN_IF_FAILED(selector.SelectFace(name.c_str(), points));
        selector.faceName = name;
        RETURN_IF_FAILED(IsEmbeddable(selector, embeddable));
        if (!embeddable) continue;
        bool missing = true;
        ULONG present = 0;
        RETURN_IF_FAILED(TestCoverage(selector, text, missing, present));
        candidates.push_back({name, present});
        found = !missing;
    }
    if (found) return S_OK;
    const Candidate* best = &candidates.front();
    for (const Candidate& candidate : candidates)
        if (candidate.present > best->present) best = &candidate;
    selector.faceName = best->face;
    return selector.SelectFace(selector.faceName.c_str(), points);
}

LONG StyleOfSelection(UINT selection) {
    const bool italic = (selection & 0x01) != 0;
    const bool bold = (selection & 0x20) != 0;
    if (bold && italic) return kFontStyleCodeBoldItalic;
    if (bold) return kFontStyleCodeBold;
    if (italic) return kFontStyleCodeItalic;
    return kFontStyleCodeRegular;
}

HRESULT ChooseStyle(FontFaceSelector& selector, LONG requested) {
    bool has = false;
    RETURN_IF_FAILED(FaceHasStyle(selector, selector.faceName, requested, has));
    if (has) {
        selector.styleCode = requested;
        return S_OK;
    }
    if (SUCCEEDED(FaceHasStyle(selector, selector.faceName, kFontStyleCodeRegular, has)) && has) {
        selector.styleCode = kFontStyleCodeRegular;
        return S_OK;
    }
    OUTLINETEXTMETRICW metrics{};
    SetLastError(ERROR_SUCCESS);
    if (GetOutlineTextMetricsW(selector.DeviceContext(), kOutlineMetricsWithoutStrings, &metrics) == 0)
        return LastErrorResult();
    selector.styleCode = StyleOfSelection(metrics.otmfsSelection);
    return S_OK;
}

struct StyleQuery {
    DWORD needed;
    bool offered;
};

int FindStyle(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD, LPARAM parameter) {
    auto* query = reinterpret_cast<StyleQuery*>(parameter);
    const DWORD flags = reinterpret_cast<const NEWTEXTMETRICEXW*>(metrics)->ntmTm.ntmFlags;
    if ((flags & query->needed) == query->needed) {
        query->offered = true;
        return 0;
    }
    return 1;
}

int CountFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM parameter) {
    *reinterpret_cast<bool*>(parameter) = true;
    return 0;
}

HRESULT FamilyLogFont(const std::u16string& face, LOGFONTW& logFont) {
    if (face.size() >= LF_FACESIZE) return E_INVALIDARG;
    logFont = {};
    logFont.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(logFont.lfFaceName, face.data(), face.size() * sizeof(WCHAR));
    return S_OK;
}

}  // namespace

bool FaceChoiceCache::Find(const Key& key, std::u16string& face, LONG& style) {
    Refresh();
    const auto found = choices_.find(key);
    if (found == choices_.end()) return false;
    face = found->second.first;
    style = found->second.second;
    return true;
}

void FaceChoiceCache::Keep(Key key, const std::u16string& face, LONG style) {
    Refresh();
    if (choices_.size() >= kLimit) choices_.clear();
    choices_.insert_or_assign(std::move(key), std::make_pair(face, style));
}

void FaceChoiceCache::Refresh() {
    const ULONG current = GetPlatformFontSetGeneration();
    if (current != generation_) choices_.clear();
    generation_ = current;
}

HRESULT FontFaceSelector::ChosenFace(std::u16string& face, LONG& style) const {
    if (!ready) return E_PENDING;
    face = faceName;
    style = styleCode;
    return S_OK;
}

HRESULT FontFaceExists(FontContext& context, const std::u16string& face, bool& exists) {
    exists = false;
    LOGFONTW logFont;
    RETURN_IF_FAILED(FamilyLogFont(face, logFont));
    EnumFontFamiliesExW(context.DeviceContext(), &logFont, CountFace, reinterpret_cast<LPARAM>(&exists), 0);
    return S_OK;
}

HRESULT FaceHasStyle(FontContext& context, const std::u16string& face, LONG style, bool& has) {
    has = false;
    LOGFONTW logFont;
    RETURN_IF_FAILED(FamilyLogFont(face, logFont));
    StyleQuery query{NTM_REGULAR, false};
    switch (style) {
    case kFontStyleCodeRegular: query.needed = NTM_REGULAR; break;
    case kFontStyleCodeBold: query.needed = NTM_BOLD; break;
    case kFontStyleCodeItalic: query.needed = NTM_ITALIC; break;
    case kFontStyleCodeBoldItalic: query.needed = NTM_BOLD | NTM_ITALIC; break;
    default: return E_INVALIDARG;
    }
    EnumFontFamiliesExW(context.DeviceContext(), &logFont, FindStyle, reinterpret_cast<LPARAM>(&query), 0);
    has = query.offered;
    return S_OK;
}

HRESULT SelectFontFace(FontFaceSelector& selector, const std::u16string& face, LONG style, LONG points,
                       const std::u16string& text) {
    selector.ready = false;
    if (face.empty() || text.empty()) return E_INVALIDARG;
    HRESULT hr = SelectRequestedFace(selector, face, points);
    if (SUCCEEDED(hr)) {
        bool missing = false;
        ULONG present = 0;
        hr = TestCoverage(selector, text, missing, present);
        if (SUCCEEDED(hr) && missing) hr = ResolveFontFace(selector, {selector.faceName, present}, points, text);
    }
    if (SUCCEEDED(hr)) hr = ChooseStyle(selector, style);
    selector.ReleaseFont();
    selector.ready = SUCCEEDED(hr);
    return hr;
}

HRESULT FontFaceResolver::Resolve(const WCHAR* face, LONG style, LONG points, const std::u16string& text,
                                  BSTR* chosenFace, LONG* chosenStyle) {
    ready_ = false;
    if (!chosenFace || !chosenStyle) return E_POINTER;
    *chosenFace = nullptr;
    if (!face || !*face) return E_INVALIDARG;
    FaceChoiceCache::Key key{face, style, points, text};
    if (!choices_ || !choices_->Find(key, face_, style_)) {
        FontFaceSelector selector;
        RETURN_IF_FAILED(SelectFontFace(selector, face, style, points, text));
        face_ = selector.faceName;
        style_ = selector.styleCode;
        if (choices_) choices_->Keep(std::move(key), face_, style_);
    }
    *chosenFace = AllocBstr(face_);
    if (!*chosenFace) return E_OUTOFMEMORY;
    *chosenStyle = style_;
    points_ = points;
    ready_ = true;
    return S_OK;
}

HRESULT FontFaceResolver::CreateFontObject(std::unique_ptr<FontObject>& font) {
    if (!ready_) return E_PENDING;
    font = xps::CreateFontObject(face_.c_str(), style_, points_);
    return S_OK;
}

}  // namespace xps
