// Parts for the save-blank-paper tests, made as the host's own part objects:
// pages with markup and resources, resource dictionaries, PrintTickets, and
// the markup of small pages that draw or do not.
#pragma once

#include <string>

#include "win/filterpipeline.h"

namespace xps::blanktest {

// A FixedPage around body.
std::string PageMarkup(const std::string& body);
// A page drawing one black rectangle, and one that draws nothing.
std::string DrawingPage();
std::string BlankPage();
// A ResourceDictionary part around body.
std::string DictionaryMarkup(const std::string& body);

CComPtr<IFixedPage> NewPage(const std::string& name, const std::string& markup);
CComPtr<IPartResourceDictionary> NewDictionary(const std::string& name, const std::string& markup);
CComPtr<IPartPrintTicket> NewTicket(const std::string& name, const std::string& xml);
CComPtr<IXpsDocument> NewXpsDocument();
CComPtr<IFixedDocumentSequence> NewSequence(CComPtr<IPartPrintTicket> ticket);
CComPtr<IFixedDocument> NewDocument(const std::string& name, CComPtr<IPartPrintTicket> ticket = nullptr);

// PrintTickets: the framework namespace and the driver's Devmode namespace
// declared, body inside the root.
std::string TicketXml(const std::string& body);
// The delete-blank-paper feature with an option, and the save-blank-paper
// property with a value.
std::string DeleteBlankPaperFeature(const std::string& option);
std::string SaveBlankPaperProperty(const std::string& value);

}  // namespace xps::blanktest
