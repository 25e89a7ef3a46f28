// The print-quality pattern the job's ticket selects.
#pragma once

#include "printticket/print_ticket_reader.h"

namespace xps {

// Job feature in the Devmode namespace; "Fine" turns the rewrite on.
inline constexpr const WCHAR* kPrintQualityPatternFeature = u"JobZRdmPrintQualityPattern";
inline constexpr LONG kPatternCoarse = 0;
inline constexpr LONG kPatternFine = 1;

// The option compared exactly with "Coarse" and "Fine": the index of the
// match is stored; any other option leaves pattern as it was. A failed
// lookup (the feature absent included) is returned and changes nothing.
HRESULT ReadPrintQualityPattern(PrintTicketReader& reader, LONG& pattern);

}  // namespace xps
