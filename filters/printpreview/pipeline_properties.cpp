#include "filters/printpreview/pipeline_properties.h"

#include "printticket/bstr_holder.h"

namespace xps::preview {

HRESULT ReadTextProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, std::u16string& text) {
    if (!bag) return E_PENDING;
    VariantHolder value;
    const HRESULT hr = bag->GetProperty(name, &value);
    if (FAILED(hr)) return hr;
    if (!value.IsString()) return DISP_E_TYPEMISMATCH;
    text.assign(value.View());
    return S_OK;
}

HRESULT ReadJobIdProperty(IPrintPipelinePropertyBag* bag, DWORD& jobId) {
    if (!bag) return E_PENDING;
    VariantHolder value;
    const HRESULT hr = bag->GetProperty(u"PrintJobId", &value);
    if (FAILED(hr)) return hr;
    if (value.Get().vt != VT_UI4) return DISP_E_TYPEMISMATCH;
    jobId = value.Get().ulVal;
    return S_OK;
}

HRESULT ReadHandleProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, HANDLE& handle) {
    if (!bag) return E_PENDING;
    VariantHolder value;
    const HRESULT hr = bag->GetProperty(name, &value);
    if (FAILED(hr)) return hr;
    if (value.Get().vt != VT_BYREF) return DISP_E_TYPEMISMATCH;
    handle = value.Get().byref;
    return S_OK;
}

}  // namespace xps::preview
