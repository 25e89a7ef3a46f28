#include "filters/pattern/tile_viewport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "framework/markup_writer.h"
#include "framework/part_stream_adapters.h"
#include "framework/return_if_failed.h"
#include "win/bstr_holder.h"
#include "win/gdiplus.h"

namespace xps {
namespace {

// The divisor shrinks the tile eight times unless that would take its smaller
// side below this, the finest step six decimals show reliably.
constexpr double kSmallestSide = 0.001;
constexpr double kDensity = 8.0;

std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text) {
    std::vector<std::u16string_view> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(u',', start);
        const size_t end = comma == std::u16string_view::npos ? text.size() : comma;
        if (end > start) fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The decimal number at the start of the text, after white space and a plus
// sign, in the C locale; 0 when there is none, NaN when it is out of range.
double ReadNumber(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == u'+') ++i;
    std::string narrow;
    for (; i < text.size() && text[i] < 0x80; ++i) narrow.push_back(static_cast<char>(text[i]));
    double value = 0.0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // Beyond the range of a double either way: no size a tile can be scaled from.
    if (error == std::errc::result_out_of_range) return std::nan("");
    if (error != std::errc() || end == narrow.data()) return 0.0;
    return value;
}

std::u16string NumberText(double value) {
    BstrHolder text;
    text.Reset(FormatNumber(value));
    return text.Text();
}

}  // namespace

HRESULT ScaleTileViewport(std::u16string& viewport) {
    const std::vector<std::u16string_view> fields = SplitAtCommas(viewport);
    if (fields.size() != 4) return S_FALSE;
    const double width = ReadNumber(fields[2]);
    const double height = ReadNumber(fields[3]);
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0 || height <= 0.0) return S_FALSE;

    const double smaller = std::min(width, height);
    // A divisor of 1 or less would leave the tile as it is or make it larger.
    if (smaller <= kSmallestSide) return S_FALSE;
    const double divisor = smaller / kDensity > kSmallestSide ? kDensity : smaller / kSmallestSide;

    std::u16string scaled;
    scaled.append(fields[0]).append(u",").append(fields[1]).append(u",");
    scaled.append(NumberText(width / divisor)).append(u",").append(NumberText(height / divisor));
    viewport = std::move(scaled);
    return S_OK;
}

HRESULT IsPatternBitmap(IPartImage* image) {
    if (!image) return E_POINTER;
    CComPtr<IPrintReadStream> readStream;
    RETURN_IF_FAILED(image->GetStream(&readStream));
    if (!readStream) return E_FAIL;

    CComPtr<IStream> stream;
    if (FAILED(CreatePrintReadStreamAdapter(readStream, &stream))) return S_FALSE;
    Gdiplus::GpImage* loaded = nullptr;
    if (Gdiplus::GdipLoadImageFromStream(stream, &loaded) != Gdiplus::Ok || !loaded) return S_FALSE;
    PixelFormat format = PixelFormatUndefined;
    const Gdiplus::Status status = Gdiplus::GdipGetImagePixelFormat(loaded, &format);
    Gdiplus::GdipDisposeImage(loaded);
    if (status != Gdiplus::Ok) return S_FALSE;
    return format == PixelFormat1bppIndexed || format == PixelFormat32bppARGB ? S_OK : S_FALSE;
}

}  // namespace xps
