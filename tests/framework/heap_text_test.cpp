#include <climits>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "framework/heap_text.h"
#include "framework/throws_hresult.h"

namespace {

using xps::HeapText;
using xps::ScopedHeapText;
using xps_test::ThrownHResult;

std::u16string TextOf(const ScopedHeapText& text) { return text.c_str(); }

TEST(ReserveText, NewBlocksStartAt128AndDoublePastTheRequest) {
    struct Case {
        SIZE_T request;
        SIZE_T capacity;
    };
    // The capacity is always greater than the request: room for the terminator.
    const Case cases[] = {{0, 128}, {127, 128}, {128, 256}, {255, 256}, {256, 512}, {1000, 1024}};
    for (const Case& c : cases) {
        ScopedHeapText text;
        xps::ReserveText(text.Get(), c.request);
        EXPECT_EQ(xps::GetTextCapacity(text.Get()), c.capacity) << "request " << c.request;
        EXPECT_EQ(TextOf(text), u"");
    }
}

TEST(ReserveText, GrowthKeepsTheTextAndALargeEnoughBlockStays) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"keep");
    xps::ReserveText(text.Get(), 300);
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 512u);
    EXPECT_EQ(TextOf(text), u"keep");
    const WCHAR* block = text.Get().chars;
    xps::ReserveText(text.Get(), 511);
    EXPECT_EQ(text.Get().chars, block);
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 512u);
}

TEST(ReserveText, ImpossibleGrowthFailsAndKeepsTheBlock) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"keep");
    for (SIZE_T request : {std::numeric_limits<SIZE_T>::max(), std::numeric_limits<SIZE_T>::max() / 2}) {
        EXPECT_EQ(ThrownHResult([&] { xps::ReserveText(text.Get(), request); }), E_OUTOFMEMORY);
        EXPECT_EQ(TextOf(text), u"keep");
        EXPECT_EQ(xps::GetTextCapacity(text.Get()), 128u);
    }
    HeapText empty;
    EXPECT_EQ(ThrownHResult([&] { xps::ReserveText(empty, std::numeric_limits<SIZE_T>::max()); }),
              E_OUTOFMEMORY);
    EXPECT_FALSE(empty.HasBlock());
}

TEST(AssignAndAppend, BuildTheText) {
    ScopedHeapText text;
    xps::AppendText(text.Get(), u"ab");
    EXPECT_EQ(TextOf(text), u"ab");
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 128u) << "an empty handle gets a 128 block";
    xps::AppendText(text.Get(), u"cd");
    xps::AppendText(text.Get(), nullptr);
    xps::AppendText(text.Get(), u"");
    EXPECT_EQ(TextOf(text), u"abcd");

    const std::u16string longText(300, u'x');
    xps::AppendText(text.Get(), longText.c_str());
    EXPECT_EQ(TextOf(text), u"abcd" + longText);
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 512u);

    xps::AssignText(text.Get(), u"new");
    EXPECT_EQ(TextOf(text), u"new");
    xps::AssignText(text.Get(), nullptr);
    EXPECT_EQ(TextOf(text), u"new") << "no text: nothing changes";
    // Assigning the empty text must not leave the old text behind.
    xps::AssignText(text.Get(), u"");
    EXPECT_EQ(TextOf(text), u"");

    HeapText nullHandle;
    xps::AppendText(nullHandle, nullptr);
    EXPECT_TRUE(nullHandle.HasBlock());
    xps::FreeHeapText(nullHandle);
}

TEST(FormatText, ReplacesTheTextWithWideRules) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"old text that is longer");
    EXPECT_EQ(xps::FormatText(text.Get(), u"%s=%ws/%hs:%ld:%02X", u"key", u"v", "n",
                              static_cast<LONG>(-3), 10),
              13);
    EXPECT_EQ(TextOf(text), u"key=v/n:-3:0A");

    const std::u16string longValue(500, u'z');
    EXPECT_EQ(xps::FormatText(text.Get(), u"[%ws]", longValue.c_str()), 502);
    EXPECT_EQ(TextOf(text), u"[" + longValue + u"]");
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 512u);

    EXPECT_EQ(xps::FormatText(text.Get(), u""), 0);
    EXPECT_EQ(TextOf(text), u"") << "an empty result replaces the text too";
}

