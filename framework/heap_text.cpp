#include "framework/heap_text.h"

#include <cstring>
#include <string_view>

#include "framework/copy_text.h"
#include "framework/heap_block.h"
#include "framework/wide_space.h"

namespace xps {

namespace {

SIZE_T SourceLength(const WCHAR* source) { return std::char_traits<WCHAR>::length(source); }

// Writes n characters of source from the start and terminates the text. The
// empty text is written as well: replacing text with nothing must not leave
// the old text behind.
void StoreAtStart(HeapText& text, const WCHAR* source, SIZE_T length) {
    ReserveText(text, length);
    if (length == 0) {
        text.chars[0] = 0;
        return;
    }
    CopyTextBounded(text.chars, heap_block::Capacity(text.chars), source, length);
}

}  // namespace

void ReserveText(HeapText& text, SIZE_T minLength) { heap_block::Reserve(text.chars, minLength); }

void AssignText(HeapText& text, const WCHAR* source) {
    if (!source) return;
    StoreAtStart(text, source, SourceLength(source));
}

void AppendText(HeapText& text, const WCHAR* source) {
    ReserveText(text, 0);
    if (!source) return;
    const SIZE_T current = heap_block::Length(text.chars);
    const SIZE_T added = SourceLength(source);
    if (added == 0) return;
    if (added > static_cast<SIZE_T>(-1) - current) ThrowHResult(E_OUTOFMEMORY);
    ReserveText(text, current + added);
    const SIZE_T room = heap_block::Capacity(text.chars) - current;
    CopyTextBounded(text.chars + current, room, source, added);
}

SIZE_T GetTextLength(HeapText& text) noexcept {
    if (!text.chars) {
        try {
            ReserveText(text, 0);
        } catch (...) {
            return 0;
        }
    }
    return heap_block::Length(text.chars);
}

SIZE_T GetTextCapacity(const HeapText& text) noexcept { return heap_block::Capacity(text.chars); }

LONG FindText(const HeapText& text, const WCHAR* find, LONG start) noexcept {
    if (!find || start < 0) return -1;
    const std::u16string_view haystack(text.c_str(), heap_block::Length(text.chars));
    if (static_cast<SIZE_T>(start) > haystack.size()) return -1;
    const auto at = haystack.find(find, static_cast<SIZE_T>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<LONG>(at);
}

SIZE_T EraseText(HeapText& text, LONG start, LONG count) {
    const SIZE_T from = start < 0 ? 0 : static_cast<SIZE_T>(start);
    const SIZE_T run = count < 0 ? 0 : static_cast<SIZE_T>(count);
    const SIZE_T length = heap_block::Length(text.chars);
    // Compared without forming from + run, which could wrap.
    if (from > length || run > length - from) ThrowHResult(E_INVALIDARG);
    if (run == 0) return length;
    std::memmove(text.chars + from, text.chars + from + run,
                 (length - from - run + 1) * sizeof(WCHAR));
    return length - run;
}

void TrimText(HeapText& text) {
    if (!text.chars) return;
    SIZE_T end = heap_block::Length(text.chars);
    while (end > 0 && IsWideWhiteSpace(text.chars[end - 1])) --end;
    text.chars[end] = 0;
    SIZE_T begin = 0;
    while (begin < end && IsWideWhiteSpace(text.chars[begin])) ++begin;
    if (begin > 0) std::memmove(text.chars, text.chars + begin, (end - begin + 1) * sizeof(WCHAR));
}

void FreeHeapText(HeapText& text) noexcept { heap_block::Free(text.chars); }

void StoreFormattedText(HeapText& text, const std::u16string& formatted) {
    StoreAtStart(text, formatted.c_str(), formatted.size());
}

}  // namespace xps
