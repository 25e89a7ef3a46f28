// The first layer of every filter object: reference counting and the one
// interface that QueryInterface grants besides IUnknown. The three pipeline
// operations are left to the layers above.
#pragma once

#include <atomic>

#include "win/filterpipeline.h"

namespace xps {

class PipelineFilterBase : public IPrintPipelineFilter {
public:
    PipelineFilterBase(const PipelineFilterBase&) = delete;
    PipelineFilterBase& operator=(const PipelineFilterBase&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

protected:
    PipelineFilterBase();
    // Deleted through the last Release only.
    virtual ~PipelineFilterBase();

private:
    std::atomic<LONG> references_{1};
    const IID acceptedInterface_ = IID_IPrintPipelineFilter;
};

}  // namespace xps
