// The public namespaces a PrintTicket is written in.
#pragma once

#include <string_view>

namespace xps {

inline constexpr std::u16string_view kPrintSchemaFrameworkUri =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr std::u16string_view kPrintSchemaKeywordsUri =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr std::u16string_view kXmlSchemaInstanceUri = u"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::u16string_view kXmlSchemaUri = u"http://www.w3.org/2001/XMLSchema";

// The prefix the selection namespaces bind to the framework namespace until a
// ticket's own prefix is known.
inline constexpr std::u16string_view kFrameworkSelectionPrefix = u"psf";

// Namespace declarations are attributes named "xmlns:" + prefix.
inline constexpr std::u16string_view kXmlnsPrefix = u"xmlns:";

}  // namespace xps
