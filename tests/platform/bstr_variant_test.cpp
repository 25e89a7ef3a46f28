#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "win/oleauto.h"

namespace {

std::uint32_t StoredByteCount(BSTR text) {
    std::uint32_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(text) - 4, sizeof count);
    return count;
}

TEST(Bstr, LayoutIsByteCountTextAndTerminator) {
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(StoredByteCount(text), 6u);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_EQ(text[3], 0);
    SysFreeString(text);
}

TEST(Bstr, AllocationVariants) {
    struct Case {
        const char* name;
        BSTR text;
        bool isNull;
        UINT length;
        UINT byteLength;
        std::u16string content;
    };
    const char bytes[] = {'h', 0, 'i', 0, '!'};
    const Case cases[] = {
        {"null source", SysAllocString(nullptr), true, 0, 0, u""},
        {"empty text", SysAllocString(u""), false, 0, 0, u""},
        {"embedded zero kept by length", SysAllocStringLen(u"a\0b", 3), false, 3, 6,
         std::u16string(u"a\0b", 3)},
        {"length shorter than the text", SysAllocStringLen(u"abcdef", 2), false, 2, 4, u"ab"},
        {"null source gives zeroed text", SysAllocStringLen(nullptr, 4), false, 4, 8,
         std::u16string(4, u'\0')},
        {"odd byte length", SysAllocStringByteLen(bytes, 5), false, 2, 5, u"hi"},
        {"byte length without source", SysAllocStringByteLen(nullptr, 4), false, 2, 4,
         std::u16string(2, u'\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isNull) {
            EXPECT_EQ(c.text, nullptr);
        } else {
            ASSERT_NE(c.text, nullptr);
            EXPECT_EQ(std::u16string(c.text, c.content.size()), c.content);
            // Terminated behind the byte count, whatever the content.
            EXPECT_EQ(reinterpret_cast<const char*>(c.text)[c.byteLength], 0);
            EXPECT_EQ(reinterpret_cast<const char*>(c.text)[c.byteLength + 1], 0);
        }
        EXPECT_EQ(SysStringLen(c.text), c.length);
        EXPECT_EQ(SysStringByteLen(c.text), c.byteLength);
        SysFreeString(c.text);
    }
}

TEST(Bstr, OversizedRequestsFailCleanly) {
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ReAllocReplacesAndAcceptsItsOwnText) {
    BSTR text = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocString(&text, text + 6));
    EXPECT_EQ(std::u16string(text), u"world");
    EXPECT_EQ(SysStringLen(text), 5u);
    ASSERT_TRUE(SysReAllocString(&text, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 0u);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(text);
    SysFreeString(nullptr);
}

// Counts references so the tests see every AddRef and Release.
class CountedObject : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    ULONG references = 1;
};

TEST(Variant, ClearFreesWhatItOwnsOnly) {
    CountedObject object;
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(value.vt, VT_EMPTY);

    value.vt = VT_UNKNOWN;
    value.punkVal = &object;
    object.AddRef();
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(value.vt, VT_EMPTY);

    // A BYREF value belongs to someone else: nothing is released.
    IUnknown* borrowed = &object;
    value.vt = VT_UNKNOWN | VT_BYREF;
    value.byref = &borrowed;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(value.vt, VT_EMPTY);

    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"owned");  // freed by the clear (the leak check sees it)
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);

    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, CopyIsDeepForTextAndCountsInterfaces) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocStringLen(u"a\0b", 3);

    VARIANT copy;
    VariantInit(&copy);
    copy.vt = VT_BSTR;
    copy.bstrVal = SysAllocString(u"old");  // cleared by the copy
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    ASSERT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal, SysStringLen(copy.bstrVal)),
              std::u16string(u"a\0b", 3));
    VariantClear(&source);
    VariantClear(&copy);

    CountedObject object;
    source.vt = VT_UNKNOWN;
    source.punkVal = &object;
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.punkVal, &object);
    EXPECT_EQ(object.references, 2u);
    VariantClear(&copy);
    EXPECT_EQ(object.references, 1u);

    source.vt = VT_I4;
    source.lVal = -5;
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_I4);
    EXPECT_EQ(copy.lVal, -5);
    EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);
    EXPECT_EQ(VariantCopy(nullptr, &source), E_INVALIDARG);
}

}  // namespace
