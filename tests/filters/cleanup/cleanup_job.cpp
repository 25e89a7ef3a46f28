#include "filters/cleanup/cleanup_job.h"

#include <stdexcept>

#include "filters/cleanup/cleanup_filter.h"
#include "host/chain/bytes_stream.h"
#include "host/chain/part_kind.h"
#include "host/chain/property_bag.h"
#include "host/model/part_content.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"
#include "win/spooler.h"

namespace xps::cleanuptest {
namespace {

constexpr size_t kQueueCapacity = 256;  // the filter runs on the test's thread: never full
constexpr DWORD kJobId = 7;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }  // ASCII

CComPtr<IUnknown> NewPartObject(host::PartKind kind, const std::string& name, const std::string& contentType,
                                const std::string& content) {
    auto bytes = std::make_shared<const host::Bytes>(content.begin(), content.end());
    CComPtr<IUnknown> object = host::NewPartObject(kind, name, contentType,
                                                   std::make_shared<host::MemoryContent>(bytes), Compression_Normal);
    if (!object) throw std::runtime_error("the host made no part for " + name);
    return object;
}

CComPtr<IPartPrintTicket> NewTicket(const std::optional<std::string>& xml, const std::string& name) {
    if (!xml) return nullptr;
    CComPtr<IPartPrintTicket> ticket;
    NewPartObject(host::PartKind::PrintTicket, name, "application/vnd.ms-printing.printticket+xml", *xml)
        .QueryInterface(&ticket);
    return ticket;
}

CComPtr<IFixedPage> NewPage(const std::string& name, CComPtr<IPartPrintTicket> ticket) {
    CComPtr<IFixedPage> page;
    NewPartObject(host::PartKind::FixedPage, name, "application/vnd.ms-package.xps-fixedpage+xml",
                  "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" "
                  "Height=\"1056\" xml:lang=\"en-US\"/>")
        .QueryInterface(&page);
    if (!page) throw std::runtime_error("no page " + name);
    if (ticket) page->SetPrintTicket(ticket);
    return page;
}

void AddVariant(IPrintPipelinePropertyBag* bag, const WCHAR* name, VARIANT& value) {
    bag->AddProperty(name, &value);
    VariantClear(&value);
}

}  // namespace

CleanupJob::CleanupJob(const JobScript& script)
    : userTicket_(script.userTicket), documentName_(script.documentName) {
    xpsDocument_ = host::NewXpsDocument(nullptr, {});
    sequenceTicket = NewTicket(script.sequenceTicket, "/seq.xml");
    sequence = host::NewFixedDocumentSequence("/FixedDocumentSequence.fdseq", sequenceTicket);
    parts_ = {Identity(xpsDocument_), Identity(sequence)};
    for (size_t d = 0; d < script.documents.size(); ++d) {
        const std::string folder = "/Documents/" + std::to_string(d + 1);
        documentTickets.push_back(NewTicket(script.documents[d].ticket, folder + "/doc.xml"));
        documents.push_back(host::NewFixedDocument(folder + "/FixedDocument.fdoc", documentTickets.back()));
        parts_.push_back(Identity(documents.back()));
        for (size_t p = 0; p < script.documents[d].pages.size(); ++p) {
            const std::string page = folder + "/Pages/" + std::to_string(p + 1);
            pageTickets.push_back(NewTicket(script.documents[d].pages[p].ticket, page + ".xml"));
            pages.push_back(NewPage(page + ".fpage", pageTickets.back()));
            parts_.push_back(Identity(pages.back()));
        }
    }
}

CleanupJob::~CleanupJob() {
    if (printer_) XpsSpoolerRemoveJob(printer_, kJobId);
}

HRESULT CleanupJob::Run() {
    auto input = std::make_shared<chain::PartQueue>(kQueueCapacity);
    for (const CComPtr<IUnknown>& part : parts_)
        if (FAILED(input->Put(chain::ClassifyPart(part), part))) return E_UNEXPECTED;
    input->Close();
    output_ = std::make_shared<chain::PartQueue>(kQueueCapacity);
    control_ = std::make_shared<chain::JobControl>(1);

    CComPtr<IPrintPipelinePropertyBag> bag = chain::MakePropertyBag();
    VARIANT value;
    VariantInit(&value);
    CComPtr<IPrintReadStreamFactory> ticketFactory =
        chain::MakeBytesStreamFactory(std::make_shared<const std::string>(userTicket_));
    value.vt = VT_UNKNOWN;
    value.punkVal = ticketFactory.Get();
    ticketFactory->AddRef();  // VariantClear releases it
    AddVariant(bag, chain::kPropertyPerUserPrintTicket, value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"Test Printer");
    AddVariant(bag, chain::kPropertyPrinterName, value);

    if (documentName_ && !printer_) {
        const XpsSpoolerJob job{u"Test Printer", kJobId, documentName_->c_str(), u"tester", 0, 0};
        if (!XpsSpoolerRegisterJob(&job, nullptr, nullptr, &printer_)) return E_UNEXPECTED;
    }
    // Without a registered job the handle names no job the spooler knows.
    value.vt = VT_BYREF;
    value.byref = printer_;
    AddVariant(bag, chain::kPropertyPrinterHandle, value);
    value.vt = VT_UI4;
    value.ulVal = kJobId;
    AddVariant(bag, chain::kPropertyPrintJobId, value);

    CComPtr<IPrintPipelineFilter> filter;
    filter.Attach(new CleanupFilter());
    HRESULT hr = filter->InitializeFilter(
        chain::MakeCommunicator(chain::MakeQueueProvider(input), chain::MakeQueueConsumer(output_)), bag,
        chain::MakeManagerControl(control_, 0));
    if (SUCCEEDED(hr)) hr = filter->StartOperation();
    return hr;
}

std::vector<IUnknown*> CleanupJob::Sent() {
    // A job that failed before its part loop never closed the queue.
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

std::vector<IUnknown*> CleanupJob::Scripted() const {
    std::vector<IUnknown*> scripted;
    for (const auto& part : parts_) scripted.push_back(part.Get());
    return scripted;
}

HRESULT CleanupJob::ShutdownReason() const {
    const chain::StopReason reason = control_->Reason();
    return reason.cause == chain::StopCause::ShutdownRequested ? reason.hr : S_OK;
}

CComPtr<IUnknown> Identity(IUnknown* object) {
    CComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

std::string TicketText(IPartPrintTicket* ticket) {
    if (!ticket) throw std::runtime_error("no ticket");
    CComPtr<IPrintReadStream> stream;
    if (FAILED(ticket->GetStream(&stream)) || !stream) throw std::runtime_error("the ticket has no stream");
    std::string text;
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        BOOL end = FALSE;
        if (FAILED(stream->ReadBytes(buffer, sizeof(buffer), &read, &end)))
            throw std::runtime_error("the ticket cannot be read");
        text.append(buffer, read);
        if (end || read == 0) break;
    }
    return text;
}

std::string PartName(IPartBase* part) {
    BSTR uri = nullptr;
    if (!part || FAILED(part->GetUri(&uri))) return {};
    const std::u16string name(uri, SysStringLen(uri));
    SysFreeString(uri);
    return Narrow(name);
}

}  // namespace xps::cleanuptest
