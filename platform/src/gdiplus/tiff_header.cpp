// The first directory of a TIFF, read with libtiff through the stream: the
// tags that decide the pixel format. No strip or tile is read.
#include <tiffio.h>

#include <cstdarg>
#include <memory>

#include "image_header.h"

namespace xps::gdiplus {
namespace {

// The largest single block libtiff may allocate while reading the directory
// (tag arrays, colour maps): a header needs far less.
constexpr tmsize_t kLargestAllocation = 16 * 1024 * 1024;

ImageSource& SourceOf(thandle_t handle) { return *static_cast<ImageSource*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    if (size < 0) return -1;
    auto* bytes = static_cast<unsigned char*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const tmsize_t left = size - done;
        const std::uint32_t ask = left > 0x10000000 ? 0x10000000u : static_cast<std::uint32_t>(left);
        std::uint32_t got = 0;
        if (!SourceOf(handle).Read(bytes + done, ask, got)) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }  // the image is never written

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    ImageSource& source = SourceOf(handle);
    std::uint64_t target = 0;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = source.Offset() + offset; break;
        case SEEK_END: target = source.Size() + offset; break;
        default: return static_cast<toff_t>(-1);
    }
    return source.SeekTo(target) ? target : static_cast<toff_t>(-1);
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return SourceOf(handle).Size(); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Messages stay here instead of going to stderr or to a process-wide handler.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffDeleter {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

Status ReadTiffHeader(ImageSource& source, GpImage& image) noexcept {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return Gdiplus::OutOfMemory;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kLargestAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), QuietHandler, nullptr);

    // "m": no memory mapping; everything goes through the procs above.
    std::unique_ptr<TIFF, TiffDeleter> tiff(TIFFClientOpenExt("image", "rm", &source, ReadProc, WriteProc,
                                                              SeekProc, CloseProc, SizeProc, MapProc,
                                                              UnmapProc, options.get()));
    if (!tiff) return Gdiplus::UnknownImageFormat;

    TiffLayout layout;
    std::uint16_t photometric = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric) == 1) layout.photometric = photometric;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    layout.bitsPerSample = bits;
    layout.samplesPerPixel = samples;
    std::uint16_t extraCount = 0;
    const std::uint16_t* extraTypes = nullptr;
    if (TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) == 1) {
        layout.extraSamples = extraCount;
        if (extraCount > 0 && extraTypes) layout.firstExtraSampleType = extraTypes[0];
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);

    const PixelFormat format = TiffPixelFormat(layout);
    if (format == PixelFormatUndefined) return Gdiplus::UnknownImageFormat;
    image.pixelFormat = format;
    image.width = width;
    image.height = height;
    return Gdiplus::Ok;
}

}  // namespace xps::gdiplus
