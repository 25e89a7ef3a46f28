#include "framework/pipeline_filter_base.h"

#include "framework/library_lock.h"

namespace xps {

// The library stays loaded while any filter object of it is alive.
PipelineFilterBase::PipelineFilterBase() { LockLibrary(); }

PipelineFilterBase::~PipelineFilterBase() { UnlockLibrary(); }

HRESULT PipelineFilterBase::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == acceptedInterface_) {
        AddRef();
        *ppvObject = static_cast<IPrintPipelineFilter*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG PipelineFilterBase::AddRef() {
    return static_cast<ULONG>(references_.fetch_add(1, std::memory_order_relaxed) + 1);
}

ULONG PipelineFilterBase::Release() {
    const LONG remaining = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) delete this;
    return static_cast<ULONG>(remaining);
}

}  // namespace xps
