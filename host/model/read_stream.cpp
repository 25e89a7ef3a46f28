#include "host/model/read_stream.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "host/model/com_object.h"

namespace xps::host {

namespace {

class BufferReadStream final : public ComObject<IPrintReadStream> {
public:
    explicit BufferReadStream(SharedBytes bytes) : bytes_(std::move(bytes)) {}

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override {
        std::lock_guard lock(mutex_);
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
            case STREAM_SEEK_END: base = static_cast<LONGLONG>(bytes_->size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        if ((move > 0 && base > std::numeric_limits<LONGLONG>::max() - move) || base + move < 0)
            return STG_E_INVALIDFUNCTION;
        position_ = static_cast<ULONGLONG>(base + move);
        if (newPosition) *newPosition = position_;
        return S_OK;
    }

    HRESULT ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override {
        if (read) *read = 0;
        if (endOfFile) *endOfFile = FALSE;
        if (!buffer && requested > 0) return E_POINTER;
        std::lock_guard lock(mutex_);
        const ULONGLONG size = bytes_->size();
        ULONG count = 0;
        if (position_ < size) {
            const ULONGLONG left = size - position_;
            count = static_cast<ULONG>(left < requested ? left : requested);
            std::memcpy(buffer, bytes_->data() + position_, count);
            position_ += count;
        }
        if (read) *read = count;
        if (endOfFile) *endOfFile = position_ >= size ? TRUE : FALSE;
        return S_OK;
    }

private:
    SharedBytes bytes_;
    std::mutex mutex_;
    ULONGLONG position_ = 0;
};

}  // namespace

CComPtr<IPrintReadStream> NewBufferReadStream(SharedBytes bytes) {
    if (!bytes) bytes = std::make_shared<const Bytes>();
    return MakeComObject<BufferReadStream>(std::move(bytes)).Get();
}

}  // namespace xps::host
