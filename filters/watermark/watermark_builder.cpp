/*
 * Turns a page's watermark settings into XPS markup and puts in place the font and dictionary
 * parts which that markup refers to. PrepareWatermarkResources comes first: it copies the font
 * part and, unless the text has to be drawn in the page, the shared dictionary, and stores the
 * URIs the markup needs. BuildBrush measures the registered text, hands the extent to
 * WatermarkGeometry and wraps glyphs, frame and tiles in a VisualBrush. Both markup operations end
 * in LoadMarkup, which keeps a single root element, so GetMarkupXml returns whichever was built
 * last.
 */
#include "filters/watermark/watermark_builder.h"

#include <cmath>

#include "filters/watermark/glyphs_element.h"
#include "filters/watermark/markup_values.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"
#include "win/format.h"

namespace xps {

namespace {

// Settings style to the font code.
LONG FontStyleOf(LONG settingsStyle) {
    // A style code outside the three named cases falls back to regular instead of failing.
    switch (settingsStyle) {
        case kWatermarkStyleItalic: return kFontStyleItalic;
        case kWatermarkStyleBold: return kFontStyleBold;
        case kWatermarkStyleBoldItalic: return kFontStyleBoldItalic;
        default: return kFontStyleRegular;
    }
}

// Throws on a failed format, so callers must run under CallNoThrow or in a constructor whose
// caller does. Strings go in as c_str() pointers; a temporary such as MarkupNumber(...) lives
// until the whole call expression ends, which is long enough.
std::u16string Format(const char16_t* format, auto... args) {
    std::u16string text;
    if (FormatWide(text, format, args...) < 0) ThrowHResult(E_INVALIDARG);
    return text;
}

}  // namespace

// The dictionary source receives this while the derived builder does not exist yet, so its
// constructor must not call the virtual operations. COM has to be initialised on the calling
// thread before the DOM document can be created.
MarkupBuilder::MarkupBuilder(const WCHAR* prefix, const WatermarkParameters& parameters) : parameters_(parameters) {
    std::u16string name;
    ThrowIfFailed(NewResourceDictionaryPartName(prefix, name));
    dictionarySource_ = std::make_unique<ResourceDictionarySource>(std::move(name), this);
    ThrowIfFailed(document_.CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL));
    if (!document_) ThrowHResult(E_FAIL);
}

HRESULT MarkupBuilder::GetMarkupXml(BSTR* xml) {
    if (!xml) return E_POINTER;
    *xml = nullptr;
    if (!root_) return E_PENDING;
    // A builder that serves several pages hands each the same text.
    if (!xmlKnown_) {
        // Serialises the root once per loaded markup; LoadMarkup clears the flag when it replaces
        // the root. The caller gets a separate BSTR and has to free it.
        RETURN_IF_FAILED(root_->get_xml(&xml_));
        xmlKnown_ = true;
    }
    *xml = AllocBstr(xml_.View());
    return *xml ? S_OK : E_OUTOFMEMORY;
}

HRESULT MarkupBuilder::LoadMarkup(const std::u16string& markup) {
    if (!document_) return E_PENDING;
    // Same text as the current root: both the root and its serialised form stay valid, so neither
    // the parse nor get_xml is repeated for the next page.
    if (root_ && markup == loaded_.View()) return S_OK;
    BstrHolder text(markup);
    if (text.IsNull()) return E_OUTOFMEMORY;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    RETURN_IF_FAILED(document_->loadXML(text.Get(), &loaded));
    // loadXML answers malformed text with S_FALSE, which passes RETURN_IF_FAILED, so the flag has
    // to be tested as well. The same holds for get_documentElement, which can succeed with a null
    // element.
    if (loaded != VARIANT_TRUE) return E_FAIL;
    CComPtr<IXMLDOMElement> root;
    RETURN_IF_FAILED(document_->get_documentElement(&root));
    if (!root) return E_FAIL;
    // Root, source text and flag change together and only after every check has passed. A failed
    // load therefore leaves the earlier root paired with its own text, and the comparison at the
    // top stays true to what root_ holds.
    root_ = root;
    xmlKnown_ = false;
    loaded_ = std::move(text);
    return S_OK;
}

