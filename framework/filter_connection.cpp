#include "framework/filter_connection.h"

#include <new>

#include "framework/failed_part_info.h"

namespace xps {

FilterConnection::FilterConnection() = default;

// The layers above have released their members by now; the PrintTicket
// manager and the pipeline's objects go after FilterFinished.
FilterConnection::~FilterConnection() { SendFilterFinishedOnce(); }

HRESULT FilterConnection::InitializeFilter(IInterFilterCommunicator* pINegotiation,
                                           IPrintPipelinePropertyBag* pIPropertyBag,
                                           IPrintPipelineManagerControl* pIPipelineControl) {
    if (!pINegotiation || !pIPropertyBag || !pIPipelineControl) {
        RequestPipelineShutdown(E_POINTER);
        return E_POINTER;
    }
    managerControl_ = pIPipelineControl;
    communicator_ = pINegotiation;
    propertyBag_ = pIPropertyBag;
    return S_OK;
}

HRESULT FilterConnection::ShutdownOperation() {
    shutdown_.store(1, std::memory_order_release);
    SendFilterFinishedOnce();
    return S_OK;
}

void FilterConnection::SendFilterFinishedOnce() {
    if (!managerControl_) return;
    LONG expected = 0;
    if (finished_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
        managerControl_->FilterFinished();
}

void FilterConnection::RequestPipelineShutdown(HRESULT reason) {
    if (!managerControl_) return;
    CComPtr<IImgErrorInfo> info;
    if (!failedPart_.empty()) {
        // Without memory for it the request still goes, naming no part.
        try {
            info = MakeFailedPartInfo(failedPart_);
        } catch (const std::bad_alloc&) {
        }
    }
    managerControl_->RequestShutdown(reason, info);
}

}  // namespace xps
