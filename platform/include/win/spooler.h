// The spooler's job table: job data (GetJobW) and job control (SetJobW) for the
// jobs that the host registers while it runs them.
//
// Each registered job gets its own printer handle. The handle and the job id
// together name the job; the host removes the job when it is done with it.
#pragma once

#include "win/security.h"

// Job status bits (JOB_INFO_1W/2W Status).
inline constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
inline constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
inline constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
inline constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
inline constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
inline constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
inline constexpr DWORD JOB_STATUS_PAPEROUT = 0x00000040;
inline constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
inline constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
inline constexpr DWORD JOB_STATUS_BLOCKED_DEVQ = 0x00000200;
inline constexpr DWORD JOB_STATUS_USER_INTERVENTION = 0x00000400;
inline constexpr DWORD JOB_STATUS_RESTART = 0x00000800;
inline constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;
inline constexpr DWORD JOB_STATUS_RETAINED = 0x00002000;

// SetJobW commands. Only CANCEL and DELETE are carried out; both delete the job.
inline constexpr DWORD JOB_CONTROL_PAUSE = 1;
inline constexpr DWORD JOB_CONTROL_RESUME = 2;
inline constexpr DWORD JOB_CONTROL_CANCEL = 3;
inline constexpr DWORD JOB_CONTROL_RESTART = 4;
inline constexpr DWORD JOB_CONTROL_DELETE = 5;

inline constexpr DWORD DEF_PRIORITY = 1;

struct DEVMODEW;

struct JOB_INFO_1W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pDatatype;
    LPWSTR pStatus;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
    SYSTEMTIME Submitted;
};

struct JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    DEVMODEW* pDevMode;
    LPWSTR pStatus;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    DWORD Time;
    DWORD PagesPrinted;
};

extern "C" {
// Level 1 (JOB_INFO_1W) or 2 (JOB_INFO_2W). The structure is written at pJob and
// its texts right after it, inside cbBuf bytes; *pcbNeeded gets the size needed.
// Too small a buffer (or none): FALSE with ERROR_INSUFFICIENT_BUFFER. An unknown
// printer handle: ERROR_INVALID_HANDLE; a job id the handle does not know:
// ERROR_INVALID_PARAMETER; another level: ERROR_INVALID_LEVEL.
XPS_PLATFORM_API BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* pJob, DWORD cbBuf,
                              DWORD* pcbNeeded);

// Level 0 with a command. JOB_CONTROL_DELETE and JOB_CONTROL_CANCEL delete the
// job: its status gets JOB_STATUS_DELETING and the host is told to stop it.
// Other commands: FALSE with ERROR_NOT_SUPPORTED; other levels: ERROR_INVALID_LEVEL;
// unknown handle or job as for GetJobW.
XPS_PLATFORM_API BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* pJob,
                              DWORD Command);
}

// ---------------------------------------------------------------------------
// The host's side of the job table.

struct XpsSpoolerJob {
    const WCHAR* printerName;
    DWORD jobId;
    const WCHAR* documentName;
    const WCHAR* userName;
    DWORD status;            // JOB_STATUS_* bits to start with
    ULONGLONG sizeInBytes;   // the spool data's size (reported clamped to 32 bits)
};

// Called once when the job is deleted through SetJobW, on the deleting thread,
// after the table has marked the job. It must return promptly and must not
// remove the job.
using XpsJobDeletedCallback = void (*)(void* context, HANDLE printer, DWORD jobId);

// Registers a job; *printer gets its new printer handle. onDeleted may be null.
// Null texts read as empty; a null job or printer: FALSE with ERROR_INVALID_PARAMETER.
XPS_PLATFORM_API BOOL XpsSpoolerRegisterJob(const XpsSpoolerJob* job,
                                            XpsJobDeletedCallback onDeleted, void* context,
                                            HANDLE* printer);

// Replaces the job's status bits (the deleted mark stays).
XPS_PLATFORM_API BOOL XpsSpoolerSetJobStatus(HANDLE printer, DWORD jobId, DWORD status);

// Sets the pages counted so far (TotalPages) and printed (PagesPrinted).
XPS_PLATFORM_API BOOL XpsSpoolerSetJobPages(HANDLE printer, DWORD jobId, DWORD totalPages,
                                            DWORD pagesPrinted);

// TRUE once the job was deleted through SetJobW.
XPS_PLATFORM_API BOOL XpsSpoolerIsJobDeleted(HANDLE printer, DWORD jobId);

// Removes the job and closes its printer handle. Waits for a delete callback that
// is running for this job, so the callback's context may be freed afterwards.
XPS_PLATFORM_API BOOL XpsSpoolerRemoveJob(HANDLE printer, DWORD jobId);
