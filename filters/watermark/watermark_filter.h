// WatermarkFilter, the watermark filter: every page whose merged ticket asks
// for a watermark leaves with it as the last child of its FixedPage, drawn
// over the content, with its font part and ResourceDictionary part written
// once per job and shared by every page that looks the same.
#pragma once

#include <memory>

#include "filters/watermark/watermark_builder.h"
#include "filters/watermark/watermark_font_services.h"
#include "filters/watermark/watermark_settings.h"
#include "framework/gdiplus_startup_holder.h"
#include "framework/xps_filter.h"

namespace xps {

class WatermarkFilter final : public XpsFilter {
public:
    using FontServicesFactory = std::unique_ptr<WatermarkFontServices> (*)();

    // fonts makes the job's font services, at the first page that draws a
    // watermark; every page's builder then uses them.
    explicit WatermarkFilter(FontServicesFactory fonts = CreateWatermarkFontServices);

protected:
    ~WatermarkFilter() override = default;

    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;

private:
    HRESULT AddWatermark(IFixedPage* page, bool& rewriteStarted);
    // The sequence's print quality, read once per sequence: a job that draws
    // no watermark never needs the sequence's merged ticket.
    HRESULT ReadJobResolution();
    // The page's parameters from its merged ticket. A page without a ticket of
    // its own has the ticket of the level above, so its reading is kept until
    // a sequence or document brings another.
    // inherits: the parameters are the inherited reading.
    HRESULT PageParameters(IFixedPage* page, IXMLDOMDocument2* ticket, WatermarkParameters& parameters,
                           bool& inherits);
    void ForgetInherited() noexcept;

    struct InheritedParameters {
        bool valid = false;
        HRESULT result = S_OK;
        WatermarkParameters parameters;
        // The builder of those parameters, kept for the pages that inherit
        // them: their watermark is the same, so its markup is made once.
        std::unique_ptr<MarkupBuilder> builder;
    };

    GdiplusStartupHolder gdiplus_;
    FontServicesFactory fonts_;
    std::shared_ptr<WatermarkFontServices> fontServices_;
    LONG resolutionIndex_ = 0;  // 0 600 dpi, 1 1200 dpi; the builders read it
    bool resolutionRead_ = false;
    LONG firstPage_ = 0;        // 1 until the first page of a document ends
    InheritedParameters inherited_;
};

}  // namespace xps