// The base class copies the parameters first, so the settings are read from parameters_ from here
// on. A throw in this constructor reaches MakeWatermarkBuilder, where CallNoThrow turns it into an
// HRESULT.
WatermarkBuilder::WatermarkBuilder(const WCHAR* prefix, const WatermarkParameters& parameters,
                                   std::shared_ptr<WatermarkFontServices> fonts)
    : MarkupBuilder(prefix, parameters), registry_(std::move(fonts)) {
    const WatermarkSettings& settings = parameters_.settings;
    if (settings.enabled != 1) ThrowHResult(E_INVALIDARG);
    // A text that cannot be registered shows at the first lookup of its category.
    registry_.AddTextRecord(kWatermarkCategory, settings.text, settings.fontFace, settings.fontSize,
                            FontStyleOf(settings.style));
    if (settings.frame != kWatermarkFrameNone) scale_ = 1.5;
}

HRESULT WatermarkBuilder::ColorValue(std::u16string& color) const {
    const WatermarkSettings& settings = parameters_.settings;
    if (settings.enabled != 1) return kNotSupported;
    if (settings.colorSource == 0) {
        color = settings.color;
    } else {
        // Higher density gives a darker grey, with the fraction cut off before the subtraction.
        // Density 50: 127.5 becomes 127, grey is 128 and the colour #808080; density 100 gives
        // #000000 and density 0 gives #FFFFFF.
        const LONG grey = 255 - static_cast<LONG>(settings.density / 100.0 * 255);
        color = Format(u"#%02X%02X%02X", grey, grey, grey);
    }
    return S_OK;
}

HRESULT WatermarkBuilder::BuildWatermarkCacheKey(std::u16string& key) const {
    std::u16string color;
    RETURN_IF_FAILED(ColorValue(color));
    const WatermarkSettings& s = parameters_.settings;
    const PaperInfo& paper = parameters_.paper;
    // Without a resolution index, or with one other than kResolution1200, the key carries 600.
    const LONG dpi = parameters_.resolutionIndex && *parameters_.resolutionIndex == kResolution1200 ? 1200 : 600;
    key = Format(u"%d_%ws_%d_%d_%d_%d_%d_%d_%ws_%d_%d_%d", s.enabled, s.text.c_str(), s.fontSize, s.density,
                 s.positionX, s.positionY, s.transparency, s.angle, color.c_str(), s.frame, s.repeat, s.style);
    // Everything the placement reads: a page that differs in any of these
    // would draw the shared brush in the wrong place.
    key += Format(u"_%d_%d_%d_%d_%d_%d_%d_%d", paper.widthDot, paper.heightDot, paper.printableWidthDot,
                  paper.printableHeightDot, paper.marginDotX, paper.marginDotY, parameters_.orientation, dpi);
    return S_OK;
}

// Measures the text twice: the first call gives the width and the full height, the second the
// height above the baseline and the overhang that is used. Both look up the record the constructor
// registered, so a text that could not be registered fails here.
HRESULT WatermarkBuilder::MeasureText(TextExtent& extent) {
    double full[2] = {0, 0}, fullOverhang[2] = {0, 0};
    double ascent[2] = {0, 0}, overhang[2] = {0, 0};
    RETURN_IF_FAILED(registry_.MeasureRegisteredText(kWatermarkCategory, true, full, fullOverhang));
    RETURN_IF_FAILED(registry_.MeasureRegisteredText(kWatermarkCategory, false, ascent, overhang));
    extent = {full[0], full[1], ascent[1], overhang[0], overhang[1]};
    // Stops NaN, infinities and absurd sizes before they reach the geometry and end up as numbers
    // in the markup. isfinite is needed for NaN, which both range comparisons would let through.
    for (double value : {extent.width, extent.height, extent.ascent, extent.overhangX, extent.overhangY})
        if (!std::isfinite(value) || value < -1e7 || value > 1e7) return E_FAIL;
    return S_OK;
}

