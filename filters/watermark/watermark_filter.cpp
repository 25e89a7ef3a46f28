/*
 * Merges the print tickets of sequence, document and page as they arrive, adds the watermark to
 * pages whose merged ticket asks for one, and passes each part on to the consumer. Pages without a
 * ticket of their own share one reading of the settings and one builder through inherited_, which
 * is dropped whenever a new sequence or document changes the ticket they inherit. ProcessFixedPage
 * decides whether a failure stops the job or just costs the page its watermark.
 */
#include "filters/watermark/watermark_filter.h"

#include "filters/watermark/page_rewriter.h"
#include "filters/watermark/watermark_builder.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/print_ticket_manager.h"
#include "printticket/print_ticket_reader.h"
#include "printticket/setting_readers.h"

namespace xps {

namespace {

constexpr const WCHAR* kWatermarkFeature = u"PageZRdmWatermark";

// The failures that stop a job wherever they come from; any other failure of
// the watermark leaves the page as it came.
bool StopsTheJob(HRESULT hr) {
    // E_FAIL, E_PENDING and the not-found code of a disabled watermark are not in this set, so
    // ProcessFixedPage turns them into S_FALSE.
    return hr == E_NOTIMPL || hr == E_POINTER || hr == E_UNEXPECTED || hr == E_HANDLE || hr == E_OUTOFMEMORY;
}

}  // namespace

WatermarkFilter::WatermarkFilter(FontServicesFactory fonts) : fonts_(fonts) {}

HRESULT WatermarkFilter::ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) {
    if (!sequence) return E_POINTER;
    RETURN_IF_FAILED(TicketManager().MergeSequencePrintTicket(sequence));
    ForgetInherited();
    RETURN_IF_FAILED(TicketManager().FindFeatureLevel(kWatermarkFeature, kSequenceTicketLevel, nullptr));
    // Read from this sequence's ticket by the first page that draws.
    resolutionRead_ = false;
    return Consumer()->SendFixedDocumentSequence(sequence);
}

HRESULT WatermarkFilter::ReadJobResolution() {
    if (resolutionRead_) return S_OK;
    IXMLDOMDocument2* ticket = nullptr;  // lent by the manager
    RETURN_IF_FAILED(TicketManager().GetMergedPrintTicket(kSequenceTicketLevel, &ticket));
    const HRESULT hr = CallNoThrow([&] {
        PrintTicketReader reader(ticket);
        return ReadPrintQualityResolution(reader, &resolutionIndex_);
    });
    // Any other failure still counts as read, so later pages of the sequence do not try again.
    if (FAILED(hr) && StopsTheJob(hr)) return hr;
    resolutionRead_ = true;
    return S_OK;
}

HRESULT WatermarkFilter::ProcessFixedDocument(IFixedDocument* document) {
    if (!document) return E_POINTER;
    RETURN_IF_FAILED(TicketManager().MergeDocumentPrintTicket(document));
    ForgetInherited();
    RETURN_IF_FAILED(TicketManager().FindFeatureLevel(kWatermarkFeature, kDocumentTicketLevel, nullptr));
    // Set per document and cleared after its first page, whether or not that page got a watermark.
    firstPage_ = 1;
    return Consumer()->SendFixedDocument(document);
}

HRESULT WatermarkFilter::AddWatermark(IFixedPage* page, bool& rewriteStarted) {
    RETURN_IF_FAILED(TicketManager().MergePagePrintTicket(page));
    BOOL named = FALSE;
    RETURN_IF_FAILED(TicketManager().FindFeatureLevel(kWatermarkFeature, kPageTicketLevel, &named));
    // No ticket of the job so far named the watermark.
    if (!named) return S_OK;
    RETURN_IF_FAILED(ReadJobResolution());

    IXMLDOMDocument2* ticket = nullptr;
    // Failures here are reported as E_FAIL whatever their cause, so they leave the page unmarked
    // and do not stop the job.
    if (FAILED(TicketManager().FillMissingLevels(kPageTicketLevel)) ||
        FAILED(TicketManager().GetMergedPrintTicket(kPageTicketLevel, &ticket)) || !ticket)
        return E_FAIL;

    WatermarkParameters parameters;
    bool inherits = false;
    RETURN_IF_FAILED(PageParameters(page, ticket, parameters, inherits));
    std::unique_ptr<MarkupBuilder> own;
    MarkupBuilder* builder = inherits ? inherited_.builder.get() : nullptr;
    if (!builder) {
        if (!fontServices_ && fonts_) fontServices_ = fonts_();
        RETURN_IF_FAILED(MakeWatermarkBuilder(parameters, fontServices_, own));
        builder = own.get();
        // Moving the unique_ptr does not move the object, so the raw pointer stays valid. A page
        // with its own ticket keeps its builder in own until this call ends.
        if (inherits) inherited_.builder = std::move(own);
    }
    const LONG firstPageOnly = builder->Parameters().settings.firstPageOnly;
    // 0 draws on every page and 1 on the document's first page; any other value draws nowhere.
    if (firstPageOnly != 0 && !(firstPageOnly == 1 && firstPage_ == 1)) return S_OK;

    RETURN_IF_FAILED(builder->PrepareWatermarkResources(Consumer(), page, &PartNames()));
    return RewritePageWithWatermark(page, builder, rewriteStarted);
}

void WatermarkFilter::ForgetInherited() noexcept {
    inherited_.valid = false;
    inherited_.builder.reset();
}

HRESULT WatermarkFilter::PageParameters(IFixedPage* page, IXMLDOMDocument2* ticket,
                                        WatermarkParameters& parameters, bool& inherits) {
    CComPtr<IPartPrintTicket> own;
    const HRESULT ownTicket = page->GetPrintTicket(&own);
    // Only a missing ticket makes the page inherit; another failure of GetPrintTicket has its
    // settings read afresh.
    inherits = ownTicket == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) || (SUCCEEDED(ownTicket) && !own);
    if (inherits && inherited_.valid) {
        parameters = inherited_.parameters;
        return inherited_.result;
    }
    const HRESULT hr = ReadWatermarkParameters(ticket, &resolutionIndex_, parameters);
    if (inherits) {
        inherited_.parameters = parameters;
        // The failure is kept too, so a watermark that is off is read once for all inheriting
        // pages.
        inherited_.result = hr;
        inherited_.valid = true;
        inherited_.builder.reset();
    }
    return hr;
}

HRESULT WatermarkFilter::ProcessFixedPage(IFixedPage* page) {
    bool rewriteStarted = false;
    HRESULT hr = E_POINTER;
    if (page) hr = CallNoThrow([&] { return AddWatermark(page, rewriteStarted); });
    firstPage_ = 0;
    // Before the rewrite, a watermark that cannot be made leaves the page as it came.
    if (!rewriteStarted && FAILED(hr) && !StopsTheJob(hr)) hr = S_FALSE;
    RETURN_IF_FAILED(hr);
    return Consumer()->SendFixedPage(page);
}

}  // namespace xps
