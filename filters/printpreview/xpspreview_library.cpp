// The class that libxpspreview.so serves.
#include "filters/printpreview/preview_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("A12E12DF-B161-4AFF-B8FA-0E85F81055D3");

IPrintPipelineFilter* CreateLibraryFilter() { return new PreviewFilter(); }

}  // namespace xps