HRESULT WatermarkBuilder::BuildFrameMarkup(const WatermarkGeometry& geometry, std::u16string& markup) const {
    markup.clear();
    const LONG frame = parameters_.settings.frame;
    // No frame, or a frame code not known here, is a success with empty markup; BuildVisual then
    // appends nothing behind the glyphs.
    if (frame != kWatermarkFrameCircle && frame != kWatermarkFrameSquare) return S_OK;
    std::u16string color;
    RETURN_IF_FAILED(ColorValue(color));
    const std::u16string stroke = EscapedAttribute(color);
    const std::u16string thickness = MarkupNumber(geometry.StrokeThickness());
    if (frame == kWatermarkFrameCircle) {
        // The circle is two arcs, from start to farPoint and back to start. One arc that ends at
        // its own starting point would draw nothing.
        WatermarkPoint start, farPoint, radii;
        RETURN_IF_FAILED(geometry.CircleFrame(start, farPoint, radii));
        const std::u16string sx = MarkupNumber(start.x), sy = MarkupNumber(start.y);
        const std::u16string rx = MarkupNumber(radii.x), ry = MarkupNumber(radii.y);
        markup = Format(
            u"<Path Stroke=\"%ws\" StrokeThickness=\"%ws\"><Path.Data><PathGeometry><PathFigure "
            u"StartPoint=\"%ws,%ws\" IsClosed=\"true\"><ArcSegment Point=\"%ws,%ws\" Size=\"%ws,%ws\" "
            u"RotationAngle=\"0\" IsLargeArc=\"true\" SweepDirection=\"Clockwise\"/><ArcSegment "
            u"Point=\"%ws,%ws\" Size=\"%ws,%ws\" RotationAngle=\"0\" IsLargeArc=\"true\" "
            u"SweepDirection=\"Clockwise\"/></PathFigure></PathGeometry></Path.Data></Path>",
            stroke.c_str(), thickness.c_str(), sx.c_str(), sy.c_str(), MarkupNumber(farPoint.x).c_str(),
            MarkupNumber(farPoint.y).c_str(), rx.c_str(), ry.c_str(), sx.c_str(), sy.c_str(), rx.c_str(),
            ry.c_str());
        return S_OK;
    }
    WatermarkRect r;
    RETURN_IF_FAILED(geometry.SquareFrame(r));
    // Three corners follow the start point and IsClosed draws the fourth side. A rectangle at
    // 10,20 that is 30 wide and 40 high starts at 10,20 and runs through 40,20, 40,60 and 10,60.
    const std::u16string x0 = MarkupNumber(r.x), y0 = MarkupNumber(r.y);
    const std::u16string x1 = MarkupNumber(r.x + r.width), y1 = MarkupNumber(r.y + r.height);
    markup = Format(
        u"<Path Stroke=\"%ws\" StrokeThickness=\"%ws\" StrokeLineJoin=\"Round\"><Path.Data><PathGeometry>"
        u"<PathFigure StartPoint=\"%ws,%ws\" IsClosed=\"true\"><PolyLineSegment Points=\"%ws,%ws %ws,%ws "
        u"%ws,%ws\" /></PathFigure></PathGeometry></Path.Data></Path>",
        stroke.c_str(), thickness.c_str(), x0.c_str(), y0.c_str(), x1.c_str(), y0.c_str(), x1.c_str(),
        y1.c_str(), x0.c_str(), y1.c_str());
    return S_OK;
}

