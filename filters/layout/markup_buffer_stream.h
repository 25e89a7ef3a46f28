// A write stream that keeps what is written in memory: a cell's markup copied
// on a worker thread, written into the sheet's part later on the filter thread.
#pragma once

#include <string>

#include "win/com_object.h"
#include "win/filterpipeline.h"

namespace xps {

class MarkupBufferStream final : public ComObject<IPrintWriteStream> {
public:
    MarkupBufferStream() = default;

    // Appends every byte (no buffer with a count: E_POINTER); out of memory:
    // E_OUTOFMEMORY, nothing taken.
    HRESULT WriteBytes(const void* pvBuffer, ULONG cbBuffer, ULONG* pcbWritten) override;
    // Later writes fail with E_UNEXPECTED; the bytes stay.
    void Close() override { closed_ = true; }

    // The bytes into stream, in as many writes as a ULONG count needs; a failed
    // or short write is returned.
    HRESULT WriteTo(IPrintWriteStream* stream) const noexcept;
    const std::string& Bytes() const noexcept { return bytes_; }

private:
    ~MarkupBufferStream() override = default;

    std::string bytes_;
    bool closed_ = false;
};

}  // namespace xps
