#include "host/model/write_stream.h"

#include <mutex>

#include "host/model/com_object.h"
#include "host/model/host_error.h"
#include "host/model/part_state.h"

namespace xps::host {

namespace {

class PartWriteStream final : public ComObject<IPrintWriteStream> {
public:
    explicit PartWriteStream(std::function<void(SharedBytes)> commit)
        : commit_(std::move(commit)), bytes_(std::make_shared<Bytes>()) {}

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
    return MakeComObject<PartWriteStream>(std::move(commit)).Get();
}

CComPtr<IPrintWriteStream> NewContentWriteStream(CComPtr<IXpsHostPart> part) {
    // The stream holds the part, so the new content always has a part to go to.
    return NewPartWriteStream([part](SharedBytes bytes) { part->State().ReplaceContent(std::move(bytes)); });
}

}  // namespace xps::host
