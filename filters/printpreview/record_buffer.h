// The preview writer's output buffer: records are collected here and reach the
// pipe only when the buffer is full or a structure record is complete.
#pragma once

#include <cstddef>
#include <vector>

#include "win/types.h"

namespace xps::preview {

inline constexpr size_t kRecordBufferBytes = 0x1000000;  // 16 MiB

class RecordBuffer {
public:
    explicit RecordBuffer(size_t capacity = kRecordBufferBytes);

    // Whether `bytes` more fit behind what is held.
    bool Fits(size_t bytes) const { return bytes <= data_.size() - used_; }
    size_t Capacity() const { return data_.size(); }

    // The caller makes room first (Fits); a value is 32-bit little-endian.
    void PutValue(DWORD value);
    void PutBytes(const void* bytes, size_t size);

    const BYTE* Data() const { return data_.data(); }
    DWORD Size() const { return static_cast<DWORD>(used_); }
    void Clear() { used_ = 0; }
    // Drops what was put after the first `size` bytes.
    void Truncate(size_t size) {
        if (size < used_) used_ = size;
    }

private:
    std::vector<BYTE> data_;
    size_t used_ = 0;
};

}  // namespace xps::preview
