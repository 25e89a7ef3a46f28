#include "framework/pipeline_filter_base.h"

#include "framework/library_lock.h"

namespace xps {

// The library stays loaded while any filter object of it is alive.
PipelineFilterBase::PipelineFilterBase() { LockLibrary(); }

PipelineFilterBase::~PipelineFilterBase() { UnlockLibrary(); }

}  // namespace xps
