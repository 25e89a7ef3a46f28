// The heap wide-string buffer: a growable, always terminated UTF-16 text on the
// process heap. Its block starts with a 64-bit capacity (in characters) and the
// handle points at the first character behind it.
//
// A handle is a plain value: copying it does not copy the text, and whoever
// built the text frees it with FreeHeapText (or hands it to a receiver that
// does). ScopedHeapText frees on scope exit. Failures throw CXDException.
#pragma once

#include <string>
#include <utility>

#include "framework/xd_exception.h"
#include "win/format.h"
#include "win/types.h"

namespace xps {

struct HeapText {
    WCHAR* chars = nullptr;  // null: the empty handle

    bool HasBlock() const noexcept { return chars != nullptr; }
    // The text; the empty text for an empty handle.
    const WCHAR* c_str() const noexcept { return chars ? chars : u""; }
};

// First capacity of a new block, in characters.
inline constexpr SIZE_T kHeapTextInitialCapacity = 128;

// Guarantees a capacity greater than minLength. A new block starts at 128
// characters, a block is grown by doubling; the text is kept. Out of memory:
// E_OUTOFMEMORY, and the old block stays as it was.
void ReserveText(HeapText& text, SIZE_T minLength);

// Replaces the text. A null source does nothing; an empty source leaves the
// empty text (in the block the handle already has, if any).
void AssignText(HeapText& text, const WCHAR* source);

// Appends source behind the text, giving an empty handle a block first.
void AppendText(HeapText& text, const WCHAR* source);

// Characters before the terminator. An empty handle is given a block first; if
// that fails the length is 0.
SIZE_T GetTextLength(HeapText& text) noexcept;

// Capacity of the block in characters; 0 for an empty handle.
SIZE_T GetTextCapacity(const HeapText& text) noexcept;

// Index of the first occurrence of find at or after start; -1 when absent, when
// find is null, or when start is negative or beyond the end.
LONG FindText(const HeapText& text, const WCHAR* find, LONG start) noexcept;

// Removes count characters from start (negative values count as 0) and returns
// the new length. A run beyond the end throws E_INVALIDARG and changes nothing.
SIZE_T EraseText(HeapText& text, LONG start, LONG count);

// Removes white space at the end, then at the start.
void TrimText(HeapText& text);

// Frees the block and empties the handle; an empty handle is left alone.
void FreeHeapText(HeapText& text) noexcept;

// Stores already formatted text (the part of FormatText behind the template).
void StoreFormattedText(HeapText& text, const std::u16string& formatted);

// printf-style formatting (the platform's wide rules: %s and %ws take wide text,
// %hs narrow text, %ld 32 bits) replacing the text. No format, or a format the
// arguments do not fit: E_INVALIDARG. Returns the number of characters.
template <class... Args>
int FormatText(HeapText& text, const WCHAR* format, Args... args) {
    if (!format) ThrowHResult(E_INVALIDARG);
    std::u16string formatted;
    const int count = FormatWide(formatted, format, args...);
    if (count < 0) ThrowHResult(E_INVALIDARG);
    StoreFormattedText(text, formatted);
    return count;
}

// Owns one heap text and frees it when it goes out of scope.
class ScopedHeapText {
public:
    ScopedHeapText() noexcept = default;
    ScopedHeapText(const ScopedHeapText&) = delete;
    ScopedHeapText& operator=(const ScopedHeapText&) = delete;
    ScopedHeapText(ScopedHeapText&& other) noexcept : text_(std::exchange(other.text_, {})) {}
    ScopedHeapText& operator=(ScopedHeapText&& other) noexcept {
        if (this != &other) {
            FreeHeapText(text_);
            text_ = std::exchange(other.text_, {});
        }
        return *this;
    }
    ~ScopedHeapText() { FreeHeapText(text_); }

    HeapText& Get() noexcept { return text_; }
    const HeapText& Get() const noexcept { return text_; }
    const WCHAR* c_str() const noexcept { return text_.c_str(); }
    // Hands the block on; the holder becomes empty.
    HeapText Detach() noexcept { return std::exchange(text_, {}); }

private:
    HeapText text_;
};

}  // namespace xps
