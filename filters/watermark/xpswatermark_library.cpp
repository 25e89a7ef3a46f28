// The class that libxpswatermark.so serves.
#include "filters/watermark/watermark_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("B18FCB35-B3CB-4527-9D52-504E9EB3BD2F");

IPrintPipelineFilter* CreateLibraryFilter() { return new WatermarkFilter(); }

}  // namespace xps
