#include "filters/layout/nup_composer.h"

#include <utility>

#include "filters/layout/cell_borders.h"
#include "filters/layout/cell_order.h"
#include "filters/layout/nup_placement.h"
#include "filters/layout/page_part_builder.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

LONG Inverted(LONG orientation) {
    return orientation == kOrientationPortrait ? kOrientationLandscape : kOrientationPortrait;
}

bool PutsPagesSideBySide(LONG type) { return type == kNin1Type2in1 || type == kNin1Type6in1; }

// The orders a sheet of this type and orientation can show.
LONG NormalisedOrder(LONG type, LONG orientation, LONG order) {
    if (type == kNin1Type4in1 || type == kNin1Type9in1 || type == kNin1Type16in1) {
        if (order == kNin1OrderLeftToRight || order == kNin1OrderRightToLeft || order == kNin1OrderTopToBottom ||
            order == kNin1OrderBottomToTop)
            return kNin1OrderUpperLeftRows;
        return order;
    }
    if (type != kNin1Type2in1) return order;
    if (orientation == kOrientationPortrait) {  // side by side
        if (order == kNin1OrderTopToBottom) return kNin1OrderLeftToRight;
        if (order == kNin1OrderBottomToTop) return kNin1OrderRightToLeft;
        if (order >= kNin1OrderUpperLeftRows) return kNin1OrderLeftToRight;
        return order;
    }
    if (order == kNin1OrderLeftToRight) return kNin1OrderTopToBottom;
    if (order == kNin1OrderRightToLeft) return kNin1OrderBottomToTop;
    if (order >= kNin1OrderUpperLeftRows) return kNin1OrderTopToBottom;
    return order;
}

}  // namespace

NupComposer::NupComposer(const Nin1Settings& nin1, ResourceCopier* copier, LONG printQuality)
    : PageComposer({}, {}, nullptr), nin1_(nin1), printQuality_(printQuality), ownOrientation_(true),
      copier_(copier) {
    if (!copier_) ThrowHResult(E_POINTER);
}

NupComposer::NupComposer(const Nin1Settings& nin1, LONG initialOrientation, ResourceCopier* copier,
                         LONG printQuality)
    : PageComposer({}, {}, nullptr), nin1_(nin1), printQuality_(printQuality),
      initialOrientation_(initialOrientation), ownOrientation_(false), copier_(copier) {
    if (!copier_) ThrowHResult(E_POINTER);
}

HRESULT NupComposer::RotateForOrientation(LONG flag) {
    settings_.orientation = Inverted(settings_.orientation);
    return PageComposer::RotateForOrientation(flag);
}

bool NupComposer::IsFull() const { return count_ > 0 && count_ == rows_ * columns_; }

HRESULT NupComposer::GetInfo(PageTicketInfo& info) const {
    return MakePageTicketInfo(settings_, info);
}

std::vector<PageComposer*> NupComposer::PlacedPages() const {
    std::vector<PageComposer*> pages;
    pages.reserve(placed_.size());
    for (const auto& page : placed_) pages.push_back(page.get());
    return pages;
}

HRESULT NupComposer::StartSheet(PageComposer& first, const LayoutSettings& pageSettings) {
    settings_ = pageSettings;
    orientation_ = ownOrientation_ ? settings_.orientation
                                   : (PutsPagesSideBySide(nin1_.type) ? Inverted(initialOrientation_)
                                                                      : initialOrientation_);
    nin1_.order = NormalisedOrder(nin1_.type, orientation_, nin1_.order);
    const GridCounts grid = NupGridCounts(nin1_, orientation_);
    columns_ = grid.columns;
    rows_ = grid.rows;

    PageSize size = first.GetPageSize();
    PageRect rect = first.GetRect();
    const bool turn = ownOrientation_ ? PutsPagesSideBySide(nin1_.type)
                                      : settings_.orientation != initialOrientation_;
    if (turn) {
        std::swap(size.width, size.height);
        std::swap(rect.x, rect.y);
        std::swap(rect.width, rect.height);
        settings_.orientation = Inverted(settings_.orientation);
    }
    sheetSize_ = size;
    sheetRect_ = rect;
    SetPageSize(size);
    SetRect(rect);
    return SetClip(&rect, true);
}

