// GetJobW: a job's data at level 1 or 2, texts packed behind the structure in
// the caller's buffer.
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "job_table.h"
#include "win/winbase.h"

namespace xps::spooler {
namespace {

constexpr const char16_t* kDatatype = u"XPS";
constexpr const char16_t* kPrintProcessor = u"xpspipe";
constexpr const char16_t* kDriverName = u"xpspipe";

// Copies texts into the buffer right after the structure and hands out their
// addresses there. The structure's size keeps the texts 2-byte aligned.
class TextPacker {
public:
    TextPacker(BYTE* buffer, size_t offset) : buffer_(buffer), offset_(offset) {}

    LPWSTR Put(const std::u16string& text) {
        const size_t bytes = (text.size() + 1) * sizeof(char16_t);
        auto* at = buffer_ + offset_;
        std::memcpy(at, text.c_str(), bytes);
        offset_ += bytes;
        return reinterpret_cast<LPWSTR>(at);
    }

    static size_t Size(std::initializer_list<const std::u16string*> texts) {
        size_t total = 0;
        for (const auto* text : texts) total += (text->size() + 1) * sizeof(char16_t);
        return total;
    }

private:
    BYTE* buffer_;
    size_t offset_;
};

DWORD ElapsedMilliseconds(const Job& job) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - job.started).count();
    return elapsed < 0 ? 0 : elapsed > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<DWORD>(elapsed);
}

}  // namespace
}  // namespace xps::spooler

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* pJob, DWORD cbBuf,
             DWORD* pcbNeeded) {
    using namespace xps::spooler;
    if (!pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcbNeeded = 0;
    Job job;
    {
        LockedJob found = LockJob(hPrinter, JobId);
        if (!found.job) return FALSE;
        if (Level != 1 && Level != 2) {
            SetLastError(ERROR_INVALID_LEVEL);
            return FALSE;
        }
        try {
            job = *found.job;
        } catch (...) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    const std::u16string datatype = kDatatype;
    const std::u16string processor = kPrintProcessor;
    const std::u16string parameters;
    const std::u16string driver = kDriverName;

    size_t needed = 0;
    if (Level == 1) {
        needed = sizeof(JOB_INFO_1W) +
                 TextPacker::Size({&job.printerName, &job.machineName, &job.userName,
                                   &job.documentName, &datatype});
    } else {
        needed = sizeof(JOB_INFO_2W) +
                 TextPacker::Size({&job.printerName, &job.machineName, &job.userName,
                                   &job.documentName, &job.userName, &datatype, &processor,
                                   &parameters, &driver});
    }
    if (needed > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *pcbNeeded = static_cast<DWORD>(needed);
    if (!pJob || cbBuf < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }

    if (Level == 1) {
        TextPacker texts(pJob, sizeof(JOB_INFO_1W));
        JOB_INFO_1W info{};
        info.JobId = job.jobId;
        info.pPrinterName = texts.Put(job.printerName);
        info.pMachineName = texts.Put(job.machineName);
        info.pUserName = texts.Put(job.userName);
        info.pDocument = texts.Put(job.documentName);
        info.pDatatype = texts.Put(datatype);
        info.pStatus = nullptr;
        info.Status = job.status;
        info.Priority = DEF_PRIORITY;
        info.Position = 1;
        info.TotalPages = job.totalPages;
        info.PagesPrinted = job.pagesPrinted;
        info.Submitted = job.submitted;
        std::memcpy(pJob, &info, sizeof info);
    } else {
        TextPacker texts(pJob, sizeof(JOB_INFO_2W));
        JOB_INFO_2W info{};
        info.JobId = job.jobId;
        info.pPrinterName = texts.Put(job.printerName);
        info.pMachineName = texts.Put(job.machineName);
        info.pUserName = texts.Put(job.userName);
        info.pDocument = texts.Put(job.documentName);
        info.pNotifyName = texts.Put(job.userName);
        info.pDatatype = texts.Put(datatype);
        info.pPrintProcessor = texts.Put(processor);
        info.pParameters = texts.Put(parameters);
        info.pDriverName = texts.Put(driver);
        info.pDevMode = nullptr;
        info.pStatus = nullptr;
        info.pSecurityDescriptor = nullptr;
        info.Status = job.status;
        info.Priority = DEF_PRIORITY;
        info.Position = 1;
        info.StartTime = 0;
        info.UntilTime = 0;
        info.TotalPages = job.totalPages;
        info.Size = job.sizeInBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(job.sizeInBytes);
        info.Submitted = job.submitted;
        info.Time = ElapsedMilliseconds(job);
        info.PagesPrinted = job.pagesPrinted;
        std::memcpy(pJob, &info, sizeof info);
    }
    return TRUE;
}
