// Turns a heap wide-string buffer into the UTF-8 bytes that parts are written in.
#pragma once

#include "framework/heap_text.h"

namespace xps {

class Utf8Converter {
public:
    // The buffer is not owned and must outlive the converter. No buffer:
    // throws E_POINTER.
    explicit Utf8Converter(HeapText* text);
    ~Utf8Converter();
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    // Converts the whole text (without terminator). The bytes stay valid until
    // the next conversion or the converter's destruction, and are not
    // terminated. Either out missing: E_POINTER; the empty text: E_FAIL (it
    // cannot be converted); no memory: E_OUTOFMEMORY. A lone surrogate becomes
    // U+FFFD. Never throws.
    HRESULT ToUtf8(const BYTE** bytes, ULONG* byteCount) noexcept;

private:
    void FreeResult() noexcept;

    HeapText* text_;
    BYTE* result_ = nullptr;
};

}  // namespace xps
