// GdipLoadImageFromStream and friends: the image is recognised by its
// signature and only its header is read.
#include <cstring>
#include <new>

#include "image_header.h"

namespace Gdiplus {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

enum class ImageKind { Png, Tiff, Other };

ImageKind KindOf(const unsigned char* bytes, std::uint32_t count) {
    if (count >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return ImageKind::Png;
    if (count >= 4) {
        // Classic (42) and big (43) TIFF, in either byte order.
        if (bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) && bytes[3] == 0)
            return ImageKind::Tiff;
        if (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43))
            return ImageKind::Tiff;
    }
    return ImageKind::Other;
}

// Reads the signature, however the stream splits it.
bool ReadSignature(xps::gdiplus::ImageSource& source, unsigned char* bytes, std::uint32_t& count) {
    count = 0;
    while (count < 8) {
        std::uint32_t got = 0;
        if (!source.Read(bytes + count, 8 - count, got)) return false;
        if (got == 0) break;
        count += got;
    }
    return true;
}

}  // namespace

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!stream || !image) return InvalidParameter;
    *image = nullptr;
    if (GdiplusLiveStartupCount() == 0) return GdiplusNotInitialized;

    xps::gdiplus::ImageSource source(stream);
    if (!source.Start()) return Win32Error;
    unsigned char signature[8] = {};
    std::uint32_t count = 0;
    if (!ReadSignature(source, signature, count)) return Win32Error;

    GpImage header;
    Status status = UnknownImageFormat;
    switch (KindOf(signature, count)) {
        case ImageKind::Png:
            status = xps::gdiplus::ReadPngHeader(source, header);
            break;
        case ImageKind::Tiff:
            if (!source.SeekTo(0)) return Win32Error;
            status = xps::gdiplus::ReadTiffHeader(source, header);
            break;
        case ImageKind::Other:
            break;
    }
    if (status != Ok) return status;
    *image = new (std::nothrow) GpImage(header);
    return *image ? Ok : OutOfMemory;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    if (!image || !format) return InvalidParameter;
    *format = image->pixelFormat;
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete image;
    return Ok;
}

}  // namespace Gdiplus
