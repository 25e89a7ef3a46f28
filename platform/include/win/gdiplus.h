// GDI+ start-up and shut-down. The filters start GDI+ for their lifetime; on
// this platform start-up only counts live tokens (nothing here draws).
#pragma once

#include "win/api.h"
#include "win/types.h"

using UINT32 = std::uint32_t;

namespace Gdiplus {

enum Status : INT {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
};

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Gives a new non-zero token for each successful start-up. No token or no
// input: InvalidParameter; a version other than 1: UnsupportedGdiplusVersion;
// a suppressed background thread needs an output block: InvalidParameter.
XPS_PLATFORM_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                       void* output);
// Ends the start-up that gave the token; a token that is not live is ignored.
XPS_PLATFORM_API void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus

// The platform's own query: how many start-ups are live in this process.
XPS_PLATFORM_API LONG GdiplusLiveStartupCount();

// ---- Images: only their headers are read ----------------------------------
//
// GdipLoadImageFromStream reads the header of a PNG or TIFF image from the
// stream's current position; pixels are never decoded and the stream is never
// written. GDI+ must be started. The pixel format reported for each header:
//
//   PNG (IHDR colour type, bit depth; a tRNS chunk adds alpha to grey and RGB):
//     palette 1 -> 1bppIndexed, palette 2/4 -> 4bppIndexed, palette 8 -> 8bppIndexed
//     grey 1 -> 1bppIndexed, grey 2/4 -> 4bppIndexed, grey 8 -> 8bppIndexed
//     grey 16 -> 48bppRGB (with tRNS 64bppARGB)
//     RGB 8 -> 24bppRGB (with tRNS 32bppARGB), RGB 16 -> 48bppRGB (with tRNS 64bppARGB)
//     grey+alpha 8, RGBA 8 -> 32bppARGB; grey+alpha 16, RGBA 16 -> 64bppARGB
//   TIFF (first directory: photometric, bits and samples per pixel, extra samples):
//     min-is-white/min-is-black or palette, one sample of 1 -> 1bppIndexed,
//       of 2 or 4 -> 4bppIndexed, of 8 -> 8bppIndexed; grey of 16 -> 48bppRGB
//     grey with one extra sample: of 8 -> 32bppARGB, of 16 -> 64bppARGB
//     RGB of 8: three samples -> 24bppRGB; four with an associated alpha ->
//       32bppPARGB, with an unassociated or unspecified extra sample -> 32bppARGB
//     RGB of 16: the same with 48bppRGB, 64bppPARGB and 64bppARGB
//     separated (CMYK) of 8 with four samples -> 32bppCMYK
//     YCbCr of 8 with three samples -> 24bppRGB
//   Any other kind, and anything that is neither PNG nor TIFF, gives
//   UnknownImageFormat.

using PixelFormat = INT;

namespace Gdiplus {

// The flag bits and layout of a pixel format value: index in the low byte,
// bits per pixel in the second, flags above.
inline constexpr PixelFormat kPixelFormatIndexedFlag = 0x00010000;
inline constexpr PixelFormat kPixelFormatGdiFlag = 0x00020000;
inline constexpr PixelFormat kPixelFormatAlphaFlag = 0x00040000;
inline constexpr PixelFormat kPixelFormatPremultipliedFlag = 0x00080000;
inline constexpr PixelFormat kPixelFormatExtendedFlag = 0x00100000;
inline constexpr PixelFormat kPixelFormatCanonicalFlag = 0x00200000;

constexpr PixelFormat MakePixelFormat(INT index, INT bitsPerPixel, PixelFormat flags) {
    return index | (bitsPerPixel << 8) | flags;
}

}  // namespace Gdiplus

inline constexpr PixelFormat PixelFormatUndefined = 0;
inline constexpr PixelFormat PixelFormatDontCare = 0;
inline constexpr PixelFormat PixelFormat1bppIndexed =
    Gdiplus::MakePixelFormat(1, 1, Gdiplus::kPixelFormatIndexedFlag | Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat4bppIndexed =
    Gdiplus::MakePixelFormat(2, 4, Gdiplus::kPixelFormatIndexedFlag | Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat8bppIndexed =
    Gdiplus::MakePixelFormat(3, 8, Gdiplus::kPixelFormatIndexedFlag | Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat16bppGrayScale =
    Gdiplus::MakePixelFormat(4, 16, Gdiplus::kPixelFormatExtendedFlag);
inline constexpr PixelFormat PixelFormat16bppRGB555 =
    Gdiplus::MakePixelFormat(5, 16, Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat16bppRGB565 =
    Gdiplus::MakePixelFormat(6, 16, Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat16bppARGB1555 =
    Gdiplus::MakePixelFormat(7, 16, Gdiplus::kPixelFormatAlphaFlag | Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat24bppRGB =
    Gdiplus::MakePixelFormat(8, 24, Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat32bppRGB =
    Gdiplus::MakePixelFormat(9, 32, Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat32bppARGB = Gdiplus::MakePixelFormat(
    10, 32,
    Gdiplus::kPixelFormatAlphaFlag | Gdiplus::kPixelFormatGdiFlag | Gdiplus::kPixelFormatCanonicalFlag);
inline constexpr PixelFormat PixelFormat32bppPARGB = Gdiplus::MakePixelFormat(
    11, 32,
    Gdiplus::kPixelFormatAlphaFlag | Gdiplus::kPixelFormatPremultipliedFlag | Gdiplus::kPixelFormatGdiFlag);
inline constexpr PixelFormat PixelFormat48bppRGB =
    Gdiplus::MakePixelFormat(12, 48, Gdiplus::kPixelFormatExtendedFlag);
inline constexpr PixelFormat PixelFormat64bppARGB = Gdiplus::MakePixelFormat(
    13, 64,
    Gdiplus::kPixelFormatAlphaFlag | Gdiplus::kPixelFormatCanonicalFlag | Gdiplus::kPixelFormatExtendedFlag);
inline constexpr PixelFormat PixelFormat64bppPARGB = Gdiplus::MakePixelFormat(
    14, 64,
    Gdiplus::kPixelFormatAlphaFlag | Gdiplus::kPixelFormatPremultipliedFlag |
        Gdiplus::kPixelFormatExtendedFlag);
inline constexpr PixelFormat PixelFormat32bppCMYK = Gdiplus::MakePixelFormat(15, 32, 0);

struct IStream;

namespace Gdiplus {

// An image whose header was read; freed with GdipDisposeImage.
struct GpImage;
using GpStatus = Status;

// No stream or no out: InvalidParameter; GDI+ not started:
// GdiplusNotInitialized; a header that cannot be read or a kind the table
// above does not name: UnknownImageFormat; a stream that fails: Win32Error;
// no memory: OutOfMemory. On failure *image is null.
XPS_PLATFORM_API GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
// No image or no out: InvalidParameter.
XPS_PLATFORM_API GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
// No image: InvalidParameter.
XPS_PLATFORM_API GpStatus GdipDisposeImage(GpImage* image);

}  // namespace Gdiplus
