// The two ticket settings of blank-page removal.
#pragma once

#include <string>

#include "printticket/print_ticket_reader.h"

namespace xps {

// Job feature whose option "ON" turns removal on.
inline constexpr const WCHAR* kDeleteBlankPaperFeature = u"JobZRdmDeleteBlankPaper";
// Property whose value "Printer" leaves blank paper to the device.
inline constexpr const WCHAR* kSaveBlankPaperProperty = u"ZRdmSaveBlankPaper";
inline constexpr std::u16string_view kSaveBlankPaperByPrinter = u"Printer";

// The value of the save-blank-paper property; absent gives the empty text and
// S_OK. Other failures are returned.
HRESULT ReadSaveBlankPaperOption(PrintTicketReader& reader, std::u16string& value);

// Removal mode from the delete-blank-paper feature: 1 for the option "ON"
// (exactly), 0 for any other option or none. Other failures are returned and
// leave mode as it was.
HRESULT ReadDeleteBlankPaperOption(PrintTicketReader& reader, LONG& mode);

}  // namespace xps
