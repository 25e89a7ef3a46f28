// The heap byte buffer: the narrow twin of the heap wide-string buffer. Its
// block starts with a 64-bit capacity in bytes; the handle points at the first
// byte, and the bytes are kept zero-terminated.
#pragma once

#include <string>
#include <utility>

#include "framework/xd_exception.h"
#include "win/format.h"
#include "win/types.h"

namespace xps {

struct HeapBuffer {
    char* bytes = nullptr;  // null: the empty handle

    bool HasBlock() const noexcept { return bytes != nullptr; }
    const char* c_str() const noexcept { return bytes ? bytes : ""; }
};

inline constexpr SIZE_T kHeapBufferInitialCapacity = 128;

// As ReserveText, in bytes: 128 to start, doubling, capacity greater than
// minLength; out of memory: E_OUTOFMEMORY with the old block unchanged.
void ReserveHeapBuffer(HeapBuffer& buffer, SIZE_T minLength);

// Capacity in bytes; 0 for an empty handle.
SIZE_T GetHeapBufferCapacity(const HeapBuffer& buffer) noexcept;

// Bytes before the terminator; 0 for an empty handle.
SIZE_T GetHeapBufferLength(const HeapBuffer& buffer) noexcept;

void FreeHeapBuffer(HeapBuffer& buffer) noexcept;

void StoreFormattedBytes(HeapBuffer& buffer, const std::string& formatted);

// printf-style formatting of narrow text (%s and %hs narrow, %ws wide written
// as UTF-8), replacing the contents. No format, or a format the arguments do not
// fit: E_INVALIDARG. Returns the number of bytes.
template <class... Args>
int FormatAnsi(HeapBuffer& buffer, const char* format, Args... args) {
    if (!format) ThrowHResult(E_INVALIDARG);
    std::string formatted;
    const int count = FormatNarrow(formatted, format, args...);
    if (count < 0) ThrowHResult(E_INVALIDARG);
    StoreFormattedBytes(buffer, formatted);
    return count;
}

class ScopedHeapBuffer {
public:
    ScopedHeapBuffer() noexcept = default;
    ScopedHeapBuffer(const ScopedHeapBuffer&) = delete;
    ScopedHeapBuffer& operator=(const ScopedHeapBuffer&) = delete;
    ~ScopedHeapBuffer() { FreeHeapBuffer(buffer_); }

    HeapBuffer& Get() noexcept { return buffer_; }
    const HeapBuffer& Get() const noexcept { return buffer_; }
    const char* c_str() const noexcept { return buffer_.c_str(); }
    HeapBuffer Detach() noexcept { return std::exchange(buffer_, {}); }

private:
    HeapBuffer buffer_;
};

}  // namespace xps
