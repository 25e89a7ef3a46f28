// The two text routines of the markup builders: attribute escaping and the
// text form of numbers.
#include <cmath>
#include <string>

#include "framework/attribute_escapes.h"
#include "framework/markup_writer.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"
#include "win/format.h"

namespace xps {

void AppendEscapedAttributeValue(std::u16string& out, std::u16string_view value) {
    out.reserve(out.size() + value.size() + value.size() / 4);
    for (const char16_t c : value) {
        const std::string_view escape = AttributeEscapeOf(c);
        if (escape.empty()) {
            out += c;
        } else {
            for (const char e : escape) out += static_cast<char16_t>(e);
        }
    }
}

HRESULT WriteEscapedAttribute(BSTR* text) noexcept {
    if (!text) return E_POINTER;
    const UINT length = SysStringLen(*text);
    if (length == 0) return S_OK;
    return CallNoThrow([&] {
        std::u16string escaped;
        AppendEscapedAttributeValue(escaped, std::u16string_view(*text, length));
        BSTR replacement = AllocBstr(escaped);
        if (!replacement) return E_OUTOFMEMORY;
        SysFreeString(*text);
        *text = replacement;
        return S_OK;
    });
}

BSTR FormatNumber(double value) {
    // Markup takes finite numbers only; "nan" or "inf" would make the part invalid.
    if (!std::isfinite(value)) ThrowHResult(E_INVALIDARG);
    std::u16string text;
    if (FormatWide(text, u"%.6f", value) < 0) ThrowHResult(E_FAIL);
    return AllocBstrOrThrow(text);
}

}  // namespace xps
