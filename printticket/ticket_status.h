// Positive answers of the lookups and comparisons inside a ticket merge. They
// never leave MergeAndValidatePrintTicket.
#pragma once

#include "win/types.h"

namespace xps {

inline constexpr HRESULT kTicketNodeFound = MakeHresult(0x60000001);
inline constexpr HRESULT kTicketNodeNotFound = MakeHresult(0x60000002);
inline constexpr HRESULT kTicketNodesSame = MakeHresult(0x60000010);
inline constexpr HRESULT kTicketNodesDifferent = MakeHresult(0x60000020);

}  // namespace xps
