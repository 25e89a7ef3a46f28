// The platform's image header reader: which pixel format each PNG and TIFF
// header kind reports, and how it fails on what it cannot read.
#include <gtest/gtest.h>

#include <string>

#include "filters/pattern/image_fixtures.h"
#include "filters/pattern/pattern_test_parts.h"
#include "win/gdiplus.h"
#include "win/stream.h"

namespace xps::patterntest {
namespace {

CComPtr<IStream> StreamOf(const std::string& bytes, const std::string& before = "") {
    CComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
    const std::string all = before + bytes;
    ULONG written = 0;
    stream->Write(all.data(), static_cast<ULONG>(all.size()), &written);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(before.size());
    stream->Seek(at, STREAM_SEEK_SET, nullptr);
    return stream;
}

class GdiplusImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

    // The pixel format the header reports, or the load's failure.
    struct Loaded {
        Gdiplus::Status status;
        PixelFormat format;
    };
    static Loaded Load(IStream* stream) {
        Gdiplus::GpImage* image = nullptr;
        const Gdiplus::Status status = Gdiplus::GdipLoadImageFromStream(stream, &image);
        if (status != Gdiplus::Ok) {
            EXPECT_EQ(image, nullptr);
            return {status, PixelFormatUndefined};
        }
        PixelFormat format = PixelFormatUndefined;
        EXPECT_EQ(Gdiplus::GdipGetImagePixelFormat(image, &format), Gdiplus::Ok);
        EXPECT_EQ(Gdiplus::GdipDisposeImage(image), Gdiplus::Ok);
        return {Gdiplus::Ok, format};
    }

    ULONG_PTR token_ = 0;
};

struct PngCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool transparency;
    PixelFormat expected;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngHeaderTest : public GdiplusImageTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngHeaderTest, ReportsThePixelFormatOfItsKind) {
    const PngCase& c = GetParam();
    CComPtr<IStream> stream = StreamOf(MakePng(c.colourType, c.bitDepth, c.transparency));
    const Loaded loaded = Load(stream);
    ASSERT_EQ(loaded.status, Gdiplus::Ok);
    EXPECT_EQ(loaded.format, c.expected) << std::hex << loaded.format;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngHeaderTest,
    ::testing::Values(PngCase{"Palette1", 3, 1, false, PixelFormat1bppIndexed},
                      PngCase{"Palette1WithTransparency", 3, 1, true, PixelFormat1bppIndexed},
                      PngCase{"Palette2", 3, 2, false, PixelFormat4bppIndexed},
                      PngCase{"Palette4", 3, 4, false, PixelFormat4bppIndexed},
                      PngCase{"Palette8", 3, 8, false, PixelFormat8bppIndexed},
                      PngCase{"Grey1", 0, 1, false, PixelFormat1bppIndexed},
                      PngCase{"Grey1WithTransparency", 0, 1, true, PixelFormat1bppIndexed},
                      PngCase{"Grey4", 0, 4, false, PixelFormat4bppIndexed},
                      PngCase{"Grey8", 0, 8, false, PixelFormat8bppIndexed},
                      PngCase{"Grey16", 0, 16, false, PixelFormat48bppRGB},
                      PngCase{"Grey16WithTransparency", 0, 16, true, PixelFormat64bppARGB},
                      PngCase{"Rgb8", 2, 8, false, PixelFormat24bppRGB},
                      PngCase{"Rgb8WithTransparency", 2, 8, true, PixelFormat32bppARGB},
                      PngCase{"Rgb16", 2, 16, false, PixelFormat48bppRGB},
                      PngCase{"GreyAlpha8", 4, 8, false, PixelFormat32bppARGB},
                      PngCase{"GreyAlpha16", 4, 16, false, PixelFormat64bppARGB},
                      PngCase{"Rgba8", 6, 8, false, PixelFormat32bppARGB},
                      PngCase{"Rgba16", 6, 16, false, PixelFormat64bppARGB}),
    CaseName<PngCase>);

struct TiffCase {
    const char* name;
    TiffLayout layout;
    PixelFormat expected;
};

void PrintTo(const TiffCase& c, std::ostream* os) { *os << c.name; }

class TiffHeaderTest : public GdiplusImageTest, public ::testing::WithParamInterface<TiffCase> {};

TEST_P(TiffHeaderTest, ReportsThePixelFormatOfItsLayout) {
    const TiffCase& c = GetParam();
    CComPtr<IStream> stream = StreamOf(MakeTiff(c.layout));
    const Loaded loaded = Load(stream);
    ASSERT_EQ(loaded.status, Gdiplus::Ok);
    EXPECT_EQ(loaded.format, c.expected) << std::hex << loaded.format;
}

constexpr int kUnspecified = 0;
constexpr int kAssociated = 1;
constexpr int kUnassociated = 2;

INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffHeaderTest,
    ::testing::Values(TiffCase{"BilevelMinIsWhite", {0, 1, 1, {}, false}, PixelFormat1bppIndexed},
                      TiffCase{"BilevelMinIsBlack", {1, 1, 1, {}, false}, PixelFormat1bppIndexed},
                      TiffCase{"BilevelBigEndian", {1, 1, 1, {}, true}, PixelFormat1bppIndexed},
                      TiffCase{"Grey4", {1, 4, 1, {}, false}, PixelFormat4bppIndexed},
                      TiffCase{"Grey8", {1, 8, 1, {}, false}, PixelFormat8bppIndexed},
                      TiffCase{"Grey16", {1, 16, 1, {}, false}, PixelFormat48bppRGB},
                      TiffCase{"GreyAlpha8", {1, 8, 2, kUnassociated, false}, PixelFormat32bppARGB},
                      TiffCase{"Palette1", {3, 1, 1, {}, false}, PixelFormat1bppIndexed},
                      TiffCase{"Palette8", {3, 8, 1, {}, false}, PixelFormat8bppIndexed},
                      TiffCase{"Rgb8", {2, 8, 3, {}, false}, PixelFormat24bppRGB},
                      TiffCase{"RgbUnassociatedAlpha8", {2, 8, 4, kUnassociated, false}, PixelFormat32bppARGB},
                      TiffCase{"RgbUnspecifiedExtra8", {2, 8, 4, kUnspecified, false}, PixelFormat32bppARGB},
                      TiffCase{"RgbAssociatedAlpha8", {2, 8, 4, kAssociated, false}, PixelFormat32bppPARGB},
                      TiffCase{"RgbAlpha8BigEndian", {2, 8, 4, kUnassociated, true}, PixelFormat32bppARGB},
                      TiffCase{"Rgb16", {2, 16, 3, {}, false}, PixelFormat48bppRGB},
                      TiffCase{"RgbAlpha16", {2, 16, 4, kUnassociated, false}, PixelFormat64bppARGB},
                      TiffCase{"Cmyk8", {5, 8, 4, {}, false}, PixelFormat32bppCMYK},
                      TiffCase{"YCbCr8", {6, 8, 3, {}, false}, PixelFormat24bppRGB}),
    CaseName<TiffCase>);

TEST_F(GdiplusImageTest, TheHeaderIsReadFromTheStreamsCurrentPosition) {
    for (const std::string& image : {MakePng(3, 1, false), MakeTiff({1, 1, 1, {}, false})}) {
        CComPtr<IStream> stream = StreamOf(image, std::string(37, 'x'));
        const Loaded loaded = Load(stream);
        ASSERT_EQ(loaded.status, Gdiplus::Ok);
        EXPECT_EQ(loaded.format, PixelFormat1bppIndexed);
    }
}

TEST_F(GdiplusImageTest, PixelsAreNotDecoded) {
    // Damaged image data behind an intact header still gives the header's format.
    std::string png = MakePng(6, 8, false, 64, 64);
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i < data + 20; ++i) png[i] = '\x55';
    const Loaded loaded = Load(StreamOf(png));
    ASSERT_EQ(loaded.status, Gdiplus::Ok);
    EXPECT_EQ(loaded.format, PixelFormat32bppARGB);
}

struct UnreadableCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableImageTest : public GdiplusImageTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableImageTest, GivesUnknownImageFormat) {
    const Loaded loaded = Load(StreamOf(GetParam().bytes));
    EXPECT_EQ(loaded.status, Gdiplus::UnknownImageFormat);
}

std::string PngCutInsideIhdr() { return MakePng(3, 1, false).substr(0, 20); }
std::string PngWithBadIhdrCrc() {
    std::string png = MakePng(3, 1, false);
    png[29] = static_cast<char>(png[29] ^ 0xFF);  // the IHDR CRC
    return png;
}
std::string TiffCutInsideDirectory() {
    const std::string tiff = MakeTiff({1, 1, 1, {}, false});
    return tiff.substr(0, 12);
}
std::string TiffWithBadDirectoryOffset() {
    std::string tiff = MakeTiff({1, 1, 1, {}, false});
    tiff[4] = '\xF0';
    tiff[5] = '\xFF';
    tiff[6] = '\xFF';
    tiff[7] = '\x7F';
    return tiff;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableImageTest,
    ::testing::Values(UnreadableCase{"Empty", ""}, UnreadableCase{"Jpeg", JpegBytes()},
                      UnreadableCase{"Text", "not an image at all"},
                      UnreadableCase{"PngSignatureOnly", MakePng(3, 1, false).substr(0, 8)},
                      UnreadableCase{"PngCutInsideIhdr", PngCutInsideIhdr()},
                      UnreadableCase{"PngWithBadIhdrCrc", PngWithBadIhdrCrc()},
                      UnreadableCase{"TiffHeaderOnly", MakeTiff({1, 1, 1, {}, false}).substr(0, 8)},
                      UnreadableCase{"TiffCutInsideDirectory", TiffCutInsideDirectory()},
                      UnreadableCase{"TiffWithBadDirectoryOffset", TiffWithBadDirectoryOffset()},
                      UnreadableCase{"TiffGrey32", MakeTiff({1, 32, 1, {}, false})}),
    CaseName<UnreadableCase>);

TEST_F(GdiplusImageTest, MissingArgumentsAreInvalidParameters) {
    Gdiplus::GpImage* image = nullptr;
    CComPtr<IStream> stream = StreamOf(MakePng(3, 1, false));
    EXPECT_EQ(Gdiplus::GdipLoadImageFromStream(nullptr, &image), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::GdipLoadImageFromStream(stream, nullptr), Gdiplus::InvalidParameter);
    PixelFormat format = PixelFormatUndefined;
    EXPECT_EQ(Gdiplus::GdipGetImagePixelFormat(nullptr, &format), Gdiplus::InvalidParameter);
    EXPECT_EQ(Gdiplus::GdipDisposeImage(nullptr), Gdiplus::InvalidParameter);
}

TEST(GdiplusImageWithoutStartup, LoadingNeedsGdiplusStarted) {
    ASSERT_EQ(GdiplusLiveStartupCount(), 0);
    CComPtr<IStream> stream = StreamOf(MakePng(3, 1, false));
    Gdiplus::GpImage* image = nullptr;
    EXPECT_EQ(Gdiplus::GdipLoadImageFromStream(stream, &image), Gdiplus::GdiplusNotInitialized);
    EXPECT_EQ(image, nullptr);
}

}  // namespace
}  // namespace xps::patterntest
