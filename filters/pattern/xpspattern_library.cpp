// The class that libxpspattern.so serves.
#include "filters/pattern/pattern_quality_filter.h"
#include "framework/library_entry.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("AAAED996-1286-49FD-8172-D573DE94D444");

IPrintPipelineFilter* CreateLibraryFilter() { return new CPatternQualityFilter(); }

}  // namespace xps
