// What the image functions know about an image: the kind of its header and
// the pixel format that header maps to. Only headers are read.
#pragma once

#include <cstdint>

#include "win/gdiplus.h"
#include "win/stream.h"

namespace Gdiplus {

struct GpImage {
    PixelFormat pixelFormat = PixelFormatUndefined;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace Gdiplus

namespace xps::gdiplus {

using Gdiplus::GpImage;
using Gdiplus::Status;

// Reads the image's bytes from where the stream stood when it was made;
// offsets are counted from there.
class ImageSource {
public:
    explicit ImageSource(IStream* stream) noexcept : stream_(stream) {}

    // Remembers the current position as offset 0. False when the stream
    // cannot tell it.
    bool Start() noexcept;
    // Reads up to count bytes at the current offset; false when the stream fails.
    bool Read(void* buffer, std::uint32_t count, std::uint32_t& read) noexcept;
    // Moves to an offset from the start; false when the stream refuses.
    bool SeekTo(std::uint64_t offset) noexcept;
    std::uint64_t Offset() const noexcept { return offset_; }
    // Bytes from the start to the end of the stream; 0 when it cannot be told.
    std::uint64_t Size() noexcept;

private:
    IStream* stream_;
    std::uint64_t base_ = 0;
    std::uint64_t offset_ = 0;
};

// Fills the image from a PNG (signature already checked and consumed: the
// source stands behind its 8 bytes) or from a TIFF (the source at offset 0).
Status ReadPngHeader(ImageSource& source, GpImage& image) noexcept;
Status ReadTiffHeader(ImageSource& source, GpImage& image) noexcept;

// The pixel formats of the header kinds, as documented in win/gdiplus.h.
// PixelFormatUndefined for a kind that is not mapped.
PixelFormat PngPixelFormat(int colourType, int bitDepth, bool transparencyChunk) noexcept;

struct TiffLayout {
    int photometric = -1;  // -1: the tag is missing
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    int extraSamples = 0;
    int firstExtraSampleType = 0;  // 0 unspecified, 1 associated alpha, 2 unassociated
};
PixelFormat TiffPixelFormat(const TiffLayout& layout) noexcept;

}  // namespace xps::gdiplus
