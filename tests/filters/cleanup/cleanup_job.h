// One job through the clean-up filter with the host's own pipeline objects:
// scripted parts in the input queue, the sent parts recorded in the output
// queue, the job in the spooler's table under a document name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/chain/job_control.h"
#include "filters/cleanup/test_tickets.h"
#include "host/chain/part_queue.h"
#include "win/filterpipeline.h"

namespace xps::cleanuptest {

struct PageScript {
    std::optional<std::string> ticket;
};
struct DocumentScript {
    std::optional<std::string> ticket;
    std::vector<PageScript> pages;
};
struct JobScript {
    std::optional<std::string> sequenceTicket;
    std::vector<DocumentScript> documents;
    std::string userTicket = TicketXml("");
    // The spooler's document name; none: the job is not in the spooler's table.
    std::optional<std::u16string> documentName = u"Report";
};

class CleanupJob {
public:
    explicit CleanupJob(const JobScript& script);
    ~CleanupJob();
    CleanupJob(const CleanupJob&) = delete;
    CleanupJob& operator=(const CleanupJob&) = delete;

    // Runs the filter's StartOperation on this thread.
    HRESULT Run();
    // The objects sent, in order, as IUnknown identities.
    std::vector<IUnknown*> Sent();
    // The objects of the script in job order: sequence, then each document
    // followed by its pages (the XPS document first).
    std::vector<IUnknown*> Scripted() const;
    // The result of the pipeline shutdown the filter asked for; S_OK for none.
    HRESULT ShutdownReason() const;

    CComPtr<IFixedDocumentSequence> sequence;
    std::vector<CComPtr<IFixedDocument>> documents;
    std::vector<CComPtr<IFixedPage>> pages;  // all pages, in job order
    // The ticket parts the script gave each level (null where it gave none).
    CComPtr<IPartPrintTicket> sequenceTicket;
    std::vector<CComPtr<IPartPrintTicket>> documentTickets;
    std::vector<CComPtr<IPartPrintTicket>> pageTickets;

private:
    CComPtr<IXpsDocument> xpsDocument_;
    std::vector<CComPtr<IUnknown>> parts_;
    std::vector<CComPtr<IUnknown>> received_;
    std::string userTicket_;
    std::optional<std::u16string> documentName_;
    HANDLE printer_ = nullptr;
    std::shared_ptr<chain::PartQueue> output_;
    std::shared_ptr<chain::JobControl> control_;
};

CComPtr<IUnknown> Identity(IUnknown* object);
// The ticket part's bytes; throws std::runtime_error when it cannot be read.
std::string TicketText(IPartPrintTicket* ticket);
std::string PartName(IPartBase* part);
// The part's ticket as it now stands: null when it has none.
template <class Part>
CComPtr<IPartPrintTicket> TicketOf(Part* part) {
    CComPtr<IPartPrintTicket> ticket;
    part->GetPrintTicket(&ticket);
    return ticket;
}

}  // namespace xps::cleanuptest
