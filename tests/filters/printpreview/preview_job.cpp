#include "filters/printpreview/preview_job.h"

#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "filters/printpreview/preview_filter.h"
#include "host/chain/bytes_stream.h"
#include "host/chain/part_kind.h"
#include "host/chain/property_bag.h"
#include "win/pipes.h"
#include "win/spooler.h"

namespace xps::previewtest {
namespace {

// The filter runs on the test's thread: the input queue is filled beforehand.
constexpr size_t kQueueCapacity = 1024;
// A client gives up on a pipe that never comes (a broken test, not a result).
constexpr auto kConnectPatience = std::chrono::seconds(60);

void AddProperty(IPrintPipelinePropertyBag* bag, const WCHAR* name, VARIANT& value) {
    if (FAILED(bag->AddProperty(name, &value))) throw std::runtime_error("property bag refused a value");
}

}  // namespace

CComPtr<IUnknown> Identity(IUnknown* object) {
    CComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

std::u16string Decimal(DWORD number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::vector<DWORD> Values(const std::vector<BYTE>& bytes) {
    std::vector<DWORD> values;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        values.push_back(static_cast<DWORD>(bytes[i]) | static_cast<DWORD>(bytes[i + 1]) << 8 |
                         static_cast<DWORD>(bytes[i + 2]) << 16 | static_cast<DWORD>(bytes[i + 3]) << 24);
    return values;
}

std::vector<DWORD> LastValues(const std::vector<BYTE>& bytes, size_t count) {
    if (bytes.size() < count * 4) return {};
    return Values(std::vector<BYTE>(bytes.end() - static_cast<long>(count * 4), bytes.end()));
}

bool HoldsText(const std::vector<BYTE>& bytes, std::u16string_view text) {
    std::vector<BYTE> encoded;
    for (char16_t c : text) {
        encoded.push_back(static_cast<BYTE>(c & 0xFF));
        encoded.push_back(static_cast<BYTE>(c >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), encoded.begin(), encoded.end()) != bytes.end();
}

PipeClient::PipeClient(std::u16string pipeName, size_t readBytes, Then then, HANDLE token)
    : pipeName_(std::move(pipeName)), readBytes_(readBytes), then_(then), token_(token) {
    thread_ = std::thread([this] { Main(); });
}

PipeClient::~PipeClient() {
    Release();
    if (thread_.joinable()) thread_.join();
}

void PipeClient::Main() {
    int fd = -1;
    if (token_ && !ImpersonateLoggedOnUser(token_)) {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kConnectPatience;
    while (!XpsConnectPipeClient(pipeName_.c_str(), &fd)) {
        if (std::chrono::steady_clock::now() > giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (fd >= 0) {
        connected_ = true;
        BYTE chunk[65536];
        bool planDone = false;
        for (;;) {
            size_t want = sizeof(chunk);
            if (!planDone && received_.size() >= readBytes_) {
                planDone = true;
                if (then_ == Then::Close) break;
                if (then_ == Then::Stall) {
                    std::unique_lock lock(mutex_);
                    stalled_ = true;
                    changed_.notify_all();
                    changed_.wait(lock, [this] { return released_; });
                }
            }
            if (!planDone) want = std::min(want, readBytes_ - received_.size());
            const ssize_t n = recv(fd, chunk, want, 0);
            if (n <= 0) break;
            received_.insert(received_.end(), chunk, chunk + n);
        }
        close(fd);
    }
    if (token_) RevertToSelf();
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool PipeClient::WaitUntilStalled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stalled_ || ended_; });
    return stalled_;
}

void PipeClient::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<BYTE> PipeClient::Join() {
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return received_;
}

PreviewJob::PreviewJob(std::u16string printerName, DWORD jobId, const char* userName)
    : printerName_(std::move(printerName)), jobId_(jobId) {
    XpsSpoolerJob job{};
    job.printerName = printerName_.c_str();
    job.jobId = jobId_;
    job.documentName = u"Preview test";
    job.userName = u"tester";
    job.status = JOB_STATUS_PRINTING;
    if (!XpsSpoolerRegisterJob(&job, nullptr, nullptr, &printer_))
        throw std::runtime_error("the spooler did not take the job");
    const passwd* user = getpwuid(geteuid());
    if (!userName && user) userName = user->pw_name;
    if (!userName || !XpsCreateUserToken(userName, &token_))
        throw std::runtime_error("no token for the test's user");
    filter_.Attach(new PreviewFilter());
}

PreviewJob::~PreviewJob() {
    filter_.Release();
    if (token_) CloseHandle(token_);
    if (printer_) XpsSpoolerRemoveJob(printer_, jobId_);
}

HRESULT PreviewJob::Run() {
    const HRESULT hr = Initialize();
    return SUCCEEDED(hr) ? Start() : hr;
}

HRESULT PreviewJob::Initialize() {
    auto input = std::make_shared<chain::PartQueue>(kQueueCapacity);
    for (const CComPtr<IUnknown>& part : parts)
        if (FAILED(input->Put(chain::ClassifyPart(part), part))) return E_UNEXPECTED;
    input->Close();
    output_ = std::make_shared<chain::PartQueue>(kQueueCapacity);
    control_ = std::make_shared<chain::JobControl>(1);

    CComPtr<IPrintPipelinePropertyBag> bag = chain::MakePropertyBag();
    CComPtr<IPrintReadStreamFactory> ticketFactory =
        chain::MakeBytesStreamFactory(std::make_shared<const std::string>(userTicket));
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = ticketFactory.Get();
    AddProperty(bag, chain::kPropertyPerUserPrintTicket, value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(printerName_.c_str());
    AddProperty(bag, chain::kPropertyPrinterName, value);
    VariantClear(&value);
    value.vt = VT_UI4;
    value.ulVal = jobId_;
    AddProperty(bag, chain::kPropertyPrintJobId, value);
    value.vt = VT_BYREF;
    value.byref = printer_;
    AddProperty(bag, chain::kPropertyPrinterHandle, value);
    value.byref = token_;
    AddProperty(bag, chain::kPropertyUserSecurityToken, value);

    return filter_->InitializeFilter(
        chain::MakeCommunicator(chain::MakeQueueProvider(input), chain::MakeQueueConsumer(output_)), bag,
        chain::MakeManagerControl(control_, 0));
}

std::vector<CComPtr<IUnknown>> PreviewJob::Sent() {
    std::vector<CComPtr<IUnknown>> sent;
    for (;;) {
        chain::PartKind kind;
        CComPtr<IUnknown> part;
        if (!output_ || FAILED(output_->Take(kind, part)) || !part) break;
        sent.push_back(Identity(part));
    }
    return sent;
}

HRESULT PreviewJob::ShutdownReason() const {
    if (!control_) return S_OK;
    const chain::StopReason reason = control_->Reason();
    return reason.cause == chain::StopCause::ShutdownRequested ? reason.hr : S_OK;
}

void PreviewJob::SetJobStatus(DWORD status) { XpsSpoolerSetJobStatus(printer_, jobId_, status); }

bool PreviewJob::JobDeleted() const { return XpsSpoolerIsJobDeleted(printer_, jobId_) != FALSE; }

}  // namespace xps::previewtest
