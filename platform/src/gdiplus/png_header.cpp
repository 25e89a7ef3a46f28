// The IHDR of a PNG (and whether a tRNS chunk comes before the image data),
// read with libpng; no row is decoded.
#include <png.h>

#include <csetjmp>

#include "image_header.h"

namespace xps::gdiplus {
namespace {

// The largest chunk libpng may hold; the header needs only IHDR, PLTE and tRNS.
constexpr png_alloc_size_t kLargestChunk = 8u * 1024u * 1024u;
constexpr std::uint32_t kSignatureBytes = 8;

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool transparency = false;
};

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<ImageSource*>(png_get_io_ptr(png));
    png_size_t done = 0;
    while (done < length) {
        const png_size_t left = length - done;
        const std::uint32_t ask = left > 0x10000000u ? 0x10000000u : static_cast<std::uint32_t>(left);
        std::uint32_t got = 0;
        if (!source->Read(data + done, ask, got) || got == 0) png_error(png, "short image stream");
        done += got;
    }
}

// libpng reports through these instead of writing to stderr.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor: libpng leaves it by longjmp on a bad header.
bool ReadInfo(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int interlace = 0;
    int compression = 0;
    int filter = 0;
    if (!png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType,
                      &interlace, &compression, &filter))
        return false;
    header->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

}  // namespace

Status ReadPngHeader(ImageSource& source, GpImage& image) noexcept {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return Gdiplus::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Gdiplus::OutOfMemory;
    }
    png_set_read_fn(png, &source, ReadFromSource);
    png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
    png_set_chunk_malloc_max(png, kLargestChunk);
    // Chunks other than IHDR, PLTE and tRNS are passed over undecoded: a text or
    // profile chunk would otherwise be inflated (up to the chunk limit, each of
    // a thousand of them) only to find the header.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    PngHeader header;
    const bool read = ReadInfo(png, info, &header);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return Gdiplus::UnknownImageFormat;

    const PixelFormat format = PngPixelFormat(header.colourType, header.bitDepth, header.transparency);
    if (format == PixelFormatUndefined) return Gdiplus::UnknownImageFormat;
    image.pixelFormat = format;
    image.width = header.width;
    image.height = header.height;
    return Gdiplus::Ok;
}

}  // namespace xps::gdiplus
