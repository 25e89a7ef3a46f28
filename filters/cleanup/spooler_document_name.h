// The job's document name as the spooler keeps it (JOB_INFO_2W's pDocument),
// for the job that the pipeline properties "PrinterHandle" and "PrintJobId" name.
#pragma once

#include "win/filterpipeline.h"

namespace xps::cleanup {

// *name gets a new BSTR, or null on failure. A property that is missing or
// of the wrong type gives its failure; a spooler that gives no job data or no
// document name, or no memory: E_FAIL.
HRESULT GetSpoolerDocumentName(IPrintPipelinePropertyBag* propertyBag, BSTR* name);

}  // namespace xps::cleanup
