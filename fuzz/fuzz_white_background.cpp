// The form create filter's white background detection on outside Fill and
// Data values: one tracker over a page's worth of Paths.
// Input: lines, each a Fill value, a TAB and a Data value.
#include <cmath>
#include <cstdint>
#include <string>

#include "filters/formc/background_tracker.h"
#include "fuzz_support.h"

using namespace xps::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = AsText(data, size);
    xps::formc::BackgroundTracker tracker;
    for (int line = 0; line < 64 && !input.empty(); ++line) {
        const std::size_t end = input.find('\n');
        std::string_view text = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        const std::size_t tab = text.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::u16string fill = Utf16(text.substr(0, tab));
        const std::u16string path = Utf16(text.substr(tab + 1));
        const std::size_t before = tracker.rectangles.size();
        LONG answer = -1;
        const HRESULT hr = xps::formc::TestBackgroundRectangle(tracker, fill, path, &answer);
        if (answer != 0 && answer != 1) PropertyFailed("the answer is neither 0 nor 1");
        if (FAILED(hr) && answer != 0) PropertyFailed("a failed test dropped a Path");
        LONG white = 0;
        xps::formc::IsWhiteFill(fill, &white);
        if (answer == 1 && !white) PropertyFailed("a Path that is not white was dropped");
        if (tracker.rectangles.size() != before + static_cast<std::size_t>(answer))
            PropertyFailed("the tracker kept a rectangle it did not accept");
        if (answer == 1) {
            const auto& r = tracker.rectangles.back();
            if (!(r.width >= 0 && r.height >= 0) || !std::isfinite(r.x) || !std::isfinite(r.y))
                PropertyFailed("an accepted rectangle has no proper extent");
        }
    }
    return 0;
}