// Draws the text and its frame once, or once per tile when repeat is 1. The glyphs take
// fontPartUri_, so PrepareWatermarkResources must have filled it before.
HRESULT WatermarkBuilder::BuildVisual(const WatermarkGeometry& geometry, std::u16string& visual) {
    const WatermarkSettings& settings = parameters_.settings;
    if (settings.enabled != 1) return kNotSupported;
    // Transparency is a percentage and XPS wants its complement: 30 becomes an opacity of 0.7.
    const std::u16string opacity = MarkupNumber(1 - settings.transparency / 100.0);
    WatermarkRect box, cell;
    HRESULT hr = geometry.TextBox(box);
    std::u16string color, glyphs, frame;
    WatermarkPoint origin;
    if (SUCCEEDED(hr)) hr = ColorValue(color);
    if (SUCCEEDED(hr)) hr = geometry.GlyphsOrigin(origin);
    if (SUCCEEDED(hr)) hr = BuildGlyphsMarkup(settings, fontPartUri_, color, origin, registry_, glyphs);
    if (SUCCEEDED(hr)) hr = BuildFrameMarkup(geometry, frame);
    LONG columns = 1, rows = 1;
    if (SUCCEEDED(hr)) hr = geometry.TileCounts(columns, rows);
    if (SUCCEEDED(hr)) hr = geometry.TileCell(cell);
    RETURN_IF_FAILED(hr);

    const double theta = geometry.Rotation();
    if (settings.repeat != 1) {
        const std::u16string transform = WatermarkGeometry::CanvasTransform({0, 0}, theta);
        visual = Format(u"<Canvas Opacity=\"%ws\" %ws>%ws%ws</Canvas>", opacity.c_str(), transform.c_str(),
                        glyphs.c_str(), frame.c_str());
        return S_OK;
    }
    // Opacity sits on the outer canvas and not on the tiles, so the group is blended as a whole
    // and overlapping tiles do not add up to a darker spot.
    std::u16string tiles = Format(u"<Canvas Opacity=\"%ws\">", opacity.c_str());
    for (LONG i = 0; i < rows; ++i) {
        for (LONG j = 0; j < columns; ++j) {
            // Each tile has the same rotation and differs only in its offset. With cells of 200 by
            // 100, i = 1 and j = 2 give the offset 400,100.
            const std::u16string transform =
                WatermarkGeometry::CanvasTransform({j * cell.width, i * cell.height}, theta);
            tiles += Format(u"<Canvas %ws>%ws%ws</Canvas>", transform.c_str(), glyphs.c_str(), frame.c_str());
        }
    }
    tiles += u"</Canvas>";
    visual = std::move(tiles);
    return S_OK;
}

bool WatermarkBuilder::DrawsInThePage() const {
    // PrepareWatermarkResources and BuildPageMarkup both branch on this answer and must agree:
    // when it is true no dictionary is shared and dictionaryUri_ stays empty.
    return parameters_.settings.text.find_first_of(u"&\"'") != std::u16string::npos;
}

