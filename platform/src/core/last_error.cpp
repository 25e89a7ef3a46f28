#include "win/winbase.h"

namespace {
thread_local DWORD tLastError = ERROR_SUCCESS;
}  // namespace

extern "C" {
DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD dwErrCode) { tLastError = dwErrCode; }
}
