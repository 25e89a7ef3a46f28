#include "fake_ticket_parts.h"

#include <algorithm>
#include <cstring>

namespace xps::test {

namespace {

class ByteReadStream : public RefCounted<IPrintReadStream> {
public:
    explicit ByteReadStream(std::string bytes) : bytes_(std::move(bytes)) {}

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = static_cast<LONGLONG>(position_);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<LONGLONG>(bytes_.size());
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        const LONGLONG target = base + move;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::size_t>(target);
        if (newPosition) *newPosition = position_;
        return S_OK;
    }

    HRESULT ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override {
        if (!buffer || !read) return E_POINTER;
        const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t count = std::min<std::size_t>(left, requested);
        if (count) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        *read = static_cast<ULONG>(count);
        if (endOfFile) *endOfFile = position_ >= bytes_.size() ? TRUE : FALSE;
        return S_OK;
    }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace

CComPtr<IPrintReadStream> MakeReadStream(std::string bytes) {
    return CComPtr<IPrintReadStream>(new ByteReadStream(std::move(bytes)));
}

HRESULT FakeTicketPart::GetUri(BSTR* uri) {
    if (!uri) return E_POINTER;
    *uri = SysAllocString(u"/ticket.xml");
    return *uri ? S_OK : E_OUTOFMEMORY;
}

HRESULT FakeTicketPart::GetStream(IPrintReadStream** stream) {
    if (!stream) return E_POINTER;
    *stream = MakeReadStream(markup_).Detach();
    return S_OK;
}

HRESULT TicketSource::Get(IPartPrintTicket** ticket) const {
    if (!ticket) return E_POINTER;
    *ticket = nullptr;
    if (FAILED(failure_)) return failure_;
    if (!markup_) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *ticket = new FakeTicketPart(*markup_);
    (*ticket)->AddRef();
    return S_OK;
}

}  // namespace xps::test
