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

// The job that printer names, if the handle is open and knows jobId. On failure
// the Win32 error to report is in error.
std::shared_ptr<Job> FindJob(HANDLE printer, DWORD jobId, DWORD& error);

}  // namespace xps::spooler
