// The PrintTicket manager as a filter drives it, over the host's part
// objects: the user ticket from the property bag, then a sequence, a document
// and a page whose tickets are the outside deltas. Input: the user ticket and
// up to three deltas separated by kPartSeparator lines (an empty delta: the
// part has no ticket). A level whose merge succeeded lends a ticket.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "host/model/package_schema.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"
#include "printticket/print_ticket_manager.h"

using namespace xps::fuzz;
namespace host = xps::host;

namespace {

template <class T>
CComPtr<T> As(IUnknown* object) {
    CComPtr<T> out;
    if (object) object->QueryInterface(IidOf<T>(), reinterpret_cast<void**>(&out));
    return out;
}

CComPtr<IUnknown> PartOf(host::PartKind kind, const std::string& name, std::string_view bytes) {
    auto content = std::make_shared<host::MemoryContent>(
        std::make_shared<const host::Bytes>(bytes.begin(), bytes.end()));
    return host::NewPartObject(kind, name, "", content, Compression_Normal);
}

CComPtr<IPartPrintTicket> TicketOf(const std::vector<std::string_view>& parts, std::size_t i, const char* name) {
    if (i >= parts.size() || parts[i].empty()) return nullptr;
    return As<IPartPrintTicket>(PartOf(host::PartKind::PrintTicket, name, parts[i]));
}

void CheckLevel(xps::PrintTicketManager& manager, HRESULT merged, LONG level) {
    IXMLDOMDocument2* ticket = nullptr;
    const HRESULT lent = manager.GetMergedPrintTicket(level, &ticket);
    if (SUCCEEDED(merged) && (FAILED(lent) || !ticket)) PropertyFailed("a level merged but lends no ticket");
    BOOL found = FALSE;
    manager.FindFeatureLevel(u"JobZRdmDeleteBlankPaper", level, &found);
    manager.FindFeatureLevel(u"PageZRdmPaperSize", level, &found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = SplitParts(AsText(data, size), 4);
    CComPtr<IPartPrintTicket> user = As<IPartPrintTicket>(PartOf(host::PartKind::PrintTicket, "/user.xml", parts[0]));
    CComPtr<IPrintReadStream> userStream;
    if (!user || FAILED(user->GetStream(&userStream))) PropertyFailed("no user ticket stream");

    xps::PrintTicketManager manager;
    if (FAILED(manager.InitPrintTicketManager(userStream, u"Printer"))) return 0;

    CComPtr<IFixedDocumentSequence> sequence =
        host::NewFixedDocumentSequence("/FixedDocumentSequence.fdseq", TicketOf(parts, 1, "/Job_PT.xml"));
    CheckLevel(manager, manager.MergeSequencePrintTicket(sequence), xps::kSequenceTicketLevel);

    CComPtr<IFixedDocument> document =
        host::NewFixedDocument("/Documents/1/FixedDocument.fdoc", TicketOf(parts, 2, "/Documents/1/Document_PT.xml"));
    CheckLevel(manager, manager.MergeDocumentPrintTicket(document), xps::kDocumentTicketLevel);

    CComPtr<IFixedPage> page =
        As<IFixedPage>(PartOf(host::PartKind::FixedPage, "/Documents/1/Pages/1.fpage", "<FixedPage/>"));
    if (!page) PropertyFailed("no page object");
    if (CComPtr<IPartPrintTicket> ticket = TicketOf(parts, 3, "/Documents/1/Page1_PT.xml")) page->SetPrintTicket(ticket);
    CheckLevel(manager, manager.MergePagePrintTicket(page), xps::kPageTicketLevel);
    return 0;
}
