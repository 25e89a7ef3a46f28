// The Viewport text of a tiled brush made eight times smaller.
#include <gtest/gtest.h>

#include <string>

#include "filters/pattern/pattern_test_parts.h"
#include "filters/pattern/tile_viewport.h"

namespace xps::patterntest {
namespace {

struct ViewportCase {
    const char* name;
    const char* viewport;
    const char* expected;  // the same text when nothing changes
};

void PrintTo(const ViewportCase& c, std::ostream* os) { *os << c.name; }

class ScaleTileViewportTest : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ScaleTileViewportTest, GivesTheDenserTile) {
    const ViewportCase& c = GetParam();
    std::u16string viewport = Wide(c.viewport);
    const HRESULT hr = ScaleTileViewport(viewport);
    EXPECT_EQ(Narrow(viewport), c.expected);
    EXPECT_EQ(hr, std::string(c.viewport) == c.expected ? S_FALSE : S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ScaleTileViewportTest,
    ::testing::Values(
        ViewportCase{"Inch", "0,0,96,96", "0,0,12.000000,12.000000"},
        ViewportCase{"OriginKeptAsWritten", "10.50,-3,96,48", "10.50,-3,12.000000,6.000000"},
        ViewportCase{"Fractions", "0,0,1,0.5", "0,0,0.125000,0.062500"},
        // m / 8 would be below 0.001: the divisor makes the smaller side 0.001.
        ViewportCase{"SmallTileDivisor", "0,0,0.004,0.02", "0,0,0.001000,0.005000"},
        ViewportCase{"SmallTileWiderThanHigh", "0,0,0.02,0.002", "0,0,0.010000,0.001000"},
        ViewportCase{"RunOfCommas", "0,,0,96,,96", "0,0,12.000000,12.000000"},
        ViewportCase{"BlanksKeptInTheOrigin", "0, 0, 96, 96", "0, 0,12.000000,12.000000"},
        ViewportCase{"ThreeFields", "0,0,96", "0,0,96"},
        ViewportCase{"FiveFields", "0,0,96,96,1", "0,0,96,96,1"},
        ViewportCase{"Empty", "", ""},
        ViewportCase{"ZeroWidth", "0,0,0,96", "0,0,0,96"},
        ViewportCase{"NegativeHeight", "0,0,96,-96", "0,0,96,-96"},
        ViewportCase{"NoNumber", "0,0,wide,96", "0,0,wide,96"},
        ViewportCase{"Infinite", "0,0,inf,96", "0,0,inf,96"},
        ViewportCase{"NotANumber", "0,0,96,nan", "0,0,96,nan"},
        ViewportCase{"BeyondDouble", "0,0,1e400,96", "0,0,1e400,96"},
        // A side already at the finest step: dividing by 1 or less would not shrink it.
        ViewportCase{"SideAtTheFinestStep", "0,0,0.001,5", "0,0,0.001,5"},
        ViewportCase{"SideBelowTheFinestStep", "0,0,0.0005,0.0005", "0,0,0.0005,0.0005"}),
    CaseName<ViewportCase>);

}  // namespace
}  // namespace xps::patterntest
