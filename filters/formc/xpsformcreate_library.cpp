// The class that libxpsformcreate.so serves.
#include "filters/formc/form_create_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("9AF58A28-4948-4BEF-9079-761035F7C1D3");

IPrintPipelineFilter* CreateLibraryFilter() { return new CFormCreateFilter(); }

}  // namespace xps
