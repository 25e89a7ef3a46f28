#include "filters/watermark/watermark_settings.h"

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"
#include "win/format.h"

namespace xps {

namespace {

constexpr const WCHAR* kWatermark = u"PageZRdmWatermark";
constexpr const WCHAR* kRef = u"Ref";

// Whether the sub-feature of the watermark has exactly this option; the
// lookup's failure is returned.
HRESULT SubFeatureIs(PrintTicketReader& reader, const WCHAR* subFeature, std::u16string_view option,
                     bool& equal) {
    BstrHolder selected;
    RETURN_IF_FAILED(reader.GetSubFeatureOption(kWatermark, subFeature, &selected));
    equal = selected.View() == option;
    return S_OK;
}

HRESULT ReadPlacement(PrintTicketReader& reader, WatermarkSettings& settings) {
    RETURN_IF_FAILED(reader.GetScoredPropertyInteger(u"PageZRdmWatermarkPositionX", kRef, &settings.positionX));
    RETURN_IF_FAILED(reader.GetScoredPropertyInteger(u"PageZRdmWatermarkPositionY", kRef, &settings.positionY));
    RETURN_IF_FAILED(reader.GetScoredPropertyInteger(u"PageZRdmWatermarkAngle", kRef, &settings.angle));
    BstrHolder text;
    RETURN_IF_FAILED(reader.GetScoredPropertyValue(u"PageZRdmWatermarkText", kRef, &text));
    settings.text = text.Text();
    HRESULT hr = reader.GetScoredPropertyInteger(u"PageZRdmWatermarkTextFontSizePoint", kRef, &settings.fontSize);
    return settings.text.empty() ? kNotFound : hr;
}

HRESULT ReadPageFlags(PrintTicketReader& reader, WatermarkSettings& settings) {
    bool on = false;
    RETURN_IF_FAILED(SubFeatureIs(reader, u"PageZRdmWatermarkFirstPageOnly", u"ON", on));
    settings.firstPageOnly = on ? 1 : 0;
    RETURN_IF_FAILED(SubFeatureIs(reader, u"PageZRdmWatermarkRepeat", u"ON", on));
    settings.repeat = on ? 1 : 0;
    return S_OK;
}

bool IsChannel(LONG value) { return value >= 0 && value <= 255; }
bool IsPercent(LONG value) { return value >= 0 && value <= 100; }

// The colour components, or, when the colour or one of them is missing, the density.
HRESULT ReadColor(PrintTicketReader& reader, WatermarkSettings& settings) {
    constexpr const WCHAR* kColor = u"PageZRdmWatermarkTextFontColor";
    bool custom = false;
    HRESULT hr = SubFeatureIs(reader, kColor, u"Custom", custom);
    if (SUCCEEDED(hr)) {
        const WCHAR* const names[2][3] = {
            {u"PageZRdmWatermarkTextFontColorR", u"PageZRdmWatermarkTextFontColorG",
             u"PageZRdmWatermarkTextFontColorB"},
            {u"PageZRdmWatermarkTextFontColorRCustom", u"PageZRdmWatermarkTextFontColorGCustom",
             u"PageZRdmWatermarkTextFontColorBCustom"}};
        LONG channels[3] = {0, 0, 0};
        for (int i = 0; i < 3 && SUCCEEDED(hr); ++i)
            hr = reader.GetScoredPropertyInteger(kColor, names[custom ? 1 : 0][i], &channels[i]);
        if (SUCCEEDED(hr)) {
            for (LONG channel : channels)
                if (!IsChannel(channel)) return E_FAIL;
            std::u16string color;
            FormatWide(color, u"#%02X%02X%02X", channels[0], channels[1], channels[2]);
            settings.color = color;
            settings.colorSource = 0;
            return S_OK;
        }
    }
    if (hr != kNotFound) return hr;

    constexpr const WCHAR* kDensity = u"PageZRdmWatermarkTextFontDensity";
    RETURN_IF_FAILED(SubFeatureIs(reader, kDensity, u"Custom", custom));
    RETURN_IF_FAILED(reader.GetScoredPropertyInteger(
        kDensity, custom ? u"PageZRdmWatermarkTextFontDensityPercentCustom" : u"PageZRdmWatermarkTextFontDensityPercent",
        &settings.density));
    settings.colorSource = 1;
    return S_OK;
}

HRESULT ReadTransparency(PrintTicketReader& reader, WatermarkSettings& settings) {
    bool on = false;
    RETURN_IF_FAILED(SubFeatureIs(reader, u"PageZRdmWatermarkTransparent", u"ON", on));
    settings.transparency = 0;
    HRESULT hr = S_OK;
    if (on) hr = reader.GetScoredPropertyInteger(u"PageZRdmWatermarkTransparentPercent", kRef, &settings.transparency);
    return hr;
}

HRESULT ReadFrame(PrintTicketReader& reader, WatermarkSettings& settings) {
    bool on = false;
    RETURN_IF_FAILED(SubFeatureIs(reader, u"PageZRdmWatermarkTextFontBox", u"ON", on));
    if (!on) {
        settings.frame = kWatermarkFrameNone;
        return S_OK;
    }
    BstrHolder type;
    RETURN_IF_FAILED(reader.GetSubFeatureOption(u"PageZRdmWatermarkTextFontBox", u"PageZRdmWatermarkTextFontBoxType", &type));
    if (type.View() == u"Circle")
        settings.frame = kWatermarkFrameCircle;
    else if (type.View() == u"Square")
        settings.frame = kWatermarkFrameSquare;
    else
        return E_FAIL;
    return S_OK;
}

HRESULT ReadStyle(PrintTicketReader& reader, WatermarkSettings& settings) {
    BstrHolder style;
    RETURN_IF_FAILED(reader.GetSubFeatureOption(kWatermark, u"PageZRdmWatermarkTextFontStyle", &style));
    constexpr std::u16string_view kStyles[] = {u"Regular", u"Italic", u"Bold", u"BoldItalic"};
    for (LONG i = 0; i < 4; ++i)
        if (style.View() == kStyles[i]) settings.style = i;
    return S_OK;
}

HRESULT ReadFontFace(PrintTicketReader& reader, WatermarkSettings& settings) {
    BstrHolder face;
    RETURN_IF_FAILED(
        reader.GetScoredPropertyValue(u"PageZRdmWatermarkTextFontName", u"PageZRdmWatermarkTextFontNameText", &face));
    settings.fontFace = face.Text();
    return S_OK;
}

// The codes, and the numbers that reach the markup: a value the markup cannot
// carry (a colour channel above 255, a negative opacity, a font too large to
// measure) never becomes text.
HRESULT CheckSettings(const WatermarkSettings& settings) {
    if (settings.enabled != 0 && settings.enabled != 1) return E_FAIL;
    if (settings.colorSource != 0 && settings.colorSource != 1) return E_FAIL;
    if (settings.style < 0 || settings.style > 3) return E_FAIL;
    if (settings.enabled == 0) return S_OK;
    if (!IsPercent(settings.transparency) || !IsPercent(settings.density)) return E_FAIL;
    if (settings.fontSize < kMinWatermarkFontSize || settings.fontSize > kMaxWatermarkFontSize) return E_FAIL;
    if (settings.angle < -kMaxWatermarkAngle || settings.angle > kMaxWatermarkAngle) return E_FAIL;
    return S_OK;
}

// ReadWatermarkFeature without its catch, for the readers that have one.
HRESULT ReadFeature(PrintTicketReader& reader, WatermarkSettings& settings) {
    BstrHolder option;
    RETURN_IF_FAILED(reader.GetFeatureOption(kWatermark, &option));
    if (option.View() != u"ON") {
        settings.enabled = 0;
        return S_OK;
    }
    settings.enabled = 1;
    using Step = HRESULT (*)(PrintTicketReader&, WatermarkSettings&);
    for (Step step : {ReadPlacement, ReadPageFlags, ReadColor, ReadTransparency, ReadFrame, ReadStyle,
                      ReadFontFace}) {
        RETURN_IF_FAILED(step(reader, settings));
    }
    return CheckSettings(settings);
}

}  // namespace

HRESULT ReadWatermarkFeature(PrintTicketReader& reader, WatermarkSettings& settings) {
    return CallNoThrow([&] { return ReadFeature(reader, settings); });
}

HRESULT ReadWatermarkParameters(IXMLDOMDocument2* ticket, const LONG* resolutionIndex,
                                WatermarkParameters& parameters) {
    if (!ticket) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        PrintTicketReader reader(ticket);
        WatermarkSettings settings;
        WatermarkPaper paper;
        LONG orientation = kOrientationPortrait;
        RETURN_IF_FAILED(ReadFeature(reader, settings));
        RETURN_IF_FAILED(ReadWatermarkPaperSize(reader, &paper));
        RETURN_IF_FAILED(ReadPaperOrientation(reader, &orientation));
        parameters.settings = std::move(settings);
        parameters.paper = paper.Paper();
        parameters.outputPaper = paper.OutputPaper();
        parameters.usePaperSize = paper.usePaperSize;
        parameters.paperSizeTwice = paper.paperSizeTwice;
        parameters.orientation = orientation;
        parameters.resolutionIndex = resolutionIndex;
        return S_OK;
    });
}

}  // namespace xps
