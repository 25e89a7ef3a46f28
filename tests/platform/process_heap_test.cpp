#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "win/winbase.h"

namespace {

bool AllZero(const void* block, SIZE_T from, SIZE_T to) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (SIZE_T i = from; i < to; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST(ProcessHeap, SizeAndZeroing) {
    const HANDLE heap = GetProcessHeap();
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(GetProcessHeap(), heap);

    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, block), 100u);
    EXPECT_TRUE(AllZero(block, 0, 100));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    std::memset(block, 0xAB, 100);

    block = HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 300);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, block), 300u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[99], 0xAB);
    EXPECT_TRUE(AllZero(block, 100, 300)) << "growth is zeroed with HEAP_ZERO_MEMORY";

    block = HeapReAlloc(heap, 0, block, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, block), 10u);
    EXPECT_TRUE(HeapFree(heap, 0, block));
    EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

TEST(ProcessHeap, FailedGrowthKeepsTheOldBlock) {
    const HANDLE heap = GetProcessHeap();
    auto* block = static_cast<char*>(HeapAlloc(heap, 0, 8));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "keep me", 8);

    SetLastError(0);
    EXPECT_EQ(HeapReAlloc(heap, 0, block, std::numeric_limits<SIZE_T>::max() - 4), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 64), nullptr);
    EXPECT_STREQ(block, "keep me");
    EXPECT_EQ(HeapSize(heap, 0, block), 8u);

    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 4), block);
    EXPECT_EQ(HeapSize(heap, 0, block), 4u);
    HeapFree(heap, 0, block);
}

TEST(ProcessHeap, BadRequests) {
    const HANDLE heap = GetProcessHeap();
    EXPECT_EQ(HeapAlloc(heap, 0, std::numeric_limits<SIZE_T>::max()), nullptr);
    int other = 0;
    SetLastError(0);
    EXPECT_EQ(HeapAlloc(&other, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(HeapReAlloc(heap, 0, nullptr, 8), nullptr);
    EXPECT_EQ(HeapSize(heap, 0, nullptr), static_cast<SIZE_T>(-1));
    void* empty = HeapAlloc(heap, 0, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, empty), 0u);
    HeapFree(heap, 0, empty);
}

}  // namespace
