// GDI+ start-up: the holder a filter keeps for its lifetime, on the
// platform's start-up counter.
#include <gtest/gtest.h>

#include <ostream>

#include "framework/gdiplus_startup_holder.h"

namespace xps {
namespace {

TEST(GdiplusStartupHolder, StartsForItsLifetime) {
    const LONG before = GdiplusLiveStartupCount();
    {
        GdiplusStartupHolder first;
        GdiplusStartupHolder second;
        EXPECT_EQ(first.StartupStatus(), Gdiplus::Ok);
        EXPECT_NE(first.Token(), 0u);
        EXPECT_NE(first.Token(), second.Token());
        EXPECT_EQ(GdiplusLiveStartupCount(), before + 2);
    }
    EXPECT_EQ(GdiplusLiveStartupCount(), before);
}

TEST(GdiplusStartup, ShutdownOfATokenThatIsNotLiveChangesNothing) {
    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input{};
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    const LONG live = GdiplusLiveStartupCount();
    Gdiplus::GdiplusShutdown(token);
    Gdiplus::GdiplusShutdown(token);
    Gdiplus::GdiplusShutdown(0);
    EXPECT_EQ(GdiplusLiveStartupCount(), live - 1);
}

struct StartupCase {
    const char* name;
    bool giveToken;
    bool giveInput;
    UINT32 version;
    BOOL suppressBackgroundThread;
    Gdiplus::Status expected;
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class GdiplusStartupArguments : public ::testing::TestWithParam<StartupCase> {};

TEST_P(GdiplusStartupArguments, RefusesWhatItCannotStart) {
    const StartupCase& c = GetParam();
    Gdiplus::GdiplusStartupInput input{};
    input.GdiplusVersion = c.version;
    input.SuppressBackgroundThread = c.suppressBackgroundThread;
    ULONG_PTR token = 0;
    const LONG before = GdiplusLiveStartupCount();
    EXPECT_EQ(Gdiplus::GdiplusStartup(c.giveToken ? &token : nullptr, c.giveInput ? &input : nullptr,
                                      nullptr),
              c.expected);
    EXPECT_EQ(GdiplusLiveStartupCount(), before);
    EXPECT_EQ(token, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Gdiplus, GdiplusStartupArguments,
    ::testing::Values(
        StartupCase{"NoToken", false, true, 1, FALSE, Gdiplus::InvalidParameter},
        StartupCase{"NoInput", true, false, 1, FALSE, Gdiplus::InvalidParameter},
        StartupCase{"Version2", true, true, 2, FALSE, Gdiplus::UnsupportedGdiplusVersion},
        StartupCase{"SuppressedThreadWithoutOutput", true, true, 1, TRUE,
                    Gdiplus::InvalidParameter}),
    [](const ::testing::TestParamInfo<StartupCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace xps
