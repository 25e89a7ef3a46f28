// The sequence and document hooks of the layout filter: the settings of each
// level and the tickets rewritten for the output paper.
#include "filters/layout/imposition_filter.h"
#include "filters/layout/layout_geometry.h"
#include "filters/layout/layout_ticket_readers.h"
#include "filters/layout/layout_ticket_writers.h"
#include "filters/layout/ticket_changes.h"
#include "win/bstr_holder.h"
#include "framework/return_if_failed.h"
#include "framework/unique_part_name.h"
#include "printticket/ticket_documents.h"
#include "win/filter_results.h"

namespace xps {
namespace {

constexpr LONG kDuplexOneSided = 0;
constexpr LONG kDuplexShortEdge = 1;
constexpr LONG kDuplexLongEdge = 2;

// Applies the bits, in the order the level tickets take them, to a copy of
// the part's own ticket and stores it under a new "Layout" ticket name. A part
// without a ticket keeps none.
template <class Part, class Store>
HRESULT RewriteLevelTicket(Part* part, TicketChanges bits, const PageTicketInfo& info, Store&& store) {
    CComPtr<IPartPrintTicket> ticketPart;
    RETURN_IF_FAILED(part->GetPrintTicket(&ticketPart));
    if (!ticketPart) return kNotFound;
    CComPtr<IXMLDOMDocument2> ticket;
    RETURN_IF_FAILED(LoadTicketPartDocument(ticketPart, &ticket));
    PrintTicketReader reader(ticket);
    TicketNodeBuilder builder(reader);
    if (bits & kChangeOrientation) {
        RETURN_IF_FAILED(WritePageOrientation(builder, info.orientation));
        RETURN_IF_FAILED(WritePaperOrientation(builder, info.orientation));
    }
    if (bits & kChangeMediaSize) RETURN_IF_FAILED(WritePageMediaSize(builder, info.mediaSize));
    if (bits & kChangeOutputPaperSize) RETURN_IF_FAILED(WriteOutputPaperSize(builder, &info.outputPaper));
    if (bits & kChangeJobDuplex) RETURN_IF_FAILED(WriteJobDuplexAllDocumentsContiguously(builder, info.jobDuplex));
    if (bits & kChangeDocumentDuplex) RETURN_IF_FAILED(WriteDocumentDuplex(builder, info.documentDuplex));
    BstrHolder name;
    RETURN_IF_FAILED(MakeUniquePartName(u"Layout", kPartKindPrintTicket, &name));
    return store(ticket.Get(), name.Get());
}

}  // namespace

HRESULT ImpositionFilter::ReadSettings(LONG level, bool& laidOut) {
    laidOut = false;
    bool hasFeatures = false;
    RETURN_IF_FAILED(HasLayoutFeatures(TicketManager(), level, hasFeatures));
    if (!hasFeatures) return S_OK;
    IXMLDOMDocument2* merged = nullptr;
    RETURN_IF_FAILED(TicketManager().GetMergedPrintTicket(level, &merged));
    if (level != kPageTicketLevel) {
        // The job's record and the flags may change here: no page read stands.
        lastPageRead_.ticket.Release();
    } else if (lastPageRead_.ticket && lastPageRead_.ticket.Get() == merged &&
               SameJobFlags(lastPageRead_.flagsBefore, state_)) {
        current_ = lastPageRead_.settings;
        CopyJobFlags(lastPageRead_.flagsAfter, state_);
        laidOut = true;
        return S_OK;
    }
    LayoutJobState before;
    CopyJobFlags(state_, before);
    PrintTicketReader reader(merged);
    lastPageRead_.ticket.Release();
    RETURN_IF_FAILED(ReadLayoutJobSettings(reader, job_, state_, current_));
    if (level == kPageTicketLevel && state_.sequenceSeen) {
        lastPageRead_.settings = current_;
        CopyJobFlags(before, lastPageRead_.flagsBefore);
        CopyJobFlags(state_, lastPageRead_.flagsAfter);
        lastPageRead_.ticket = merged;
    }
    laidOut = true;
    return S_OK;
}

// The paper check: MediaSize when the input and output paper differ, or the
// paper is a user size, or the level prints full bleed; OutputPaperSize for
// "UsePaperSize".
HRESULT ImpositionFilter::PaperBits(LONG level, const LayoutSettings& settings, TicketChanges& bits) {
    const std::u16string_view inName = BstrView(settings.inputPaper.name);
    const std::u16string_view outName = BstrView(settings.outputPaper.name);
    bool mediaSize = inName != outName || settings.inputPaper.width != settings.outputPaper.width ||
                     settings.inputPaper.height != settings.outputPaper.height;
    if (!mediaSize && outName.size() > 9 && outName.starts_with(u"UserPaper")) mediaSize = true;
    if (!mediaSize) {
        IXMLDOMDocument2* merged = nullptr;
        RETURN_IF_FAILED(TicketManager().GetMergedPrintTicket(level, &merged));
        PrintTicketReader reader(merged);
        LONG fullBleed = 0;
        const HRESULT hr = ReadFullBleed(reader, &fullBleed);
        if (FAILED(hr) && hr != kNotFound) return hr;
        mediaSize = fullBleed == 1;
    }
    if (mediaSize) bits |= state_.deviceCombines ? kChangesDeviceCombines : kChangeMediaSize;
    if (settings.usePaperSize) bits |= kChangeOutputPaperSize;
    return S_OK;
}

HRESULT ImpositionFilter::ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) {
    if (!sequence) return E_POINTER;
    RETURN_IF_FAILED(LayoutSequence(sequence));
    const HRESULT hr = Consumer()->SendFixedDocumentSequence(sequence);
    state_.sequenceSeen = true;
    return hr;
}

