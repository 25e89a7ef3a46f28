// Whether the spooler job that a preview waits on still wants to be previewed.
#pragma once

#include "win/types.h"

namespace xps::preview {

// The job is not alive when it is being deleted or was deleted, when it is in
// error without being both printing and retained, and when the spooler no
// longer knows it (a job that is gone cannot be waited for).
bool IsJobStatusAlive(DWORD status);

// Reads the job's status (JOB_INFO_1W). Named as the waits use it: it answers
// whether the job is still alive.
bool IsJobCancelled(HANDLE printer, DWORD jobId);

}  // namespace xps::preview
