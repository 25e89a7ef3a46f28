#include "filters/printpreview/record_buffer.h"

#include <cstring>

namespace xps::preview {

RecordBuffer::RecordBuffer(size_t capacity) : data_(capacity) {}

void RecordBuffer::PutValue(DWORD value) {
    for (int i = 0; i < 4; ++i) data_[used_++] = static_cast<BYTE>(value >> (8 * i));
}

void RecordBuffer::PutBytes(const void* bytes, size_t size) {
    if (size == 0) return;
    std::memcpy(data_.data() + used_, bytes, size);
    used_ += size;
}

}  // namespace xps::preview
