#include "framework/heap_buffer.h"

#include <cstring>

#include "framework/heap_block.h"

namespace xps {

void ReserveHeapBuffer(HeapBuffer& buffer, SIZE_T minLength) {
    heap_block::Reserve(buffer.bytes, minLength);
}

SIZE_T GetHeapBufferCapacity(const HeapBuffer& buffer) noexcept {
    return heap_block::Capacity(buffer.bytes);
}

SIZE_T GetHeapBufferLength(const HeapBuffer& buffer) noexcept {
    return heap_block::Length(buffer.bytes);
}

void FreeHeapBuffer(HeapBuffer& buffer) noexcept { heap_block::Free(buffer.bytes); }

void StoreFormattedBytes(HeapBuffer& buffer, const std::string& formatted) {
    ReserveHeapBuffer(buffer, formatted.size());
    std::memcpy(buffer.bytes, formatted.data(), formatted.size());
    buffer.bytes[formatted.size()] = 0;
}

}  // namespace xps
