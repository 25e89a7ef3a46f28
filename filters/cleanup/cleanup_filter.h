// CleanupFilter, the clean-up filter: strips the driver's private content
// (Devmode-namespace features, parameter inits and properties) from the
// tickets of the sequence, the documents and the pages, writing each cleaned
// ticket as a new PrintTicket part, and names the job ticket's JobName after
// the spooler's document name. The job ticket's "ZRdmDeletePageZRdm" =
// "DISABLE" turns all of it off.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class PrintTicketReader;

class CleanupFilter final : public XpsFilter {
public:
    CleanupFilter();

protected:
    ~CleanupFilter() override;

    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;

private:
    HRESULT CleanSequence(IFixedDocumentSequence* sequence);
    // Gives the cleaned ticket the document name, unless a mode keeps the
    // ticket's own name or the name is empty.
    HRESULT NameJob(PrintTicketReader& ticket, LONG jobNameMode, LONG popupDocNameDlg);
    // The document and page hooks: clean the part's own ticket, write it back.
    template <class Part, class Write>
    HRESULT CleanPart(Part* part, Write&& writeTicket);

    // 1: clean the tickets; anything else: pass every part on untouched. Set
    // from the job's merged ticket when the sequence arrives.
    LONG enabled_ = 1;
};

}  // namespace xps
