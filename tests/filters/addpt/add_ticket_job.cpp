#include "filters/addpt/add_ticket_job.h"

#include <atomic>
#include <stdexcept>

#include "filters/addpt/add_ticket_filter.h"
#include "host/chain/bytes_stream.h"
#include "host/chain/part_kind.h"
#include "host/chain/property_bag.h"
#include "host/model/part_content.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"

namespace xps::addpttest {
namespace {

constexpr size_t kQueueCapacity = 256;  // the filter runs on the test's thread: never full

template <class Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;
    // Only the interfaces named: the part loop tells kinds apart by them.
    HRESULT Answer(bool accepted, void** ppv) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!accepted) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<Interface*>(this);
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{1};
};

// A sequence or document that passes the ticket calls to the host's part
// unless they are scripted to fail.
template <class Interface>
class TicketCallsWrapper final : public Counted<Interface> {
public:
    TicketCallsWrapper(CComPtr<Interface> inner, TicketCalls calls) : inner_(std::move(inner)), calls_(calls) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return this->Answer(riid == IID_IUnknown || riid == IidOf<Interface>(), ppv);
    }
    HRESULT GetUri(BSTR* uri) override { return inner_->GetUri(uri); }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override {
        if (FAILED(calls_.getFailure)) {
            *ticket = nullptr;
            return calls_.getFailure;
        }
        return inner_->GetPrintTicket(ticket);
    }
    HRESULT SetPrintTicket(IPartPrintTicket* ticket) override {
        return FAILED(calls_.setFailure) ? calls_.setFailure : inner_->SetPrintTicket(ticket);
    }

private:
    CComPtr<Interface> inner_;
    TicketCalls calls_;
};

class TicketCallsPage final : public Counted<IFixedPage> {
public:
    TicketCallsPage(CComPtr<IFixedPage> inner, TicketCalls calls) : inner_(std::move(inner)), calls_(calls) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        return Answer(riid == IID_IUnknown || riid == IID_IPartBase || riid == IID_IFixedPage, ppv);
    }
    HRESULT GetUri(BSTR* uri) override { return inner_->GetUri(uri); }
    HRESULT GetStream(IPrintReadStream** stream) override { return inner_->GetStream(stream); }
    HRESULT GetPartCompression(EXpsCompressionOptions* c) override { return inner_->GetPartCompression(c); }
    HRESULT SetPartCompression(EXpsCompressionOptions c) override { return inner_->SetPartCompression(c); }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override {
        if (FAILED(calls_.getFailure)) {
            *ticket = nullptr;
            return calls_.getFailure;
        }
        return inner_->GetPrintTicket(ticket);
    }
    HRESULT GetPagePart(const WCHAR* uri, IUnknown** part) override { return inner_->GetPagePart(uri, part); }
    HRESULT GetWriteStream(IPrintWriteStream** stream) override { return inner_->GetWriteStream(stream); }
    HRESULT SetPrintTicket(IPartPrintTicket* ticket) override {
        return FAILED(calls_.setFailure) ? calls_.setFailure : inner_->SetPrintTicket(ticket);
    }
    HRESULT SetPagePart(IUnknown* part) override { return inner_->SetPagePart(part); }
    HRESULT DeleteResource(const WCHAR* uri) override { return inner_->DeleteResource(uri); }
    HRESULT GetXpsPartIterator(IXpsPartIterator** iterator) override {
        return inner_->GetXpsPartIterator(iterator);
    }

private:
    CComPtr<IFixedPage> inner_;
    TicketCalls calls_;
};

bool FailsSomeCall(const TicketCalls& calls) { return FAILED(calls.getFailure) || FAILED(calls.setFailure); }

CComPtr<IPartPrintTicket> NewTicket(bool wanted, const std::string& name, const std::string& content) {
    if (!wanted) return nullptr;
    auto bytes = std::make_shared<const host::Bytes>(content.begin(), content.end());
    CComPtr<IUnknown> object =
        host::NewPartObject(host::PartKind::PrintTicket, name, "application/vnd.ms-printing.printticket+xml",
                            std::make_shared<host::MemoryContent>(bytes), Compression_Normal);
    CComPtr<IPartPrintTicket> ticket;
    if (!object || FAILED(object.QueryInterface(&ticket)) || !ticket)
        throw std::runtime_error("the host made no ticket " + name);
    return ticket;
}

