// Part references of page markup resolved against the referring part.
#include <gtest/gtest.h>

#include <string>

#include "framework/resolve_part_uri.h"

namespace xps {
namespace {

struct UriCase {
    const char16_t* base;
    const char16_t* reference;
    const char16_t* expected;
};

void PrintTo(const UriCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::u16string(c.base)) << " + "
        << ::testing::PrintToString(std::u16string(c.reference));
}

class ResolvePartUriTable : public ::testing::TestWithParam<UriCase> {};

TEST_P(ResolvePartUriTable, ResolvesAgainstTheBaseFolder) {
    const UriCase& c = GetParam();
    std::u16string uri = u"stale";
    ASSERT_EQ(ResolvePartUri(c.base, c.reference, uri), S_OK);
    EXPECT_EQ(uri, c.expected);
}

constexpr const char16_t* kPage = u"/Documents/1/Pages/1.fpage";

INSTANTIATE_TEST_SUITE_P(
    References, ResolvePartUriTable,
    ::testing::Values(
        UriCase{kPage, u"../Resources/r.dict", u"/Documents/1/Resources/r.dict"},
        UriCase{kPage, u"r.dict", u"/Documents/1/Pages/r.dict"},
        UriCase{kPage, u"  r.dict \t", u"/Documents/1/Pages/r.dict"},
        UriCase{kPage, u"./r.dict", u"/Documents/1/Pages/r.dict"},
        UriCase{kPage, u"../../../Resources/r.dict", u"/Resources/r.dict"},
        // more ".." than folders stops at the root
        UriCase{kPage, u"../../../../../r.dict", u"/r.dict"},
        UriCase{kPage, u"Sub/./../r.dict", u"/Documents/1/Pages/r.dict"},
        UriCase{kPage, u"/Resources/r.dict", u"/Resources/r.dict"},
        UriCase{kPage, u" /Resources/r.dict ", u"/Resources/r.dict"},
        // an absolute reference with dot segments stays absolute
        UriCase{kPage, u"/Documents/1/../2/r.dict", u"/Documents/2/r.dict"},
        UriCase{kPage, u"/./Resources/r.dict", u"/Resources/r.dict"},
        UriCase{kPage, u"/../r.dict", u"/r.dict"},
        // a base without the leading "/" reads the same
        UriCase{u"Documents/1/Pages/1.fpage", u"../Resources/r.dict", u"/Documents/1/Resources/r.dict"},
        UriCase{u"/1.fpage", u"r.dict", u"/r.dict"},
        // blanks only give the base folder
        UriCase{kPage, u"   ", u"/Documents/1/Pages/"},
        // no segment left: the empty text
        UriCase{u"/1.fpage", u"../", u""}));

TEST(ResolvePartUri, RefusesEmptyText) {
    std::u16string uri;
    EXPECT_EQ(ResolvePartUri(u"", u"r.dict", uri), E_INVALIDARG);
    EXPECT_EQ(ResolvePartUri(kPage, u"", uri), E_INVALIDARG);
}

TEST(ResolvePartUri, GivesANewBstr) {
    BSTR uri = nullptr;
    ASSERT_EQ(ResolvePartUri(kPage, u"../Resources/r.dict", &uri), S_OK);
    ASSERT_NE(uri, nullptr);
    EXPECT_EQ(std::u16string(uri, SysStringLen(uri)), u"/Documents/1/Resources/r.dict");
    SysFreeString(uri);

    EXPECT_EQ(ResolvePartUri(kPage, u"r.dict", static_cast<BSTR*>(nullptr)), E_POINTER);
    BSTR stale = SysAllocString(u"stale");
    uri = stale;  // replaced, not freed: the caller still owns it
    EXPECT_EQ(ResolvePartUri(nullptr, u"r.dict", &uri), E_INVALIDARG);
    EXPECT_EQ(uri, nullptr);
    SysFreeString(stale);
}

}  // namespace
}  // namespace xps
