#include "filters/printpreview/preview_job.h"

#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "filters/printpreview/preview_filter.h"
#include "host/chain/property_bag.h"
#include "win/pipes.h"
#include "win/spooler.h"

namespace xps::previewtest {
namespace {

// A client gives up on a pipe that never comes (a broken test, not a result).
constexpr auto kConnectPatience = std::chrono::seconds(60);

}  // namespace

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

PreviewJob::PreviewJob(std::u16string printer, DWORD id, const char* userName) {
    printerName = std::move(printer);
    jobId = id;
    XpsSpoolerJob job{};
    job.printerName = printerName.c_str();
    job.jobId = id;
    job.documentName = u"Preview test";
    job.userName = u"tester";
    job.status = JOB_STATUS_PRINTING;
    if (!XpsSpoolerRegisterJob(&job, nullptr, nullptr, &printer_))
        throw std::runtime_error("the spooler did not take the job");
    const passwd* user = getpwuid(geteuid());
    if (!userName && user) userName = user->pw_name;
    if (!userName || !XpsCreateUserToken(userName, &token_))
        throw std::runtime_error("no token for the test's user");
    handles = {{chain::kPropertyPrinterHandle, printer_}, {chain::kPropertyUserSecurityToken, token_}};
    filter_ = filtertest::NewFilter<PreviewFilter>();
}

PreviewJob::~PreviewJob() {
    filter_.Release();
    if (token_) CloseHandle(token_);
    if (printer_) XpsSpoolerRemoveJob(printer_, *jobId);
}

HRESULT PreviewJob::Run() {
    const HRESULT hr = Initialize();
    return SUCCEEDED(hr) ? Start() : hr;
}

HRESULT PreviewJob::Initialize() { return FilterJob::Initialize(filter_); }

void PreviewJob::SetJobStatus(DWORD status) { XpsSpoolerSetJobStatus(printer_, *jobId, status); }

bool PreviewJob::JobDeleted() const { return XpsSpoolerIsJobDeleted(printer_, *jobId) != FALSE; }

}  // namespace xps::previewtest
