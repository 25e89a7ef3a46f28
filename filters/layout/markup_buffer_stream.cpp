#include "filters/layout/markup_buffer_stream.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "framework/return_if_failed.h"
#include "framework/stream_writers.h"

namespace xps {

HRESULT MarkupBufferStream::WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pvBuffer && cbBuffer > 0) return E_POINTER;
    if (closed_) return E_UNEXPECTED;
    try {
        bytes_.append(static_cast<const char*>(pvBuffer), cbBuffer);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    }
    if (pcbWritten) *pcbWritten = cbBuffer;
    return S_OK;
}

HRESULT MarkupBufferStream::WriteTo(IPrintWriteStream* stream) const noexcept {
    if (!stream) return E_POINTER;
    constexpr std::size_t kMostPerWrite = std::numeric_limits<ULONG>::max();
    for (std::size_t at = 0; at < bytes_.size();) {
        const std::size_t count = std::min(bytes_.size() - at, kMostPerWrite);
        RETURN_IF_FAILED(WriteAllBytes(stream, bytes_.data() + at, static_cast<ULONG>(count)));
        at += count;
    }
    return S_OK;
}

}  // namespace xps
