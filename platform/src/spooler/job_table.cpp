// Registration and host-side control of spooler jobs.
#include "job_table.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "win/winbase.h"

namespace xps::spooler {

JobTableLock& TableLock() {
    static JobTableLock* lock = new JobTableLock;  // outlives every static destructor
    return *lock;
}

LockedJob LockJob(HANDLE printer, DWORD jobId) {
    LockedJob found;
    auto job = LookupPlatformHandleAs<Job>(printer, HandleKind::Printer);
    if (!job) {
        SetLastError(ERROR_INVALID_HANDLE);
        return found;
    }
    found.lock = std::unique_lock(TableLock().mutex);
    if (job->removed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return found;
    }
    if (job->jobId != jobId) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return found;
    }
    found.job = std::move(job);
    return found;
}

namespace {

std::u16string Text(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

// The host name as UTF-16; host names are ASCII, anything else is dropped.
std::u16string MachineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return u"localhost";
    std::u16string wide;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x80) wide.push_back(static_cast<char16_t>(*p));
    return wide.empty() ? u"localhost" : wide;
}

SYSTEMTIME UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(parts.tm_year + 1900);
    t.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    t.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    t.wDay = static_cast<WORD>(parts.tm_mday);
    t.wHour = static_cast<WORD>(parts.tm_hour);
    t.wMinute = static_cast<WORD>(parts.tm_min);
    t.wSecond = static_cast<WORD>(parts.tm_sec);
    t.wMilliseconds = static_cast<WORD>(millis < 0 ? 0 : millis);
    return t;
}

template <class Change>
BOOL ChangeJob(HANDLE printer, DWORD jobId, Change change) {
    LockedJob found = LockJob(printer, jobId);
    if (!found.job) return FALSE;
    change(*found.job);
    return TRUE;
}

}  // namespace
}  // namespace xps::spooler

BOOL XpsSpoolerRegisterJob(const XpsSpoolerJob* job, XpsJobDeletedCallback onDeleted,
                           void* context, HANDLE* printer) {
    using xps::spooler::Job;
    if (!job || !printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    try {
        auto record = std::make_shared<Job>();
        record->jobId = job->jobId;
        record->printerName = xps::spooler::Text(job->printerName);
        record->machineName = xps::spooler::MachineName();
        record->documentName = xps::spooler::Text(job->documentName);
        record->userName = xps::spooler::Text(job->userName);
        record->status = job->status;
        record->sizeInBytes = job->sizeInBytes;
        record->submitted = xps::spooler::UtcNow();
        record->started = std::chrono::steady_clock::now();
        record->onDeleted = onDeleted;
        record->context = context;
        HANDLE handle = RegisterPlatformHandle(HandleKind::Printer, record, HandleClose::ByOwner);
        if (!handle) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        *printer = handle;
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

BOOL XpsSpoolerSetJobStatus(HANDLE printer, DWORD jobId, DWORD status) {
    return xps::spooler::ChangeJob(printer, jobId, [status](xps::spooler::Job& job) {
        job.status = job.deleted ? (status | JOB_STATUS_DELETING) : status;
    });
}

BOOL XpsSpoolerSetJobPages(HANDLE printer, DWORD jobId, DWORD totalPages, DWORD pagesPrinted) {
    return xps::spooler::ChangeJob(printer, jobId, [=](xps::spooler::Job& job) {
        job.totalPages = totalPages;
        job.pagesPrinted = pagesPrinted;
    });
}

BOOL XpsSpoolerIsJobDeleted(HANDLE printer, DWORD jobId) {
    const xps::spooler::LockedJob found = xps::spooler::LockJob(printer, jobId);
    if (!found.job) return FALSE;
    return found.job->deleted ? TRUE : FALSE;
}

BOOL XpsSpoolerRemoveJob(HANDLE printer, DWORD jobId) {
    xps::spooler::LockedJob found = xps::spooler::LockJob(printer, jobId);
    if (!found.job) return FALSE;
    xps::spooler::Job& job = *found.job;
    job.removed = true;
    xps::spooler::TableLock().callbackDone.wait(found.lock, [&] { return job.callbacksRunning == 0; });
    found.lock.unlock();
    ReleasePlatformHandle(printer, HandleKind::Printer);
    return TRUE;
}
