// ImpositionFilter, the layout filter: reads the layout settings of each
// level, rewrites the sequence and document tickets for the output paper, and
// imposes the input pages onto output pages (N-up sheets, posters, booklets,
// scaled and shifted single pages) with covers and inserted blank pages. It
// streams the job, or holds its documents and pages where the layout needs
// the whole job first (a booklet, a printed back cover).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "filters/layout/booklet_order.h"
#include "filters/layout/layout_job_settings.h"
#include "filters/layout/layout_settings.h"
#include "filters/layout/nup_composer.h"
#include "filters/layout/page_composer.h"
#include "filters/layout/resource_copier.h"
#include "filters/layout/sheet_sides.h"
#include "framework/gdiplus_startup_holder.h"
#include "framework/task_pool.h"
#include "framework/xps_filter.h"

namespace xps {

class BookletComposer;

// What the fit of an input page onto its output page computed, for the bind
// shift that follows it.
struct PageFit {
    double scale = 1;     // the fit factor after the full-bleed rule
    double offsetX = 0;   // centring offsets
    double offsetY = 0;
    double factor = 1;    // the factor used (manual scaling or the fit)
    PageRect in;          // printable rectangles, oriented, in page units
    PageRect out;
};

// What the cover rules and the per-page decisions of one input page ask for.
struct PagePlan {
    TicketChanges bits = 0;
    bool swapOrientation = false;
    bool blankAfter = false;
    bool pageHasTicket = false;
};

class ImpositionFilter final : public XpsFilter {
public:
    ImpositionFilter();
    ~ImpositionFilter() override;

protected:
    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;
    HRESULT OnEndOfParts() override;

private:
    // The level hooks (layout_levels.cpp).
    HRESULT LayoutSequence(IFixedDocumentSequence* sequence);
    HRESULT LayoutDocument(IFixedDocument* document);
    HRESULT ReadSettings(LONG level, bool& laidOut);
    HRESULT ReadJobValues(IXMLDOMDocument2* merged, HRESULT& quality);
    HRESULT BookletJobBits(IXMLDOMDocument2* merged, TicketChanges& bits, PageTicketInfo& info);
    HRESULT PaperBits(LONG level, const LayoutSettings& settings, TicketChanges& bits);

    // The pump's holding and replay (imposition_filter.cpp).
    HRESULT SendDocument(IFixedDocument* document);
    HRESULT ReplayHeldJob();
    HRESULT ReplayForCovers();
    HRESULT ReplayBooklet();
    HRESULT FindBackCoverInfo();

    // Page placement (page_placement.cpp).
    HRESULT PlaceInputPage(IFixedPage* page);
    HRESULT PlaceOnce(IFixedPage* page, bool& restart);
    HRESULT StartOutputPage(PagePlan& plan);
    HRESULT FinishPage(const PagePlan& plan);
    HRESULT PlacePage(IFixedPage* page);
    HRESULT FitPage();
    HRESULT ApplyBindShift(PageComposer& composer);
    HRESULT ApplyImageShift(PageComposer& composer, LONG side);
    HRESULT WriteOutputPage();
    HRESULT WriteBlankPage(const LayoutSettings& settings, TicketChanges bits);
    PageComposer* CurrentComposer() const;
    bool HoldsBooklet() const { return holdWholeJob_; }
    bool SheetOpen() const { return sheet_ != nullptr && sheet_->Count() > 0; }

    // Covers (page_covers.cpp).
    HRESULT HandleFrontCover(PagePlan& plan);
    HRESULT HandleBackCover(PagePlan& plan);
    void FollowCoverInfo(const PageTicketInfo& cover, PagePlan& plan);

    // Booklets (booklet_imposition.cpp).
    HRESULT BuildBookletEntries(std::vector<BookletEntry>& entries);
    HRESULT ComposeBooklet(const std::vector<BookletEntry>& ordered);
    HRESULT ReplayBookletPage(std::uint64_t index);
    HRESULT MergeHeldDocumentOf(std::uint64_t pageIndex);
    HRESULT OrientBookletCell(PageComposer& composer);
    HRESULT AddBookletEntry(const BookletEntry& entry);
    HRESULT FinishBookletSide(LONG sideFlag, std::uint64_t sideCounter);

    GdiplusStartupHolder gdiplus_;
    LayoutSettings current_;
    LayoutSettings job_;
    LayoutSettings document_;
    LayoutJobState state_;
    LONG printQuality_ = 0;
    // The last page-level read. Pages without a ticket of their own share
    // their document's merged ticket: reading it again would give the same
    // settings. The reference keeps the ticket's address from being reused.
    struct PageRead {
        CComPtr<IXMLDOMDocument2> ticket;
        LayoutJobState flagsBefore;
        LayoutJobState flagsAfter;
        LayoutSettings settings;
    };
    PageRead lastPageRead_;

    ResourceCopier resourceCopier_;
    std::unique_ptr<PageComposer> placedPage_;  // a placed page or a poster
    std::unique_ptr<NupComposer> sheet_;
    std::unique_ptr<BookletComposer> bookletSheet_;
    PageFit fit_;

    bool holdWholeJob_ = false;
    bool holdForCovers_ = false;
    bool replaying_ = false;
    SheetSides sides_;
    std::uint64_t frontCoverPages_ = 0;
    bool rotateDiffers_ = false;
    bool coverWithoutNup_ = false;
    LONG bookletBindingSide_ = kEdgeAuto;
    // Set per booklet cell: the bind shift the next cell takes.
    double bookletCellShift_ = 0;
    bool bookletCellAutoFit_ = false;
    PageTicketInfo frontCoverInfo_;
    PageTicketInfo backCoverInfo_;
    LONG outputOrientation_ = kOrientationPortrait;
    LONG firstOrientation_ = kOrientationPortrait;

    std::vector<CComPtr<IFixedPage>> heldPages_;
    std::vector<CComPtr<IFixedDocument>> heldDocuments_;
    std::vector<std::uint64_t> documentStarts_;
    // The one document a booklet is sent in.
    CComPtr<IFixedDocument> bookletDocument_;
    // The held document whose ticket the manager merged last, during a replay.
    std::size_t mergedDocument_ = SIZE_MAX;
    std::uint64_t pagesProcessed_ = 0;
    std::uint64_t heldPageCount_ = 0;
    std::uint64_t outputPageNumber_ = 1;

    BindingSetting lastFilterBinding_;
    BindingSetting lastBinding_;
    bool jobFullBleed_ = false;
    bool threeSideBinding_ = false;  // ZRdmBindingEdge is "3Bind"
    bool sheetOwnOrientation_ = false;
    bool hagakiFullBleed_ = false;
    bool tombo_ = false;

    // Copies the cells of a sheet (the tiles of a poster) at once: up to four
    // on the workers and the filter thread. Last, so that it goes before what
    // its pieces read.
    TaskPool cellPool_{TaskPool::WorkersBesideCaller(3)};
};

}  // namespace xps
