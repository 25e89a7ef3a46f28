#include "framework/xd_exception.h"

#include <new>

namespace xps {

void ThrowHResult(HRESULT hr) { throw CXDException(hr); }

HRESULT HResultFromCurrentException() noexcept {
    try {
        throw;
    } catch (const CXDException& e) {
        return e.GetHResult();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace xps
