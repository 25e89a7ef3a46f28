// The job ticket's psk:JobName property, and the text the spooler's document
// name gives it.
#pragma once

#include <string_view>

#include "printticket/print_ticket_reader.h"

namespace xps::cleanup {

// The document name up to its first character that markup cannot carry:
// U+0000 to U+001F other than tab, line feed and carriage return, U+FFFE and
// U+FFFF.
std::u16string_view JobNameFromDocumentName(std::u16string_view documentName);

// A new psf Property element named `name` (the attribute "name" carries no
// namespace). An empty name: E_INVALIDARG.
HRESULT CreatePropertyElement(PrintTicketReader& reader, std::u16string_view name,
                              IXMLDOMElement** property);
// A new psf Value element with xsi:type = `type` and `text` as its text (DOM
// text: the serialiser escapes it). An empty type or text: E_INVALIDARG.
HRESULT CreateTypedProperty(PrintTicketReader& reader, std::u16string_view type, std::u16string_view text,
                            IXMLDOMElement** value);
// Property `name` holding a Value of type xsd:string with `text`.
HRESULT CreateStringProperty(PrintTicketReader& reader, std::u16string_view name, std::u16string_view text,
                             IXMLDOMElement** property);

// Replaces the ticket's psk:JobName property with one that holds `name` (up to
// its first U+0000), appended as the last child of the root. S_OK when it was
// replaced; S_FALSE, with the ticket unchanged, when the ticket has no such
// property or `name` is empty. The new property is made before the old one
// goes, so a failure leaves the old one in place.
HRESULT SetJobNameProperty(PrintTicketReader& reader, std::u16string_view name);

}  // namespace xps::cleanup
