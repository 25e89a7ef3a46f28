#include <string>

#include <gtest/gtest.h>

#include "framework/heap_buffer.h"
#include "framework/throws_hresult.h"

namespace {

using xps::ScopedHeapBuffer;

TEST(ReserveHeapBuffer, CapacitiesAreBytesFrom128Doubling) {
    struct Case {
        SIZE_T request;
        SIZE_T capacity;
    };
    const Case cases[] = {{0, 128}, {128, 256}, {300, 512}};
    for (const Case& c : cases) {
        ScopedHeapBuffer buffer;
        xps::ReserveHeapBuffer(buffer.Get(), c.request);
        EXPECT_EQ(xps::GetHeapBufferCapacity(buffer.Get()), c.capacity);
        EXPECT_EQ(xps::GetHeapBufferLength(buffer.Get()), 0u);
    }
}

TEST(FormatAnsi, FormatsNarrowTextAndReplacesTheContents) {
    ScopedHeapBuffer buffer;
    EXPECT_EQ(xps::FormatAnsi(buffer.Get(), "<%s %ws=\"%.2f\"/>", "Path", u"Opacity\u00e9", 0.5),
              24);
    EXPECT_STREQ(buffer.c_str(), "<Path Opacity\xc3\xa9=\"0.50\"/>");
    const std::string wide(1000, 'w');
    EXPECT_EQ(xps::FormatAnsi(buffer.Get(), "%s", wide.c_str()), 1000);
    EXPECT_EQ(buffer.c_str(), wide);
    EXPECT_EQ(xps::GetHeapBufferCapacity(buffer.Get()), 1024u);
    EXPECT_EQ(xps::FormatAnsi(buffer.Get(), "%d", 7), 1);
    EXPECT_STREQ(buffer.c_str(), "7");

    EXPECT_EQ(xps_test::ThrownHResult([&] { xps::FormatAnsi(buffer.Get(), nullptr); }), E_INVALIDARG);
    EXPECT_EQ(xps_test::ThrownHResult([&] { xps::FormatAnsi(buffer.Get(), "%s", u"wide"); }),
              E_INVALIDARG);
    EXPECT_STREQ(buffer.c_str(), "7");
}

}  // namespace
