#include "host/model/write_stream.h"

#include <mutex>

#include "host/model/com_object.h"
#include "host/model/host_error.h"

namespace xps::host {

namespace {

class PartWriteStream final : public IPrintWriteStream, public RefCounted<PartWriteStream> {
public:
    explicit PartWriteStream(std::function<void(SharedBytes)> commit)
        : commit_(std::move(commit)), bytes_(std::make_shared<Bytes>()) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IPrintWriteStream) return AnswerInterface(this, ppv);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) override {
        if (written) *written = 0;
        if (!buffer && size > 0) return E_POINTER;
        std::lock_guard lock(mutex_);
        if (closed_) return E_UNEXPECTED;
        return GuardCall([&] {
            const auto* p = static_cast<const std::uint8_t*>(buffer);
            bytes_->insert(bytes_->end(), p, p + size);
            if (written) *written = size;
            return S_OK;
        });
    }

    void Close() override {
        std::function<void(SharedBytes)> commit;
        std::shared_ptr<Bytes> bytes;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            closed_ = true;
            commit = std::move(commit_);
            bytes = std::move(bytes_);
        }
        bytes->shrink_to_fit();
        if (!commit) return;
        try {
            commit(std::move(bytes));
        } catch (...) {
            // Close has no result to report with; the part keeps its old content.
        }
    }

private:
    std::mutex mutex_;
    std::function<void(SharedBytes)> commit_;
    std::shared_ptr<Bytes> bytes_;
    bool closed_ = false;
};

}  // namespace

CComPtr<IPrintWriteStream> NewPartWriteStream(std::function<void(SharedBytes)> commit) {
    CComPtr<IPrintWriteStream> stream;
    stream.Attach(new PartWriteStream(std::move(commit)));
    return stream;
}

}  // namespace xps::host
