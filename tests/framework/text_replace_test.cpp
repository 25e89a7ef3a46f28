#include <string>

#include <gtest/gtest.h>

#include "framework/text_replace.h"
#include "framework/throws_hresult.h"

namespace {

using xps::ScopedHeapText;

TEST(ReplaceText, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        std::u16string text;
        const char16_t* find;
        const char16_t* replacement;
        std::u16string after;
        LONG count;
    };
    const Case cases[] = {
        {u"a-b-c", u"-", u"+", u"a+b+c", 2},
        {u"aaa", u"a", u"aa", u"aaaaaa", 3},
        {u"aaaa", u"aa", u"b", u"bb", 2},
        {u"&amp;", u"&", u"&amp;", u"&amp;amp;", 1},
        {u"abcabc", u"abc", u"", u"", 2},
        {u"abcabc", u"b", nullptr, u"acac", 2},
        {u"xyz", u"q", u"r", u"xyz", 0},
        {u"", u"q", u"r", u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ScopedHeapText text;
        xps::AssignText(text.Get(), c.text.c_str());
        EXPECT_EQ(xps::ReplaceText(text.Get(), c.find, c.replacement), c.count);
        EXPECT_EQ(std::u16string(text.c_str()), c.after);
    }
}

TEST(ReplaceText, GrowsTheBlockToTheFinalLength) {
    ScopedHeapText text;
    const std::u16string as(200, u'a');
    xps::AssignText(text.Get(), as.c_str());
    EXPECT_EQ(xps::ReplaceText(text.Get(), u"a", u"bb"), 200);
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(400, u'b'));
    EXPECT_EQ(xps::GetTextCapacity(text.Get()), 512u);
}

TEST(ReplaceText, AnEmptyFindTextIsRefused) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"abc");
    EXPECT_EQ(xps_test::ThrownHResult([&] { xps::ReplaceText(text.Get(), u"", u"x"); }),
              E_INVALIDARG);
    EXPECT_EQ(xps_test::ThrownHResult([&] { xps::ReplaceText(text.Get(), nullptr, u"x"); }),
              E_INVALIDARG);
    EXPECT_EQ(std::u16string(text.c_str()), u"abc");
}

}  // namespace
