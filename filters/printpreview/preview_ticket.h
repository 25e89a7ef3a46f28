// What the job's PrintTicket says about a preview, and the ticket without it.
#pragma once

#include "win/msxml6.h"

namespace xps::preview {

inline constexpr const WCHAR* kPreviewFeature = u"JobZRdmPrintPreviewForFilter";
inline constexpr const WCHAR* kPreviewJobIdParameter = u"ZRdmPrinterJobIDForPreview";
inline constexpr const WCHAR* kPrinterNameParameter = u"ZRdmPrinterName";
inline constexpr const WCHAR* kRegistryKeySettingParameter = u"ZRdmRegistryKeySetting";

// The option of the preview feature in the merged job ticket: "OFF" gives
// *preview false; "ON" gives true and needs the job-ID parameter (its absence:
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND), an empty value: E_FAIL); any other
// option: E_FAIL. The feature's absence: HRESULT_FROM_WIN32(ERROR_NOT_FOUND).
HRESULT ReadPreviewJobFeature(IXMLDOMDocument2* ticket, bool* preview);

// The value of a parameter of the private namespace (ParameterInit); absent:
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND); an empty value leaves *value null.
HRESULT ReadPreviewParameter(IXMLDOMDocument2* ticket, const WCHAR* parameterName, BSTR* value);

// Removes every preview feature element from the ticket. A feature element
// without a parent: E_FAIL.
HRESULT RemovePreviewFeature(IXMLDOMDocument2* ticket);

}  // namespace xps::preview