HRESULT WatermarkBuilder::BuildBrush(bool keyed, std::u16string& brush) {
    TextExtent extent;
    RETURN_IF_FAILED(MeasureText(extent));
    const WatermarkGeometry geometry(parameters_, extent);
    std::u16string visual;
    RETURN_IF_FAILED(BuildVisual(geometry, visual));
    WatermarkRect viewbox;
    WatermarkPoint offset;
    RETURN_IF_FAILED(geometry.BrushPlacement(viewbox, offset));
    const std::u16string viewboxText = MarkupNumber(viewbox.x) + u"," + MarkupNumber(viewbox.y) + u"," +
                                       MarkupNumber(viewbox.width) + u"," + MarkupNumber(viewbox.height);
    // Viewport and viewbox have the same size, so the content is moved but not scaled. An offset
    // of 50,80 with a 200 by 100 viewbox gives a viewport of 50,80,200,100. Repeated tiles start
    // at 0,0, because their canvases already carry the offsets; for the same reason TileMode is
    // None.
    const bool repeated = parameters_.settings.repeat == 1;
    const std::u16string viewportText = MarkupNumber(repeated ? 0 : offset.x) + u"," +
                                        MarkupNumber(repeated ? 0 : offset.y) + u"," +
                                        MarkupNumber(viewbox.width) + u"," + MarkupNumber(viewbox.height);
    // The x prefix is declared by the ResourceDictionary root only. A brush placed in the page
    // canvas must come without the key, or the markup would not parse.
    const std::u16string key = keyed ? Format(u"x:Key=\"%ws\" ", kWatermarkBrushKey) : std::u16string();
    brush = Format(u"<VisualBrush %wsTileMode=\"%ws\" Viewbox=\"%ws\" ViewboxUnits=\"Absolute\" "
                   u"Viewport=\"%ws\" ViewportUnits=\"Absolute\"><VisualBrush.Visual>%ws</VisualBrush.Visual>"
                   u"</VisualBrush>",
                   key.c_str(), u"None", viewboxText.c_str(), viewportText.c_str(), visual.c_str());
    return S_OK;
}

HRESULT WatermarkBuilder::BuildResourceDictionaryMarkup() {
    if (!document_) return E_PENDING;
    return CallNoThrow([&]() -> HRESULT {
        double width = 0, height = 0;
        RETURN_IF_FAILED(WatermarkGeometry(parameters_, TextExtent{}).PageSize(width, height));
        std::u16string brush;
        RETURN_IF_FAILED(BuildBrush(true, brush));
        return LoadMarkup(Format(u"<ResourceDictionary xmlns=\"%ws\" "
                                 u"xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
                                 u"%ws</ResourceDictionary>",
                                 kXpsNamespace, brush.c_str()));
    });
}

HRESULT WatermarkBuilder::BuildPageMarkup() {
    if (!document_) return E_PENDING;
    return CallNoThrow([&]() -> HRESULT {
        double width = 0, height = 0;
        const TextExtent noText;
        RETURN_IF_FAILED(WatermarkGeometry(parameters_, noText).PageSize(width, height));
        const bool inPage = DrawsInThePage();
        // The shared brush can be reached only through the dictionary's URI, which
        // ShareResourceDictionary sets; without it the page would refer to a resource it cannot
        // find.
        if (!inPage && dictionaryUri_.empty()) return E_PENDING;
        std::u16string brush;
        if (inPage) {
            RETURN_IF_FAILED(BuildBrush(false, brush));
        }
        const std::u16string w = MarkupNumber(width), h = MarkupNumber(height);
        // Outlines the whole page, so the brush's absolute viewport is in page coordinates. For
        // 816 by 1056 the data is M 0,0 L 0,1056 816,1056 816,0 z.
        const std::u16string data = Format(u"M 0,0 L 0,%ws %ws,%ws %ws,0 z", h.c_str(), w.c_str(), h.c_str(),
                                           w.c_str());
        if (inPage)
            return LoadMarkup(Format(u"<Canvas xmlns=\"%ws\"><Path Data=\"%ws\"><Path.Fill>%ws</Path.Fill></Path>"
                                     u"</Canvas>",
                                     kXpsNamespace, data.c_str(), brush.c_str()));
        // Declares the XPS namespace itself: the page may bind it to a prefix.
        return LoadMarkup(Format(u"<Canvas xmlns=\"%ws\"><Canvas.Resources><ResourceDictionary Source=\"%ws\"/>"
                                 u"</Canvas.Resources><Path Data=\"%ws\" Fill=\"{StaticResource %ws}\"/></Canvas>",
                                 kXpsNamespace, EscapedAttribute(dictionaryUri_).c_str(), data.c_str(),
                                 kWatermarkBrushKey));
    });
}

