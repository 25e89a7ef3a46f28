// The pipeline properties the preview filter reads, with the types the
// pipeline gives them: a text, a 32-bit job identifier and handles.
#pragma once

#include <string>

#include "win/filterpipeline.h"

namespace xps::preview {

// A property of the wrong type: DISP_E_TYPEMISMATCH; no bag: E_PENDING.
HRESULT ReadTextProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, std::u16string& text);
HRESULT ReadJobIdProperty(IPrintPipelinePropertyBag* bag, DWORD& jobId);
HRESULT ReadHandleProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, HANDLE& handle);

}  // namespace xps::preview
