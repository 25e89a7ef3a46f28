// The pipeline's property bag, shared by every stage of a job. Values are
// VARIANT copies: AddProperty keeps a copy, GetProperty hands one out.
#pragma once

#include "win/filterpipeline.h"

namespace xps::chain {

// The keys the host fills in, with their VARIANT types.
inline constexpr const char16_t* kPropertyPerUserPrintTicket = u"PerUserPrintTicket";  // VT_UNKNOWN: IPrintReadStreamFactory
inline constexpr const char16_t* kPropertyPrinterName = u"PrinterName";                // VT_BSTR
inline constexpr const char16_t* kPropertyUserSecurityToken = u"UserSecurityToken";    // VT_BYREF: the token handle
inline constexpr const char16_t* kPropertyPrinterHandle = u"PrinterHandle";            // VT_BYREF: the printer handle
inline constexpr const char16_t* kPropertyPrintJobId = u"PrintJobId";                  // VT_UI4

// AddProperty replaces a value under the same name. GetProperty initialises the
// caller's VARIANT first (it is an out value) and gives E_INVALIDARG for a name
// the bag does not hold; DeleteProperty answers FALSE for one.
CComPtr<IPrintPipelinePropertyBag> MakePropertyBag();

}  // namespace xps::chain
