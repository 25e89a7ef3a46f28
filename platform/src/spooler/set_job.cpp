// SetJobW: job control. Deleting marks the job and tells the host, which stops
// the job's pipeline and discards its output.
#include "job_table.h"
#include "win/winbase.h"

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* /*pJob*/, DWORD Command) {
    using namespace xps::spooler;
    DWORD error = ERROR_SUCCESS;
    auto job = FindJob(hPrinter, JobId, error);
    if (!job) {
        SetLastError(error);
        return FALSE;
    }
    if (Level != 0) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (Command != JOB_CONTROL_DELETE && Command != JOB_CONTROL_CANCEL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }

    auto& table = TableLock();
    XpsJobDeletedCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(table.mutex);
        if (job->deleted) return TRUE;
        job->deleted = true;
        job->status |= JOB_STATUS_DELETING;
        callback = job->onDeleted;
        context = job->context;
        if (callback) ++job->callbacksRunning;
    }
    if (callback) {
        callback(context, hPrinter, JobId);
        std::lock_guard lock(table.mutex);
        --job->callbacksRunning;
        table.callbackDone.notify_all();
    }
    return TRUE;
}
