/*
 * Serves reads, seeks and copies from a shared immutable string, with one position per stream
 * object that Read, Seek and CopyTo all move. Calls that would change the bytes are refused, while
 * Commit and Revert succeed because there is nothing to write back or undo.
 */
#include "memory_read_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace xps::msxml {

HRESULT CMemoryReadStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    const ULONGLONG size = bytes_->size();
    // Seek may leave the position past the end, where a plain subtraction would wrap around to a
    // huge unsigned count.
    const ULONGLONG available = position_ < size ? size - position_ : 0;
    const auto count = static_cast<ULONG>(std::min<ULONGLONG>(cb, available));
    if (count) std::memcpy(pv, bytes_->data() + position_, count);
    position_ += count;
    if (pcbRead) *pcbRead = count;
    // A short read is still a success: asking for 8 bytes with 3 left gives 3 and S_FALSE.
    return count < cb ? S_FALSE : S_OK;
}

HRESULT CMemoryReadStream::Write(const void*, ULONG, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    return E_ACCESSDENIED;
}

HRESULT CMemoryReadStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
    long long base;
    switch (dwOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
    case STREAM_SEEK_END: base = static_cast<long long>(bytes_->size()); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    const long long move = dlibMove.QuadPart;
    // Refuses a target before the start, and tests against the limit before adding so that the
    // signed sum cannot overflow. In a 10-byte stream, -3 from the end gives 7 and -11 is refused;
    // a target past the end is accepted.
    if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move)) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(base + move);
    if (plibNewPosition) plibNewPosition->QuadPart = position_;
    return S_OK;
}

HRESULT CMemoryReadStream::SetSize(ULARGE_INTEGER) { return E_ACCESSDENIED; }

HRESULT CMemoryReadStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                  ULARGE_INTEGER* pcbWritten) {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!pstm) return STG_E_INVALIDPOINTER;
    const ULONGLONG size = bytes_->size();
    const ULONGLONG available = position_ < size ? size - position_ : 0;
    // A cb larger than what remains, such as the largest 64-bit value, simply means copy to the
    // end.
    ULONGLONG left = std::min<ULONGLONG>(cb.QuadPart, available);
    ULONGLONG read = 0;
    ULONGLONG written = 0;
    HRESULT hr = S_OK;
    while (left > 0) {
        // Write takes a 32-bit length, so a 64-bit amount goes out in pieces of at most 1 MiB.
        const auto chunk = static_cast<ULONG>(std::min<ULONGLONG>(left, 1u << 20));
        ULONG done = 0;
        hr = pstm->Write(bytes_->data() + position_, chunk, &done);
        read += chunk;
        written += done;
        position_ += chunk;
        left -= chunk;
        if (FAILED(hr)) break;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CMemoryReadStream::Commit(DWORD) { return S_OK; }
HRESULT CMemoryReadStream::Revert() { return S_OK; }
HRESULT CMemoryReadStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT CMemoryReadStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT CMemoryReadStream::Stat(STATSTG* pstatstg, DWORD) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    // Zeroing also leaves the name pointer null, so the caller has no name to free whatever the
    // flag argument says.
    std::memset(pstatstg, 0, sizeof *pstatstg);
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = bytes_->size();
    pstatstg->grfMode = STGM_READ;
    return S_OK;
}

HRESULT CMemoryReadStream::Clone(IStream** ppstm) {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    return Guarded([&] {
        *ppstm = new CMemoryReadStream(bytes_, position_);
        return S_OK;
    });
}

}  // namespace xps::msxml
