// The class that libxpsaddticket.so serves.
#include "filters/addpt/add_ticket_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("2B9578D4-19D2-4ABD-A052-5BA7058AB3C0");

IPrintPipelineFilter* CreateLibraryFilter() { return new AddTicketFilter(); }

}  // namespace xps
