// Booklets made by the layout filter: the held job becomes booklet entries,
// padded and put into sheet-side order, and each side is composed from two
// entries on a booklet composer. All held documents become one new document.
#include <algorithm>

#include "filters/layout/booklet_composer.h"
#include "filters/layout/imposition_filter.h"
#include "filters/layout/layout_geometry.h"
#include "win/bstr_holder.h"
#include "framework/return_if_failed.h"
#include "framework/unique_part_name.h"
#include "win/filter_results.h"

namespace xps {

// Merges the ticket of the held document that page `pageIndex` belongs to,
// unless it is the one merged last: each page is merged over its own
// document's ticket.
HRESULT ImpositionFilter::MergeHeldDocumentOf(std::uint64_t pageIndex) {
    if (heldDocuments_.empty()) return S_OK;
    const auto after = std::upper_bound(documentStarts_.begin(), documentStarts_.end(), pageIndex);
    const std::size_t document =
        after == documentStarts_.begin() ? 0 : static_cast<std::size_t>(after - documentStarts_.begin()) - 1;
    if (document == mergedDocument_) return S_OK;
    RETURN_IF_FAILED(TicketManager().MergeDocumentPrintTicket(heldDocuments_[document]));
    mergedDocument_ = document;
    return S_OK;
}

HRESULT ImpositionFilter::BuildBookletEntries(std::vector<BookletEntry>& entries) {
    const std::uint64_t count = heldPages_.size();
    for (std::uint64_t i = 0; i < count; ++i) {
        const LayoutSettings previous = current_;
        if (mergedDocument_ == SIZE_MAX && !heldDocuments_.empty()) {
            RETURN_IF_FAILED(MergeHeldDocumentOf(i));
            bool laidOut = false;
            RETURN_IF_FAILED(ReadSettings(kDocumentTicketLevel, laidOut));
            if (laidOut) document_ = current_;
            BstrHolder name;
            RETURN_IF_FAILED(MakeUniquePartName(u"Layout", kPartKindFixedDocument, &name));
            CComPtr<IPrintWriteStream> stream;
            RETURN_IF_FAILED(Consumer()->GetNewEmptyPart(name.Get(), IID_IFixedDocument,
                                                         reinterpret_cast<void**>(&bookletDocument_), &stream));
            if (stream) stream->Close();
            if (!bookletDocument_) return E_FAIL;
        } else {
            RETURN_IF_FAILED(MergeHeldDocumentOf(i));
        }
        RETURN_IF_FAILED(TicketManager().MergePagePrintTicket(heldPages_[i]));
        bool laidOut = false;
        RETURN_IF_FAILED(ReadSettings(kPageTicketLevel, laidOut));
        if (!laidOut) return kNotFound;
        const bool cover = IsBookletCoverPage(i, count, job_.frontCover, job_.backCover);
        if (cover) current_.nin1.enabled = 0;
        if (current_.rotate180 != job_.rotate180) rotateDiffers_ = true;
        ::xps::AddBookletEntry(entries, i, cover, current_, previous);
    }
    return S_OK;
}

HRESULT ImpositionFilter::ReplayBookletPage(std::uint64_t index) {
    if (index >= heldPages_.size()) return E_FAIL;
    RETURN_IF_FAILED(MergeHeldDocumentOf(index));
    return PlaceInputPage(heldPages_[index]);
}

// Exactly one of the page and the job putting pages side by side turns the
// cell.
HRESULT ImpositionFilter::OrientBookletCell(PageComposer& composer) {
    if (IsSideBySideNup(current_.nin1) == IsSideBySideNup(job_.nin1)) return S_OK;
    RETURN_IF_FAILED(composer.RotateForOrientation(current_.orientation == kOrientationLandscape
                                                       ? kTurnQuarterAnticlockwise
                                                       : kTurnQuarterClockwise));
    current_.orientation = InvertedOrientation(current_.orientation);
    if (current_.orientation != job_.orientation) composer.AddBits(kChangeOrientation);
    return S_OK;
}

HRESULT ImpositionFilter::AddBookletEntry(const BookletEntry& entry) {
    // The bind shift of this half: its length on this side, and whether the
    // half shrinks (Auto) or the page moves (Parallel).
    auto cellShift = [&](double& shift, bool& autoFit) {
        const BindShift& bind = current_.bindShift;
        shift = 0;
        autoFit = true;
        if (!bind.enabled) return;
        shift = ShiftLengthToPageUnits(sides_.backSide == kBackSide ? bind.back : bind.front);
        autoFit = bind.mode == 0;
    };
    double shift = 0;
    bool autoFit = true;
    switch (entry.kind) {
        case kBookletEntryBlank:
            return bookletSheet_->AddBlank();
        case kBookletEntryPage: {
            coverWithoutNup_ = entry.cover;
            const HRESULT placed = ReplayBookletPage(entry.page);
            coverWithoutNup_ = false;
            RETURN_IF_FAILED(placed);
            if (!placedPage_) return E_FAIL;
            RETURN_IF_FAILED(OrientBookletCell(*placedPage_));
            cellShift(shift, autoFit);
            if (bookletSheet_->IsFull()) return E_FAIL;
            return bookletSheet_->AddPage(std::move(placedPage_), current_, shift, autoFit);
        }
        case kBookletEntryNupGroup: {
            for (const std::uint64_t page : entry.pages) RETURN_IF_FAILED(ReplayBookletPage(page));
            if (!sheet_ || sheet_->Count() == 0) return E_FAIL;
            RETURN_IF_FAILED(OrientBookletCell(*sheet_));
            cellShift(shift, autoFit);
            PageTicketInfo info;
            RETURN_IF_FAILED(sheet_->GetInfo(info));
            LayoutSettings settings = job_;
            settings.orientation = info.orientation;
            settings.rotate180 = job_.rotate180;
            if (bookletSheet_->IsFull()) return E_FAIL;
            const HRESULT added = bookletSheet_->AddPage(std::move(sheet_), settings, shift, autoFit);
            placedPage_.reset();
            return added;
        }
        default:
            return E_FAIL;
    }
}

HRESULT ImpositionFilter::FinishBookletSide(LONG sideFlag, std::uint64_t sideCounter) {
    BookletComposer& side = *bookletSheet_;
    RETURN_IF_FAILED(ApplyImageShift(side, sideFlag));
    if (current_.rotate180 && !rotateDiffers_) RETURN_IF_FAILED(side.Rotate180());
    const bool covers = job_.frontCover.enabled || job_.backCover.enabled;
    if (covers && (sideCounter == 1 || sideCounter == 2)) {
        PageTicketInfo info;
        RETURN_IF_FAILED(MakePageTicketInfo(job_, info));
        info.inputTray = TrayOfCover(job_.frontCover.enabled ? job_.frontCover : job_.backCover);
        side.SetInfo(info);
        side.AddBits(kChangeInputBin | (side.IsAllBlank() ? kChangeInsertedBlank : 0));
    }
    side.SetCellPool(&cellPool_);
    const HRESULT written = side.WritePage(Consumer());
    bookletSheet_.reset();
    ++outputPageNumber_;
    return written;
}

HRESULT ImpositionFilter::ComposeBooklet(const std::vector<BookletEntry>& ordered) {
    if (ordered.empty()) return E_FAIL;
    bookletBindingSide_ = job_.filterBinding.edge;
    sides_.StartFront();
    coverWithoutNup_ = false;
    LONG sideFlag = 0;
    std::uint64_t sideCounter = 1;
    const std::vector<std::size_t> order = BookletSideOrder(ordered.size());
    for (const std::size_t position : order) {
        if (!bookletSheet_)
            bookletSheet_ = std::make_unique<BookletComposer>(job_, &resourceCopier_, sideFlag, printQuality_);
        RETURN_IF_FAILED(AddBookletEntry(ordered[position]));
        sides_.Turn();
        bookletBindingSide_ = MirroredEdge(bookletBindingSide_);
        if (!bookletSheet_->IsFull()) continue;
        RETURN_IF_FAILED(FinishBookletSide(sideFlag, sideCounter++));
        if (sideFlag == 1) {
            sides_.StartFront();
            sideFlag = 0;
            bookletBindingSide_ = job_.filterBinding.edge;
        } else {
            sides_.backSide = kBackSide;
            sideFlag = 1;
            bookletBindingSide_ = MirroredEdge(job_.filterBinding.edge);
        }
    }
    return S_OK;
}

}  // namespace xps
