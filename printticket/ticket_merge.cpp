/*
 * Folds a delta ticket into a base ticket and trims the outcome to one level. The stream form
 * parses both inputs, passes them to the document form and saves what comes back. The document
 * form first finds out which roots have children; only when both do does it align the namespaces
 * and walk the trees, and it then filters the surviving document in place. The result is one of
 * the two input documents, never a third one.
 */
#include "printticket/ticket_merge.h"

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/namespace_normalization.h"
#include "printticket/schema_element.h"
#include "printticket/ticket_documents.h"
#include "printticket/ticket_path_walker.h"
#include "printticket/ticket_scope_filter.h"

namespace xps {

HRESULT ClassifyTicketContent(IXMLDOMDocument* base, IXMLDOMDocument* delta, LONG& contentCase) {
    CComPtr<IXMLDOMElement> baseRoot, deltaRoot;
    HRESULT hr = FindPrintTicketRoot(base, &baseRoot);
    if (SUCCEEDED(hr)) hr = FindPrintTicketRoot(delta, &deltaRoot);
    RETURN_IF_FAILED(hr);
    bool baseHasChildren = false, deltaHasChildren = false;
    hr = HasChildNodes(baseRoot, baseHasChildren);
    if (SUCCEEDED(hr)) hr = HasChildNodes(deltaRoot, deltaHasChildren);
    RETURN_IF_FAILED(hr);
    // The tests run in order, so a delta with children over an empty base gives
    // kOnlyDeltaHasContent, 1.
    contentCase = baseHasChildren && deltaHasChildren ? kBothTicketsHaveContent
                  : deltaHasChildren                  ? kOnlyDeltaHasContent
                  : baseHasChildren                   ? kOnlyBaseHasContent
                                                      : kNeitherTicketHasContent;
    return S_OK;
}

HRESULT MergeTicketTrees(TicketPathWalker& walker, IXMLDOMDocument2* delta) {
    return CallNoThrow([&]() -> HRESULT {
        TicketPathWalker deltaWalker(delta);
        CComPtr<IXMLDOMNode> deltaRoot, baseRoot;
        HRESULT hr = deltaWalker.SelectTicketRoot(&deltaRoot);
        if (SUCCEEDED(hr)) hr = walker.SelectTicketRoot(&baseRoot);
        RETURN_IF_FAILED(hr);
        // One index of the base for the whole merge: each delta element's
        // counterpart is then found without searching the base again.
        RETURN_IF_FAILED(walker.IndexDocument(baseRoot));
        // The permission lasts until DropIndex takes it back below.
        walker.AllowWholeCopies();
        hr = walker.MergeTicketChildren(deltaRoot, TicketNodeIndex::kRootPath);
        // Runs before hr is returned, so a failed merge also leaves no index or delta state in the
        // walker.
        walker.DropIndex();
        return hr;
    });
}

HRESULT MergeTicketDocuments(IXMLDOMDocument2* base, IXMLDOMDocument2* delta, LONG level,
                             IXMLDOMDocument2** merged) {
    // *merged is cleared before the inputs are checked, so it is null on every later failure.
    if (!merged) return E_POINTER;
    *merged = nullptr;
    if (!base || !delta) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        LONG contentCase = kNeitherTicketHasContent;
        HRESULT hr = ClassifyTicketContent(base, delta, contentCase);
        RETURN_IF_FAILED(hr);

        if (contentCase == kBothTicketsHaveContent) {
            RETURN_IF_FAILED(NormalizeTicketNamespaces(base, delta));
            TicketPathWalker walker(base);
            RETURN_IF_FAILED(MergeTicketTrees(walker, delta));
        }
        // The base carries the result in every case but one. When neither ticket has content it is
        // returned unfiltered.
        IXMLDOMDocument2* result = contentCase == kOnlyDeltaHasContent ? delta : base;
        if (contentCase != kNeitherTicketHasContent) {
            TicketScopeFilter filter(result);
            hr = filter.FilterTicketScope(level);
            RETURN_IF_FAILED(hr);
        }
        // The caller receives a reference of its own, as result only borrows one of the arguments.
        result->AddRef();
        *merged = result;
        return S_PT_NO_CONFLICT;
    });
}

HRESULT MergeAndValidatePrintTicket(IStream* base, IStream* delta, LONG level, IStream* result,
                                    BSTR* message) {
    if (!base || !delta || !result) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IXMLDOMDocument2> baseTicket, deltaTicket, merged;
        // Each parse failure becomes the format code of its ticket, whatever the parser answered.
        // The base goes first, so two malformed tickets are reported as a bad base.
        if (FAILED(ParsePrintTicketStream(base, &baseTicket, message))) return E_PRINTTICKET_FORMAT;
        if (FAILED(ParsePrintTicketStream(delta, &deltaTicket, message))) return E_DELTA_PRINTTICKET_FORMAT;
        RETURN_IF_FAILED(MergeTicketDocuments(baseTicket, deltaTicket, level, &merged));
        // The output stream is first touched here, after parsing and merging have succeeded.
        const HRESULT hr = SaveTicketXml(merged, result);
        return FAILED(hr) ? hr : S_PT_NO_CONFLICT;
    });
}

}  // namespace xps
