#include "filters/pattern/image_fixtures.h"

#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace xps::patterntest {
namespace {

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushPng(png_structp) {}

int ChannelsOf(int colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// One row of packed samples, most significant bits first.
std::vector<png_byte> PngRow(int colourType, int bitDepth, std::uint32_t width, std::uint32_t y,
                             const PixelShade& dark) {
    const int channels = ChannelsOf(colourType);
    const std::uint32_t bits = width * static_cast<std::uint32_t>(channels * bitDepth);
    std::vector<png_byte> row((bits + 7) / 8, 0);
    const std::uint32_t largest = (1u << bitDepth) - 1;
    std::uint32_t bit = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        const bool isDark = dark ? dark(x, y) : ((x + y) % 2 == 0);
        for (int c = 0; c < channels; ++c) {
            const bool alpha = (colourType == 4 && c == 1) || (colourType == 6 && c == 3);
            // Palette index 0 is black, 1 white.
            std::uint32_t sample = colourType == 3 ? (isDark ? 0u : 1u) : (isDark ? 0u : largest);
            if (alpha) sample = largest;
            for (int b = bitDepth - 1; b >= 0; --b, ++bit)
                if (sample & (1u << b)) row[bit / 8] |= static_cast<png_byte>(0x80u >> (bit % 8));
        }
    }
    return row;
}

struct TiffBuffer {
    std::string bytes;
    toff_t position = 0;
};

TiffBuffer& BufferOf(thandle_t handle) { return *static_cast<TiffBuffer*>(handle); }

tmsize_t TiffRead(thandle_t handle, void* data, tmsize_t size) {
    TiffBuffer& buffer = BufferOf(handle);
    if (buffer.position >= buffer.bytes.size()) return 0;
    const tmsize_t count = std::min<tmsize_t>(size, static_cast<tmsize_t>(buffer.bytes.size() - buffer.position));
    std::memcpy(data, buffer.bytes.data() + buffer.position, static_cast<size_t>(count));
    buffer.position += static_cast<toff_t>(count);
    return count;
}
tmsize_t TiffWrite(thandle_t handle, void* data, tmsize_t size) {
    TiffBuffer& buffer = BufferOf(handle);
    const size_t end = buffer.position + static_cast<size_t>(size);
    if (buffer.bytes.size() < end) buffer.bytes.resize(end);
    std::memcpy(buffer.bytes.data() + buffer.position, data, static_cast<size_t>(size));
    buffer.position = end;
    return size;
}
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    TiffBuffer& buffer = BufferOf(handle);
    if (whence == SEEK_CUR) offset += buffer.position;
    if (whence == SEEK_END) offset += buffer.bytes.size();
    buffer.position = offset;
    return offset;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return BufferOf(handle).bytes.size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

std::string MakePng(int colourType, int bitDepth, bool transparency, std::uint32_t width, std::uint32_t height,
                    const PixelShade& dark) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("libpng cannot write");
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng refused the image kind");
    }
    png_set_write_fn(png, &bytes, AppendPng, FlushPng);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    if (colourType == 3) png_set_PLTE(png, info, palette, 2);
    png_byte alphas[1] = {255};
    png_color_16 transparent{};
    transparent.gray = 1;
    transparent.red = 1;
    if (transparency) png_set_tRNS(png, info, alphas, colourType == 3 ? 1 : 0, &transparent);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::vector<png_byte> row = PngRow(colourType, bitDepth, width, y, dark);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string MakeTiff(const TiffLayout& layout, std::uint32_t width, std::uint32_t height) {
    TiffBuffer buffer;
    TIFF* tiff = TIFFClientOpen("fixture", layout.bigEndian ? "wb" : "wl", &buffer, TiffRead, TiffWrite,
                                TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (!tiff) throw std::runtime_error("libtiff cannot write");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    if (layout.extraSampleType) {
        const std::uint16_t types[1] = {static_cast<std::uint16_t>(*layout.extraSampleType)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, types);
    }
    std::vector<std::uint16_t> colours;
    if (layout.photometric == 3) {
        colours.assign(size_t{1} << layout.bitsPerSample, 0);
        colours[colours.size() - 1] = 0xFFFF;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, colours.data(), colours.data(), colours.data());
    }
    if (layout.photometric == 6) TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    const tmsize_t rowBytes = static_cast<tmsize_t>(
        (static_cast<std::uint64_t>(width) * layout.bitsPerSample * layout.samplesPerPixel + 7) / 8);
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes), 0x5A);
    for (std::uint32_t y = 0; y < height; ++y)
        if (TIFFWriteScanline(tiff, row.data(), y, 0) != 1) {
            TIFFClose(tiff);
            throw std::runtime_error("libtiff refused a row");
        }
    TIFFClose(tiff);
    return buffer.bytes;
}

std::string JpegBytes() {
    // Start of image, a JFIF APP0 segment, end of image.
    const unsigned char bytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I', 'F', 0x00,
                                   0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xD9};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace xps::patterntest
