#include "framework/text_replace.h"

#include <limits>
#include <string>
#include <string_view>

#include "framework/heap_block.h"

namespace xps {

LONG ReplaceText(HeapText& text, const WCHAR* find, const WCHAR* replacement) {
    if (!find || !*find) ThrowHResult(E_INVALIDARG);
    const std::u16string_view source(text.c_str(), heap_block::Length(text.chars));
    const std::u16string_view target(find);
    const std::u16string_view with(replacement ? replacement : u"");

    SIZE_T matches = 0;
    for (SIZE_T at = source.find(target); at != std::u16string_view::npos;
         at = source.find(target, at + target.size()))
        ++matches;
    if (matches == 0) return 0;

    const SIZE_T kept = source.size() - matches * target.size();
    if (with.size() && matches > (std::numeric_limits<SIZE_T>::max() - kept) / with.size())
        ThrowHResult(E_OUTOFMEMORY);
    const SIZE_T finalLength = kept + matches * with.size();

    std::u16string result;
    result.reserve(finalLength);
    SIZE_T from = 0;
    for (SIZE_T at = source.find(target); at != std::u16string_view::npos;
         at = source.find(target, from)) {
        result.append(source.substr(from, at - from));
        result.append(with);
        from = at + target.size();
    }
    result.append(source.substr(from));
    StoreFormattedText(text, result);
    return static_cast<LONG>(matches);
}

}  // namespace xps