CComPtr<IFixedPage> NewPage(const std::string& name, CComPtr<IPartPrintTicket> ticket) {
    const std::string markup = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" "
                               "Height=\"1056\" xml:lang=\"en-US\"/>";
    auto bytes = std::make_shared<const host::Bytes>(markup.begin(), markup.end());
    CComPtr<IUnknown> object =
        host::NewPartObject(host::PartKind::FixedPage, name, "application/vnd.ms-package.xps-fixedpage+xml",
                            std::make_shared<host::MemoryContent>(bytes), Compression_Normal);
    CComPtr<IFixedPage> page;
    if (!object || FAILED(object.QueryInterface(&page)) || !page) throw std::runtime_error("no page " + name);
    if (ticket) page->SetPrintTicket(ticket);
    return page;
}

}  // namespace

AddTicketJob::AddTicketJob(const JobScript& script) {
    sequenceTicket = NewTicket(script.sequenceTicket, "/seq.xml", script.ticketContent);
    sequence = host::NewFixedDocumentSequence("/FixedDocumentSequence.fdseq", sequenceTicket);
    if (FailsSomeCall(script.sequenceCalls))
        sequence.Attach(new TicketCallsWrapper<IFixedDocumentSequence>(sequence, script.sequenceCalls));
    parts_ = {Identity(host::NewXpsDocument(nullptr, {})), Identity(sequence)};
    for (size_t d = 0; d < script.documents.size(); ++d) {
        const DocumentScript& document = script.documents[d];
        const std::string folder = "/Documents/" + std::to_string(d + 1);
        documentTickets.push_back(NewTicket(document.ticket, folder + "/doc.xml", script.ticketContent));
        CComPtr<IFixedDocument> part = host::NewFixedDocument(folder + "/FixedDocument.fdoc", documentTickets.back());
        if (FailsSomeCall(document.calls))
            part.Attach(new TicketCallsWrapper<IFixedDocument>(part, document.calls));
        documents.push_back(part);
        parts_.push_back(Identity(part));
        for (size_t p = 0; p < document.pages.size(); ++p) {
            const std::string name = folder + "/Pages/" + std::to_string(p + 1);
            pageTickets.push_back(NewTicket(document.pages[p].ticket, name + ".xml", script.ticketContent));
            CComPtr<IFixedPage> page = NewPage(name + ".fpage", pageTickets.back());
            if (FailsSomeCall(document.pages[p].calls)) page.Attach(new TicketCallsPage(page, document.pages[p].calls));
            pages.push_back(page);
            parts_.push_back(Identity(page));
        }
    }
}

HRESULT AddTicketJob::Run() {
    auto input = std::make_shared<chain::PartQueue>(kQueueCapacity);
    for (const CComPtr<IUnknown>& part : parts_)
        if (FAILED(input->Put(chain::ClassifyPart(part), part))) return E_UNEXPECTED;
    input->Close();
    output_ = std::make_shared<chain::PartQueue>(kQueueCapacity);
    control_ = std::make_shared<chain::JobControl>(1);

    CComPtr<IPrintPipelinePropertyBag> bag = chain::MakePropertyBag();
    CComPtr<IPrintReadStreamFactory> userTicket = chain::MakeBytesStreamFactory(std::make_shared<const std::string>(
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "version=\"1\"/>"));
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = userTicket.Get();
    bag->AddProperty(chain::kPropertyPerUserPrintTicket, &value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"Test Printer");
    bag->AddProperty(chain::kPropertyPrinterName, &value);
    VariantClear(&value);

    CComPtr<IPrintPipelineFilter> filter;
    filter.Attach(new AddTicketFilter());
    HRESULT hr = filter->InitializeFilter(
        chain::MakeCommunicator(chain::MakeQueueProvider(input), chain::MakeQueueConsumer(output_)), bag,
        chain::MakeManagerControl(control_, 0));
    if (SUCCEEDED(hr)) hr = filter->StartOperation();
    return hr;
}

std::vector<IUnknown*> AddTicketJob::Sent() {
    output_->Close();
    for (;;) {
        chain::PartKind kind;
        CComPtr<IUnknown> part;
        if (FAILED(output_->Take(kind, part)) || !part) break;
        received_.push_back(Identity(part));
    }
    std::vector<IUnknown*> sent;
    for (const auto& part : received_) sent.push_back(part.Get());
    return sent;
}

std::vector<IUnknown*> AddTicketJob::Scripted() const {
    std::vector<IUnknown*> scripted;
    for (const auto& part : parts_) scripted.push_back(part.Get());
    return scripted;
}

HRESULT AddTicketJob::ShutdownReason() const {
    const chain::StopReason reason = control_->Reason();
    return reason.cause == chain::StopCause::ShutdownRequested ? reason.hr : S_OK;
}

CComPtr<IUnknown> Identity(IUnknown* object) {
    CComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

}  // namespace xps::addpttest
