#include "job_control.h"

#include <utility>

#include "host/model/com_object.h"
#include "host/model/utf8_bstr.h"
#include "win/pipes.h"
#include "win/bstr_holder.h"

namespace xps::chain {

bool IsCancellation(const StopReason& reason) {
    switch (reason.cause) {
        case StopCause::JobDeleted:
        case StopCause::Interrupted:
            return true;
        case StopCause::ShutdownRequested:
        case StopCause::StageFailed:
            return reason.hr == HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED) || SUCCEEDED(reason.hr);
        default:
            return false;
    }
}

JobControl::JobControl(size_t stageCount) : finished_(stageCount, false) {}

void JobControl::SetPartLookup(std::function<std::string(int stage)> lookup) {
    std::lock_guard lock(mutex_);
    partLookup_ = std::move(lookup);
}

void JobControl::RequestStop(StopReason reason) {
    std::function<std::string(int)> lookup;
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return;
        lookup = partLookup_;
    }
    // Asked outside the lock: it calls into the part objects.
    if (reason.part.empty() && reason.stage >= 0 && lookup) {
        try {
            reason.part = lookup(reason.stage);
        } catch (...) {
        }
    }
    std::lock_guard lock(mutex_);
    if (stopRequested_) return;
    stopRequested_ = true;
    reason_ = std::move(reason);
    changed_.notify_all();
}

bool JobControl::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stopRequested_;
}

StopReason JobControl::Reason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

void JobControl::MarkFinished(int stage) {
    std::lock_guard lock(mutex_);
    if (stage >= 0 && static_cast<size_t>(stage) < finished_.size()) finished_[stage] = true;
}

bool JobControl::Finished(int stage) const {
    std::lock_guard lock(mutex_);
    return stage >= 0 && static_cast<size_t>(stage) < finished_.size() && finished_[stage];
}

void JobControl::ThreadStarted() {
    std::lock_guard lock(mutex_);
    ++running_;
}

void JobControl::ThreadEnded() {
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
}

bool JobControl::WaitForEndOrStop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == 0 || stopRequested_; });
    return stopRequested_;
}

bool JobControl::WaitForThreads(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, grace, [&] { return running_ == 0 || graceEnded_; });
    return running_ == 0;
}

void JobControl::EndGrace() {
    std::lock_guard lock(mutex_);
    graceEnded_ = true;
    changed_.notify_all();
}

namespace {

// The description a filter may pass with its shutdown request.
std::string DescribeErrorInfo(IImgErrorInfo* info) {
    if (!info) return {};
    BstrHolder description;
    if (FAILED(info->GetDescription(&description)) || !description.Get()) return {};
    std::string text = host::BstrToUtf8(description.Get());
    // One line: line breaks, tabs and NULs become spaces.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

// The part a filter names as its error's source: the one it failed at, when
// it had taken further parts since.
std::string FailedPartOf(IImgErrorInfo* info) {
    if (!info) return {};
    BstrHolder source;
    if (FAILED(info->GetSource(&source)) || !source.Get()) return {};
    return host::BstrToUtf8(source.Get());
}

class ManagerControl final : public ComObject<IPrintPipelineManagerControl> {
public:
    ManagerControl(std::shared_ptr<JobControl> control, int stage)
        : control_(std::move(control)), stage_(stage) {}

    HRESULT RequestShutdown(HRESULT hrReason, IImgErrorInfo* pReason) override {
        try {
            std::string detail = DescribeErrorInfo(pReason);
            // A filter that could not make its pipe cannot say why; the
            // platform can, on the filter's own thread.
            if (std::string refusal = XpsTakePipeFolderRefusal(); detail.empty()) detail = std::move(refusal);
            control_->RequestStop(StopReason{StopCause::ShutdownRequested, hrReason, stage_, std::move(detail),
                                             FailedPartOf(pReason)});
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT FilterFinished() override {
        control_->MarkFinished(stage_);
        return S_OK;
    }

private:
    std::shared_ptr<JobControl> control_;
    int stage_;
};

class Communicator final : public ComObject<IInterFilterCommunicator> {
public:
    Communicator(CComPtr<IXpsDocumentProvider> reader, CComPtr<IXpsDocumentConsumer> writer)
        : reader_(std::move(reader)), writer_(std::move(writer)) {}

    HRESULT RequestReader(void** ppIReader) override {
        if (!ppIReader) return E_POINTER;
        IXpsDocumentProvider* reader = nullptr;
        reader_.CopyTo(&reader);
        *ppIReader = reader;
        return reader ? S_OK : E_FAIL;
    }

    HRESULT RequestWriter(void** ppIWriter) override {
        if (!ppIWriter) return E_POINTER;
        IXpsDocumentConsumer* writer = nullptr;
        writer_.CopyTo(&writer);
        *ppIWriter = writer;
        return writer ? S_OK : E_FAIL;
    }

private:
    CComPtr<IXpsDocumentProvider> reader_;
    CComPtr<IXpsDocumentConsumer> writer_;
};

}  // namespace

CComPtr<IPrintPipelineManagerControl> MakeManagerControl(std::shared_ptr<JobControl> control,
                                                         int stage) {
    CComPtr<ManagerControl> object = host::MakeComObject<ManagerControl>(std::move(control), stage);
    return CComPtr<IPrintPipelineManagerControl>(object.Get());
}

CComPtr<IInterFilterCommunicator> MakeCommunicator(CComPtr<IXpsDocumentProvider> reader,
                                                   CComPtr<IXpsDocumentConsumer> writer) {
    CComPtr<Communicator> object = host::MakeComObject<Communicator>(std::move(reader), std::move(writer));
    return CComPtr<IInterFilterCommunicator>(object.Get());
}

}  // namespace xps::chain
