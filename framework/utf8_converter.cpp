#include "framework/utf8_converter.h"

#include <climits>

#include "win/winbase.h"

namespace xps {

Utf8Converter::Utf8Converter(HeapText* text) : text_(text) {
    if (!text_) ThrowHResult(E_POINTER);
}

Utf8Converter::~Utf8Converter() { FreeResult(); }

void Utf8Converter::FreeResult() noexcept {
    if (result_) HeapFree(GetProcessHeap(), 0, result_);
    result_ = nullptr;
}

HRESULT Utf8Converter::ToUtf8(const BYTE** bytes, ULONG* byteCount) noexcept {
    if (!bytes || !byteCount) return E_POINTER;
    *bytes = nullptr;
    *byteCount = 0;
    FreeResult();
    const SIZE_T length = GetTextLength(*text_);
    if (length == 0 || length > static_cast<SIZE_T>(INT_MAX)) return E_FAIL;
    const int chars = static_cast<int>(length);
    // No WC_ERR_INVALID_CHARS: a lone surrogate is written as U+FFFD rather
    // than failing the whole part.
    const int measured =
        WideCharToMultiByte(CP_UTF8, 0, text_->chars, chars, nullptr, 0, nullptr, nullptr);
    if (measured <= 0) return E_FAIL;
    auto* block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(measured)));
    if (!block) return E_OUTOFMEMORY;
    const int converted = WideCharToMultiByte(CP_UTF8, 0, text_->chars, chars,
                                              reinterpret_cast<char*>(block), measured, nullptr,
                                              nullptr);
    if (converted <= 0) {
        HeapFree(GetProcessHeap(), 0, block);
        return E_FAIL;
    }
    result_ = block;
    *bytes = result_;
    *byteCount = static_cast<ULONG>(converted);
    return S_OK;
}

}  // namespace xps
