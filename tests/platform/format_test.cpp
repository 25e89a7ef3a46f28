/*
 * Checks printf-style formatting into UTF-16 and UTF-8 strings against exact expected text.
 * Formats that should succeed go through the Wide and Narrow helpers, which run one format,
 * compare the returned count with the length of the text and hand the text back; many wide results
 * are then gathered in lists for ExpectAll. Formats that must fail call the formatting functions
 * directly, because the helpers would report a negative count as a mismatch. The last test repeats
 * some number formats under a locale with a comma as its decimal point and is skipped where none
 * can be set.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/comma_locale.h"
#include "win/format.h"

namespace {

// A failed format returns a negative count, which can never equal the size of a string, so the
// check below fails and the caller's comparison then shows "<failed>" too. Use this only for
// formats that are expected to succeed.
template <class... Args>
std::u16string Wide(const char16_t* format, Args... args) {
    std::u16string out;
    const int count = FormatWide(out, format, args...);
    EXPECT_EQ(count, static_cast<int>(out.size())) << "count of the formatted text";
    return count < 0 ? u"<failed>" : out;
}

template <class... Args>
std::string Narrow(const char* format, Args... args) {
    std::string out;
    const int count = FormatNarrow(out, format, args...);
    EXPECT_EQ(count, static_cast<int>(out.size())) << "count of the formatted text";
    return count < 0 ? "<failed>" : out;
}

// Both strings are computed while the list of cases is being built. A count mismatch inside Wide
// is therefore reported before ExpectAll starts and carries no case number.
struct WideCase {
    std::u16string got;
    std::u16string want;
};

void ExpectAll(const std::initializer_list<WideCase>& cases) {
    int index = 0;
    for (const WideCase& c : cases) {
        // Cases are counted from 0 in the order of the list, so "case 0" is the first entry.
        SCOPED_TRACE("case " + std::to_string(index++));
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(FormatWide, TextConversionsFollowThePlatformWidthRules) {
    const char16_t* wide = u"W\u00e9";
    const char* narrow = "N\xc3\xa9";  // UTF-8
    // In a wide format, a plain %s takes UTF-16 text and %hs or %S takes UTF-8 text, which is
    // decoded: the bytes C3 A9 become the one character U+00E9. A null text argument prints
    // "(null)" for both widths.
    ExpectAll({
        {Wide(u"%s", wide), u"W\u00e9"},
        {Wide(u"%ws", wide), u"W\u00e9"},
        {Wide(u"%ls", wide), u"W\u00e9"},
        {Wide(u"%hs", narrow), u"N\u00e9"},
        {Wide(u"%S", narrow), u"N\u00e9"},
        {Wide(u"[%5s]", u"ab"), u"[   ab]"},
        {Wide(u"[%-5s]", u"ab"), u"[ab   ]"},
        {Wide(u"[%.2s]", u"abcdef"), u"[ab]"},
        {Wide(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {Wide(u"%hs", static_cast<const char*>(nullptr)), u"(null)"},
        {Wide(u"%c%hc", u'x', 'y'), u"xy"},
        {Wide(u"100%%"), u"100%"},
        {Wide(u"%ws_%d", u"Arial", 3), u"Arial_3"},
    });
}

TEST(FormatWide, IntegerConversions) {
    // Narrow sizes keep only the low bits: 70000 for %hd is 70000 - 65536 = 4464, and -1 for %u is
    // 4294967295. A precision gives a minimum number of digits, so %5.3d of 7 is "007" padded to
    // five places, and zero with precision 0 prints nothing. A negative * width means
    // left-justified, as with the - flag.
    ExpectAll({
        {Wide(u"%d", -42), u"-42"},
        {Wide(u"%ld", static_cast<LONG>(-7)), u"-7"},
        {Wide(u"%ld", static_cast<LONG>(INT_MIN)), u"-2147483648"},
        // "l" is 32 bits on this platform: a wider value is cut to its low half.
        {Wide(u"%ld", 0x100000005LL), u"5"},
        {Wide(u"%lld", -0x100000005LL), u"-4294967301"},
        {Wide(u"%I64d", LLONG_MIN), u"-9223372036854775808"},
        {Wide(u"%I64u", ULLONG_MAX), u"18446744073709551615"},
        {Wide(u"%u", -1), u"4294967295"},
        {Wide(u"%lu", static_cast<DWORD>(4000000000u)), u"4000000000"},
        {Wide(u"%hd", 70000), u"4464"},
        {Wide(u"%02X", 10), u"0A"},
        {Wide(u"%02X", 0xABC), u"ABC"},
        {Wide(u"%.4X", 0xAB), u"00AB"},
        {Wide(u"%x", 255u), u"ff"},
        {Wide(u"%#x", 255u), u"0xff"},
        {Wide(u"%#o", 8), u"010"},
        {Wide(u"%08X", 0xBEEFu), u"0000BEEF"},
        {Wide(u"%+d|% d", 5, 5), u"+5| 5"},
        {Wide(u"[%-4d]", 7), u"[7   ]"},
        {Wide(u"[%05d]", -42), u"[-0042]"},
        {Wide(u"[%5.3d]", 7), u"[  007]"},
        {Wide(u"[%.0d]", 0), u"[]"},
        {Wide(u"[%*d]", 4, 9), u"[   9]"},
        {Wide(u"[%*d]", -4, 9), u"[9   ]"},
        {Wide(u"%d", true), u"1"},
    });
}

TEST(FormatWide, FloatingConversionsUseTheCLocaleForm) {
    // %g takes the exponent form when the decimal exponent is below -4 or not below the precision,
    // which is 6 by default: 100000 stays plain, 1000000 becomes 1e+06. The # flag keeps the
    // decimal point and trailing zeros that would otherwise go.
    ExpectAll({
        {Wide(u"%f", 0.5), u"0.500000"},
        {Wide(u"%.6f", -1.0), u"-1.000000"},
        {Wide(u"%.2f", 3.14159), u"3.14"},
        {Wide(u"%.*f", 1, 2.26f), u"2.3"},
        {Wide(u"[%10.3f]", 3.14159), u"[     3.142]"},
        {Wide(u"[%010.3f]", -3.14159), u"[-00003.142]"},
        {Wide(u"[%-8.1f]", 2.0), u"[2.0     ]"},
        {Wide(u"%+.1f", 2.0), u"+2.0"},
        {Wide(u"%#.0f", 2.0), u"2."},
        {Wide(u"%e", 12345.678), u"1.234568e+04"},
        {Wide(u"%E", 0.00012), u"1.200000E-04"},
        {Wide(u"%g", 0.0001), u"0.0001"},
        {Wide(u"%g", 0.00001), u"1e-05"},
        {Wide(u"%g", 100000.0), u"100000"},
        {Wide(u"%g", 1000000.0), u"1e+06"},
        {Wide(u"%g", 123456789.0), u"1.23457e+08"},
        {Wide(u"%.3g", 0.0001234), u"0.000123"},
        {Wide(u"%#g", 1.0), u"1.00000"},
        {Wide(u"%G", 1e-10), u"1E-10"},
        {Wide(u"%f", std::numeric_limits<double>::infinity()), u"inf"},
        {Wide(u"%F", -std::numeric_limits<double>::infinity()), u"-INF"},
        {Wide(u"%f", std::nan("")), u"nan"},
        {Wide(u"%f", 1e20), u"100000000000000000000.000000"},
    });
}

TEST(FormatWide, PointersAreSixteenUpperCaseDigits) {
    int object = 0;
    const std::u16string text = Wide(u"%p", static_cast<void*>(&object));
    ASSERT_EQ(text.size(), 16u);
    // The digits are plain ASCII, so copying each UTF-16 unit into a char loses nothing. Reading
    // them back must give the address itself, which also shows that the padding is made of leading
    // zeros.
    EXPECT_EQ(std::stoull(std::string(text.begin(), text.end()), nullptr, 16),
              reinterpret_cast<std::uintptr_t>(&object));
    EXPECT_EQ(text.find_first_of(u"abcdef"), std::u16string::npos);
}

TEST(FormatNarrow, TextConversionsFollowThePlatformWidthRules) {
    EXPECT_EQ(Narrow("%s|%hs", "a", "b"), "a|b");
    EXPECT_EQ(Narrow("%ws", u"\u00e9"), "\xc3\xa9");
    // U+1F600 is a surrogate pair in UTF-16; the two units must be joined into one four-byte UTF-8
    // sequence rather than converted one by one.
    EXPECT_EQ(Narrow("%ls", u"\U0001F600"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(Narrow("%S", u"x"), "x");
    EXPECT_EQ(Narrow("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(Narrow("%ws", static_cast<const char16_t*>(nullptr)), "(null)");
    EXPECT_EQ(Narrow("<%d %.3f %02X>", -3, 0.25, 255), "<-3 0.250 FF>");
}

TEST(FormatArgs, MismatchedOrMalformedFormatsFail) {
    struct Case {
        const char* name;
        int result;
    };
    // The strings start out filled, so that the check for an empty one at the end can tell
    // clearing from never having been written.
    std::u16string w = u"previous";
    std::string n = "previous";
    // The calls run in the order written while this array is initialised, so all of them are done
    // before the loop starts, and w then holds what the last wide call left in it.
    const Case cases[] = {
        {"%d given text", FormatWide(w, u"%d", u"x")},
        {"%s given a number", FormatWide(w, u"%s", 5)},
        {"%ws given narrow text", FormatWide(w, u"%ws", "x")},
        {"%hs given wide text", FormatWide(w, u"%hs", u"x")},
        {"narrow %s given wide text", FormatNarrow(n, "%s", u"x")},
        {"%f given an integer", FormatWide(w, u"%f", 1)},
        {"%d given a double", FormatWide(w, u"%d", 1.0)},
        {"%x given a pointer", FormatWide(w, u"%x", static_cast<void*>(&w))},
        {"missing argument", FormatWide(w, u"%d %d", 1)},
        {"missing width argument", FormatWide(w, u"%*d", 1)},
        {"unknown conversion", FormatWide(w, u"%k", 1)},
        {"%n is not supported", FormatWide(w, u"%n", 1)},
        {"lone percent at the end", FormatWide(w, u"abc%")},
        {"null wide format", FormatWideArgs(w, nullptr, nullptr, 0)},
        {"null narrow format", FormatNarrowArgs(n, nullptr, nullptr, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, -1) << c.name;
    EXPECT_TRUE(w.empty()) << "a failed format leaves no partial text";
}

TEST(FormatArgs, NumbersIgnoreACommaDecimalLocale) {
    // The object lives to the end of the test, so each format below runs while it is in scope.
    // Output that followed such a locale would read "0,500000".
    xps_test::CommaDecimalLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a comma decimal point could be set";
    EXPECT_EQ(Wide(u"%.6f", 0.5), u"0.500000");
    EXPECT_EQ(Wide(u"%f", -1.25), u"-1.250000");
    EXPECT_EQ(Wide(u"%g|%e", 1.5, 2.5), u"1.5|2.500000e+00");
    EXPECT_EQ(Narrow("%.2f", 1234.5), "1234.50");
}

}  // namespace
