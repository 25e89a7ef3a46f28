// Parts for the print preview tests, made as the host's own part objects, and
// the PrintTickets that ask for a preview or not.
#pragma once

#include <string>

#include "win/filterpipeline.h"

namespace xps::previewtest {

std::string PageMarkup(const std::string& body);
// A page of many paths, at least `bytes` long.
std::string PageOfSize(size_t bytes);

CComPtr<IFixedPage> NewPage(const std::string& name, const std::string& markup);
CComPtr<IPartFont> NewFont(const std::string& name, const std::string& bytes);
CComPtr<IPartImage> NewImage(const std::string& name, const std::string& bytes);
CComPtr<IPartResourceDictionary> NewDictionary(const std::string& name, const std::string& markup);
CComPtr<IPartColorProfile> NewColorProfile(const std::string& name, const std::string& bytes);
CComPtr<IPartPrintTicket> NewTicket(const std::string& name, const std::string& xml);
CComPtr<IPartThumbnail> NewThumbnail(const std::string& name, const std::string& bytes);
CComPtr<IXpsDocument> NewXpsDocument(CComPtr<IPartThumbnail> thumbnail = nullptr);
CComPtr<IFixedDocumentSequence> NewSequence(CComPtr<IPartPrintTicket> ticket);
CComPtr<IFixedDocument> NewDocument(const std::string& name, CComPtr<IPartPrintTicket> ticket = nullptr);

// A PrintTicket with the framework and Devmode namespaces declared, body inside.
std::string TicketXml(const std::string& body);
// The job's preview feature with an option.
std::string PreviewFeature(const std::string& option);
// A ParameterInit of the Devmode namespace with a string value.
std::string Parameter(const std::string& name, const std::string& value);
// Preview on with the job-ID parameter, plus more.
std::string PreviewOnTicket(const std::string& more = "");
// A feature that has nothing to do with the preview, to see it kept.
std::string OtherFeature();

}  // namespace xps::previewtest
