// The clean-up filter's switches in the job's ticket: the private feature that
// turns the whole clean-up off, and the two that keep the ticket's own job name.
#pragma once

#include <string>
#include <string_view>

#include "printticket/print_ticket_reader.h"

namespace xps::cleanup {

inline constexpr const WCHAR* kDeletePageSwitchFeature = u"ZRdmDeletePageZRdm";
inline constexpr const WCHAR* kJobNameModeFeature = u"JobZRdmJobNameMode";
inline constexpr const WCHAR* kPopupDocNameDlgFeature = u"JobZRdmPopupDocNameDlg";

inline constexpr std::u16string_view kDisableOption = u"DISABLE";
// Indices of the mode tables: "Auto" 0, "Custom" 1; "OFF" 0, "ON" 1.
inline constexpr LONG kJobNameModeCustom = 1;
inline constexpr LONG kPopupDocNameDlgOn = 1;

// a-z to A-Z and nothing else, so the switch reads the same under every locale.
std::u16string AsciiUpperCase(std::u16string_view text);

// *enabled becomes 0 when the switch's option, upper-cased, is "DISABLE", else 1;
// 1 also when the ticket lacks the feature (S_OK then). Other failures of the
// lookup are returned with *enabled left alone.
HRESULT ReadDeletePageSwitch(PrintTicketReader& reader, LONG* enabled);

// *index becomes the position of the option in its table ("Auto", "Custom" and
// "OFF", "ON"), compared exactly; without a match, or when the feature is
// absent, it keeps its value. The lookup's result is returned.
HRESULT ReadJobNameMode(PrintTicketReader& reader, LONG* index);
HRESULT ReadPopupDocNameDlg(PrintTicketReader& reader, LONG* index);

}  // namespace xps::cleanup
