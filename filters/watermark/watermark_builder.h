// The markup of one page's watermark: the body of the shared ResourceDictionary
// part (a VisualBrush keyed "ZRdmWatermarkKey" that draws the text, its frame
// and its tiles) and the page-size Canvas at the end of the FixedPage that
// fills the page with that brush. Every piece is parsed into a DOM document
// and handed on as the serialised root element, so it is well-formed.
#pragma once

#include <memory>
#include <string>

#include "filters/watermark/resource_dictionary_source.h"
#include "filters/watermark/text_registry.h"
#include "filters/watermark/watermark_geometry.h"
#include "filters/watermark/watermark_settings.h"
#include "framework/part_name_map.h"
#include "win/bstr_holder.h"
#include "win/msxml6.h"

namespace xps {

inline constexpr const char16_t* kWatermarkBrushKey = u"ZRdmWatermarkKey";
inline constexpr const char16_t* kXpsNamespace = u"http://schemas.microsoft.com/xps/2005/06";

class MarkupBuilder {
public:
    virtual ~MarkupBuilder() = default;
    MarkupBuilder(const MarkupBuilder&) = delete;
    MarkupBuilder& operator=(const MarkupBuilder&) = delete;

    // Each operation catches what the text buffers under it throw, once, and
    // returns its HRESULT; the helpers below them let it pass.
    virtual HRESULT BuildPageMarkup() = 0;
    virtual HRESULT BuildResourceDictionaryMarkup() = 0;
    virtual HRESULT PrepareWatermarkResources(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                              PartNameMap* partNames) = 0;
    // The markup last built. No out: E_POINTER; nothing built yet: E_PENDING.
    virtual HRESULT GetMarkupXml(BSTR* xml);

    const WatermarkParameters& Parameters() const { return parameters_; }
    const std::u16string& ResourceDictionaryUri() const { return dictionaryUri_; }

protected:
    // Throws CXDException: an empty prefix E_INVALIDARG; DOM creation failures.
    MarkupBuilder(const WCHAR* prefix, const WatermarkParameters& parameters);
    // Parses markup; its element becomes the root. Not accepted: E_FAIL. The
    // markup the root already holds is not parsed again. Throws nothing.
    HRESULT LoadMarkup(const std::u16string& markup);

    CComPtr<IXMLDOMDocument> document_;
    CComPtr<IXMLDOMElement> root_;
    WatermarkParameters parameters_;
    std::unique_ptr<ResourceDictionarySource> dictionarySource_;
    std::u16string dictionaryUri_;

private:
    // The root's source text and its serialised form, while they are known.
    BstrHolder loaded_;
    BstrHolder xml_;
    bool xmlKnown_ = false;
};

class WatermarkBuilder final : public MarkupBuilder {
public:
    // Registers the text with the font services (a text that cannot be
    // registered fails later, at the first lookup). Enabled other than 1:
    // throws E_INVALIDARG.
    WatermarkBuilder(const WCHAR* prefix, const WatermarkParameters& parameters,
                     std::shared_ptr<WatermarkFontServices> fonts);

    HRESULT BuildPageMarkup() override;
    HRESULT BuildResourceDictionaryMarkup() override;
    HRESULT PrepareWatermarkResources(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                      PartNameMap* partNames) override;

    const std::u16string& FontPartUri() const { return fontPartUri_; }
    double Scale() const { return scale_; }

private:
    // The shared dictionary's key: every setting and paper number its content
    // depends on.
    HRESULT BuildWatermarkCacheKey(std::u16string& key) const;
    // Settings colour, or the grey of the density.
    HRESULT ColorValue(std::u16string& color) const;
    HRESULT ShareResourceDictionary(WatermarkFont* font, IXpsDocumentConsumer* consumer, IFixedPage* page,
                                    PartNameMap* partNames);
    HRESULT MeasureText(TextExtent& extent);
    HRESULT BuildFrameMarkup(const WatermarkGeometry& geometry, std::u16string& markup) const;
    HRESULT BuildVisual(const WatermarkGeometry& geometry, std::u16string& visual);
    HRESULT BuildBrush(bool keyed, std::u16string& brush);
    // A text holding & " or ' is drawn by a brush in the page itself: one of
    // the Linux renderers cannot read those characters back from a shared
    // dictionary part, and the page would lose its watermark there.
    bool DrawsInThePage() const;

    std::u16string fontPartUri_;
    double scale_ = 1.0;
    TextRegistry registry_;
};

// The builder of a page's parameters. Watermark off: 0x80070490 and no builder.
HRESULT MakeWatermarkBuilder(const WatermarkParameters& parameters, std::shared_ptr<WatermarkFontServices> fonts,
                             std::unique_ptr<MarkupBuilder>& builder);

// Reads the page's watermark from its merged ticket and makes the builder.
// Watermark off (or an empty text): 0x80070490 and no builder.
HRESULT ReadWatermarkSettings(const LONG* resolutionIndex, IXMLDOMDocument2* ticket,
                              std::shared_ptr<WatermarkFontServices> fonts,
                              std::unique_ptr<MarkupBuilder>& builder);

}  // namespace xps
