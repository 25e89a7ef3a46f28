#include "filters/layout/booklet_composer.h"

#include <algorithm>

#include "filters/layout/cell_borders.h"
#include "filters/layout/cell_order.h"
#include "filters/layout/layout_geometry.h"
#include "filters/layout/page_part_builder.h"
#include "filters/layout/placed_page.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"

namespace xps {
namespace {

// The order of the two halves: the earlier page lies towards the binding on
// the first side and away from it on the second.
LONG HalfOrder(LONG binding, LONG side) {
    switch (binding) {
        case kBookletBindRight: return side == 0 ? kNin1OrderLeftToRight : kNin1OrderRightToLeft;
        case kBookletBindTop: return side == 0 ? kNin1OrderBottomToTop : kNin1OrderTopToBottom;
        case kBookletBindBottom: return side == 0 ? kNin1OrderTopToBottom : kNin1OrderBottomToTop;
        default: return side == 0 ? kNin1OrderRightToLeft : kNin1OrderLeftToRight;
    }
}

}  // namespace

BookletCellLayout::BookletCellLayout(LONG orientationFlag, PageSize pageSize, PageSize sheetSize, PageRect rect,
                                     const Nin1Settings& nin1)
    : orientationFlag_(orientationFlag), pageSize_(pageSize), sheetSize_(sheetSize), rect_(rect) {
    const GridCounts grid = NupGridCounts(nin1, orientationFlag);
    if (grid.columns * grid.rows != 2) ThrowHResult(E_INVALIDARG);
    columns_ = grid.columns;
    rows_ = grid.rows;
    order_ = BuildCellOrder(nin1.order, columns_, rows_);
}

void BookletCellLayout::SetCellShift(std::size_t index, double shift, bool autoFit) {
    if (index >= cells_.size()) return;
    cells_[index] = {shift, autoFit};
}

double BookletCellLayout::TakenShift(const Cell& cell) const {
    if (!cell.autoFit) return 0;
    const double m = std::max(rect_.x, rect_.y);
    const double half = SideBySide() ? (sheetSize_.width - 2 * m) / 2 : (sheetSize_.height - 2 * m) / 2;
    return cell.shift > half ? 0 : cell.shift;
}

PageSize BookletCellLayout::CellSize(const Cell& cell) const {
    const double m = std::max(rect_.x, rect_.y);
    const double width = sheetSize_.width - 2 * m;
    const double height = sheetSize_.height - 2 * m;
    const double a = TakenShift(cell);
    if (SideBySide()) return {width / 2 - a, height};
    return {width, height / 2 - a};
}

HRESULT BookletCellLayout::Place(const std::vector<PageComposer*>& pages) {
    if (pages.empty() || pages.size() > 2) return E_FAIL;
    if (order_.size() != static_cast<std::size_t>(columns_ * rows_)) return E_FAIL;
    std::vector<CombinedCellShift> shifts;
    for (std::size_t k = 0; k < pages.size(); ++k) shifts.push_back({1, cells_[k].shift});
    for (LONG i = 0; i < columns_; ++i) {
        for (LONG j = 0; j < rows_; ++j) {
            const LONG position = order_[static_cast<std::size_t>(i + j * columns_)] - 1;
            if (position < 0 || static_cast<std::size_t>(position) >= pages.size()) continue;
            const auto k = static_cast<std::size_t>(position);
            PageComposer& page = *pages[k];
            const Cell& cell = cells_[k];
            const double a = TakenShift(cell);
            const PageSize cellSize = CellSize(cell);
            const PageSize& size = page.GetPageSize();
            if (!(size.width > 0) || !(size.height > 0)) return E_FAIL;
            const double s = std::min(cellSize.width / size.width, cellSize.height / size.height);
            if (!(s > 0)) return E_FAIL;
            RETURN_IF_FAILED(page.ScaleAtOrigin(s));
            const double hx = (cellSize.width - (size.width - 2 * rect_.x) * s) / 2;
            const double hy = (cellSize.height - (size.height - 2 * rect_.x) * s) / 2;
            const bool first = i == 0 && j == 0;
            if (first) {
                RETURN_IF_FAILED(page.Translate(hx, hy));
            } else if (SideBySide()) {
                RETURN_IF_FAILED(page.Translate(rect_.width / 2 + a + hx, hy));
            } else {
                RETURN_IF_FAILED(page.Translate(hx, rect_.height / 2 + a + hy));
            }
            if (!cell.autoFit) RETURN_IF_FAILED(ShiftCombinedCell(shifts, order_, i, j, columns_, rows_, page));
        }
    }
    return S_OK;
}

PageRect BookletCellLayout::CellFrame(std::size_t index, double inset) const {
    const Cell& cell = cells_[std::min<std::size_t>(index, 1)];
    const PageRect r{rect_.x + inset, rect_.y + inset, rect_.width - 2 * inset, rect_.height - 2 * inset};
    const auto found = std::find(order_.begin(), order_.end(), static_cast<LONG>(index + 1));
    const bool firstHalf = found == order_.begin();
    const PageSize cellSize = CellSize(cell);
    const Cell unshifted{0, true};
    const PageSize fullCell = CellSize(unshifted);
    const double ratio = fullCell.width > 0 && fullCell.height > 0
                             ? std::min(cellSize.width / fullCell.width, cellSize.height / fullCell.height)
                             : 1;
    PageRect frame;
    if (SideBySide()) {
        frame.width = cell.autoFit ? cellSize.width : r.width / 2;
        frame.height = cell.autoFit ? r.height * ratio : r.height;
        frame.y = r.y + (r.height - frame.height) / 2;
        const double moved = cell.autoFit ? 0 : cell.shift;
        frame.x = firstHalf ? r.x - moved : r.x + r.width - frame.width + moved;
    } else {
        frame.height = cell.autoFit ? cellSize.height : r.height / 2;
        frame.width = cell.autoFit ? r.width * ratio : r.width;
        frame.x = r.x + (r.width - frame.width) / 2;
        const double moved = cell.autoFit ? 0 : cell.shift;
        frame.y = firstHalf ? r.y - moved : r.y + r.height - frame.height + moved;
    }
    return frame;
}

BookletComposer::BookletComposer(const LayoutSettings& jobSettings, ResourceCopier* copier, LONG side,
                                 LONG printQuality)
    : PageComposer({}, {}, nullptr), settings_(jobSettings), copier_(copier), side_(side),
      printQuality_(printQuality), pageOrientation_(jobSettings.orientation) {
    if (!copier_) ThrowHResult(E_POINTER);
    const PaperGeometry paper = OrientedPaperGeometry(settings_.outputPaper, settings_.orientation, printQuality_);
    PageSize sheetSize = paper.size;
    PageRect rect = paper.printable;
    PageSize pageSize = paper.size;
    if (IsSideBySideNup(settings_.nin1)) {
        pageSize = {paper.size.height, paper.size.width};
    } else {
        sheetSize = {paper.size.height, paper.size.width};
        rect = {paper.printable.y, paper.printable.x, paper.printable.height, paper.printable.width};
        settings_.orientation = InvertedOrientation(settings_.orientation);
    }
    SetPageSize(sheetSize);
    SetRect(rect);
    SetCorners(rect);

    Nin1Settings halves;
    halves.enabled = 1;
    halves.type = kNin1Type2in1;
    halves.order = HalfOrder(settings_.bookletBinding, side_);
    sheet_ = std::make_unique<NupComposer>(halves, settings_.orientation, copier_, printQuality_);
    const LONG flag = settings_.orientation == kOrientationPortrait ? 0 : 1;
    cellLayout_ = std::make_unique<BookletCellLayout>(flag, pageSize, sheetSize, rect, halves);
    sheet_->SetCellLayout(cellLayout_.get());
}

HRESULT BookletComposer::AddBlank() {
    if (IsFull()) return E_FAIL;
    const PaperGeometry paper = OrientedPaperGeometry(settings_.outputPaper, pageOrientation_, printQuality_);
    LayoutSettings blankSettings = settings_;
    blankSettings.orientation = pageOrientation_;
    RETURN_IF_FAILED(sheet_->AddPage(std::make_unique<BlankPageComposer>(paper.size, paper.printable), blankSettings));
    cellIsPage_[static_cast<std::size_t>(count_)] = false;
    ++count_;
    return S_OK;
}

HRESULT BookletComposer::AddPage(std::unique_ptr<PageComposer> page, const LayoutSettings& settings, double shift,
                                 bool autoFit) {
    if (IsFull()) return E_FAIL;
    if (!page) return E_POINTER;
    cellLayout_->SetCellShift(static_cast<std::size_t>(count_), shift, autoFit);
    RETURN_IF_FAILED(sheet_->AddPage(std::move(page), settings));
    cellIsPage_[static_cast<std::size_t>(count_)] = true;
    allBlank_ = false;
    ++count_;
    return S_OK;
}

HRESULT BookletComposer::AppendBorders(std::u16string& markup) const {
    if (!settings_.bookletBorder) return S_OK;
    const double inset = DotsToPageUnits(2, printQuality_);
    for (LONG i = 0; i < count_; ++i) {
        if (!cellIsPage_[static_cast<std::size_t>(i)]) continue;
        markup += WriteCellFrame(u"#FF000000", 0.32, cellLayout_->CellFrame(static_cast<std::size_t>(i), inset));
    }
    return S_OK;
}

HRESULT BookletComposer::AppendContent(std::vector<ContentItem>& items, bool) {
    std::u16string canvas;
    RETURN_IF_FAILED(WritePlacedCanvas(canvas, true));
    items.push_back({std::move(canvas)});
    RETURN_IF_FAILED(sheet_->AppendContent(items, false));
    std::u16string closing;
    RETURN_IF_FAILED(AppendBorders(closing));
    closing += u"></Canvas";
    items.push_back({std::move(closing)});
    return S_OK;
}

HRESULT BookletComposer::WritePage(IXpsDocumentConsumer* consumer) {
    if (!consumer) return E_POINTER;
    if (count_ == 0) return E_FAIL;
    CComPtr<IFixedPage> page;
    // The ticket step catches on its own.
    RETURN_IF_FAILED(CallNoThrow([&] { return WriteSheetPage(consumer, GetPageSize(), copier_, page); }));
    RETURN_IF_FAILED(WriteTicketFor(page, consumer));
    return consumer->SendFixedPage(page);
}

}  // namespace xps
