#include "framework/xps_filter.h"

#include "framework/impersonation_scope.h"
#include "framework/pipeline_properties.h"
#include "framework/return_if_failed.h"
#include "framework/stream_writers.h"
#include "framework/write_stream_closer.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"
#include "win/spooler.h"
#include "win/winbase.h"

namespace xps {
namespace {

// Leaves the apartment on every path out of StartOperation that entered it.
class ApartmentScope {
public:
    ApartmentScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ApartmentScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

// Writes a ticket into a new PrintTicket part and hands the part to `attach`
// (the target's SetPrintTicket).
template <class Attach>
HRESULT WriteTicketPart(IXpsDocumentConsumer* consumer, IXMLDOMDocument2* ticket, BSTR partName,
                        Attach&& attach) {
    if (SysStringLen(partName) == 0) return E_INVALIDARG;
    if (!consumer) return E_PENDING;
    CComPtr<IPartPrintTicket> part;
    CComPtr<IPrintWriteStream> stream;
    HRESULT hr = consumer->GetNewEmptyPart(partName, IID_IPartPrintTicket,
                                           reinterpret_cast<void**>(&part), &stream);
    RETURN_IF_FAILED(hr);
    {
        const WriteStreamCloser closer(stream);
        if (!part || !stream) return E_POINTER;
        hr = WriteTicketXml(ticket, stream);
    }
    RETURN_IF_FAILED(hr);
    return attach(part.Get());
}

}  // namespace

bool IsSupportedWindowsVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) return false;
    return info.dwMajorVersion > 5 && info.szCSDVersion[0] == u'\0';
}

XpsFilter::XpsFilter() = default;
XpsFilter::~XpsFilter() = default;

HRESULT XpsFilter::StartOperation() {
    HRESULT hr = S_OK;
    {
        ApartmentScope apartment;
        hr = apartment.Result();
        if (SUCCEEDED(hr)) hr = CallNoThrow([&] { return ConnectProviderAndConsumer(); });
        if (SUCCEEDED(hr)) hr = CallNoThrow([&] { return LoadUserPrintTicket(); });
        // The loop catches once per part (and around the job's delete); the
        // rest of it is calls into the pipeline, which throw nothing.
        if (SUCCEEDED(hr)) hr = RunPartLoop();
    }
    SendFilterFinishedOnce();
    return hr;
}

HRESULT XpsFilter::RunPartLoop() {
    HRESULT hr = S_OK;
    bool allPartsPassed = false;
    for (;;) {
        CComPtr<IUnknown> part;
        hr = provider_->GetXpsPart(&part);
        if (FAILED(hr)) break;
        if (!part || IsFinished()) {
            // A part that arrives after FilterFinished is released unsent.
            part.Release();
            hr = CallNoThrow([&] { return OnEndOfParts(); });
            allPartsPassed = SUCCEEDED(hr);
            break;
        }
        hr = CallNoThrow([&] { return DispatchPart(part); });
        if (FAILED(hr)) break;
    }
    if (!allPartsPassed) hr = EndFailedJob(hr);

    const HRESULT closed = consumer_->CloseSender();
    // A close that fails means the output is incomplete: a job that had
    // otherwise gone through reports it (unless the pipeline shut it down).
    if (allPartsPassed && FAILED(closed) && !IsFinished()) hr = closed;
    return hr;
}

HRESULT XpsFilter::DispatchPart(IUnknown* part) {
    if (CComPtr<IXpsDocument> xpsDocument; SUCCEEDED(IUnknownQuery(part, &xpsDocument)) && xpsDocument)
        return ProcessXpsDocument(xpsDocument);
    if (CComPtr<IFixedDocumentSequence> sequence; SUCCEEDED(IUnknownQuery(part, &sequence)) && sequence)
        return ProcessFixedDocumentSequence(sequence);
    if (CComPtr<IFixedDocument> document; SUCCEEDED(IUnknownQuery(part, &document)) && document)
        return ProcessFixedDocument(document);
    if (CComPtr<IFixedPage> page; SUCCEEDED(IUnknownQuery(part, &page)) && page)
        return ProcessFixedPage(page);
    return ProcessUnknownPart(part);
}

HRESULT XpsFilter::EndFailedJob(HRESULT failure) {
    // After ShutdownOperation the pipeline no longer wants to hear of it.
    if (IsFinished()) return S_OK;
    if (failure == kPrintCancelled) {
        DrainProvider();
        RequestPipelineShutdown(kPrintCancelled);
        return kPrintCancelled;
    }
    if (IsSupportedWindowsVersion()) return CallNoThrow([&] { return DeleteJob(failure); });
    RequestPipelineShutdown(failure);
    return failure;
}

void XpsFilter::DrainProvider() {
    for (;;) {
        CComPtr<IUnknown> part;
        if (FAILED(provider_->GetXpsPart(&part)) || !part) return;
    }
}

