// Events: a state guarded by one process-wide lock, so that a wait on several
// events sees all of them change under one condition.
#pragma once

#include "win/types.h"

namespace xps::pipes {

// Sets the event that handle names; FALSE when it is not an open event. Used by
// the pipes to signal the end of an overlapped operation.
BOOL SignalEventHandle(HANDLE event);

}  // namespace xps::pipes
