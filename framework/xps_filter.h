// The third layer of every filter object: the part loop of StartOperation,
// the per-part hooks that each filter overrides, and the services the hooks
// use (new PrintTicket parts, the job-delete fallback). The base hooks pass
// every part on unchanged.
#pragma once

#include <vector>

#include "framework/filter_connection.h"
#include "framework/heap_text.h"
#include "framework/part_name_map.h"
#include "win/filter_results.h"
#include "win/msxml6.h"

namespace xps {

// True when the system is one on which a failed job is deleted through the
// spooler: version greater than 5 and no service pack. Elsewhere the pipeline
// is asked to shut down instead.
bool IsSupportedWindowsVersion();

class XpsFilter : public FilterConnection {
public:
    HRESULT StartOperation() override;

protected:
    XpsFilter();
    ~XpsFilter() override;

    // The part hooks. Each gets the part for the length of the call; a hook
    // that sends the part later keeps its own reference. A hook may send any
    // number of parts, in any order, or drop its part by not sending it.
    virtual HRESULT ProcessFixedDocument(IFixedDocument* document);
    virtual HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence);
    virtual HRESULT ProcessXpsDocument(IXpsDocument* xpsDocument);
    virtual HRESULT ProcessFixedPage(IFixedPage* page);
    // A part of no kind above.
    virtual HRESULT ProcessUnknownPart(IUnknown* part);
    // Once, after the last part (or once FilterFinished went out): filters
    // that hold parts send them here.
    virtual HRESULT OnEndOfParts();

    virtual HRESULT ConnectProviderAndConsumer();

    // Write `ticket` as a new PrintTicket part named `partName` and attach it
    // to the part.
    virtual HRESULT WritePagePrintTicket(IXMLDOMDocument2* ticket, BSTR partName, IFixedPage* page);
    virtual HRESULT WriteDocumentPrintTicket(IXMLDOMDocument2* ticket, BSTR partName,
                                             IFixedDocument* document);
    virtual HRESULT WriteSequencePrintTicket(IXMLDOMDocument2* ticket, BSTR partName,
                                             IFixedDocumentSequence* sequence);

    // Deletes the job through the spooler as the job's user, in place of a
    // job that failed with `failure`. The pipeline is first asked to shut
    // down with `failure`, so that the cause is not lost. Gives kJobDeleted
    // when the spooler took the delete, else `failure` (no user token,
    // impersonation refused, the spooler refused).
    virtual HRESULT DeleteJob(HRESULT failure);

    // Frees every buffer of the list and empties it, then sends the page.
    virtual HRESULT SendPageAndFreeBuffers(IFixedPage* page, std::vector<HeapText>& buffers);

    // Reads "PerUserPrintTicket" and "PrinterName" into the PrintTicket manager.
    HRESULT LoadUserPrintTicket();

    IXpsDocumentProvider* Provider() const { return provider_; }
    IXpsDocumentConsumer* Consumer() const { return consumer_; }
    PartNameMap& PartNames() { return partNames_; }

private:
    HRESULT RunPartLoop();
    HRESULT DispatchPart(IUnknown* part);
    HRESULT EndFailedJob(HRESULT failure);
    void DrainProvider();

    CComPtr<IXpsDocumentProvider> provider_;
    CComPtr<IXpsDocumentConsumer> consumer_;
    PartNameMap partNames_;
};

}  // namespace xps