// The job-wide values besides the settings: resolution, full bleed, binding.
HRESULT ImpositionFilter::ReadJobValues(IXMLDOMDocument2* merged, HRESULT& quality) {
    PrintTicketReader reader(merged);
    quality = ReadPrintQualityResolution(reader, &printQuality_);
    if (printQuality_ != kResolution600 && printQuality_ != kResolution1200) printQuality_ = kResolution600;
    LONG value = 0;
    if (SUCCEEDED(ReadHagakiFullBleed(reader, &value))) hagakiFullBleed_ = value == 1;
    value = 0;
    if (SUCCEEDED(ReadTombo(reader, &value))) tombo_ = value == 1;
    value = 0;
    if (SUCCEEDED(ReadFullBleed(reader, &value))) jobFullBleed_ = value == 1;
    std::u16string bindingEdge;
    RETURN_IF_FAILED(ReadPrintByProperty(reader, kBindingEdgeProperty, bindingEdge));
    threeSideBinding_ = bindingEdge == u"3Bind";
    return S_OK;
}

// A booklet's job ticket: the sheet turned against the pages, both sides
// bound on the short edge.
HRESULT ImpositionFilter::BookletJobBits(IXMLDOMDocument2* merged, TicketChanges& bits, PageTicketInfo& info) {
    if (!IsSideBySideNup(job_.nin1)) {
        info.orientation = InvertedOrientation(info.orientation);
        info.portrait = info.orientation == kOrientationPortrait ? 1 : 0;
        bits |= kChangeOrientation;
    }
    PrintTicketReader reader(merged);
    TicketNodeBuilder ticket(reader);
    LONG jobDuplex = kDuplexOneSided;
    LONG documentDuplex = kDuplexOneSided;
    (void)ReadJobDuplexAllDocumentsContiguously(ticket, &jobDuplex);
    (void)ReadDocumentDuplex(ticket, &documentDuplex);
    if (jobDuplex != kDuplexShortEdge) bits |= kChangeJobDuplex;
    if (documentDuplex != kDuplexShortEdge) bits |= kChangeDocumentDuplex;
    info.jobDuplex = kDuplexShortEdge;
    info.documentDuplex = kDuplexShortEdge;
    return S_OK;
}

