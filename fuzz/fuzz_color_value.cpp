// Colour attribute values of page markup (sRGB, scRGB, ContextColor), read
// as the page scanner reads them. Input: the value as UTF-8, or (first byte
// odd) as raw UTF-16.
#include <cstdint>
#include <memory>
#include <string>

#include "filters/blank/color_value.h"
#include "filters/blank/visibility_rules.h"
#include "fuzz_support.h"

using namespace xps::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view rest = AsText(data + 1, size - 1);
    const std::u16string value = (data[0] & 1) ? RawUtf16(rest) : Utf16(rest);

    std::unique_ptr<xps::CColorValue> color;
    if (SUCCEEDED(xps::CreateColorValue(value, color)) && color) {
        if (SUCCEEDED(color->Parse(value))) {
            color->IsWhite();
            color->IsTransparent();
            std::u16string text;
            color->ToString(text);
            if (text.empty()) PropertyFailed("a parsed colour wrote out no text");
        }
        color->Reset();
        color->IsWhite();
    }
    BOOL flag = 2;
    if (FAILED(xps::IsInvisibleColorAttribute(u"Path", u"Fill", value, &flag)))
        PropertyFailed("a colour test failed instead of counting the colour as drawing");
    if (flag != 0 && flag != 1) PropertyFailed("a colour test gave a flag other than 0 or 1");
    return 0;
}
