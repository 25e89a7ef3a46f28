#include "filters/common/filter_job.h"

#include <stdexcept>

#include "host/chain/bytes_stream.h"
#include "host/chain/part_kind.h"
#include "host/chain/property_bag.h"

namespace xps::filtertest {
namespace {

// The filter runs on the test's thread: the input queue is filled beforehand
// and the output queue must never be full.
constexpr size_t kQueueCapacity = 1024;

// Hands a copy of value to the bag, then clears value.
void AddProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, VARIANT& value) {
    const HRESULT hr = bag->AddProperty(name, &value);
    VariantClear(&value);
    if (FAILED(hr)) throw std::runtime_error("the property bag refused a value");
}

CComPtr<IPrintPipelinePropertyBag> MakeBag(const FilterJob& job) {
    CComPtr<IPrintPipelinePropertyBag> bag = chain::MakePropertyBag();
    VARIANT value;
    VariantInit(&value);
    CComPtr<IPrintReadStreamFactory> userTicket =
        chain::MakeBytesStreamFactory(std::make_shared<const std::string>(job.userTicket));
    value.vt = VT_UNKNOWN;
    value.punkVal = userTicket.Detach();
    AddProperty(bag, chain::kPropertyPerUserPrintTicket, value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(job.printerName.data(), static_cast<UINT>(job.printerName.size()));
    AddProperty(bag, chain::kPropertyPrinterName, value);
    if (job.jobId) {
        value.vt = VT_UI4;
        value.ulVal = *job.jobId;
        AddProperty(bag, chain::kPropertyPrintJobId, value);
    }
    for (const auto& [name, handle] : job.handles) {
        value.vt = VT_BYREF;
        value.byref = handle;
        AddProperty(bag, name.c_str(), value);
    }
    return bag;
}

}  // namespace

HRESULT FilterJob::Initialize(IPrintPipelineFilter* filter) {
    if (!filter) return E_POINTER;
    auto input = std::make_shared<chain::PartQueue>(kQueueCapacity);
    for (const CComPtr<IUnknown>& part : parts)
        if (FAILED(input->Put(chain::ClassifyPart(part), part))) return E_UNEXPECTED;
    input->Close();
    output_ = std::make_shared<chain::PartQueue>(kQueueCapacity);
    control_ = std::make_shared<chain::JobControl>(1);
    control_->SetPartLookup([input](int) { return chain::DescribePart(input->LastTaken()); });

    CComPtr<IXpsDocumentConsumer> consumer = chain::MakeQueueConsumer(output_);
    if (wrapConsumer) consumer = wrapConsumer(consumer);
    return filter->InitializeFilter(chain::MakeCommunicator(chain::MakeQueueProvider(input), consumer),
                                    MakeBag(*this), chain::MakeManagerControl(control_, 0));
}

HRESULT FilterJob::Run(IPrintPipelineFilter* filter) {
    const HRESULT hr = Initialize(filter);
    return SUCCEEDED(hr) ? filter->StartOperation() : hr;
}

std::vector<CComPtr<IUnknown>> FilterJob::Sent() {
    if (output_) {
        output_->Close();
        for (;;) {
            chain::PartKind kind;
            CComPtr<IUnknown> part;
            if (FAILED(output_->Take(kind, part)) || !part) break;
            received_.push_back(Identity(part));
        }
    }
    return received_;
}

HRESULT FilterJob::ShutdownReason() const {
    if (!control_) return S_OK;
    const chain::StopReason reason = control_->Reason();
    return reason.cause == chain::StopCause::ShutdownRequested ? reason.hr : S_OK;
}

std::string FilterJob::ShutdownPart() const { return control_ ? control_->Reason().part : std::string(); }

}  // namespace xps::filtertest
