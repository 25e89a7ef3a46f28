#include <thread>

#include <gtest/gtest.h>

#include "win/pipes.h"
#include "win/winbase.h"

namespace {

// Every wait here runs a thousand times faster than real time.
class EventWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousScale_ = XpsPlatformTimeScale();
        XpsSetPlatformTimeScale(1000);
    }
    void TearDown() override {
        XpsSetPlatformTimeScale(previousScale_);
        for (HANDLE h : handles_) CloseHandle(h);
    }
    HANDLE Make(BOOL manualReset, BOOL initial, const char16_t* name = nullptr) {
        HANDLE event = CreateEventW(nullptr, manualReset, initial, name);
        if (event) handles_.push_back(event);
        return event;
    }

    DWORD previousScale_ = 1;
    std::vector<HANDLE> handles_;
};

TEST_F(EventWaitTest, ResetModesDecideWhetherAWaitConsumesTheSignal) {
    struct Case {
        BOOL manualReset;
        DWORD secondWait;
    } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manualReset ? "manual reset" : "auto reset");
        HANDLE event = Make(c.manualReset, FALSE);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        ASSERT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
        ASSERT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_TIMEOUT);
    }
}

TEST_F(EventWaitTest, NamedEventOfThisProcessIsFoundAgain) {
    HANDLE first = Make(TRUE, FALSE, u"Office12PipeWriteEvent");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = Make(TRUE, FALSE, u"Office12PipeWriteEvent");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    // The same event behind both handles.
    ASSERT_TRUE(SetEvent(second));
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);

    // Once every handle is closed the name is free again.
    ASSERT_TRUE(CloseHandle(first));
    ASSERT_TRUE(CloseHandle(second));
    handles_.clear();
    ASSERT_NE(Make(TRUE, FALSE, u"Office12PipeWriteEvent"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(handles_.back(), 0), WAIT_TIMEOUT);
}

TEST_F(EventWaitTest, MultipleWaitGivesTheFirstSignalledEvent) {
    HANDLE events[3] = {Make(TRUE, FALSE), Make(FALSE, FALSE), Make(TRUE, FALSE)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(events[2]));
    ASSERT_TRUE(SetEvent(events[1]));
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 100), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(EventWaitTest, SignalFromAnotherThreadEndsAnUnboundedWait) {
    HANDLE event = Make(FALSE, FALSE);
    std::thread setter([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST_F(EventWaitTest, HandlesThatAreNotEventsFailTheWait) {
    HANDLE event = Make(TRUE, TRUE);
    ASSERT_TRUE(CloseHandle(event));
    handles_.clear();
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FFFFFF0));
    for (HANDLE h : {event, bogus}) {
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_FALSE(CloseHandle(h));
    }
}

}  // namespace
