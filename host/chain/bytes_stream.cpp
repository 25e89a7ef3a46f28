#include "bytes_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "com_object.h"

namespace xps::chain {
namespace {

class BytesReadStream final : public ComObject<IPrintReadStream> {
public:
    explicit BytesReadStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

    HRESULT Seek(LONGLONG dlibMove, DWORD dwOrigin, ULONGLONG* plibNewPosition) override {
        LONGLONG base = 0;
        switch (dwOrigin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
            case STREAM_SEEK_END: base = static_cast<LONGLONG>(bytes_->size()); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        if ((dlibMove > 0 && base > std::numeric_limits<LONGLONG>::max() - dlibMove) ||
            base + dlibMove < 0)
            return STG_E_INVALIDFUNCTION;
        position_ = static_cast<ULONGLONG>(base + dlibMove);
        if (plibNewPosition) *plibNewPosition = position_;
        return S_OK;
    }

    HRESULT ReadBytes(void* pvBuffer, ULONG cbRequested, ULONG* pcbRead,
                      BOOL* pbEndOfFile) override {
        if (!pvBuffer && cbRequested > 0) return E_POINTER;
        const ULONGLONG size = bytes_->size();
        const ULONGLONG left = position_ < size ? size - position_ : 0;
        const auto count = static_cast<ULONG>(std::min<ULONGLONG>(left, cbRequested));
        if (count > 0) std::memcpy(pvBuffer, bytes_->data() + position_, count);
        position_ += count;
        if (pcbRead) *pcbRead = count;
        if (pbEndOfFile) *pbEndOfFile = position_ >= size ? TRUE : FALSE;
        return S_OK;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    ULONGLONG position_ = 0;
};

class BytesStreamFactory final : public ComObject<IPrintReadStreamFactory> {
public:
    explicit BytesStreamFactory(std::shared_ptr<const std::string> bytes)
        : bytes_(std::move(bytes)) {}

    HRESULT GetStream(IPrintReadStream** ppStream) override {
        if (!ppStream) return E_POINTER;
        *ppStream = nullptr;
        try {
            return MakeBytesReadStream(bytes_).CopyTo(ppStream);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

private:
    std::shared_ptr<const std::string> bytes_;
};

}  // namespace

CComPtr<IPrintReadStream> MakeBytesReadStream(std::shared_ptr<const std::string> bytes) {
    CComPtr<BytesReadStream> stream = MakeComObject<BytesReadStream>(std::move(bytes));
    return CComPtr<IPrintReadStream>(stream.Get());
}

CComPtr<IPrintReadStreamFactory> MakeBytesStreamFactory(std::shared_ptr<const std::string> bytes) {
    CComPtr<BytesStreamFactory> factory = MakeComObject<BytesStreamFactory>(std::move(bytes));
    return CComPtr<IPrintReadStreamFactory>(factory.Get());
}

}  // namespace xps::chain
