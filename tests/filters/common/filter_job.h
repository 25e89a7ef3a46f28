// One job through a filter object with the host's own pipeline objects: an
// input queue filled with the test's parts, an output queue that records what
// the filter sent, and a property bag with the user's ticket, the printer name
// and whatever else the test puts in it. The filter runs on the test's thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filters/common/test_parts.h"
#include "host/chain/job_control.h"
#include "host/chain/part_queue.h"
#include "win/filterpipeline.h"

namespace xps::filtertest {

class FilterJob {
public:
    // The job's parts in the order the provider gives them.
    std::vector<CComPtr<IUnknown>> parts;
    // "PerUserPrintTicket" and "PrinterName".
    std::string userTicket = TicketXml("");
    std::u16string printerName = u"Test Printer";
    // "PrintJobId", when set.
    std::optional<DWORD> jobId;
    // Handle properties ("PrinterHandle", "UserSecurityToken").
    std::vector<std::pair<std::u16string, HANDLE>> handles;
    // Stands between the filter and the host's queue consumer, when set: a
    // consumer that fails or counts some calls.
    std::function<CComPtr<IXpsDocumentConsumer>(CComPtr<IXpsDocumentConsumer>)> wrapConsumer;

    // InitializeFilter with this job's communicator, property bag and manager
    // control. The caller keeps the filter.
    HRESULT Initialize(IPrintPipelineFilter* filter);
    // Initialize, then StartOperation on the calling thread.
    HRESULT Run(IPrintPipelineFilter* filter);

    // What the filter sent so far, in order, as identities. Closes the output
    // queue first: a job that failed before its part loop never closed it.
    std::vector<CComPtr<IUnknown>> Sent();
    // The result of the pipeline shutdown the filter asked for; S_OK for none.
    HRESULT ShutdownReason() const;
    // The part that shutdown names: the one the filter named, else, as the
    // host says it, the part it took last.
    std::string ShutdownPart() const;

private:
    std::shared_ptr<chain::PartQueue> output_;
    std::shared_ptr<chain::JobControl> control_;
    std::vector<CComPtr<IUnknown>> received_;
};

// A filter object of the library's class, holding its one reference.
template <class Filter>
CComPtr<IPrintPipelineFilter> NewFilter() {
    CComPtr<IPrintPipelineFilter> filter;
    filter.Attach(new Filter());
    return filter;
}

}  // namespace xps::filtertest
