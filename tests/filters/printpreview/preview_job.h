// A print preview job for the tests: the filter driven through the host's own
// pipeline objects, with its spooler job and the user's token, and the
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

#include "filters/common/filter_job.h"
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

// The print preview filter through a FilterJob whose property bag also holds
// the job's identifier, its printer handle and the user's token.
class PreviewJob : public filtertest::FilterJob {
public:
    // The job belongs to userName (the test's own user when null).
    explicit PreviewJob(std::u16string printer = u"\\\\server\\Office", DWORD id = 12,
                        const char* userName = nullptr);
    ~PreviewJob();
    PreviewJob(const PreviewJob&) = delete;
    PreviewJob& operator=(const PreviewJob&) = delete;

    // InitializeFilter, then StartOperation on the calling thread; the result.
    HRESULT Run();
    // The two steps of Run, for a test that acts between them.
    HRESULT Initialize();
    HRESULT Start() { return filter_->StartOperation(); }
    // The filter object, for ShutdownOperation from another thread.
    IPrintPipelineFilter* Filter() const { return filter_; }

    HANDLE Token() const { return token_; }
    void SetJobStatus(DWORD status);
    bool JobDeleted() const;

private:
    HANDLE printer_ = nullptr;
    HANDLE token_ = nullptr;
    CComPtr<IPrintPipelineFilter> filter_;
};

// A number as UTF-16 decimal digits, for pipe names.
std::u16string Decimal(DWORD number);

using filtertest::Identity;

}  // namespace xps::previewtest
