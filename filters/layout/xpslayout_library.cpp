// The class that libxpslayout.so serves.
#include "filters/layout/imposition_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("E2C01CF3-B47E-4186-9D98-9C93FD3E10B1");

IPrintPipelineFilter* CreateLibraryFilter() { return new ImpositionFilter(); }

}  // namespace xps
