// The spooler's job table: GetJobW, SetJobW and the host's registration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "win/spooler.h"
#include "win/winbase.h"

namespace {

struct Deletions {
    int calls = 0;
    HANDLE printer = nullptr;
    DWORD jobId = 0;
    std::thread::id thread;
};

void CountDeletion(void* context, HANDLE printer, DWORD jobId) {
    auto* deletions = static_cast<Deletions*>(context);
    ++deletions->calls;
    deletions->printer = printer;
    deletions->jobId = jobId;
    deletions->thread = std::this_thread::get_id();
}

class SpoolerTest : public testing::Test {
protected:
    void SetUp() override {
        const XpsSpoolerJob job{u"Office Printer", 42, u"Report \u00e9.xps", u"alice",
                                JOB_STATUS_PRINTING, 123456};
        ASSERT_TRUE(XpsSpoolerRegisterJob(&job, CountDeletion, &deletions_, &printer_));
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        if (printer_) {
            EXPECT_TRUE(XpsSpoolerRemoveJob(printer_, 42));
        }
    }

    // GetJobW the way the filters call it: ask for the size, then fill.
    std::vector<BYTE> Get(DWORD level) {
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(GetJobW(printer_, 42, level, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        std::vector<BYTE> buffer(needed);
        DWORD again = 0;
        EXPECT_TRUE(GetJobW(printer_, 42, level, buffer.data(), needed, &again));
        EXPECT_EQ(again, needed);
        return buffer;
    }

    // A text of the job data lies inside the buffer and reads as expected.
    void ExpectText(const std::vector<BYTE>& buffer, const WCHAR* text, const std::u16string& expected) {
        ASSERT_NE(text, nullptr);
        const auto* begin = reinterpret_cast<const BYTE*>(text);
        ASSERT_GE(begin, buffer.data());
        ASSERT_LE(begin + (expected.size() + 1) * sizeof(WCHAR), buffer.data() + buffer.size());
        EXPECT_EQ(std::u16string(text), expected);
    }

    HANDLE printer_ = nullptr;
    Deletions deletions_;
};

TEST_F(SpoolerTest, Level1GivesTheJobWithItsStatus) {
    const auto buffer = Get(1);
    ASSERT_GT(buffer.size(), sizeof(JOB_INFO_1W));
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(info->JobId, 42u);
    EXPECT_EQ(info->Status, JOB_STATUS_PRINTING);
    EXPECT_EQ(info->Priority, DEF_PRIORITY);
    ExpectText(buffer, info->pPrinterName, u"Office Printer");
    ExpectText(buffer, info->pUserName, u"alice");
    ExpectText(buffer, info->pDocument, u"Report \u00e9.xps");
    ASSERT_NE(info->pMachineName, nullptr);
    EXPECT_FALSE(std::u16string(info->pMachineName).empty());
    EXPECT_EQ(info->pStatus, nullptr);
    EXPECT_GE(info->Submitted.wYear, 2024);
    EXPECT_GE(info->Submitted.wMonth, 1);
    EXPECT_LE(info->Submitted.wMonth, 12);
}

TEST_F(SpoolerTest, Level2GivesTheDocumentNameAndSize) {
    ASSERT_TRUE(XpsSpoolerSetJobPages(printer_, 42, 7, 3));
    const auto buffer = Get(2);
    ASSERT_GT(buffer.size(), sizeof(JOB_INFO_2W));
    const auto* info = reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
    EXPECT_EQ(info->JobId, 42u);
    ExpectText(buffer, info->pDocument, u"Report \u00e9.xps");
    ExpectText(buffer, info->pUserName, u"alice");
    ExpectText(buffer, info->pNotifyName, u"alice");
    ExpectText(buffer, info->pPrinterName, u"Office Printer");
    ExpectText(buffer, info->pParameters, u"");
    EXPECT_EQ(info->pDevMode, nullptr);
    EXPECT_EQ(info->pSecurityDescriptor, nullptr);
    EXPECT_EQ(info->Size, 123456u);
    EXPECT_EQ(info->TotalPages, 7u);
    EXPECT_EQ(info->PagesPrinted, 3u);
    EXPECT_EQ(info->Status, JOB_STATUS_PRINTING);
}

TEST_F(SpoolerTest, TooSmallABufferIsLeftAloneAndTheSizeReported) {
    for (DWORD level : {1u, 2u}) {
        DWORD needed = 0;
        GetJobW(printer_, 42, level, nullptr, 0, &needed);
        ASSERT_GT(needed, 0u);
        std::vector<BYTE> buffer(needed - 1, 0xAB);
        DWORD reported = 0;
        SetLastError(0);
        EXPECT_FALSE(GetJobW(printer_, 42, level, buffer.data(), needed - 1, &reported));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(reported, needed);
        for (BYTE b : buffer) ASSERT_EQ(b, 0xAB);
    }
}

TEST_F(SpoolerTest, RefusesUnknownJobsHandlesAndLevels) {
    HANDLE token = nullptr;
    ASSERT_TRUE(XpsCreateUserToken("root", &token));
    struct Case {
        HANDLE printer;
        DWORD jobId;
        DWORD level;
        DWORD error;
    } cases[] = {
        {printer_, 43, 1, ERROR_INVALID_PARAMETER},
        {printer_, 42, 3, ERROR_INVALID_LEVEL},
        {printer_, 42, 0, ERROR_INVALID_LEVEL},
        {nullptr, 42, 1, ERROR_INVALID_HANDLE},
        {INVALID_HANDLE_VALUE, 42, 1, ERROR_INVALID_HANDLE},
        {token, 42, 1, ERROR_INVALID_HANDLE},  // a handle of another kind
    };
    for (const auto& c : cases) {
        std::vector<BYTE> buffer(4096);
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(GetJobW(c.printer, c.jobId, c.level, buffer.data(), 4096, &needed));
        EXPECT_EQ(GetLastError(), c.error) << c.jobId << " " << c.level;
        SetLastError(0);
        // SetJobW takes level 0 only, so the level cases swap 0 and 1.
        const DWORD setLevel = c.level == 1 ? 0 : c.level == 0 ? 1 : c.level;
        EXPECT_FALSE(SetJobW(c.printer, c.jobId, setLevel, nullptr, JOB_CONTROL_DELETE));
        EXPECT_EQ(GetLastError(), c.error) << c.jobId << " " << c.level;
    }
    EXPECT_FALSE(GetJobW(printer_, 42, 1, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deletions_.calls, 0);
    EXPECT_TRUE(CloseHandle(token));
}

TEST_F(SpoolerTest, DeleteMarksTheJobAndTellsTheHostOnce) {
    EXPECT_FALSE(XpsSpoolerIsJobDeleted(printer_, 42));
    SetLastError(0);
    EXPECT_FALSE(SetJobW(printer_, 42, 0, nullptr, JOB_CONTROL_PAUSE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(deletions_.calls, 0);

    ASSERT_TRUE(SetJobW(printer_, 42, 0, nullptr, JOB_CONTROL_DELETE));
    EXPECT_EQ(deletions_.calls, 1);
    EXPECT_EQ(deletions_.printer, printer_);
    EXPECT_EQ(deletions_.jobId, 42u);
    EXPECT_EQ(deletions_.thread, std::this_thread::get_id());
    EXPECT_TRUE(XpsSpoolerIsJobDeleted(printer_, 42));
    const auto buffer = Get(1);
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    EXPECT_EQ(info->Status, JOB_STATUS_PRINTING | JOB_STATUS_DELETING);

    // Again, and as a cancel: accepted, nothing more to tell.
    EXPECT_TRUE(SetJobW(printer_, 42, 0, nullptr, JOB_CONTROL_DELETE));
    EXPECT_TRUE(SetJobW(printer_, 42, 0, nullptr, JOB_CONTROL_CANCEL));
    EXPECT_EQ(deletions_.calls, 1);
    // The host's own status changes keep the deleting mark.
    ASSERT_TRUE(XpsSpoolerSetJobStatus(printer_, 42, JOB_STATUS_PRINTED));
    const auto after = Get(1);
    EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(after.data())->Status,
              JOB_STATUS_PRINTED | JOB_STATUS_DELETING);
}

TEST_F(SpoolerTest, CancelDeletesToo) {
    ASSERT_TRUE(SetJobW(printer_, 42, 0, nullptr, JOB_CONTROL_CANCEL));
    EXPECT_EQ(deletions_.calls, 1);
    EXPECT_TRUE(XpsSpoolerIsJobDeleted(printer_, 42));
}

TEST_F(SpoolerTest, StatusBitsAreReportedAsSet) {
    for (DWORD status : {0u, JOB_STATUS_ERROR, JOB_STATUS_ERROR | JOB_STATUS_PRINTING | JOB_STATUS_RETAINED,
                         JOB_STATUS_PAUSED | JOB_STATUS_OFFLINE, JOB_STATUS_COMPLETE}) {
        ASSERT_TRUE(XpsSpoolerSetJobStatus(printer_, 42, status));
        const auto buffer = Get(2);
        EXPECT_EQ(reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->Status, status);
    }
}

TEST_F(SpoolerTest, ThePrinterHandleIsClosedByTheHostOnly) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(printer_));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    ASSERT_TRUE(XpsSpoolerRemoveJob(printer_, 42));
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(printer_, 42, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(XpsSpoolerRemoveJob(printer_, 42));
    printer_ = nullptr;
}

TEST(SpoolerRegistrationTest, EachJobHasItsOwnHandle) {
    const XpsSpoolerJob first{u"P", 1, u"a", u"u", 0, 0};
    const XpsSpoolerJob second{u"P", 1, nullptr, nullptr, 0, 0};
    HANDLE a = nullptr;
    HANDLE b = nullptr;
    ASSERT_TRUE(XpsSpoolerRegisterJob(&first, nullptr, nullptr, &a));
    ASSERT_TRUE(XpsSpoolerRegisterJob(&second, nullptr, nullptr, &b));
    EXPECT_NE(a, b);
    // Handles fit the 32-bit payload some callers read them from.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(a) >> 32, 0u);
    ASSERT_TRUE(SetJobW(a, 1, 0, nullptr, JOB_CONTROL_DELETE));  // no callback registered
    EXPECT_TRUE(XpsSpoolerIsJobDeleted(a, 1));
    EXPECT_FALSE(XpsSpoolerIsJobDeleted(b, 1));
    std::vector<BYTE> buffer(1024);
    DWORD needed = 0;
    ASSERT_TRUE(GetJobW(b, 1, 2, buffer.data(), 1024, &needed));
    const auto* info = reinterpret_cast<const JOB_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(info->pDocument), u"");
    EXPECT_TRUE(XpsSpoolerRemoveJob(a, 1));
    EXPECT_TRUE(XpsSpoolerRemoveJob(b, 1));
    HANDLE none = nullptr;
    EXPECT_FALSE(XpsSpoolerRegisterJob(nullptr, nullptr, nullptr, &none));
    EXPECT_FALSE(XpsSpoolerRegisterJob(&first, nullptr, nullptr, nullptr));
}

}  // namespace