HRESULT ImpositionFilter::LayoutSequence(IFixedDocumentSequence* sequence) {
    if (FAILED(TicketManager().MergeSequencePrintTicket(sequence))) return S_OK;
    bool hasFeatures = false;
    RETURN_IF_FAILED(HasLayoutFeatures(TicketManager(), kSequenceTicketLevel, hasFeatures));
    if (!hasFeatures) return S_OK;
    IXMLDOMDocument2* merged = nullptr;
    if (FAILED(TicketManager().GetMergedPrintTicket(kSequenceTicketLevel, &merged))) return S_OK;
    HRESULT quality = S_OK;
    RETURN_IF_FAILED(ReadJobValues(merged, quality));
    if (FAILED(quality) && quality != kNotFound) return S_OK;

    bool laidOut = false;
    const HRESULT read = ReadSettings(kSequenceTicketLevel, laidOut);
    if (read == E_OUTOFMEMORY) return read;
    if (FAILED(read) || !laidOut) return S_OK;
    holdWholeJob_ = current_.duplexType == kDuplexBooklet;
    holdForCovers_ = current_.backCover.enabled != 0;
    job_ = current_;
    document_ = current_;
    sides_.counter.pairwise = state_.pairwiseCombination ? 1 : 0;

    PageTicketInfo info;
    RETURN_IF_FAILED(MakePageTicketInfo(job_, info));
    TicketChanges bits = state_.deviceCombines ? kChangesDeviceCombines : 0;
    if (!holdWholeJob_ && IsSheetNup(job_.nin1) && job_.duplexType != kDuplexSimplex &&
        (job_.filterBinding.edgeClass == kEdgeClassLong || job_.filterBinding.edgeClass == kEdgeClassShort)) {
        bits |= kChangeJobDuplex;
        info.jobDuplex = job_.filterBinding.edgeClass == kEdgeClassLong ? kDuplexLongEdge : kDuplexShortEdge;
    }
    if (holdWholeJob_) RETURN_IF_FAILED(BookletJobBits(merged, bits, info));
    RETURN_IF_FAILED(PaperBits(kSequenceTicketLevel, job_, bits));
    // A ticket that cannot be rewritten stays as it came.
    const HRESULT written = RewriteLevelTicket(sequence, bits, info, [&](IXMLDOMDocument2* ticket, BSTR name) {
        return WriteSequencePrintTicket(ticket, name, sequence);
    });
    return written == E_OUTOFMEMORY ? written : S_OK;
}

HRESULT ImpositionFilter::LayoutDocument(IFixedDocument* document) {
    RETURN_IF_FAILED(TicketManager().MergeDocumentPrintTicket(document));
    bool laidOut = false;
    const HRESULT read = ReadSettings(kDocumentTicketLevel, laidOut);
    if (read == E_OUTOFMEMORY) return read;
    if (FAILED(read) || !laidOut) return S_OK;
    document_ = current_;

    CComPtr<IPartPrintTicket> own;
    if (FAILED(document->GetPrintTicket(&own)) || !own) return S_OK;
    TicketChanges bits = state_.deviceCombines ? kChangesDeviceCombines : 0;
    RETURN_IF_FAILED(PaperBits(kDocumentTicketLevel, document_, bits));
    if (!bits) return S_OK;
    PageTicketInfo info;
    RETURN_IF_FAILED(MakePageTicketInfo(document_, info));
    const HRESULT written = RewriteLevelTicket(document, bits, info, [&](IXMLDOMDocument2* ticket, BSTR name) {
        return WriteDocumentPrintTicket(ticket, name, document);
    });
    return written == E_OUTOFMEMORY ? written : S_OK;
}

}  // namespace xps
