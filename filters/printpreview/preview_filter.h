// PreviewFilter, the print preview filter: streams a job to the preview application.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class PreviewFilter final : public XpsFilter {
public:
    PreviewFilter() = default;
};

}  // namespace xps
