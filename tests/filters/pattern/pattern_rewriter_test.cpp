// The markup rewriter over the host's page objects: what each element is
// written as, which image brushes get the denser tile, how dictionary
// references are renamed, and when the rewrite fails.
#include <gtest/gtest.h>

#include <string>

#include "filters/pattern/image_fixtures.h"
#include "filters/pattern/pattern_rewriter.h"
#include "filters/pattern/pattern_test_parts.h"
#include "host/model/new_part_factory.h"
#include "host/package/xps_package.h"
#include "win/bstr_holder.h"
#include "win/gdiplus.h"

namespace xps::patterntest {
namespace {

constexpr const char* kPageName = "/Documents/1/Pages/1.fpage";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

class PatternRewriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

    // A page with every kind of image among its resources.
    CComPtr<IFixedPage> PageWithImages(const std::string& markup) {
        CComPtr<IFixedPage> page = NewPage(kPageName, markup);
        const std::string bilevelPng = MakePng(3, 1, false);
        const struct {
            const char* name;
            const char* type;
            std::string bytes;
        } images[] = {
            {"/Resources/Images/bilevel.png", "image/png", bilevelPng},
            {"/Resources/Images/grey1.png", "image/png", MakePng(0, 1, false)},
            {"/Resources/Images/argb.png", "image/png", MakePng(6, 8, false)},
            {"/Resources/Images/rgb.png", "image/png", MakePng(2, 8, false)},
            {"/Resources/Images/palette8.png", "image/png", MakePng(3, 8, false)},
            {"/Resources/Images/bilevel.tif", "image/tiff", MakeTiff({0, 1, 1, {}, false})},
            {"/Resources/Images/argb.tif", "image/tiff", MakeTiff({2, 8, 4, 2, false})},
            {"/Resources/Images/photo.jpg", "image/jpeg", JpegBytes()},
            {"/Resources/Images/bilevel-labelled-jpeg.jpg", "image/jpeg", bilevelPng},
            {"/Resources/Images/broken.png", "image/png", "not a png"},
        };
        for (const auto& image : images) Attach(page, NewImage(image.name, image.type, image.bytes));
        return page;
    }

    // The page's markup rewritten in place; the result of the rewrite in hr.
    std::string RewritePage(IFixedPage* page, const RenamingTable& renaming, HRESULT& hr) {
        CComPtr<IPrintReadStream> in;
        CComPtr<IPrintWriteStream> out;
        if (FAILED(page->GetStream(&in)) || FAILED(page->GetWriteStream(&out))) {
            hr = E_UNEXPECTED;
            return {};
        }
        hr = RewriteMarkup(page, Wide(kPageName), in, out, renaming, jobState_);
        return ReadPart(page);
    }
    std::string RewritePage(const std::string& markup, const RenamingTable& renaming = {}) {
        HRESULT hr = S_OK;
        CComPtr<IFixedPage> page = PageWithImages(markup);
        std::string out = RewritePage(page, renaming, hr);
        EXPECT_EQ(hr, S_OK);
        return out;
    }

    // A dictionary part's markup rewritten into a new part.
    std::string RewriteDictionary(IFixedPage* page, IPartResourceDictionary* dictionary, HRESULT& hr) {
        CComPtr<IPartBase> created;
        CComPtr<IPrintWriteStream> out;
        CComPtr<IPrintReadStream> in;
        if (FAILED(host::CreateNewEmptyPart(u"/Resources/Dictionaries/new.dict", IID_IPartBase,
                                            reinterpret_cast<void**>(&created), &out)) ||
            FAILED(dictionary->GetStream(&in))) {
            hr = E_UNEXPECTED;
            return {};
        }
        hr = RewriteMarkup(page, Wide(PartName(dictionary)), in, out, {}, jobState_);
        return ReadPart(created);
    }

