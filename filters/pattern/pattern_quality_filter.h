// CPatternQualityFilter, the pattern filter: rewrites tiled images for the print-quality pattern.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class CPatternQualityFilter final : public XpsFilter {
public:
    CPatternQualityFilter() = default;
};

}  // namespace xps
