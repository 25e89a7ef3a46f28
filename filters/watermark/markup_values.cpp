#include "filters/watermark/markup_values.h"

#include "win/bstr_holder.h"
#include "framework/markup_writer.h"
#include "framework/xd_exception.h"

namespace xps {

std::u16string MarkupNumber(double value) {
    BstrHolder text;
    text.Reset(FormatNumber(value));
    if (text.IsNull()) ThrowHResult(E_OUTOFMEMORY);
    return text.Text();
}

std::u16string EscapedAttribute(std::u16string_view value) {
    if (value.empty()) return {};
    BstrHolder escaped(value);
    if (escaped.IsNull()) ThrowHResult(E_OUTOFMEMORY);
    ThrowIfFailed(WriteEscapedAttribute(escaped.InOut()));
    return escaped.Text();
}

}  // namespace xps
