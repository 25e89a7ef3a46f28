// The HRESULT that a framework call throws as CXDException, S_OK when it
// throws nothing.
#pragma once

#include "framework/xd_exception.h"

namespace xps_test {

template <class Call>
HRESULT ThrownHResult(Call&& call) {
    try {
        call();
    } catch (const xps::CXDException& e) {
        return e.GetHResult();
    }
    return S_OK;
}

}  // namespace xps_test
