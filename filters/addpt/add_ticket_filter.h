// AddTicketFilter, the add-PrintTicket filter: gives documents and pages without a PrintTicket the ticket of the level above.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class AddTicketFilter final : public XpsFilter {
public:
    AddTicketFilter() = default;
};

}  // namespace xps
