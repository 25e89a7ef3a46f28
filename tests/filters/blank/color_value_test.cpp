// Colour values: which class each syntax gets, how it parses, and whether the
// colour reads as white or transparent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filters/blank/color_value.h"

namespace xps {
namespace {

enum class Kind { None, Srgb, Scrgb, Context4, ContextN };

Kind KindOf(const CColorValue* color) {
    if (!color) return Kind::None;
    if (dynamic_cast<const CSrgbColor*>(color)) return Kind::Srgb;
    if (dynamic_cast<const CScrgbColor*>(color)) return Kind::Scrgb;
    if (dynamic_cast<const CContextColor4*>(color)) return Kind::Context4;
    if (dynamic_cast<const CContextColorN*>(color)) return Kind::ContextN;
    return Kind::None;
}

struct ColorCase {
    const char16_t* text;
    HRESULT created;
    Kind kind;
    HRESULT parsed;  // unused without an object
    bool white;
    bool transparent;
};

class ColorValueTable : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorValueTable, ReadsTheColour) {
    const ColorCase& c = GetParam();
    std::unique_ptr<CColorValue> color;
    ASSERT_EQ(CreateColorValue(c.text, color), c.created);
    ASSERT_EQ(KindOf(color.get()), c.kind);
    if (!color) return;
    EXPECT_EQ(color->Parse(c.text), c.parsed);
    if (FAILED(c.parsed)) return;
    EXPECT_EQ(color->IsWhite() != FALSE, c.white);
    EXPECT_EQ(color->IsTransparent() != FALSE, c.transparent);
}

constexpr HRESULT kFail = E_FAIL;

INSTANTIATE_TEST_SUITE_P(
    Syntaxes, ColorValueTable,
    ::testing::Values(
        // sRGB
        ColorCase{u"#FFFFFF", S_OK, Kind::Srgb, S_OK, true, false},
        ColorCase{u"#ffffff", S_OK, Kind::Srgb, S_OK, true, false},
        ColorCase{u"#00FFFFFF", S_OK, Kind::Srgb, S_OK, true, true},
        ColorCase{u"#80FFFFFF", S_OK, Kind::Srgb, S_OK, true, false},
        ColorCase{u"#FF000000", S_OK, Kind::Srgb, S_OK, false, false},
        ColorCase{u"#00000000", S_OK, Kind::Srgb, S_OK, false, true},
        ColorCase{u"#FFFFFE", S_OK, Kind::Srgb, S_OK, false, false},
        ColorCase{u"#FF", E_INVALIDARG, Kind::None, S_OK, false, false},
        ColorCase{u"#FFF", S_OK, Kind::Srgb, kFail, false, false},
        ColorCase{u"#FFFFF", S_OK, Kind::Srgb, kFail, false, false},
        ColorCase{u"#FFFFFFFFFF", S_OK, Kind::Srgb, kFail, false, false},
        // Channels that are not two plain digits read as the runtime reads
        // them: "0 " is 0, "FG" is 15.
        ColorCase{u"#0 FFFFFF", S_OK, Kind::Srgb, S_OK, true, true},
        ColorCase{u"#FFFGFFFF", S_OK, Kind::Srgb, S_OK, false, false},
        // scRGB, the prefix in any letter case
        ColorCase{u"sc#1,1,1", S_OK, Kind::Scrgb, S_OK, true, false},
        ColorCase{u"sc#0.5,1,1,1", S_OK, Kind::Scrgb, S_OK, true, false},
        ColorCase{u"sc#1, 1.0, 1e0, 1", S_OK, Kind::Scrgb, S_OK, true, false},
        ColorCase{u"sc#0,0,0,0", S_OK, Kind::Scrgb, S_OK, false, true},
        ColorCase{u"SC#1,1,1", S_OK, Kind::Scrgb, S_OK, true, false},
        ColorCase{u"Sc#0,0,0,0", S_OK, Kind::Scrgb, S_OK, false, true},
        ColorCase{u"sc#1,0.99,1,1", S_OK, Kind::Scrgb, S_OK, false, false},
        ColorCase{u"sc#1,1", S_OK, Kind::Scrgb, kFail, false, false},
        ColorCase{u"sc#1,1,1,1,1", S_OK, Kind::Scrgb, kFail, false, false},
        // ContextColor: four channels are CMYK-like, where 0 is no ink
        ColorCase{u"ContextColor /p.icc 1,0,0,0,0", S_OK, Kind::Context4, S_OK, true, false},
        ColorCase{u"ContextColor /p.icc 0,0.2,0.3,0.4,0.5", S_OK, Kind::Context4, S_OK, false, true},
        ColorCase{u"ContextColor /p.icc 1,0,0,0,0.1", S_OK, Kind::Context4, S_OK, false, false},
        // three channels all 0 are black on an RGB (or Lab) profile
        ColorCase{u"ContextColor /p.icc 1,0,0,0", S_OK, Kind::ContextN, S_OK, false, false},
        ColorCase{u"ContextColor /p.icc 0,0,0,0", S_OK, Kind::ContextN, S_OK, false, true},
        ColorCase{u"ContextColor /p.icc 1,1,1,1", S_OK, Kind::ContextN, S_OK, false, false},
        // n-colour ink spaces: all 0 is no ink
        ColorCase{u"ContextColor /p.icc 1,0,0,0,0,0", S_OK, Kind::ContextN, S_OK, true, false},
        ColorCase{u"ContextColor /p.icc 1,0,0,0,0,0,0,0,0", S_OK, Kind::ContextN, S_OK, true, false},
        ColorCase{u"contextcolor /p.icc 1,0,0,0,0,0,0.5", S_OK, Kind::ContextN, S_OK, false, false},
        // no object: too few or too many channels, no number, another syntax
        ColorCase{u"ContextColor /p.icc 1,0,0", S_OK, Kind::None, S_OK, false, false},
        ColorCase{u"ContextColor /p.icc 1,0,0,0,0,0,0,0,0,0", S_OK, Kind::None, S_OK, false, false},
        ColorCase{u"ContextColor /p.icc", S_OK, Kind::None, S_OK, false, false},
        ColorCase{u"ContextColor ", kFail, Kind::None, S_OK, false, false},
        ColorCase{u"Red", E_INVALIDARG, Kind::None, S_OK, false, false},
        ColorCase{u"White", S_OK, Kind::None, S_OK, false, false},
        ColorCase{u"", E_INVALIDARG, Kind::None, S_OK, false, false}));

TEST(ColorValue, EveryClassRefusesTheEmptyText) {
    CSrgbColor srgb;
    CScrgbColor scrgb;
    CContextColor4 context4;
    CContextColorN contextN;
    for (CColorValue* color : {static_cast<CColorValue*>(&srgb), static_cast<CColorValue*>(&scrgb),
                               static_cast<CColorValue*>(&context4), static_cast<CColorValue*>(&contextN)})
        EXPECT_EQ(color->Parse(u""), E_INVALIDARG);
}

TEST(ColorValue, AFailedParseLeavesTheValues) {
    CScrgbColor scrgb;  // starts opaque white
    ASSERT_EQ(scrgb.Parse(u"sc#0,0"), E_FAIL);
    EXPECT_TRUE(scrgb.IsWhite());
    EXPECT_FALSE(scrgb.IsTransparent());
}

// A ContextColorN given text with a channel count it cannot hold reports the
// failure instead of reading as a transparent colour.
TEST(ColorValue, ContextColorNWithTooFewChannelsFails) {
    CContextColorN color;
    EXPECT_EQ(color.Parse(u"ContextColor /p.icc 1,0,0"), E_FAIL);
    EXPECT_EQ(color.Parse(u"/p.icc 1,0,0,0"), E_FAIL);  // no keyword
    EXPECT_FALSE(color.IsWhite());
}

struct TextCase {
    const char16_t* value;
    const char16_t* text;
};

class ColorToStringTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ColorToStringTable, WritesTheColourInItsSyntax) {
    std::unique_ptr<CColorValue> color;
    ASSERT_EQ(CreateColorValue(GetParam().value, color), S_OK);
    ASSERT_TRUE(color);
    ASSERT_EQ(color->Parse(GetParam().value), S_OK);
    std::u16string text;
    ASSERT_EQ(color->ToString(text), S_OK);
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Syntaxes, ColorToStringTable,
    ::testing::Values(TextCase{u"#80FF0a00", u"#80FF0A00"}, TextCase{u"#102030", u"#FF102030"},
                      TextCase{u"sc#0.5,1,0.25", u"sc#1.00,0.50,1.00,0.25"},
                      TextCase{u"sc#0.126,0,1,0.5", u"sc#0.13,0.00,1.00,0.50"},
                      TextCase{u"ContextColor /p.icc 1,0,0.5,0,1",
                               u"ContextColor /p.icc 1.00,0.00,0.50,0.00,1.00"},
                      TextCase{u"ContextColor /p.icc 0.5,0.1,0.2,0.3",
                               u"ContextColor /p.icc 0.50,0.10,0.20,0.30"}));

