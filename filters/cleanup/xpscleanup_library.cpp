// The class that libxpscleanup.so serves.
#include "filters/cleanup/cleanup_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("4549EBEC-4E19-40C8-9D83-1E1C625DE673");

IPrintPipelineFilter* CreateLibraryFilter() { return new CleanupFilter(); }

}  // namespace xps
