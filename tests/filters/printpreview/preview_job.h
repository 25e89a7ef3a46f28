// A print preview job for the tests: the filter driven through the host's own
// pipeline objects (an input queue of scripted parts, an output queue that
// records what was sent), with its spooler job and the user's token, and the
// preview client that reads the pipe on a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/chain/job_control.h"
#include "host/chain/part_queue.h"
#include "win/filterpipeline.h"

namespace xps::previewtest {

// The stream's 32-bit little-endian values from its start; they stay aligned
// with the records only up to the first text (texts have even byte counts).
std::vector<DWORD> Values(const std::vector<BYTE>& bytes);
// The last `count` values of the stream, which end on a value.
std::vector<DWORD> LastValues(const std::vector<BYTE>& bytes, size_t count);
// Whether the stream holds the text's UTF-16LE bytes.
bool HoldsText(const std::vector<BYTE>& bytes, std::u16string_view text);

// The reader's end of a preview pipe. It connects as soon as the pipe exists,
// reads `readBytes`, then reads on, closes its end or stalls until Release.
class PipeClient {
public:
    enum class Then { ReadOn, Close, Stall };

    // With a token, the client looks for the pipe as that token's user.
    explicit PipeClient(std::u16string pipeName, size_t readBytes = SIZE_MAX, Then then = Then::ReadOn,
                        HANDLE token = nullptr);
    ~PipeClient();
    PipeClient(const PipeClient&) = delete;
    PipeClient& operator=(const PipeClient&) = delete;

    // Until the client stalls (true) or its stream ended first (false).
    bool WaitUntilStalled();
    void Release();
    // Waits for the end of the stream and gives everything read.
    std::vector<BYTE> Join();
    bool Connected() const { return connected_.load(); }

private:
    void Main();

    const std::u16string pipeName_;
    const size_t readBytes_;
    const Then then_;
    const HANDLE token_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stalled_ = false;
    bool released_ = false;
    bool ended_ = false;
    std::atomic<bool> connected_{false};
    std::vector<BYTE> received_;
    std::thread thread_;
};

class PreviewJob {
public:
    // The job belongs to userName (the test's own user when null).
    explicit PreviewJob(std::u16string printerName = u"\\\\server\\Office", DWORD jobId = 12,
                        const char* userName = nullptr);
    ~PreviewJob();
    PreviewJob(const PreviewJob&) = delete;
    PreviewJob& operator=(const PreviewJob&) = delete;

    // The job's parts in the order the provider gives them.
    std::vector<CComPtr<IUnknown>> parts;
    std::string userTicket;

    // InitializeFilter, then StartOperation on the calling thread; the result.
    HRESULT Run();
    // The two steps of Run, for a test that acts between them.
    HRESULT Initialize();
    HRESULT Start() { return filter_->StartOperation(); }
    // The filter object, for ShutdownOperation from another thread.
    IPrintPipelineFilter* Filter() const { return filter_; }
    // What the filter sent on, in order (after Run).
    std::vector<CComPtr<IUnknown>> Sent();
    // The result of the pipeline shutdown the filter asked for; S_OK for none.
    HRESULT ShutdownReason() const;

    HANDLE Token() const { return token_; }
    void SetJobStatus(DWORD status);
    bool JobDeleted() const;

private:
    std::u16string printerName_;
    DWORD jobId_;
    HANDLE printer_ = nullptr;
    HANDLE token_ = nullptr;
    CComPtr<IPrintPipelineFilter> filter_;
    std::shared_ptr<chain::PartQueue> output_;
    std::shared_ptr<chain::JobControl> control_;
};

// A number as UTF-16 decimal digits, for pipe names.
std::u16string Decimal(DWORD number);

// The same COM identity test the part loop uses.
CComPtr<IUnknown> Identity(IUnknown* object);

}  // namespace xps::previewtest
