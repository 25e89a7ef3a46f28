// Loading and writing PrintTicket documents (MSXML DOMDocument60).
#pragma once

#include <string>

#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {

// A new, empty DOMDocument60.
HRESULT CreateTicketDocument(IXMLDOMDocument2** document);

// load() from an IStream or ISequentialStream; the document must report
// VARIANT_TRUE, else E_FAIL.
HRESULT LoadTicketDocument(IXMLDOMDocument2* document, IUnknown* source);

// A new document loaded from the stream, read from its start. A stream that
// does not parse: E_FAIL and no document.
HRESULT LoadDomFromStream(IStream* stream, IXMLDOMDocument2** document);

// A new document loaded from the ticket part's content, white space kept. A
// part that does not parse: E_FAIL and no document.
HRESULT LoadTicketPartDocument(IPartPrintTicket* ticketPart, IXMLDOMDocument2** document);

// The whole content of a stream, read from its start, or of a ticket part.
HRESULT ReadStreamMarkup(IStream* source, std::string& markup);
HRESULT ReadTicketPartMarkup(IPartPrintTicket* ticketPart, std::string& markup);

// A new document parsed from markup in memory, with its white space dropped
// (as the merge reads a ticket) or kept (as a ticket part is read). Markup
// that does not parse: E_FAIL and no document.
HRESULT LoadDomFromMarkup(const std::string& markup, bool keepWhiteSpace, IXMLDOMDocument2** document);

// Whether markup parses as a document would load it, without building one.
// Markup that does not parse: E_FAIL.
HRESULT CheckMarkupParses(const std::string& markup);

// A deep copy of a document, with its settings, that can change without
// changing the original.
HRESULT CloneTicketDocument(IXMLDOMDocument2* source, IXMLDOMDocument2** copy);

// Parses a ticket for the merge. Markup that does not parse gives E_FAIL and,
// in *message (freed first when set), the text
// "MergePrintTicket IXMLDOMParseError: (ErrCode)<hex> (Reason)<reason>\n".
HRESULT ParsePrintTicketStream(IStream* stream, IXMLDOMDocument2** document, BSTR* message);

// Writes the node's markup as UTF-8 from the start of the stream. A null node
// or stream: E_POINTER; a node of another DOM: E_INVALIDARG.
HRESULT SaveTicketXml(IXMLDOMNode* node, IStream* stream);

}  // namespace xps
