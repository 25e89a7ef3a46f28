// The page hook of the layout filter: each input page's settings, its side of
// the sheet, its placement (fit, bind shift, image shift) on a placed page, an
// N-up sheet or a poster, and the writing of every output page once it is
// complete.
#include <algorithm>

#include "filters/layout/booklet_composer.h"
#include "filters/layout/imposition_filter.h"
#include "filters/layout/layout_geometry.h"
#include "filters/layout/placed_page.h"
#include "filters/layout/poster_composer.h"
#include "win/bstr_holder.h"
#include "framework/return_if_failed.h"
#include "win/filter_results.h"

namespace xps {

PageComposer* ImpositionFilter::CurrentComposer() const {
    if (sheet_) return sheet_.get();
    return placedPage_.get();
}

HRESULT ImpositionFilter::PlaceInputPage(IFixedPage* page) {
    // A page that ends an open sheet is placed again once the sheet is out;
    // its side is decided on that second pass only.
    const SheetSides sidesAtStart = sides_;
    bool restart = false;
    HRESULT hr = PlaceOnce(page, restart);
    if (SUCCEEDED(hr) && restart) {
        sides_ = sidesAtStart;
        hr = PlaceOnce(page, restart);
        // The sheet was written: a second restart cannot happen.
        if (SUCCEEDED(hr) && restart) hr = E_FAIL;
    }
    ++pagesProcessed_;
    if (hr != kNotFound) return hr;
    placedPage_.reset();
    // Earlier pages waiting on a sheet go out first: a page passed on as it
    // came never overtakes them.
    if (SheetOpen() && !HoldsBooklet()) RETURN_IF_FAILED(WriteOutputPage());
    if (sheet_ && !SheetOpen()) sheet_.reset();
    return Consumer()->SendFixedPage(page);
}

HRESULT ImpositionFilter::PlaceOnce(IFixedPage* page, bool& restart) {
    restart = false;
    const LayoutSettings previous = current_;
    RETURN_IF_FAILED(TicketManager().MergePagePrintTicket(page));
    bool laidOut = false;
    RETURN_IF_FAILED(ReadSettings(kPageTicketLevel, laidOut));
    if (!laidOut) return kNotFound;

    PagePlan plan;
    if (state_.deviceCombines) plan.bits |= kChangesDeviceCombines;
    if (coverWithoutNup_) current_.nin1.enabled = 0;
    if (state_.simplexPages.Contains(outputPageNumber_)) {
        current_.duplexType = kDuplexSimplex;
    } else if (state_.duplexPages.Contains(outputPageNumber_)) {
        current_.duplexType = kDuplexDuplex;
    }

    const bool sheetNup = IsSheetNup(current_.nin1);
    const bool poster = IsPosterNup(current_.nin1);
    // A held booklet decides the sides itself, sheet by sheet.
    if (!HoldsBooklet() && (!sheetNup || poster || !SheetOpen())) {
        sides_.sideAtPageStart = sides_.backSide;
        sides_.Update(current_.duplexType, previous.duplexType, pagesProcessed_ == 0,
                      state_.newSidePages.Contains(outputPageNumber_));
    }
    if (!HoldsBooklet()) {
        if (OutputSettingsDiffer(current_, previous)) {
            sides_.backSide = kFrontSide;
            if (sides_.counter.pairwise) sides_.counter.Restart();
        }
        RETURN_IF_FAILED(HandleFrontCover(plan));
        RETURN_IF_FAILED(HandleBackCover(plan));
    } else {
        current_.outputPaper = job_.outputPaper;
        plan.swapOrientation = current_.orientation != job_.orientation;
    }

    if (SheetOpen() && (SheetSettingsDiffer(current_, previous) || !IsSheetNup(current_.nin1))) {
        current_ = previous;
        RETURN_IF_FAILED(WriteOutputPage());
        restart = true;
        return S_OK;
    }
    if (pagesProcessed_ == 0) firstOrientation_ = current_.orientation;

    if (IsSheetNup(current_.nin1) && !sheet_) {
        const bool continuesRun = pagesProcessed_ > 0 && IsSheetNup(previous.nin1);
        sheet_ = continuesRun
                     ? std::make_unique<NupComposer>(current_.nin1, firstOrientation_, &resourceCopier_, printQuality_)
                     : std::make_unique<NupComposer>(current_.nin1, &resourceCopier_, printQuality_);
        sheetOwnOrientation_ = !continuesRun;
    }

    CComPtr<IPartPrintTicket> ownTicket;
    plan.pageHasTicket = SUCCEEDED(page->GetPrintTicket(&ownTicket)) && ownTicket;
    RETURN_IF_FAILED(PlacePage(page));
    RETURN_IF_FAILED(FitPage());
    if (plan.swapOrientation) {
        RETURN_IF_FAILED(placedPage_->RotateForOrientation(
            current_.orientation == kOrientationLandscape ? kTurnQuarterAnticlockwise : kTurnQuarterClockwise));
        current_.orientation = InvertedOrientation(current_.orientation);
    }
    if (IsSheetNup(current_.nin1)) {
        RETURN_IF_FAILED(sheet_->AddPage(std::move(placedPage_), current_));
        if (sheet_->Count() == 1 && sheetOwnOrientation_) firstOrientation_ = sheet_->Settings().orientation;
    } else {
        PageTicketInfo info;
        RETURN_IF_FAILED(MakePageTicketInfo(current_, info));
        placedPage_->SetInfo(info);
    }

    const bool firstOfOutput = (!HoldsBooklet() && !IsSheetNup(current_.nin1) && !IsPosterNup(current_.nin1)) ||
                               (!HoldsBooklet() && IsPosterNup(current_.nin1)) ||
                               (IsSheetNup(current_.nin1) && sheet_->Count() == 1);
    if (firstOfOutput) RETURN_IF_FAILED(StartOutputPage(plan));
    return FinishPage(plan);
}

// The rewrite bits, shifts and rotation of a page that starts an output page.
HRESULT ImpositionFilter::StartOutputPage(PagePlan& plan) {
    PageComposer* composer = CurrentComposer();
    if (!composer) return E_FAIL;
    if (!plan.swapOrientation) {
        PageTicketInfo info;
        RETURN_IF_FAILED(composer->GetInfo(info));
        const LONG against = plan.pageHasTicket ? current_.orientation : document_.orientation;
        if (info.orientation != against) {
            plan.bits |= kChangeOrientation;
            current_.orientation = info.orientation;
        }
    } else if (current_.orientation != document_.orientation || plan.pageHasTicket) {
        plan.bits |= kChangeOrientation;
    }
    if (plan.pageHasTicket) RETURN_IF_FAILED(PaperBits(kPageTicketLevel, current_, plan.bits));
    composer->AddBits(plan.bits);

    // In a booklet both shifts belong to the booklet sheet's cells and sides.
    if (!HoldsBooklet()) {
        RETURN_IF_FAILED(ApplyBindShift(*composer));
        if (IsPosterNup(current_.nin1) && !sheet_) {
            std::unique_ptr<PageComposer> poster = std::make_unique<PosterComposer>(*placedPage_, current_.nin1, &resourceCopier_, printQuality_);
            placedPage_ = std::move(poster);
            composer = placedPage_.get();
        }
        RETURN_IF_FAILED(ApplyImageShift(*composer, sides_.backSide));
    }
    lastFilterBinding_ = current_.filterBinding;
    lastBinding_ = current_.binding;

    if (current_.rotate180) {
        const bool rotate = !HoldsBooklet() ||
                            (rotateDiffers_ && (!IsSheetNup(current_.nin1) || (sheet_ && sheet_->Count() == 1)));
        if (rotate) RETURN_IF_FAILED(composer->Rotate180());
    }
    return S_OK;
}

// Writes the output page once it is complete, and the blank page the covers
// asked for after this page.
HRESULT ImpositionFilter::FinishPage(const PagePlan& plan) {
    if (HoldsBooklet()) return S_OK;
    const bool complete = !IsSheetNup(current_.nin1) || (sheet_ && sheet_->IsFull());
    if (complete || plan.blankAfter) {
        outputOrientation_ = sheet_ ? sheet_->Settings().orientation : current_.orientation;
        RETURN_IF_FAILED(WriteOutputPage());
    }
    if (!plan.blankAfter) return S_OK;
    LayoutSettings blank = job_;
    blank.outputPaper = current_.outputPaper;
    blank.inputTray = TrayOfCover(job_.backCover);
    blank.orientation = outputOrientation_;
    return WriteBlankPage(blank, job_.duplexType == kDuplexDuplex ? kChangeOneSided | kChangeInputBin : kChangeInputBin);
}

HRESULT ImpositionFilter::PlacePage(IFixedPage* page) {
    const PaperGeometry out = OrientedPaperGeometry(current_.outputPaper, current_.orientation, printQuality_);
    placedPage_ = std::make_unique<PlacedPage>(out.size, out.printable, page);
    return S_OK;
}

HRESULT ImpositionFilter::FitPage() {
    const PaperGeometry in = OrientedPaperGeometry(current_.inputPaper, current_.orientation, printQuality_);
    const PaperGeometry out = OrientedPaperGeometry(current_.outputPaper, current_.orientation, printQuality_);
    const FitResult fit = FitPrintable(in.printable, out.printable, jobFullBleed_, current_.scaling);
    fit_ = {fit.scale, fit.offsetX, fit.offsetY, fit.factor, in.printable, out.printable};

    PageComposer& page = *placedPage_;
    RETURN_IF_FAILED(page.Translate(out.printable.x - in.printable.x, out.printable.y - in.printable.y));
    RETURN_IF_FAILED(page.ScaleAtOrigin(fit.factor));
    RETURN_IF_FAILED(page.Translate(fit.offsetX, fit.offsetY));
    RETURN_IF_FAILED(page.SetClip(&fit.clip, true));
    return page.IntersectClip(page.GetRect());
}

HRESULT ImpositionFilter::ApplyBindShift(PageComposer& composer) {
    const BindShift& shift = current_.bindShift;
    if (!shift.enabled) return S_OK;
    const bool back = sides_.backSide == kBackSide;
    LONG edge = current_.filterBinding.edge;
    if (back && (current_.filterBinding.edge == lastFilterBinding_.edge || current_.binding.edge == lastBinding_.edge))
        edge = MirroredEdge(edge);
    double length = ShiftLengthToPageUnits(back ? shift.back : shift.front);
    const LONG tiles = PosterTilesPerSide(IsPosterNup(current_.nin1) ? current_.nin1.type : -1);
    length /= static_cast<double>(tiles);
    if (shift.mode == 1) {
        const PagePoint move = ParallelBindShift(edge, length);
        return composer.Translate(move.x, move.y);
    }
    const AutoBindShift autoShift =
        ComputeAutoBindShift(fit_.in, fit_.out, fit_.scale, fit_.offsetX, fit_.offsetY, edge, length);
    // A margin wider than the page leaves the content where the fit put it.
    if (!autoShift.valid) return S_OK;
    RETURN_IF_FAILED(composer.ScaleAt(autoShift.scale, autoShift.centre));
    return composer.Translate(autoShift.dx, autoShift.dy);
}

HRESULT ImpositionFilter::ApplyImageShift(PageComposer& composer, LONG side) {
    const ImageShift& shift = current_.imageShift;
    if (!shift.enabled) return S_OK;
    const PageSize& size = composer.GetPageSize();
    const bool back = side == kBackSide;
    const double dx = BoundedShift(back ? shift.backHorizontal : shift.frontHorizontal, size.width);
    const double dy = BoundedShift(back ? shift.backVertical : shift.frontVertical, size.height);
    return composer.Translate(dx, dy);
}

HRESULT ImpositionFilter::WriteOutputPage() {
    PageComposer* composer = CurrentComposer();
    if (!composer) return S_OK;
    composer->SetCellPool(&cellPool_);
    const HRESULT hr = composer->WritePage(Consumer());
    ++outputPageNumber_;
    placedPage_.reset();
    sheet_.reset();
    return hr;
}

HRESULT ImpositionFilter::WriteBlankPage(const LayoutSettings& settings, TicketChanges bits) {
    const PaperGeometry paper = OrientedPaperGeometry(settings.outputPaper, settings.orientation, printQuality_);
    const PaperInfo& ours = settings.outputPaper;
    const PaperInfo& documents = document_.outputPaper;
    if (settings.orientation != document_.orientation) bits |= kChangeOrientation;
    const std::u16string_view name = BstrView(ours.name);
    if (name != BstrView(documents.name) || ours.width != documents.width || ours.height != documents.height) {
        bits |= kChangesDeviceCombines;
    } else if (name.size() > 9 && name.starts_with(u"UserPaper")) {
        bits |= kChangeMediaSize;
    }
    if (settings.inputTray.tray != document_.inputTray.tray) bits |= kChangeInputBin;
    if (settings.mediaType != document_.mediaType) bits |= kChangeMediaType;
    if (settings.outputTray != document_.outputTray) bits |= kChangeOutputBin;
    bits |= kChangeInsertedBlank;
    BlankPageComposer blank(paper.size, paper.printable);
    PageTicketInfo info;
    RETURN_IF_FAILED(MakePageTicketInfo(settings, info));
    blank.SetInfo(info);
    blank.AddBits(bits);
    return blank.WritePage(Consumer());
}

}  // namespace xps