TEST(ColorValue, ResetClearsTheChannelsAndKeepsAlpha) {
    struct ResetCase {
        const char16_t* value;
        const char16_t* afterReset;
        bool whiteAfterReset;
    };
    const ResetCase cases[] = {
        {u"#80102030", u"#80000000", false},
        {u"sc#0.5,1,1,1", u"sc#0.50,0.00,0.00,0.00", false},
        // CMYK reset is black: K = 1
        {u"ContextColor /p.icc 1,0.1,0.2,0.3,0.4", u"ContextColor /p.icc 1.00,0.00,0.00,0.00,1.00", false},
        {u"ContextColor /p.icc 1,0.1,0.2,0.3,0.4,0.5", u"ContextColor /p.icc 1.00,0.00,0.00,0.00,0.00,0.00",
         true},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        std::unique_ptr<CColorValue> color;
        ASSERT_EQ(CreateColorValue(c.value, color), S_OK);
        ASSERT_TRUE(color);
        ASSERT_EQ(color->Parse(c.value), S_OK);
        color->Reset();
        std::u16string text;
        ASSERT_EQ(color->ToString(text), S_OK);
        EXPECT_EQ(text, c.afterReset);
        EXPECT_EQ(color->IsWhite() != FALSE, c.whiteAfterReset);
    }
}

}  // namespace
}  // namespace xps
