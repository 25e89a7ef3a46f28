// SetJobW: job control. Deleting marks the job and tells the host, which stops
// the job's pipeline and discards its output.
#include "job_table.h"
#include "win/winbase.h"

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* /*pJob*/, DWORD Command) {
    using namespace xps::spooler;
    LockedJob found = LockJob(hPrinter, JobId);
    if (!found.job) return FALSE;
    if (Level != 0) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (Command != JOB_CONTROL_DELETE && Command != JOB_CONTROL_CANCEL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }

    // Marked under the same lock that found the job, so a job the host is
    // removing is never marked and its callback never runs after the removal.
    Job& job = *found.job;
    if (job.deleted) return TRUE;
    job.deleted = true;
    job.status |= JOB_STATUS_DELETING;
    const XpsJobDeletedCallback callback = job.onDeleted;
    void* const context = job.context;
    if (!callback) return TRUE;
    ++job.callbacksRunning;
    found.lock.unlock();
    callback(context, hPrinter, JobId);
    found.lock.lock();
    --job.callbacksRunning;
    TableLock().callbackDone.notify_all();
    return TRUE;
}
