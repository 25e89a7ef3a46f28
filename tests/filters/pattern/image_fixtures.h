// Small images made in the test: PNG files of every IHDR kind and TIFF files
// of the directory layouts the image header reader maps, in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace xps::patterntest {

// Whether the pixel at (x, y) is dark (sample 0) or light (every sample at
// its largest value). Alpha, where there is any, is opaque.
using PixelShade = std::function<bool(std::uint32_t x, std::uint32_t y)>;

// A PNG with the IHDR colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha,
// 6 RGBA) and bit depth; transparency adds a tRNS chunk.
std::string MakePng(int colourType, int bitDepth, bool transparency, std::uint32_t width = 8,
                    std::uint32_t height = 8, const PixelShade& dark = nullptr);

struct TiffLayout {
    int photometric = 1;  // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette, 5 separated, 6 YCbCr
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    std::optional<int> extraSampleType;  // one extra sample of this kind
    bool bigEndian = false;
};
std::string MakeTiff(const TiffLayout& layout, std::uint32_t width = 8, std::uint32_t height = 8);

// The first bytes of a JPEG file: not an image the header reader knows.
std::string JpegBytes();

}  // namespace xps::patterntest