HRESULT XpsFilter::ConnectProviderAndConsumer() {
    provider_.Release();
    consumer_.Release();
    if (!Communicator()) return E_PENDING;

    CComPtr<IUnknown> reader;
    CComPtr<IUnknown> writer;
    HRESULT hr = Communicator()->RequestReader(reinterpret_cast<void**>(&reader));
    if (SUCCEEDED(hr)) hr = Communicator()->RequestWriter(reinterpret_cast<void**>(&writer));
    RETURN_IF_FAILED(hr);

    // Hold the interfaces the loop calls, as the objects answered for them.
    if (reader) reader.QueryInterface(&provider_);
    if (writer) writer.QueryInterface(&consumer_);
    if (provider_ && consumer_) return S_OK;

    provider_.Release();
    consumer_.Release();
    if (IsSupportedWindowsVersion()) {
        DeleteJob(E_FAIL);
    } else {
        RequestPipelineShutdown(E_FAIL);
    }
    return E_FAIL;
}

HRESULT XpsFilter::LoadUserPrintTicket() {
    IPrintPipelinePropertyBag* bag = PropertyBag();
    CComPtr<IPrintReadStream> stream;
    RETURN_IF_FAILED(OpenUserPrintTicket(bag, &stream));
    std::u16string printerName;
    RETURN_IF_FAILED(ReadTextProperty(bag, kPrinterNameProperty, &printerName));
    return TicketManager().InitPrintTicketManager(stream, printerName.c_str());
}

HRESULT XpsFilter::ProcessFixedDocument(IFixedDocument* document) {
    if (!document) return E_POINTER;
    RETURN_IF_FAILED(TicketManager().MergeDocumentPrintTicket(document));
    return consumer_->SendFixedDocument(document);
}

HRESULT XpsFilter::ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) {
    if (!sequence) return E_POINTER;
    RETURN_IF_FAILED(TicketManager().MergeSequencePrintTicket(sequence));
    return consumer_->SendFixedDocumentSequence(sequence);
}

HRESULT XpsFilter::ProcessXpsDocument(IXpsDocument* xpsDocument) {
    if (!xpsDocument) return E_POINTER;
    return consumer_->SendXpsDocument(xpsDocument);
}

// The page's own ticket is merged only by the filters that read it.
HRESULT XpsFilter::ProcessFixedPage(IFixedPage* page) {
    if (!page) return E_POINTER;
    return consumer_->SendFixedPage(page);
}

HRESULT XpsFilter::ProcessUnknownPart(IUnknown* part) { return consumer_->SendXpsUnknown(part); }

HRESULT XpsFilter::OnEndOfParts() { return S_OK; }

HRESULT XpsFilter::WritePagePrintTicket(IXMLDOMDocument2* ticket, BSTR partName, IFixedPage* page) {
    if (!ticket || !page) return E_POINTER;
    return WriteTicketPart(consumer_, ticket, partName,
                           [&](IPartPrintTicket* part) { return page->SetPrintTicket(part); });
}

HRESULT XpsFilter::WriteDocumentPrintTicket(IXMLDOMDocument2* ticket, BSTR partName,
                                            IFixedDocument* document) {
    if (!ticket || !document) return E_POINTER;
    return WriteTicketPart(consumer_, ticket, partName,
                           [&](IPartPrintTicket* part) { return document->SetPrintTicket(part); });
}

HRESULT XpsFilter::WriteSequencePrintTicket(IXMLDOMDocument2* ticket, BSTR partName,
                                            IFixedDocumentSequence* sequence) {
    if (!ticket || !sequence) return E_POINTER;
    return WriteTicketPart(consumer_, ticket, partName,
                           [&](IPartPrintTicket* part) { return sequence->SetPrintTicket(part); });
}

HRESULT XpsFilter::DeleteJob(HRESULT failure) {
    // The pipeline hears the failure before the job goes, so that the job
    // ends as failed with its cause rather than as deleted.
    RequestPipelineShutdown(failure);
    IPrintPipelinePropertyBag* bag = PropertyBag();
    HANDLE userToken = nullptr;
    HANDLE printer = nullptr;
    DWORD jobId = 0;
    bool deleted = false;
    // Without the job's user the delete does not run: the service's own rights
    // are not the user's.
    if (SUCCEEDED(ReadHandleProperty(bag, kUserSecurityTokenProperty, &userToken)) &&
        SUCCEEDED(ReadHandleProperty(bag, kPrinterHandleProperty, &printer)) &&
        SUCCEEDED(ReadJobIdProperty(bag, &jobId))) {
        ImpersonationScope asUser(userToken);
        if (asUser.Active()) deleted = SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_DELETE) != FALSE;
    }
    return deleted ? kJobDeleted : failure;
}

HRESULT XpsFilter::SendPageAndFreeBuffers(IFixedPage* page, std::vector<HeapText>& buffers) {
    for (HeapText& buffer : buffers) FreeHeapText(buffer);
    buffers.clear();
    if (!page) return E_POINTER;
    return consumer_->SendFixedPage(page);
}

}  // namespace xps
