// Reading a PNG header costs what the header costs: compressed ancillary
// chunks in front of the image data are not inflated.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "win/gdiplus.h"
#include "win/stream.h"

namespace {

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::string Deflated(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// A 1x1 RGB image with `textChunks` compressed text chunks of `textBytes`
// each, and a tRNS chunk behind them.
std::string PngWithTexts(int textChunks, std::size_t textBytes) {
    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    PutBigEndian(header, 1);
    PutBigEndian(header, 1);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PutChunk(png, "IHDR", header);
    const std::string text = Deflated(std::string(textBytes, 'a'));
    for (int i = 0; i < textChunks; ++i)
        PutChunk(png, "zTXt", "key" + std::to_string(i) + std::string("\0\0", 2) + text);
    PutChunk(png, "tRNS", std::string(6, '\0'));
    PutChunk(png, "IDAT", Deflated(std::string(4, '\0')));
    PutChunk(png, "IEND", "");
    return png;
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PngHeaderTest, CompressedTextChunksAreNotInflated) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    // 40 chunks of 4 MB once inflated: a file of a few hundred kilobytes.
    const std::string png = PngWithTexts(40, 4u << 20);
    ASSERT_LT(png.size(), 1u << 20);
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(png.data(), static_cast<ULONG>(png.size()), &written), S_OK);
    LARGE_INTEGER start{};
    ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);

    const long before = PeakResidentKilobytes();
    Gdiplus::GpImage* image = nullptr;
    ASSERT_EQ(Gdiplus::GdipLoadImageFromStream(stream, &image), Gdiplus::Ok);
    const long grown = PeakResidentKilobytes() - before;
    PixelFormat format = PixelFormatUndefined;
    EXPECT_EQ(Gdiplus::GdipGetImagePixelFormat(image, &format), Gdiplus::Ok);
    Gdiplus::GdipDisposeImage(image);
    Gdiplus::GdiplusShutdown(token);

    // The transparency chunk behind the texts still counts.
    EXPECT_EQ(format, PixelFormat32bppARGB);
    // Inflated and kept, the texts would take 160 MB.
    EXPECT_LT(grown, 32 * 1024) << "kilobytes of peak memory added by one header";
}

}  // namespace
