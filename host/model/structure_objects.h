// The objects of the job's structure: the XPS document, the fixed document
// sequence and the fixed documents. Their markup is not kept: the package
// writer builds it from the order in which the parts are sent.
#pragma once

#include <string>
#include <vector>

#include "host/model/host_interfaces.h"
#include "win/filterpipeline.h"

namespace xps::host {

CComPtr<IXpsDocument> NewXpsDocument(CComPtr<IPartThumbnail> thumbnail,
                                     std::vector<PackageLink> links);
CComPtr<IFixedDocumentSequence> NewFixedDocumentSequence(std::string name,
                                                         CComPtr<IPartPrintTicket> ticket);
CComPtr<IFixedDocument> NewFixedDocument(std::string name, CComPtr<IPartPrintTicket> ticket);

}  // namespace xps::host
