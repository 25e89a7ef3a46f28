// The spooler's job table, shared by the host's registration calls and by
// GetJobW/SetJobW. A job lives in the handle registry under its printer handle.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "win/spooler.h"

namespace xps::spooler {

struct Job {
    DWORD jobId = 0;
    std::u16string printerName;
    std::u16string machineName;
    std::u16string documentName;
    std::u16string userName;
    DWORD status = 0;
    bool deleted = false;
    bool removed = false;
    ULONGLONG sizeInBytes = 0;
    DWORD totalPages = 0;
    DWORD pagesPrinted = 0;
    SYSTEMTIME submitted{};
    std::chrono::steady_clock::time_point started;
    XpsJobDeletedCallback onDeleted = nullptr;
    void* context = nullptr;
    int callbacksRunning = 0;
};

// One lock for every job's fields; the condition wakes RemoveJob when a delete
// callback has returned.
struct JobTableLock {
    std::mutex mutex;
    std::condition_variable callbackDone;
};
JobTableLock& TableLock();

// A job with the table locked: what the lookup checked (the job is registered
// and jobId is its id) stays true while the lock is held.
struct LockedJob {
    std::shared_ptr<Job> job;
    std::unique_lock<std::mutex> lock;
};

// The job that printer names, locked, if the handle is open, the job is not
// removed and jobId is its id. Otherwise no job, with the last error set
// (ERROR_INVALID_HANDLE or ERROR_INVALID_PARAMETER).
LockedJob LockJob(HANDLE printer, DWORD jobId);

}  // namespace xps::spooler
