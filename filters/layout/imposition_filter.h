// ImpositionFilter, the layout filter: imposes source pages onto output sheets.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class ImpositionFilter final : public XpsFilter {
public:
    ImpositionFilter() = default;
};

}  // namespace xps
