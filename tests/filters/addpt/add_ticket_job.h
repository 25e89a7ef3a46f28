// One job through the add-PrintTicket filter with the host's own pipeline
// objects, and parts whose ticket calls can be made to fail.
#pragma once

#include <string>
#include <vector>

#include "filters/common/filter_job.h"
#include "filters/common/test_parts.h"
#include "win/filterpipeline.h"

namespace xps::addpttest {

// How a part answers GetPrintTicket and SetPrintTicket: as the host's part
// does, or with a failure.
struct TicketCalls {
    HRESULT getFailure = S_OK;
    HRESULT setFailure = S_OK;
};

struct PageScript {
    bool ticket = false;
    TicketCalls calls{};
};
struct DocumentScript {
    bool ticket = false;
    std::vector<PageScript> pages{};
    TicketCalls calls{};
};
struct JobScript {
    bool sequenceTicket = false;
    std::vector<DocumentScript> documents{};
    TicketCalls sequenceCalls{};
    // The content of every ticket part; never read by the filter.
    std::string ticketContent = "<psf:PrintTicket/>";
};

class AddTicketJob {
public:
    explicit AddTicketJob(const JobScript& script);

    HRESULT Run();
    // The objects sent, in order, and those of the script (XPS document,
    // sequence, each document followed by its pages), as IUnknown identities.
    std::vector<CComPtr<IUnknown>> Sent();
    const std::vector<CComPtr<IUnknown>>& Scripted() const;
    HRESULT ShutdownReason() const;

    // The parts as the filter sees them (failing ones wrapped).
    CComPtr<IFixedDocumentSequence> sequence;
    std::vector<CComPtr<IFixedDocument>> documents;
    std::vector<CComPtr<IFixedPage>> pages;  // in job order
    // The ticket parts of the script, null where a level has none.
    CComPtr<IPartPrintTicket> sequenceTicket;
    std::vector<CComPtr<IPartPrintTicket>> documentTickets;
    std::vector<CComPtr<IPartPrintTicket>> pageTickets;

private:
    filtertest::FilterJob job_;
};

using filtertest::CaseName;
using filtertest::Identity;

template <class Part>
CComPtr<IUnknown> TicketIdentity(Part* part) {
    CComPtr<IPartPrintTicket> ticket;
    part->GetPrintTicket(&ticket);
    return Identity(ticket);
}

}  // namespace xps::addpttest
