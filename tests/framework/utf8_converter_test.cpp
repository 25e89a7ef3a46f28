#include <string>

#include <gtest/gtest.h>

#include "framework/throws_hresult.h"
#include "framework/utf8_converter.h"

namespace {

using xps::ScopedHeapText;
using xps::Utf8Converter;

std::string Bytes(const BYTE* bytes, ULONG count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

TEST(Utf8Converter, ConvertsTheWholeText) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string utf8;
    };
    const Case cases[] = {
        {"ascii", u"<a/>", "<a/>"},
        {"U+00E9", u"\u00e9", "\xc3\xa9"},
        {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
        {"lone surrogate", std::u16string(1, u'\xD800'), "\xef\xbf\xbd"},
        {"lone surrogate inside text", std::u16string(u"a\xDC00z", 3), "a\xef\xbf\xbdz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedHeapText text;
        xps::AssignText(text.Get(), c.text.c_str());
        Utf8Converter converter(&text.Get());
        const BYTE* bytes = nullptr;
        ULONG count = 0;
        ASSERT_EQ(converter.ToUtf8(&bytes, &count), S_OK);
        EXPECT_EQ(Bytes(bytes, count), c.utf8);
    }
}

TEST(Utf8Converter, EmptyTextAndMissingArguments) {
    ScopedHeapText text;
    Utf8Converter converter(&text.Get());
    const BYTE* bytes = reinterpret_cast<const BYTE*>("x");
    ULONG count = 5;
    EXPECT_EQ(converter.ToUtf8(&bytes, &count), E_FAIL) << "an empty handle";
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(count, 0u);
    xps::AssignText(text.Get(), u"");
    EXPECT_EQ(converter.ToUtf8(&bytes, &count), E_FAIL) << "the empty text";
    EXPECT_EQ(converter.ToUtf8(nullptr, &count), E_POINTER);
    EXPECT_EQ(converter.ToUtf8(&bytes, nullptr), E_POINTER);
    EXPECT_EQ(xps_test::ThrownHResult([] { Utf8Converter none(nullptr); }), E_POINTER);
}

TEST(Utf8Converter, EachConversionReplacesTheLast) {
    ScopedHeapText text;
    xps::AssignText(text.Get(), u"first");
    Utf8Converter converter(&text.Get());
    const BYTE* bytes = nullptr;
    ULONG count = 0;
    ASSERT_EQ(converter.ToUtf8(&bytes, &count), S_OK);
    EXPECT_EQ(Bytes(bytes, count), "first");
    // The converter follows its buffer; the old result is freed (the leak
    // check of the sanitizer build sees it otherwise).
    xps::AssignText(text.Get(), u"second \u00fc");
    ASSERT_EQ(converter.ToUtf8(&bytes, &count), S_OK);
    EXPECT_EQ(Bytes(bytes, count), "second \xc3\xbc");
}

}  // namespace
