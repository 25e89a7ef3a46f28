#include "filters/formc/background_tracker.h"

#include <cmath>

#include "filters/formc/overlay_settings.h"
#include "framework/return_if_failed.h"

namespace xps::formc {
namespace {

constexpr int kMaxNumbers = 8;

bool IsPathSeparator(char16_t c) {
    return c == u' ' || c == u',' || c == u'M' || c == u'L' || c == u'm' || c == u'l' || c == u'Z' ||
           c == u'z';
}

// A piece as a decimal number read from its start, the same under every
// locale: no number at the start gives 0; false when the number overflows.
bool ConvertNumber(std::u16string_view piece, double& value) {
    return ParseLeadingDouble(piece, value);
}

}  // namespace

HRESULT IsWhiteFill(std::u16string_view fill, LONG* white) {
    if (!white) return E_POINTER;
    const std::u16string upper = UpperCaseAscii(fill);
    *white = upper == u"#FFFFFFFF" || upper == u"#FFFFFF" ? 1 : 0;
    return S_OK;
}

HRESULT ParseRectanglePath(std::u16string_view data, RectanglePoint points[4], LONG* flag) {
    if (!points || !flag) return E_POINTER;
    *flag = 0;
    for (int i = 0; i < 4; ++i) points[i] = RectanglePoint{};
    double numbers[kMaxNumbers] = {};
    int count = 0;
    bool first = true;
    std::size_t at = 0;
    while (at < data.size()) {
        while (at < data.size() && IsPathSeparator(data[at])) ++at;
        if (at >= data.size()) break;
        std::size_t end = at;
        while (end < data.size() && !IsPathSeparator(data[end])) ++end;
        const std::u16string_view piece = data.substr(at, end - at);
        at = end;
        const bool fillRule = first && piece[0] == u'F';
        first = false;
        if (fillRule) continue;
        if (count == kMaxNumbers) return S_OK;  // more numbers than four points hold
        double value = 0;
        if (!ConvertNumber(piece, value)) return S_OK;
        numbers[count++] = value;
    }
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            points[i / 2].x = numbers[i];
        else
            points[i / 2].y = numbers[i];
    }
    *flag = 1;
    return S_OK;
}

HRESULT GetRectangle(const RectanglePoint points[4], LONG* flag, BackgroundRect* rectangle) {
    if (!points || !flag || !rectangle) return E_POINTER;
    *flag = 0;
    for (int i = 0; i < 4; ++i) {
        const RectanglePoint& p = points[i];
        const RectanglePoint& next = points[(i + 1) % 4];
        const RectanglePoint& previous = points[(i + 3) % 4];
        const bool alongX = next.x == p.x && previous.y == p.y;
        const bool alongY = next.y == p.y && previous.x == p.x;
        if (!alongX && !alongY) return S_OK;
    }
    RectanglePoint low = points[0];
    RectanglePoint high = points[0];
    for (int i = 1; i < 4; ++i) {
        const RectanglePoint& p = points[i];
        if (p.x < low.x || (!(p.x > low.x) && p.y < low.y)) low = p;
        if (p.x > high.x || (!(p.x < high.x) && p.y > high.y)) high = p;
    }
    *rectangle = BackgroundRect{low.x, low.y, std::fabs(high.x - low.x), std::fabs(high.y - low.y)};
    *flag = 1;
    return S_OK;
}

HRESULT CheckColumnBands(const BackgroundTracker& tracker, const BackgroundRect& rectangle, LONG mode,
                         LONG* pass) {
    if (!pass) return E_POINTER;
    if (mode != 0 && mode != 1) return E_INVALIDARG;
    const double top = rectangle.y;
    const double bottom = rectangle.y + rectangle.height;
    double firstBelow = 0;
    bool topSeen = mode == 1;
    bool bottomSeen = false;
    for (double v : tracker.previousColumnBottoms) {
        if (top < v && firstBelow == 0) firstBelow = v;
        if (v == bottom) bottomSeen = true;
        if (v == top) topSeen = true;
    }
    *pass = (!topSeen && bottom == firstBelow) || (topSeen && (bottom < firstBelow || bottomSeen)) ? 1 : 0;
    return S_OK;
}

HRESULT TrackRectangle(BackgroundTracker& tracker, const BackgroundRect& r, LONG* accepted) {
    if (!accepted) return E_POINTER;
    *accepted = 0;
    if (tracker.rectangles.empty()) {
        tracker.nextColumnX = r.x + r.width;
    } else {
        const BackgroundRect& newest = tracker.rectangles.back();
        const BackgroundRect& oldest = tracker.rectangles.front();
        LONG pass = 0;
        if (newest.y + newest.height == r.y && newest.x == r.x && newest.x + newest.width == r.x + r.width) {
            if (!tracker.previousColumnBottoms.empty()) {
                const HRESULT hr = CheckColumnBands(tracker, r, 0, &pass);
                RETURN_IF_FAILED(hr);
                if (!pass) return S_OK;
            }
        } else {
            if (r.y != oldest.y || r.x != tracker.nextColumnX) return S_OK;
            tracker.previousColumnBottoms = std::move(tracker.currentColumnBottoms);
            tracker.currentColumnBottoms.clear();
            const HRESULT hr = CheckColumnBands(tracker, r, 1, &pass);
            RETURN_IF_FAILED(hr);
            if (!pass) return S_OK;
            tracker.nextColumnX = r.x + r.width;
        }
    }
    tracker.currentColumnBottoms.push_back(r.y + r.height);
    *accepted = 1;
    return S_OK;
}

HRESULT TestBackgroundRectangle(BackgroundTracker& tracker, std::u16string_view fill,
                                std::u16string_view data, LONG* answer) {
    if (!answer) return E_POINTER;
    *answer = 0;
    if (fill.empty() || data.empty()) return E_INVALIDARG;
    LONG white = 0;
    HRESULT hr = IsWhiteFill(fill, &white);
    RETURN_IF_FAILED(hr);
    RectanglePoint points[4];
    LONG parsed = 0;
    LONG isRectangle = 0;
    LONG accepted = 0;
    BackgroundRect rectangle;
    hr = ParseRectanglePath(data, points, &parsed);
    if (SUCCEEDED(hr) && parsed) hr = GetRectangle(points, &isRectangle, &rectangle);
    if (SUCCEEDED(hr) && isRectangle) hr = TrackRectangle(tracker, rectangle, &accepted);
    if (SUCCEEDED(hr) && white && accepted) {
        tracker.rectangles.push_back(rectangle);
        *answer = 1;
    }
    return hr;
}

}  // namespace xps::formc
