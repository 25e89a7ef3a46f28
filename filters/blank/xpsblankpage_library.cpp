// The class that libxpsblankpage.so serves.
#include "filters/blank/blank_page_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("CB02A8C9-4AAF-404C-BAE4-73636B7BCBA2");

IPrintPipelineFilter* CreateLibraryFilter() { return new CBlankPageFilter(); }

}  // namespace xps