    ULONG_PTR token_ = 0;
    // One for every rewrite of a test, as the filter keeps one for a job.
    RewriteJobState jobState_;
};

std::string ElementText(const std::string& markup, const std::string& element) {
    const size_t start = markup.find("<" + element + " ");
    if (start == std::string::npos) return "(no " + element + ")";
    return markup.substr(start, markup.find("/>", start) + 2 - start);
}

std::string Brush(const std::string& imageSource, const std::string& tileMode, const std::string& viewport) {
    std::string brush = "<ImageBrush ImageSource=\"" + imageSource + "\"";
    if (!tileMode.empty()) brush += " TileMode=\"" + tileMode + "\"";
    brush += " Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" ViewportUnits=\"Absolute\"";
    // The Viewport comes last, wherever the input had it.
    if (!viewport.empty()) brush += " Viewport=\"" + viewport + "\"";
    return brush + "/>";
}

struct BrushCase {
    const char* name;
    const char* imageSource;
    const char* tileMode;
    const char* viewport;
    const char* expectedViewport;  // empty: no Viewport written
};

void PrintTo(const BrushCase& c, std::ostream* os) { *os << c.name; }

class ImageBrushTest : public PatternRewriterTest, public ::testing::WithParamInterface<BrushCase> {};

TEST_P(ImageBrushTest, WritesTheExpectedViewport) {
    const BrushCase& c = GetParam();
    const std::string out = RewritePage(PageMarkup(ImageBrushPath(c.imageSource, c.tileMode, c.viewport)));
    EXPECT_EQ(ElementText(out, "ImageBrush"), Brush(c.imageSource, c.tileMode, c.expectedViewport));
}

constexpr const char* kInch = "0,0,96,96";
constexpr const char* kDenser = "0,0,12.000000,12.000000";

INSTANTIATE_TEST_SUITE_P(
    Brushes, ImageBrushTest,
    ::testing::Values(
        BrushCase{"BilevelPng", "/Resources/Images/bilevel.png", "Tile", kInch, kDenser},
        BrushCase{"BilevelGreyPng", "/Resources/Images/grey1.png", "Tile", kInch, kDenser},
        BrushCase{"ArgbPng", "/Resources/Images/argb.png", "Tile", kInch, kDenser},
        BrushCase{"BilevelTiff", "/Resources/Images/bilevel.tif", "Tile", kInch, kDenser},
        BrushCase{"ArgbTiff", "/Resources/Images/argb.tif", "Tile", kInch, kDenser},
        BrushCase{"RelativeToThePage", "../../../Resources/Images/bilevel.png", "Tile", kInch, kDenser},
        BrushCase{"SmallTile", "/Resources/Images/bilevel.png", "Tile", "0,0,0.004,0.02", "0,0,0.001000,0.005000"},
        BrushCase{"FlipX", "/Resources/Images/bilevel.png", "FlipX", kInch, kInch},
        BrushCase{"FlipXY", "/Resources/Images/bilevel.png", "FlipXY", kInch, kInch},
        BrushCase{"NotTiled", "/Resources/Images/bilevel.png", "", kInch, kInch},
        BrushCase{"RgbPng", "/Resources/Images/rgb.png", "Tile", kInch, kInch},
        BrushCase{"PalettePng8", "/Resources/Images/palette8.png", "Tile", kInch, kInch},
        BrushCase{"Jpeg", "/Resources/Images/photo.jpg", "Tile", kInch, kInch},
        // The content type decides, not the bytes.
        BrushCase{"BilevelLabelledJpeg", "/Resources/Images/bilevel-labelled-jpeg.jpg", "Tile", kInch, kInch},
        BrushCase{"UnreadablePng", "/Resources/Images/broken.png", "Tile", kInch, kInch},
        BrushCase{"ColorConvertedBitmap",
                  "{ColorConvertedBitmap /Resources/Images/bilevel.png /Resources/profile.icc}", "Tile", kInch,
                  kInch},
        BrushCase{"ViewportNotReadable", "/Resources/Images/bilevel.png", "Tile", "0,0,96", "0,0,96"},
        BrushCase{"ViewportNotFinite", "/Resources/Images/bilevel.png", "Tile", "0,0,inf,96", "0,0,inf,96"},
        BrushCase{"NoViewport", "/Resources/Images/bilevel.png", "Tile", "", ""}),
    CaseName<BrushCase>);

TEST_F(PatternRewriterTest, EachImageKeepsWhatItWasFoundToBeOnLaterPages) {
    // Images are decoded once a job: a second page answers from what the first
    // found, each image for itself.
    const char* images[] = {"/Resources/Images/bilevel.png", "/Resources/Images/rgb.png",
                            "/Resources/Images/argb.tif", "/Resources/Images/palette8.png"};
    const bool scaled[] = {true, false, true, false};
    std::string body;
    for (const char* image : images) body += ImageBrushPath(image, "Tile", kInch);
    for (int page = 0; page < 2; ++page) {
        const std::string out = RewritePage(PageMarkup(body));
        size_t at = 0;
        for (size_t i = 0; i < std::size(images); ++i) {
            const std::string brush = Brush(images[i], "Tile", scaled[i] ? kDenser : kInch);
            at = out.find(brush, at);
            EXPECT_NE(at, std::string::npos) << "page " << page << ", " << images[i] << ": " << out;
        }
    }
}

TEST_F(PatternRewriterTest, CopiesElementsAndAttributesInOrderWithoutCharacterData) {
    const std::string in = PageMarkup(
        "\n  <Canvas RenderTransform=\"1,0,0,1,0,0\">\n    <Path Data=\"M 0,0 L 10,0 10,10 Z\" Fill=\"#FF000000\"/>"
        "\n  </Canvas>\n  <!-- a note -->\n  <?producer data?>\n"
        "  <Path Fill=\"#FF0000FF\" Opacity=\"0.5\" Data=\"M 1,1 L 2,2\"></Path>\n");
    const std::string expected =
        std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace +
        "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">"
        "<Canvas RenderTransform=\"1,0,0,1,0,0\"><Path Data=\"M 0,0 L 10,0 10,10 Z\" Fill=\"#FF000000\"/></Canvas>"
        "<Path Fill=\"#FF0000FF\" Opacity=\"0.5\" Data=\"M 1,1 L 2,2\"/></FixedPage>";
    EXPECT_EQ(RewritePage(in), expected);
}

TEST_F(PatternRewriterTest, AFixedPageWithoutChildrenGetsAnEndTag) {
    EXPECT_EQ(RewritePage(PageMarkup("")),
              std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace +
                  "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"></FixedPage>");
}

TEST_F(PatternRewriterTest, OutputLargerThanTheMarkupBufferArrivesWhole) {
    std::string body;
    std::string expectedBody;
    for (int i = 0; i < 3000; ++i) {
        const std::string path = "<Path Fill=\"#FF000000\" Data=\"M " + std::to_string(i) + ",0 L 1,1\"/>";
        body += path;
        expectedBody += path;
    }
    const std::string out = RewritePage(PageMarkup(body));
    ASSERT_GT(out.size(), 65536u * 2);
    EXPECT_EQ(out.substr(out.size() - expectedBody.size() - 12), expectedBody + "</FixedPage>");
}

// The value of an attribute of the first element of that name, read back with the DOM.
std::u16string AttributeReadBack(const std::string& markup, const std::string& element, const std::string& name) {
    CComPtr<IXMLDOMDocument2> document;
    if (FAILED(document.CoCreateInstance(CLSID_DOMDocument60))) return u"(no DOM)";
    BstrHolder xml(Wide(markup));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (FAILED(document->loadXML(xml.Get(), &loaded)) || loaded != VARIANT_TRUE) return u"(not well-formed)";
    VARIANT namespaces;
    VariantInit(&namespaces);
    namespaces.vt = VT_BSTR;
    namespaces.bstrVal = SysAllocString(Wide(std::string("xmlns:xps='") + kXpsNamespace + "'").c_str());
    BstrHolder property(u"SelectionNamespaces");
    document->setProperty(property.Get(), namespaces);
    VariantClear(&namespaces);
    BstrHolder query(Wide("//xps:" + element));
    CComPtr<IXMLDOMNode> node;
    if (FAILED(document->selectSingleNode(query.Get(), &node)) || !node) return u"(no element)";
    CComPtr<IXMLDOMElement> found;
    if (FAILED(node.QueryInterface(&found)) || !found) return u"(no element)";
    BstrHolder attribute(Wide(name));
    VariantHolder value;
    if (FAILED(found->getAttribute(attribute.Get(), &value)) || !value.IsString()) return u"(no attribute)";
    return std::u16string(value.View());
}

TEST_F(PatternRewriterTest, EveryAttributeValueIsEscaped) {
    // What the reader hands over is unescaped; all of it must be escaped again.
    const std::string written = "A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;&#x9;F";
    const std::u16string meant = u"A & B <C> \"D\" 'E'\tF";
    const std::string out = RewritePage(PageMarkup(
        "<Glyphs Fill=\"#FF000000\" FontUri=\"/f.odttf\" FontRenderingEmSize=\"12\" OriginX=\"0\" OriginY=\"12\" "
        "UnicodeString=\"" + written + "\"/>"));
    EXPECT_NE(out.find("UnicodeString=\"A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;&#x9;F\""), std::string::npos)
        << out;
    EXPECT_EQ(AttributeReadBack(out, "Glyphs", "UnicodeString"), meant);
}

TEST_F(PatternRewriterTest, AnEscapedCharacterIsFoundWhereverItStands) {
    // Values are tested in blocks: the one character to escape at every place
    // of a value longer than two blocks.
    const std::string plain = "0123456789abcdefgh";
    for (size_t at = 0; at < plain.size(); ++at) {
        std::string written = plain;
        written.replace(at, 1, "&amp;");
        const std::string out = RewritePage(PageMarkup("<Path Fill=\"#FF000000\" Data=\"" + written + "\"/>"));
        EXPECT_NE(out.find("Data=\"" + written + "\""), std::string::npos) << "at " << at << ": " << out;
    }
}

TEST_F(PatternRewriterTest, TextBeyondAsciiIsWrittenAsUtf8) {
    // Two, three and four bytes in UTF-8 (the last a surrogate pair), behind
    // enough ASCII that they fall past the first blocks.
    const std::string text = "Glyph run: Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 end";
    const std::string out = RewritePage(PageMarkup(
        "<Glyphs Fill=\"#FF000000\" FontUri=\"/f.odttf\" FontRenderingEmSize=\"12\" OriginX=\"0\" OriginY=\"12\" "
        "UnicodeString=\"" + text + "\"/><Path Fill=\"#FF000000\" Data=\"M 0,0 L 1,1\"/>"));
    EXPECT_NE(out.find("UnicodeString=\"" + text + "\"/><Path Fill=\"#FF000000\" Data=\"M 0,0 L 1,1\"/></FixedPage>"),
              std::string::npos)
        << out;
}

TEST_F(PatternRewriterTest, ARewriteAfterAFailedOneWritesOnlyItsOwnMarkup) {
    CComPtr<IFixedPage> broken = NewPage(kPageName, "<FixedPage><Path Data=\"M 0,0\">");
    CComPtr<IPrintReadStream> in;
    CComPtr<IPrintWriteStream> out;
    ASSERT_EQ(broken->GetStream(&in), S_OK);
    ASSERT_EQ(broken->GetWriteStream(&out), S_OK);
    ASSERT_TRUE(FAILED(RewriteMarkup(broken, Wide(kPageName), in, out, {}, jobState_)));
    EXPECT_EQ(RewritePage(PageMarkup("")),
              std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace +
                  "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"></FixedPage>");
}

TEST_F(PatternRewriterTest, AnEscapedSourceIsRenamedAndEscaped) {
    const RenamingTable renaming = {{u"/Resources/a&b.dict", u"/Resources/ZRPattern_RD_1&2.xml"}};
    const std::string out = RewritePage(
        PageMarkup("<Canvas><Canvas.Resources><ResourceDictionary Source=\"/Resources/a&amp;b.dict\"/>"
                   "</Canvas.Resources></Canvas>"),
        renaming);
    EXPECT_NE(out.find("Source=\"/Resources/ZRPattern_RD_1&amp;2.xml\""), std::string::npos) << out;
    EXPECT_EQ(AttributeReadBack(out, "ResourceDictionary", "Source"), u"/Resources/ZRPattern_RD_1&2.xml");
}

constexpr const char* kMarkupNamespace = "http://schemas.openxmlformats.org/markup-compatibility/2006";

std::string PageWithNestedDeclaration() {
    return PageMarkup(std::string("<Canvas xmlns:mc=\"") + kMarkupNamespace +
                      "\" mc:Ignorable=\"v\"><Path Data=\"M 0,0 L 1,1\"/></Canvas>");
}

std::string ExpectedNamespaceOutput() {
    return std::string(kDeclaration) + "<FixedPage xmlns=\"" + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace +
           "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"><Canvas xmlns:mc=\"" + kMarkupNamespace +
           "\" mc:Ignorable=\"v\"><Path Data=\"M 0,0 L 1,1\"/></Canvas></FixedPage>";
}

TEST_F(PatternRewriterTest, NamespaceDeclarationsAreKeptWhereTheyStood) {
    const std::string out = RewritePage(PageWithNestedDeclaration());
    EXPECT_EQ(out, ExpectedNamespaceOutput());
    EXPECT_EQ(AttributeReadBack(out, "Canvas", "mc:Ignorable"), u"v");
}

TEST_F(PatternRewriterTest, DeclarationsReportedOnlyAsPrefixMappingsAreWrittenOnce) {
    CComPtr<IFixedPage> page = PageWithImages(PageWithNestedDeclaration());
    CComPtr<IPrintWriteStream> out;
    ASSERT_EQ(page->GetWriteStream(&out), S_OK);
    CComPtr<CPatternRewriter> rewriter;
    rewriter.Attach(CPatternRewriter::Create(out, page, Wide(kPageName), {}, jobState_));
    CComPtr<ISAXXMLReader> reader;
    ASSERT_EQ(reader.CoCreateInstance(CLSID_SAXXMLReader60), S_OK);
    ASSERT_EQ(reader->putFeature(u"http://xml.org/sax/features/namespace-prefixes", VARIANT_FALSE), S_OK);
    ASSERT_EQ(reader->putContentHandler(rewriter), S_OK);
    BstrHolder markup(Wide(PageWithNestedDeclaration()));
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_BSTR;
    input.bstrVal = markup.Get();
    ASSERT_EQ(reader->parse(input), S_OK);
    out->Close();
    // Declarations come first in each start tag here, the other attributes after them.
    EXPECT_EQ(ReadPart(page), ExpectedNamespaceOutput());
}

struct SourceCase {
    const char* name;
    const char* source;
    const char* expected;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class DictionarySourceTest : public PatternRewriterTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(DictionarySourceTest, IsRenamedWhenTheTableHasIt) {
    const RenamingTable renaming = {
        {u"/Resources/Dictionaries/shared.dict", u"/Resources/Dictionaries/ZRPattern_RD_1_2_3.xml"},
        {u"/Documents/1/Resources/local.dict", u"/Documents/1/Resources/ZRPattern_RD_1_2_4.xml"}};
    const std::string out = RewritePage(
        PageMarkup(std::string("<Canvas><Canvas.Resources><ResourceDictionary Source=\"") + GetParam().source +
                   "\"/></Canvas.Resources></Canvas>"),
        renaming);
    EXPECT_EQ(ElementText(out, "ResourceDictionary"),
              std::string("<ResourceDictionary Source=\"") + GetParam().expected + "\"/>");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DictionarySourceTest,
    ::testing::Values(
        SourceCase{"Absolute", "/Resources/Dictionaries/shared.dict", "/Resources/Dictionaries/ZRPattern_RD_1_2_3.xml"},
        SourceCase{"RelativeUp", "../../../Resources/Dictionaries/shared.dict",
                   "/Resources/Dictionaries/ZRPattern_RD_1_2_3.xml"},
        SourceCase{"RelativeDown", "../Resources/local.dict", "/Documents/1/Resources/ZRPattern_RD_1_2_4.xml"},
        // Not rewritten for this page: kept as written.
        SourceCase{"NotInTheTable", "../Resources/other.dict", "../Resources/other.dict"},
        SourceCase{"CaseDiffers", "/resources/dictionaries/shared.dict", "/resources/dictionaries/shared.dict"}),
    CaseName<SourceCase>);

TEST_F(PatternRewriterTest, ImagesInADictionaryResolveAgainstTheDictionary) {
    CComPtr<IFixedPage> page = PageWithImages(PageMarkup(""));
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(
        "/Resources/Dictionaries/shared.dict",
        DictionaryMarkup("<ImageBrush x:Key=\"tile\" ImageSource=\"../Images/bilevel.png\" TileMode=\"Tile\" "
                         "Viewport=\"0,0,96,96\" Viewbox=\"0,0,8,8\"/>"));
    Attach(page, dictionary);
    HRESULT hr = E_UNEXPECTED;
    const std::string out = RewriteDictionary(page, dictionary, hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(out, std::string(kDeclaration) + "<ResourceDictionary xmlns=\"" + kXpsNamespace + "\" xmlns:x=\"" +
                       kKeyNamespace +
                       "\"><ImageBrush x:Key=\"tile\" ImageSource=\"../Images/bilevel.png\" TileMode=\"Tile\" "
                       "Viewbox=\"0,0,8,8\" Viewport=\"0,0,12.000000,12.000000\"/></ResourceDictionary>");
}

struct FailureCase {
    const char* name;
    std::string body;
    HRESULT expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RewriteFailureTest : public PatternRewriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RewriteFailureTest, EndsTheRewriteWithTheFailure) {
    CComPtr<IFixedPage> page = PageWithImages(PageMarkup(GetParam().body));
    Attach(page, NewDictionary("/Resources/d.dict", DictionaryMarkup("")));
    HRESULT hr = S_OK;
    RewritePage(page, {}, hr);
    EXPECT_EQ(hr, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RewriteFailureTest,
    ::testing::Values(
        FailureCase{"ImageThePageLacks", ImageBrushPath("/Resources/Images/missing.png", "Tile", kInch),
                    HRESULT_FROM_WIN32(ERROR_NOT_FOUND)},
        FailureCase{"ImageSourceNamingADictionary", ImageBrushPath("/Resources/d.dict", "Tile", kInch), E_NOINTERFACE}),
    CaseName<FailureCase>);

TEST_F(PatternRewriterTest, MarkupThatIsNotWellFormedFailsAndTheStreamIsClosed) {
    CComPtr<IFixedPage> page = NewPage(kPageName, "<FixedPage><Path>");
    CComPtr<IPrintReadStream> in;
    CComPtr<IPrintWriteStream> out;
    ASSERT_EQ(page->GetStream(&in), S_OK);
    ASSERT_EQ(page->GetWriteStream(&out), S_OK);
    EXPECT_TRUE(FAILED(RewriteMarkup(page, Wide(kPageName), in, out, {}, jobState_)));
    // A closed stream takes nothing more.
    ULONG written = 0;
    EXPECT_TRUE(FAILED(out->WriteBytes("x", 1, &written)));
}

TEST_F(PatternRewriterTest, MissingArgumentsAreRefused) {
    CComPtr<IFixedPage> page = NewPage(kPageName, PageMarkup(""));
    CComPtr<IPrintReadStream> in;
    CComPtr<IPrintWriteStream> out;
    ASSERT_EQ(page->GetStream(&in), S_OK);
    ASSERT_EQ(page->GetWriteStream(&out), S_OK);
    EXPECT_EQ(RewriteMarkup(nullptr, Wide(kPageName), in, out, {}, jobState_), E_POINTER);
    EXPECT_EQ(RewriteMarkup(page, Wide(kPageName), nullptr, out, {}, jobState_), E_POINTER);
    EXPECT_EQ(RewriteMarkup(page, Wide(kPageName), in, nullptr, {}, jobState_), E_POINTER);
}

}  // namespace
}  // namespace xps::patterntest
