// Attribute values of the watermark markup as UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace xps {

// Six digits after the point, C locale; not finite: throws CXDException(E_INVALIDARG).
std::u16string MarkupNumber(double value);
// XML-escaped for an attribute value (the five entities, TAB/LF/CR as
// character references); throws CXDException on failure.
std::u16string EscapedAttribute(std::u16string_view value);

}  // namespace xps
