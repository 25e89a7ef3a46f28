#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "win/winbase.h"

namespace {

class VersionTest : public ::testing::Test {
protected:
    void TearDown() override { SetPlatformVersion(10, 0, nullptr); }
};

OSVERSIONINFOW Query() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(GetVersionExW(&info));
    return info;
}

TEST_F(VersionTest, DefaultsWithoutEnvironment) {
    if (std::getenv("XPS_PLATFORM_VERSION") || std::getenv("XPS_PLATFORM_SERVICE_PACK"))
        GTEST_SKIP() << "the environment chooses another version";
    const OSVERSIONINFOW info = Query();
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 19045u);
    EXPECT_EQ(info.szCSDVersion[0], 0);
}

TEST_F(VersionTest, SetPlatformVersionIsWhatCallersSee) {
    SetPlatformVersion(6, 1, u"Service Pack 1");
    OSVERSIONINFOW info = Query();
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(std::u16string(info.szCSDVersion), u"Service Pack 1");

    // Too long a service-pack text is cut to fit, still terminated.
    SetPlatformVersion(5, 2, std::u16string(300, u'x').c_str());
    info = Query();
    EXPECT_EQ(std::u16string(info.szCSDVersion).size(), 127u);

    SetPlatformVersion(10, 0, nullptr);
    EXPECT_EQ(Query().szCSDVersion[0], 0);
}

TEST_F(VersionTest, BadArgumentsFail) {
    EXPECT_FALSE(GetVersionExW(nullptr));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info - 1;
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = 0;
    EXPECT_FALSE(GetVersionExW(&info));
}

// A child process sees the environment before its first query.
TEST(VersionEnvironment, ChosenByTheEnvironment) {
    const char* self = std::getenv("XPS_VERSION_CHILD");
    if (self) {
        const OSVERSIONINFOW info = Query();
        std::exit(info.dwMajorVersion == 6 && info.dwMinorVersion == 1 &&
                          std::u16string(info.szCSDVersion) == u"Service Pack 1"
                      ? 0
                      : 1);
    }
    EXPECT_EXIT(
        {
            ::setenv("XPS_VERSION_CHILD", "1", 1);
            ::setenv("XPS_PLATFORM_VERSION", "6.1", 1);
            ::setenv("XPS_PLATFORM_SERVICE_PACK", "Service Pack 1", 1);
            std::freopen("/dev/null", "w", stdout);
            ::execl("/proc/self/exe", "self", "--gtest_filter=VersionEnvironment.*", nullptr);
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LastError, IsPerThread) {
    SetLastError(5);
    std::thread([] {
        EXPECT_EQ(GetLastError(), 0u);
        SetLastError(7);
    }).join();
    EXPECT_EQ(GetLastError(), 5u);
}

TEST(TickCount, RunsForwardAndAgreesWithTheWideCount) {
    const ULONGLONG wide = GetTickCount64();
    const DWORD narrow = GetTickCount();
    // The 32-bit count is the low half of the wide one (read a moment later).
    EXPECT_LT(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(GetTickCount64() - wide, 15u);
}

}  // namespace
