// Merges a delta PrintTicket over a base ticket and keeps what belongs to the
// ticket level, answering with the result codes of the PrintTicket API.
#pragma once

#include "win/msxml6.h"

namespace xps {

class TicketPathWalker;

// Content cases of a base and a delta ticket.
inline constexpr LONG kBothTicketsHaveContent = 0;
inline constexpr LONG kOnlyDeltaHasContent = 1;
inline constexpr LONG kOnlyBaseHasContent = 2;
inline constexpr LONG kNeitherTicketHasContent = 3;

// Parses base and delta (E_PRINTTICKET_FORMAT, E_DELTA_PRINTTICKET_FORMAT,
// with the parse error's text in *message), makes the delta use the base's
// namespace prefixes, folds the delta into the base, removes what is out of
// the level's scope (level 0 page, 1 document, 2 job) and writes the result
// as UTF-8 XML into `result`. S_PT_NO_CONFLICT when written; a failure
// writes nothing.
HRESULT MergeAndValidatePrintTicket(IStream* base, IStream* delta, LONG level, IStream* result,
                                    BSTR* message);

// The same merge on tickets already parsed (white space dropped, as the
// stream form parses them). Both documents are the merge's own: it changes
// them, and *merged is one of the two. S_PT_NO_CONFLICT when merged.
HRESULT MergeTicketDocuments(IXMLDOMDocument2* base, IXMLDOMDocument2* delta, LONG level,
                             IXMLDOMDocument2** merged);

// Which roots have child nodes; a missing root: E_FAIL.
HRESULT ClassifyTicketContent(IXMLDOMDocument* base, IXMLDOMDocument* delta, LONG& contentCase);

// Folds every element of the delta's root into the walker's document.
HRESULT MergeTicketTrees(TicketPathWalker& walker, IXMLDOMDocument2* delta);

}  // namespace xps