HRESULT NupComposer::AddPage(std::unique_ptr<PageComposer> page, const LayoutSettings& pageSettings) {
    if (!nin1_.enabled || !IsSheetNupType(nin1_.type)) return E_FAIL;
    if (!page) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        if (count_ == 0) RETURN_IF_FAILED(StartSheet(*page, pageSettings));
        if (count_ >= rows_ * columns_) return E_FAIL;
        if (pageSettings.orientation != orientation_) {
            RETURN_IF_FAILED(page->RotateForOrientation(pageSettings.orientation == kOrientationLandscape
                                                            ? kTurnQuarterAnticlockwise
                                                            : kTurnQuarterClockwise));
        }
        if (pageSettings.rotate180 != settings_.rotate180) RETURN_IF_FAILED(page->Rotate180());
        pageNin1_.push_back(pageSettings.nin1);
        placed_.push_back(std::move(page));
        ++count_;
        return S_OK;
    });
}

HRESULT NupComposer::LayoutCells() {
    const std::vector<PageComposer*> pages = PlacedPages();
    if (cellLayout_) return cellLayout_->Place(pages);
    if (pages.empty()) return E_FAIL;
    const NupPlacement placement(orientation_, pages.front()->GetPageSize(), sheetSize_,
                                 {sheetRect_.x, sheetRect_.y}, {sheetRect_.width, sheetRect_.height}, nin1_);
    return placement.Place(pages, BuildCellOrder(nin1_.order, columns_, rows_));
}

HRESULT NupComposer::AppendBorders(std::u16string& markup) const {
    const std::vector<LONG> order = BuildCellOrder(nin1_.order, columns_, rows_);
    if (order.size() != static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_) || order.empty())
        return E_FAIL;
    const double inset = DotsToPageUnits(2, printQuality_);
    GridLines grid({sheetRect_.x + inset, sheetRect_.y + inset, sheetRect_.width - 2 * inset,
                    sheetRect_.height - 2 * inset},
                   columns_, rows_);
    bool added = false;
    for (LONG c = 0; c < columns_; ++c) {
        for (LONG r = 0; r < rows_; ++r) {
            const LONG position = order[static_cast<std::size_t>(c + r * columns_)];
            if (position < 1 || position > count_) continue;
            const Nin1Settings& cell = pageNin1_[static_cast<std::size_t>(position - 1)];
            if (!cell.border) continue;
            grid.AddCell(c, r, cell.borderType == 0);
            added = true;
        }
    }
    // A grid whose cells all lie on the outline has no line to draw.
    if (added && grid.HasLines()) markup += grid.Write();
    return S_OK;
}

HRESULT NupComposer::AppendContent(std::vector<ContentItem>& items, bool clipToRect) {
    std::u16string canvas;
    RETURN_IF_FAILED(WritePlacedCanvas(canvas, clipToRect));
    items.push_back({std::move(canvas)});
    RETURN_IF_FAILED(LayoutCells());
    for (const auto& page : placed_) RETURN_IF_FAILED(page->AppendContent(items, clipToRect));
    std::u16string closing;
    RETURN_IF_FAILED(AppendBorders(closing));
    closing += u"></Canvas";
    items.push_back({std::move(closing)});
    return S_OK;
}

HRESULT NupComposer::WritePage(IXpsDocumentConsumer* consumer) {
    if (!consumer) return E_POINTER;
    if (placed_.empty()) return E_FAIL;
    CComPtr<IFixedPage> page;
    // The ticket step catches on its own.
    RETURN_IF_FAILED(CallNoThrow([&] { return WriteSheetPage(consumer, sheetSize_, copier_, page); }));
    IFixedPage* source = placed_.front()->GetPage();
    RETURN_IF_FAILED(ApplyDuplexFrontSide(source ? source : page.Get(), page, consumer));
    return consumer->SendFixedPage(page);
}

}  // namespace xps
