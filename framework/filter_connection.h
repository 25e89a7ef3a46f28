// The second layer of every filter object: what InitializeFilter hands over,
// the job's PrintTicket manager, and the once-only FilterFinished.
#pragma once

#include <atomic>
#include <string>

#include "framework/pipeline_filter_base.h"
#include "printticket/print_ticket_manager.h"
#include "win/com.h"

namespace xps {

class FilterConnection : public PipelineFilterBase {
public:
    HRESULT InitializeFilter(IInterFilterCommunicator* pINegotiation,
                             IPrintPipelinePropertyBag* pIPropertyBag,
                             IPrintPipelineManagerControl* pIPipelineControl) override;
    // May arrive on another thread while StartOperation runs.
    HRESULT ShutdownOperation() override;

protected:
    FilterConnection();
    ~FilterConnection() override;

    IInterFilterCommunicator* Communicator() const { return communicator_; }
    IPrintPipelinePropertyBag* PropertyBag() const { return propertyBag_; }
    IPrintPipelineManagerControl* ManagerControl() const { return managerControl_; }
    PrintTicketManager& TicketManager() { return ticketManager_; }

    // True once FilterFinished has been sent (or is being sent).
    bool IsFinished() const { return finished_.load(std::memory_order_acquire) != 0; }
    bool ShutdownRequested() const { return shutdown_.load(std::memory_order_acquire) != 0; }

    // Sends FilterFinished unless some caller already did. The flag is tested
    // and set in one atomic step, so ShutdownOperation on another thread, the
    // end of StartOperation and the destructor send it at most once together.
    void SendFilterFinishedOnce();

    // RequestShutdown, when a manager control is held; with an error object
    // naming the failed part when one was named.
    void RequestPipelineShutdown(HRESULT reason);
    // Names the part a failure is about for the shutdown request that follows,
    // for a filter that took further parts since: the pipeline names the part
    // taken last otherwise.
    void NameFailedPart(std::u16string partUri) { failedPart_ = std::move(partUri); }

private:
    CComPtr<IInterFilterCommunicator> communicator_;
    CComPtr<IPrintPipelineManagerControl> managerControl_;
    CComPtr<IPrintPipelinePropertyBag> propertyBag_;
    PrintTicketManager ticketManager_;
    std::atomic<LONG> finished_{0};
    std::atomic<LONG> shutdown_{0};
    std::u16string failedPart_;
};

}  // namespace xps
