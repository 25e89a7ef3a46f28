// One side of a booklet sheet: two booklet pages (input pages, N-up sheets or
// blanks) side by side or one above the other on the job's output paper,
// each scaled into its half and moved by its bind shift, with an optional
// frame around each half.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "filters/layout/nup_composer.h"
#include "filters/layout/nup_placement.h"

namespace xps {

// Places the two cells of a booklet side in place of the N-up grid.
class BookletCellLayout final : public NupCellLayout {
public:
    // orientationFlag 1 puts the cells side by side. A grid of the record that
    // is not two cells: CXDException(E_INVALIDARG).
    BookletCellLayout(LONG orientationFlag, PageSize pageSize, PageSize sheetSize, PageRect rect,
                      const Nin1Settings& nin1);

    // The bind shift of the cell of added page `index` (0 or 1): with autoFit
    // the half shrinks by the shift, without it the page moves by it.
    void SetCellShift(std::size_t index, double shift, bool autoFit);

    HRESULT Place(const std::vector<PageComposer*>& pages) override;

    // The frame of the half that shows added page `index`, inset by `inset`.
    PageRect CellFrame(std::size_t index, double inset) const;

    bool SideBySide() const { return columns_ > rows_; }
    const std::vector<LONG>& Order() const { return order_; }

private:
    struct Cell {
        double shift = 0;
        bool autoFit = true;
    };
    // The shift a cell's half gives up (0 without autoFit or when it would
    // leave no half).
    double TakenShift(const Cell& cell) const;
    PageSize CellSize(const Cell& cell) const;

    std::array<Cell, 2> cells_{};
    LONG orientationFlag_;
    PageSize pageSize_;
    PageSize sheetSize_;
    PageRect rect_;
    LONG columns_ = 0;
    LONG rows_ = 0;
    std::vector<LONG> order_;
};

class BookletComposer final : public PageComposer {
public:
    // side 0 for the first side of a sheet, 1 for the second. No copier:
    // CXDException(E_POINTER).
    BookletComposer(const LayoutSettings& jobSettings, ResourceCopier* copier, LONG side, LONG printQuality);

    // A blank half. Full: E_FAIL.
    HRESULT AddBlank();
    // A page or an N-up sheet into the next half, with the settings it was
    // placed with and the bind shift of that half. Full: E_FAIL.
    HRESULT AddPage(std::unique_ptr<PageComposer> page, const LayoutSettings& settings, double shift, bool autoFit);

    bool IsFull() const override { return count_ == 2; }
    bool IsAllBlank() const { return allBlank_; }
    // A new page of the sheet size holding both halves, its ticket when bits
    // are set, then sent. Any failure is returned and the page is not sent.
    HRESULT WritePage(IXpsDocumentConsumer* consumer) override;
    HRESULT AppendContent(std::vector<ContentItem>& items, bool clipToRect) override;

    const NupComposer& Sheet() const { return *sheet_; }
    BookletCellLayout& CellLayout() { return *cellLayout_; }

private:
    HRESULT AppendBorders(std::u16string& markup) const;

    std::unique_ptr<BookletCellLayout> cellLayout_;
    std::unique_ptr<NupComposer> sheet_;
    LayoutSettings settings_;
    ResourceCopier* copier_;
    LONG side_;
    LONG count_ = 0;
    LONG printQuality_;
    LONG pageOrientation_;
    bool allBlank_ = true;
    std::array<bool, 2> cellIsPage_{};
};

}  // namespace xps
