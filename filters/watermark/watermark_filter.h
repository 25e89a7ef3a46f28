// WatermarkFilter, the watermark filter: draws the ticket's watermark over each page.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class WatermarkFilter final : public XpsFilter {
public:
    WatermarkFilter() = default;
};

}  // namespace xps
