// One output sheet of 2, 4, 6, 9 or 16 input pages: it owns the placed pages
// of its cells, chooses the grid and the order, orients the sheet and writes
// it as a new fixed page holding one Canvas per page and the cell borders.
#pragma once

#include <memory>
#include <vector>

#include "filters/layout/layout_settings.h"
#include "filters/layout/page_composer.h"

namespace xps {

// Places the pages of a sheet in place of the N-up grid (the booklet's two
// cells).
class NupCellLayout {
public:
    virtual ~NupCellLayout() = default;
    virtual HRESULT Place(const std::vector<PageComposer*>& pages) = 0;
};

class NupComposer : public PageComposer {
public:
    // The first sheet of a run: it takes its orientation from its first page.
    // No copier: CXDException(E_POINTER). copier stays the caller's.
    NupComposer(const Nin1Settings& nin1, ResourceCopier* copier, LONG printQuality);
    // A later sheet, with the orientation of the run's first sheet.
    NupComposer(const Nin1Settings& nin1, LONG initialOrientation, ResourceCopier* copier, LONG printQuality);

    // Inverts the sheet's orientation setting, then turns as the base does.
    HRESULT RotateForOrientation(LONG flag) override;
    // A new page of the sheet size under a unique name, holding the cells and
    // borders; its ticket from the first page's input page; then sent. Any
    // failure is returned and the sheet is then not sent.
    HRESULT WritePage(IXpsDocumentConsumer* consumer) override;
    bool IsFull() const override;
    // The sheet's canvas, the cells (after LayoutCells), the borders, "></Canvas".
    HRESULT AppendContent(std::vector<ContentItem>& items, bool clipToRect) override;
    // Built from the sheet's settings.
    HRESULT GetInfo(PageTicketInfo& info) const override;

    // Takes the page (single ownership: it is destroyed with the sheet, or here
    // on failure) with the settings it was read with. N-up off or not a sheet
    // type: E_FAIL; no page: E_POINTER; a full sheet: E_FAIL.
    HRESULT AddPage(std::unique_ptr<PageComposer> page, const LayoutSettings& pageSettings);
    // The layout stays the caller's; null goes back to the N-up grid.
    void SetCellLayout(NupCellLayout* layout) { cellLayout_ = layout; }
    // Scales and moves every page into its cell.
    HRESULT LayoutCells();

    LONG Orientation() const { return orientation_; }
    LONG Count() const { return count_; }
    LONG Columns() const { return columns_; }
    LONG Rows() const { return rows_; }
    const Nin1Settings& Nin1() const { return nin1_; }
    const LayoutSettings& Settings() const { return settings_; }
    const PageSize& SheetSize() const { return sheetSize_; }
    const PageRect& SheetRect() const { return sheetRect_; }
    std::vector<PageComposer*> PlacedPages() const;

private:
    HRESULT StartSheet(PageComposer& first, const LayoutSettings& pageSettings);
    HRESULT AppendBorders(std::u16string& markup) const;

    std::vector<std::unique_ptr<PageComposer>> placed_;
    Nin1Settings nin1_;
    LayoutSettings settings_;
    LONG orientation_ = kOrientationPortrait;
    LONG printQuality_;
    LONG initialOrientation_ = kOrientationPortrait;
    bool ownOrientation_;
    ResourceCopier* copier_;
    LONG count_ = 0;
    LONG columns_ = 0;
    LONG rows_ = 0;
    PageSize sheetSize_;
    PageRect sheetRect_;
    NupCellLayout* cellLayout_ = nullptr;
    std::vector<Nin1Settings> pageNin1_;
};

}  // namespace xps
