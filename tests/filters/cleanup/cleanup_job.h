// One job through the clean-up filter with the host's own pipeline objects:
// scripted parts in the input queue, the sent parts recorded in the output
// queue, the job in the spooler's table under a document name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "filters/cleanup/test_tickets.h"
#include "filters/common/filter_job.h"
#include "filters/common/test_parts.h"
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
    std::vector<CComPtr<IUnknown>> Sent();
    // The objects of the script in job order: sequence, then each document
    // followed by its pages (the XPS document first).
    const std::vector<CComPtr<IUnknown>>& Scripted() const;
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
    filtertest::FilterJob job_;
    std::optional<std::u16string> documentName_;
    HANDLE printer_ = nullptr;
};

using filtertest::CaseName;
using filtertest::Identity;
using filtertest::Narrow;
using filtertest::PartName;
using filtertest::ReadPart;

// The part's ticket as it now stands: null when it has none.
template <class Part>
CComPtr<IPartPrintTicket> TicketOf(Part* part) {
    CComPtr<IPartPrintTicket> ticket;
    part->GetPrintTicket(&ticket);
    return ticket;
}

}  // namespace xps::cleanuptest
