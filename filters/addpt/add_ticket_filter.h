// AddTicketFilter, the add-PrintTicket filter: every fixed document and fixed
// page leaves with a PrintTicket part. A document without one gets the ticket
// part of its sequence; a page without one gets that of its document or,
// failing that, of the sequence. Ticket parts are attached by reference: no
// ticket is read, merged or written.
#pragma once

#include "framework/gdiplus_startup_holder.h"
#include "framework/xps_filter.h"

namespace xps {

class AddTicketFilter final : public XpsFilter {
public:
    AddTicketFilter();

protected:
    // The document ticket goes first, then the sequence ticket, then GDI+.
    ~AddTicketFilter() override;

    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;

private:
    // Nothing here draws; GDI+ runs for the filter's life as in the other filters.
    GdiplusStartupHolder gdiplus_;
    // The ticket parts of the current sequence and document, empty when the
    // part has none of its own.
    CComPtr<IPartPrintTicket> sequenceTicket_;
    CComPtr<IPartPrintTicket> documentTicket_;
};

}  // namespace xps
