// CleanupFilter, the clean-up filter: strips the private ticket content and names the job.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class CleanupFilter final : public XpsFilter {
public:
    CleanupFilter() = default;
};

}  // namespace xps
