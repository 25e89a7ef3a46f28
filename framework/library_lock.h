// The library-wide count of live filter objects that DllCanUnloadNow tests.
// Each filter library carries its own copy of the framework, so each library
// has its own count.
#pragma once

#include "win/types.h"

namespace xps {

void LockLibrary();
void UnlockLibrary();
LONG LibraryLockCount();

}  // namespace xps
