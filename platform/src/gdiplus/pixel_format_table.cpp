// Header kinds to pixel formats; the table is documented in win/gdiplus.h.
#include "image_header.h"

namespace xps::gdiplus {
namespace {

// PNG colour types (IHDR).
constexpr int kPngGrey = 0;
constexpr int kPngRgb = 2;
constexpr int kPngPalette = 3;
constexpr int kPngGreyAlpha = 4;
constexpr int kPngRgbAlpha = 6;

// TIFF photometric interpretations and extra-sample kinds.
constexpr int kTiffMinIsWhite = 0;
constexpr int kTiffMinIsBlack = 1;
constexpr int kTiffRgb = 2;
constexpr int kTiffPalette = 3;
constexpr int kTiffSeparated = 5;
constexpr int kTiffYCbCr = 6;
constexpr int kTiffAssociatedAlpha = 1;

// An indexed format holds 1, 4 or 8 bits per pixel; 2-bit indices widen to 4.
PixelFormat IndexedFormat(int bits) noexcept {
    switch (bits) {
        case 1: return PixelFormat1bppIndexed;
        case 2:
        case 4: return PixelFormat4bppIndexed;
        case 8: return PixelFormat8bppIndexed;
        default: return PixelFormatUndefined;
    }
}

}  // namespace

PixelFormat PngPixelFormat(int colourType, int bitDepth, bool transparencyChunk) noexcept {
    switch (colourType) {
        case kPngPalette:
            return IndexedFormat(bitDepth);
        case kPngGrey:
            if (bitDepth == 16) return transparencyChunk ? PixelFormat64bppARGB : PixelFormat48bppRGB;
            // A palette entry carries its own alpha, so a transparent grey stays indexed.
            return IndexedFormat(bitDepth);
        case kPngRgb:
            if (bitDepth == 8) return transparencyChunk ? PixelFormat32bppARGB : PixelFormat24bppRGB;
            if (bitDepth == 16) return transparencyChunk ? PixelFormat64bppARGB : PixelFormat48bppRGB;
            return PixelFormatUndefined;
        case kPngGreyAlpha:
        case kPngRgbAlpha:
            if (bitDepth == 8) return PixelFormat32bppARGB;
            if (bitDepth == 16) return PixelFormat64bppARGB;
            return PixelFormatUndefined;
        default:
            return PixelFormatUndefined;
    }
}

PixelFormat TiffPixelFormat(const TiffLayout& layout) noexcept {
    const int bits = layout.bitsPerSample;
    if (layout.extraSamples < 0 || layout.extraSamples > layout.samplesPerPixel) return PixelFormatUndefined;
    const int colourSamples = layout.samplesPerPixel - layout.extraSamples;
    const bool alpha = layout.extraSamples == 1;
    const bool premultiplied = alpha && layout.firstExtraSampleType == kTiffAssociatedAlpha;
    if (layout.extraSamples > 1) return PixelFormatUndefined;

    switch (layout.photometric) {
        case kTiffMinIsWhite:
        case kTiffMinIsBlack:
            if (colourSamples != 1) return PixelFormatUndefined;
            if (alpha) {
                if (bits == 8) return PixelFormat32bppARGB;
                if (bits == 16) return PixelFormat64bppARGB;
                return PixelFormatUndefined;
            }
            if (bits == 16) return PixelFormat48bppRGB;
            return IndexedFormat(bits);
        case kTiffPalette:
            if (colourSamples != 1 || alpha) return PixelFormatUndefined;
            return IndexedFormat(bits);
        case kTiffRgb:
            if (colourSamples != 3) return PixelFormatUndefined;
            if (bits == 8) {
                if (!alpha) return PixelFormat24bppRGB;
                return premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
            }
            if (bits == 16) {
                if (!alpha) return PixelFormat48bppRGB;
                return premultiplied ? PixelFormat64bppPARGB : PixelFormat64bppARGB;
            }
            return PixelFormatUndefined;
        case kTiffSeparated:
            return colourSamples == 4 && !alpha && bits == 8 ? PixelFormat32bppCMYK : PixelFormatUndefined;
        case kTiffYCbCr:
            return colourSamples == 3 && !alpha && bits == 8 ? PixelFormat24bppRGB : PixelFormatUndefined;
        default:
            return PixelFormatUndefined;
    }
}

}  // namespace xps::gdiplus
