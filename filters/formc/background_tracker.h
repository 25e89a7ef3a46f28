// Recognises the white rectangle (or the adjoining white strips) that
// presentation programs draw behind a slide, so that a form made from the
// page does not hide what it is laid over.
#pragma once

#include <string_view>
#include <vector>

#include "win/types.h"

namespace xps::formc {

struct BackgroundRect {
    double x = 0;  // corner with the smaller coordinates
    double y = 0;
    double width = 0;
    double height = 0;
};

struct RectanglePoint {
    double x = 0;
    double y = 0;
};

// The strips accepted so far on one page, column by column.
class BackgroundTracker {
public:
    virtual ~BackgroundTracker() = default;

    std::vector<BackgroundRect> rectangles;     // oldest first
    std::vector<double> previousColumnBottoms;  // bottoms of the column before the current one
    std::vector<double> currentColumnBottoms;   // bottoms accepted in the current column
    double nextColumnX = 0;                     // where the next column must start
};

// answer 1: the Path with this Fill and Data is background to drop. Either
// value empty: E_INVALIDARG; no out: E_POINTER. A rectangle that is not
// white still moves the tracker.
HRESULT TestBackgroundRectangle(BackgroundTracker& tracker, std::u16string_view fill,
                                std::u16string_view data, LONG* answer);

HRESULT IsWhiteFill(std::u16string_view fill, LONG* white);
// Up to four points of a path made of M/L commands; flag 1 when the whole
// value was taken.
HRESULT ParseRectanglePath(std::u16string_view data, RectanglePoint points[4], LONG* flag);
HRESULT GetRectangle(const RectanglePoint points[4], LONG* flag, BackgroundRect* rectangle);
HRESULT TrackRectangle(BackgroundTracker& tracker, const BackgroundRect& rectangle, LONG* accepted);
// mode 1: the rectangle starts a column, so its top counts as seen.
HRESULT CheckColumnBands(const BackgroundTracker& tracker, const BackgroundRect& rectangle, LONG mode,
                         LONG* pass);

}  // namespace xps::formc
