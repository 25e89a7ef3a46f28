// CFormCreateFilter, the form create filter: stores a job's page as a form in place of printing it.
// Until its hooks are written it is the base filter: every part passes through.
#pragma once

#include "framework/xps_filter.h"

namespace xps {

class CFormCreateFilter final : public XpsFilter {
public:
    CFormCreateFilter() = default;
};

}  // namespace xps
