#include "filters/watermark/text_shaping.h"

#include <cmath>
#include <numbers>

#include "framework/return_if_failed.h"
#include "win/gdiplustext.h"

namespace xps {

namespace {

constexpr int kFirstItemRoom = 16;
constexpr WORD kDefaultLanguage = 0x0400;

HRESULT ItemizeText(TextShaper& shaper) {
    const int length = static_cast<int>(shaper.text.size());
    int room = kFirstItemRoom;
    for (;;) {
        shaper.items.assign(static_cast<std::size_t>(room) + 1, SCRIPT_ITEM{});
        const HRESULT hr = ScriptItemize(shaper.text.data(), length, room, &shaper.control, &shaper.state,
                                         shaper.items.data(), &shaper.itemCount);
        if (hr != E_OUTOFMEMORY) return hr;
        if (room > (1 << 24)) return E_OUTOFMEMORY;
        room *= 2;
    }
}

HRESULT MergeSimpleItems(TextShaper& shaper) {
    const SCRIPT_PROPERTIES** properties = nullptr;
    int scripts = 0;
    RETURN_IF_FAILED(ScriptGetProperties(&properties, &scripts));
    auto complex = [&](const SCRIPT_ITEM& item) {
        return item.a.eScript < scripts && properties[item.a.eScript]->fComplex;
    };
    for (int j = 0; j < shaper.itemCount - 1; ++j) {
        auto& items = shaper.items;
        if (complex(items[static_cast<std::size_t>(j)]) || complex(items[static_cast<std::size_t>(j) + 1])) continue;
        // The closing item moves down with the rest.
        items.erase(items.begin() + j + 1);
        --shaper.itemCount;
        items[static_cast<std::size_t>(j)].a.eScript = SCRIPT_UNDEFINED;
    }
    return S_OK;
}

HRESULT ShapeItem(TextShaper& shaper, HDC deviceContext, ShapedRun& run) {
    SCRIPT_ITEM& item = shaper.items[static_cast<std::size_t>(run.item - shaper.items.data())];
    std::size_t wanted = 0;
    for (;;) {
        wanted += static_cast<std::size_t>(run.characterCount) * 3 / 2;
        const std::size_t used = static_cast<std::size_t>(shaper.glyphsUsed);
        if (used + wanted >= shaper.glyphs.size()) {
            shaper.glyphs.resize(shaper.glyphs.size() + wanted);
            shaper.visualAttributes.resize(shaper.glyphs.size());
        }
        ScriptFreeCache(&shaper.cache);
        int count = 0;
        const HRESULT hr =
            ScriptShape(deviceContext, &shaper.cache, shaper.text.data() + run.firstCharacter, run.characterCount,
                        static_cast<int>(shaper.glyphs.size() - used), &item.a, shaper.glyphs.data() + used,
                        shaper.clusterMap.data() + run.firstCharacter, shaper.visualAttributes.data() + used, &count);
        if (hr == E_OUTOFMEMORY) continue;
        if (hr == USP_E_SCRIPT_NOT_IN_FONT) {
            item.a.eScript = SCRIPT_UNDEFINED;
            continue;
        }
        RETURN_IF_FAILED(hr);
        run.glyphCount = count;
        AddClusterItems(shaper.clusterMap.data() + run.firstCharacter, run.characterCount, count,
                        shaper.clusterItems);
        shaper.glyphsUsed += count;
        return S_OK;
    }
}

HRESULT CountMissingGlyphs(TextShaper& shaper, HDC deviceContext) {
    ScriptFreeCache(&shaper.cache);
    SCRIPT_FONTPROPERTIES properties{};
    properties.cBytes = sizeof(properties);
    RETURN_IF_FAILED(ScriptGetFontProperties(deviceContext, &shaper.cache, &properties));
    for (int i = 0; i < shaper.glyphsUsed; ++i) {
        if (shaper.glyphs[static_cast<std::size_t>(i)] == properties.wgDefault) shaper.missing = true;
        else ++shaper.present;
    }
    return S_OK;
}

}  // namespace

TextShaper::TextShaper() { control.uDefaultLanguage = kDefaultLanguage; }

TextShaper::~TextShaper() { ScriptFreeCache(&cache); }

void TextShaper::Clear() noexcept {
    done = false;
    vertical = 0;
    text.clear();
    items.clear();
    itemCount = 0;
    runs.clear();
    visualOrder.clear();
    clusterMap.clear();
    glyphs.clear();
    visualAttributes.clear();
    glyphsUsed = 0;
    clusterItems.clear();
    missing = false;
    present = 0;
    control = {};
    control.uDefaultLanguage = kDefaultLanguage;
    ScriptFreeCache(&cache);
}

void AddClusterItems(const WORD* clusterMap, int characterCount, int glyphCount, std::vector<ClusterItem>& items) {
    if (characterCount == 0 || glyphCount <= 0) return;
    const bool reversed = clusterMap[characterCount - 1] < clusterMap[0];
    auto at = [&](int walked) { return clusterMap[reversed ? characterCount - 1 - walked : walked]; };
    int start = at(0);
    ClusterItem current{1, 0};
    for (int i = 1; i < characterCount; ++i) {
        const int value = at(i);
        if (value == start) {
            ++current.characterCount;
            continue;
        }
        current.glyphCount = static_cast<ULONG>(value - start);
        items.push_back(current);
        start = value;
        current = {1, 0};
    }
    current.glyphCount = static_cast<ULONG>(glyphCount - start);
    items.push_back(current);
}

HRESULT ShapeText(TextShaper& shaper, HDC deviceContext, const std::u16string& text, LONG vertical) {
    shaper.done = false;
    if (!deviceContext) return E_HANDLE;
    if (text.empty()) return E_INVALIDARG;
    shaper.Clear();
    shaper.vertical = vertical;
    shaper.text = text;
    RETURN_IF_FAILED(ItemizeText(shaper));
    RETURN_IF_FAILED(MergeSimpleItems(shaper));

    const auto count = static_cast<std::size_t>(shaper.itemCount);
    shaper.runs.resize(count);
    std::vector<BYTE> levels(count);
    for (std::size_t i = 0; i < count; ++i) {
        shaper.runs[i].item = &shaper.items[i];
        shaper.runs[i].firstCharacter = shaper.items[i].iCharPos;
        shaper.runs[i].characterCount = shaper.items[i + 1].iCharPos - shaper.items[i].iCharPos;
        levels[i] = static_cast<BYTE>(shaper.items[i].a.s.uBidiLevel);
    }
    shaper.visualOrder.resize(count);
    RETURN_IF_FAILED(ScriptLayout(static_cast<int>(count), levels.data(), shaper.visualOrder.data(), nullptr));

    shaper.clusterMap.assign(text.size(), 0);
    for (int logical : shaper.visualOrder) {
        RETURN_IF_FAILED(ShapeItem(shaper, deviceContext, shaper.runs[static_cast<std::size_t>(logical)]));
    }
    RETURN_IF_FAILED(CountMissingGlyphs(shaper, deviceContext));
    shaper.done = true;
    return S_OK;
}

HRESULT GetTextGlyphs(FontObject* font, const std::u16string& text, std::vector<USHORT>& glyphs,
                      std::vector<ClusterItem>& clusterItems, LONG vertical) {
    if (!font) return E_POINTER;
    if (text.empty()) return E_INVALIDARG;
    TextShaper shaper;
    RETURN_IF_FAILED(ShapeText(shaper, font->DeviceContext(), text, vertical));
    if (!shaper.done) return E_PENDING;
    glyphs.assign(shaper.glyphs.begin(), shaper.glyphs.begin() + shaper.glyphsUsed);
    clusterItems = shaper.clusterItems;
    return S_OK;
}

namespace {

template <class T, Gdiplus::GpStatus (*Delete)(T*)>
class GdiplusHeld {
public:
    GdiplusHeld() = default;
    ~GdiplusHeld() {
        if (value_) Delete(value_);
    }
    GdiplusHeld(const GdiplusHeld&) = delete;
    GdiplusHeld& operator=(const GdiplusHeld&) = delete;
    T** operator&() noexcept { return &value_; }
    T* get() const noexcept { return value_; }

private:
    T* value_ = nullptr;
};

using Graphics = GdiplusHeld<Gdiplus::GpGraphics, Gdiplus::GdipDeleteGraphics>;
using StringFormat = GdiplusHeld<Gdiplus::GpStringFormat, Gdiplus::GdipDeleteStringFormat>;
using GdiplusFont = GdiplusHeld<Gdiplus::GpFont, Gdiplus::GdipDeleteFont>;
using FontFamily = GdiplusHeld<Gdiplus::GpFontFamily, Gdiplus::GdipDeleteFontFamily>;

// GDI+ reports a status; the last error it leaves gives the HRESULT.
HRESULT Check(Gdiplus::GpStatus status) { return status == Gdiplus::Ok ? S_OK : LastErrorResult(); }

HRESULT MeasureStringExtent(FontObject& font, const std::u16string& text, double& width, double& height) {
    using namespace Gdiplus;
    Graphics graphics;
    RETURN_IF_FAILED(Check(GdipCreateFromHDC(font.DeviceContext(), &graphics)));
    StringFormat generic;
    StringFormat format;
    HRESULT hr = Check(GdipStringFormatGetGenericTypographic(&generic));
    if (SUCCEEDED(hr)) hr = Check(GdipCloneStringFormat(generic.get(), &format));
    INT flags = 0;
    if (SUCCEEDED(hr)) hr = Check(GdipGetStringFormatFlags(format.get(), &flags));
    RETURN_IF_FAILED(hr);
    flags = (flags & ~(StringFormatFlagsLineLimit | StringFormatFlagsNoClip)) | StringFormatFlagsNoFontFallback |
            StringFormatFlagsMeasureTrailingSpaces;
    RETURN_IF_FAILED(Check(GdipSetStringFormatFlags(format.get(), flags)));

    // The wide LOGFONT keeps face names that are not ASCII.
    GdiplusFont measured;
    if (font.SelectedFont()) {
        LOGFONTW logFont{};
        if (GetObjectW(font.SelectedFont(), sizeof(logFont), &logFont) != static_cast<int>(sizeof(logFont)))
            return LastErrorResult();
        hr = Check(GdipCreateFontFromLogfontW(font.DeviceContext(), &logFont, &measured));
    } else {
        hr = Check(GdipCreateFontFromDC(font.DeviceContext(), &measured));
    }
    RETURN_IF_FAILED(hr);
    const RectF layout{0, 0, 0, 0};
    RectF box{};
    RETURN_IF_FAILED(Check(GdipMeasureString(graphics.get(), text.c_str(), static_cast<INT>(text.size()),
                                             measured.get(), &layout, format.get(), &box, nullptr, nullptr)));
    width = box.Width;
    height = box.Height;
    return S_OK;
}

HRESULT AddSimulatedStyle(FontObject& font, LONG style, ULONG glyphCount, int dotsPerInchY, double extent[2]) {
    using namespace Gdiplus;
    GdiplusFont fromContext;
    RETURN_IF_FAILED(Check(GdipCreateFontFromDC(font.DeviceContext(), &fromContext)));
    REAL size = 0;
    RETURN_IF_FAILED(Check(GdipGetFontSize(fromContext.get(), &size)));
    const double s = size;
    const double d = s * 0.02;
    const bool bold = style == kFontStyleCodeBold || style == kFontStyleCodeBoldItalic;
    const bool italic = style == kFontStyleCodeItalic || style == kFontStyleCodeBoldItalic;
    if (!bold && !italic) return E_FAIL;
    if (bold) {
        extent[1] += d;
        extent[0] += glyphCount * d;
    }
    if (italic) {
        FontFamily family;
        HRESULT hr = Check(GdipGetFamily(fromContext.get(), &family));
        UINT16 ascent = 0;
        UINT16 em = 0;
        if (SUCCEEDED(hr)) hr = Check(GdipGetCellAscent(family.get(), FontStyleRegular, &ascent));
        if (SUCCEEDED(hr)) hr = Check(GdipGetEmHeight(family.get(), FontStyleRegular, &em));
        RETURN_IF_FAILED(hr);
        if (em == 0) return E_FAIL;
        extent[0] += std::tan(20.0 * std::numbers::pi / 180.0) * (96.0 / dotsPerInchY) * s * ascent / em;
    }
    return S_OK;
}

}  // namespace

HRESULT MeasureGlyphRun(FontObject* font, const std::u16string& text, const USHORT* glyphs, ULONG glyphCount,
                        LONG points, LONG, LONG style, double extent[2], double overhang[2], bool fullHeight) {
    if (!extent) return E_POINTER;
    if (!font) return E_POINTER;
    if (text.empty()) return E_INVALIDARG;
    RETURN_IF_FAILED(font->SelectFaceStyle(font->FaceName().c_str(), font->StyleCode(), points));
    double width = 0;
    double height = 0;
    RETURN_IF_FAILED(MeasureStringExtent(*font, text, width, height));
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(font->DeviceContext(), &metrics)) return LastErrorResult();
    const int dpiX = GetDeviceCaps(font->DeviceContext(), LOGPIXELSX);
    const int dpiY = GetDeviceCaps(font->DeviceContext(), LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0) return LastErrorResult();

    extent[0] = width * 96.0 / dpiX;
    extent[1] = (fullHeight ? height : height - metrics.tmDescent) * 96.0 / dpiY;
    double offset[2] = {0, 0};
    if (style == font->StyleCode()) {
        if (glyphs && glyphCount > 0) {
            ABC first{};
            ABC last{};
            if (!GetCharABCWidthsI(font->DeviceContext(), 0, 1, glyphs, &first) ||
                !GetCharABCWidthsI(font->DeviceContext(), 0, 1, glyphs + glyphCount - 1, &last))
                return LastErrorResult();
            if (first.abcA < 0) {
                offset[0] = -first.abcA * 96.0 / dpiX;
                extent[0] += offset[0];
            }
            if (last.abcC < 0) extent[0] += -last.abcC * 96.0 / dpiX;
        }
    } else {
        RETURN_IF_FAILED(AddSimulatedStyle(*font, style, glyphCount, dpiY, extent));
    }
    if (overhang) {
        overhang[0] = offset[0];
        overhang[1] = offset[1];
    }
    return S_OK;
}

}  // namespace xps
