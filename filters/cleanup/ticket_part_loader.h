// Loads a PrintTicket part into a document of the filter's own, white space
// kept. Unlike the PrintTicket manager's loads it changes nothing in the
// manager: the cleaned ticket must not become a level's delta ticket, which
// later lookups of private features read.
#pragma once

#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps::cleanup {

// A part that does not parse: E_FAIL and no document.
HRESULT LoadTicketPartDocument(IPartPrintTicket* ticketPart, IXMLDOMDocument2** document);

}  // namespace xps::cleanup