HRESULT WatermarkBuilder::PrepareWatermarkResources(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                                    PartNameMap* partNames) {
    if (!consumer || !page || !partNames) return E_POINTER;
    fontPartUri_.clear();
    BstrHolder fontUri;
    bool fontCopied = false;
    const HRESULT hr = CallNoThrow([&]() -> HRESULT {
        WatermarkFont* font = nullptr;
        RETURN_IF_FAILED(registry_.GetTextFont(kWatermarkCategory, &font));
        PartSource* fontSource = font->FontPartSource();
        if (!fontSource) return E_FAIL;
        RETURN_IF_FAILED(partNames->CopyFontPart(consumer, page, fontSource));
        BstrHolder fontKey;
        RETURN_IF_FAILED(fontSource->GetKey(&fontKey));
        RETURN_IF_FAILED(partNames->GetMappedUri(fontKey.Get(), &fontUri));
        // Set once the mapped URI is known, because the clean-up below names the font by that URI.
        fontCopied = true;
        fontPartUri_ = fontUri.Text();
        // fontPartUri_ has to be set before the dictionary is shared, since the glyphs in the
        // dictionary's markup refer to it.
        return DrawsInThePage() ? S_OK : ShareResourceDictionary(font, consumer, page, partNames);
    });
    // A page that gets no watermark goes on as it came, without the font.
    if (FAILED(hr) && fontCopied) page->DeleteResource(fontUri.Get());
    return hr;
}

HRESULT WatermarkBuilder::ShareResourceDictionary(WatermarkFont* font, IXpsDocumentConsumer* consumer,
                                                  IFixedPage* page, PartNameMap* partNames) {
    BstrHolder face;
    RETURN_IF_FAILED(font->GetFaceName(&face));
    std::u16string cacheKey;
    RETURN_IF_FAILED(BuildWatermarkCacheKey(cacheKey));
    // The cache key leaves out the font face. Adding the face and style of the font actually found
    // keeps pages that differ only in these from sharing a dictionary.
    std::u16string key = Format(u"%ws_%ws_%d", cacheKey.c_str(), face.Text().c_str(), font->StyleCode());
    if (key.empty()) return E_OUTOFMEMORY;
    dictionarySource_->SetKey(std::move(key));
    // Emptied before the copy: if a step below fails, BuildPageMarkup reports E_PENDING instead of
    // pointing at an earlier page's dictionary.
    dictionaryUri_.clear();
    RETURN_IF_FAILED(partNames->CopyResourceDictionaryPart(consumer, page, dictionarySource_.get()));
    BstrHolder mappedKey, uri;
    RETURN_IF_FAILED(dictionarySource_->GetKey(&mappedKey));
    RETURN_IF_FAILED(partNames->GetMappedUri(mappedKey.Get(), &uri));
    dictionaryUri_ = uri.Text();
    return S_OK;
}

HRESULT MakeWatermarkBuilder(const WatermarkParameters& parameters, std::shared_ptr<WatermarkFontServices> fonts,
                             std::unique_ptr<MarkupBuilder>& builder) {
    builder.reset();
    // Tested ahead of the constructor, which would report the same setting as E_INVALIDARG;
    // callers can thus tell a watermark that is off from a bad argument.
    if (parameters.settings.enabled != 1) return kNotFound;
    return CallNoThrow([&] {
        builder = std::make_unique<WatermarkBuilder>(u"Watermark", parameters, std::move(fonts));
        return S_OK;
    });
}

HRESULT ReadWatermarkSettings(const LONG* resolutionIndex, IXMLDOMDocument2* ticket,
                              std::shared_ptr<WatermarkFontServices> fonts,
                              std::unique_ptr<MarkupBuilder>& builder) {
    builder.reset();
    if (!ticket) return E_POINTER;
    WatermarkParameters parameters;
    RETURN_IF_FAILED(ReadWatermarkParameters(ticket, resolutionIndex, parameters));
    return MakeWatermarkBuilder(parameters, std::move(fonts), builder);
}

}  // namespace xps
