// COM apartments: each thread counts its CoInitializeEx calls.
#include "win/com.h"

namespace {
thread_local ULONG tApartmentCount = 0;
}  // namespace

extern "C" {

HRESULT CoInitializeEx(void* /*pvReserved*/, DWORD /*dwCoInit*/) {
    return tApartmentCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (tApartmentCount > 0) --tApartmentCount;
}

}  // extern "C"