TEST(FormatText, UnusableFormatsThrowInvalidArgAndKeepTheText) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"kept");
    EXPECT_EQ(ThrownHResult([&] { xps::FormatText(text.Get(), nullptr); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHResult([&] { xps::FormatText(text.Get(), u"%d", u"text"); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHResult([&] { xps::FormatText(text.Get(), u"%ws"); }), E_INVALIDARG);
    EXPECT_EQ(TextOf(text), u"kept");
}

TEST(GetTextLength, CountsAndGivesAnEmptyHandleABlock) {
    HeapText text;
    EXPECT_EQ(xps::GetTextLength(text), 0u);
    EXPECT_TRUE(text.HasBlock());
    EXPECT_EQ(xps::GetTextCapacity(text), 128u);
    xps::AssignText(text, u"four");
    EXPECT_EQ(xps::GetTextLength(text), 4u);
    xps::FreeHeapText(text);
    EXPECT_FALSE(text.HasBlock());
    xps::FreeHeapText(text);  // an empty handle is left alone
}

TEST(FindText, FindsFromTheStartIndex) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"abcb");
    struct Case {
        const char16_t* find;
        LONG start;
        LONG index;
    };
    const Case cases[] = {
        {u"b", 0, 1},  {u"b", 2, 3},      {u"b", 5, -1},      {u"b", 4, -1},
        {u"cb", 0, 2}, {u"z", 0, -1},     {u"b", -1, -1},     {nullptr, 0, -1},
        {u"abcb", 0, 0}, {u"abcbx", 0, -1}, {u"b", INT32_MAX, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start));
        EXPECT_EQ(xps::FindText(text.Get(), c.find, c.start), c.index);
    }
    HeapText empty;
    EXPECT_EQ(xps::FindText(empty, u"a", 0), -1);
}

TEST(EraseText, RemovesARunOrRefusesWithoutChange) {
    struct Case {
        LONG start;
        LONG count;
        HRESULT thrown;
        std::u16string after;
    };
    const Case cases[] = {
        {1, 2, S_OK, u"ad"},
        {0, 4, S_OK, u""},
        {-5, 1, S_OK, u"bcd"},  // negative start counts as 0
        {1, -3, S_OK, u"abcd"}, // negative count counts as 0
        {4, 0, S_OK, u"abcd"},
        {2, 3, E_INVALIDARG, u"abcd"},
        {5, 0, E_INVALIDARG, u"abcd"},
        // start + count does not fit 32 bits: still refused.
        {1, INT32_MAX, E_INVALIDARG, u"abcd"},
        {INT32_MAX, INT32_MAX, E_INVALIDARG, u"abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
        ScopedHeapText text;
        xps::AssignText(text.Get(), u"abcd");
        SIZE_T length = 99;
        EXPECT_EQ(ThrownHResult([&] { length = xps::EraseText(text.Get(), c.start, c.count); }),
                  c.thrown);
        EXPECT_EQ(TextOf(text), c.after);
        if (c.thrown == S_OK) {
            EXPECT_EQ(length, c.after.size());
        }
    }
}

TEST(TrimText, RemovesWhiteSpaceAtBothEnds) {
    struct Case {
        std::u16string before;
        std::u16string after;
    };
    const Case cases[] = {
        {u"  a b  ", u"a b"},
        {u"    ", u""},
        {u"", u""},
        {u"ab", u"ab"},
        {u"\t\r\n x \v\f", u"x"},
        {u"\u00a0\u3000y\u2003\u2028", u"y"},
        {u"\u200bx\u200by\u0085", u"x\u200by"},  // only the ends are trimmed
    };
    for (const Case& c : cases) {
        ScopedHeapText text;
        xps::AssignText(text.Get(), c.before.c_str());
        xps::TrimText(text.Get());
        EXPECT_EQ(TextOf(text), c.after);
    }
    HeapText empty;
    xps::TrimText(empty);
    EXPECT_FALSE(empty.HasBlock());
}

}  // namespace
