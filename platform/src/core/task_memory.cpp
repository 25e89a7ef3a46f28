// Task memory: the allocator that COM callers and callees share.
#include <cstdlib>

#include "win/com.h"

extern "C" {

void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void* CoTaskMemRealloc(void* pv, SIZE_T cb) {
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

void CoTaskMemFree(void* pv) { std::free(pv); }

}  // extern "C"
