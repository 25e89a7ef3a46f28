// The job status that ends a preview's waits.
#include "filters/printpreview/job_status.h"

#include <vector>

#include "win/spooler.h"
#include "win/winbase.h"

namespace xps::preview {
namespace {

// JOB_INFO_1W with its texts is far below this; a larger answer is not a job.
constexpr DWORD kMaxJobInfoBytes = 1024 * 1024;

}  // namespace

bool IsJobStatusAlive(DWORD status) {
    if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) return false;
    constexpr DWORD kErrorButKept = JOB_STATUS_ERROR | JOB_STATUS_PRINTING | JOB_STATUS_RETAINED;
    if ((status & JOB_STATUS_ERROR) && (status & kErrorButKept) != kErrorButKept) return false;
    return true;
}

bool IsJobCancelled(HANDLE printer, DWORD jobId) {
    DWORD needed = 0;
    if (GetJobW(printer, jobId, 1, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(JOB_INFO_1W) ||
        needed > kMaxJobInfoBytes)
        return false;
    try {
        // Zeroed and aligned for the structure at its start.
        std::vector<ULONGLONG> buffer((needed + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG), 0);
        auto* bytes = reinterpret_cast<BYTE*>(buffer.data());
        if (!GetJobW(printer, jobId, 1, bytes, needed, &needed)) return false;
        return IsJobStatusAlive(reinterpret_cast<const JOB_INFO_1W*>(bytes)->Status);
    } catch (...) {
        // No memory to look: keep waiting, as before the look.
        return true;
    }
}

}  // namespace xps::preview
