// The composer base: matrix arithmetic, turns, clips, the placement canvas,
// the output page's ticket, and the writing of placed and blank pages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "composition_test_support.h"
#include "filters/common/test_parts.h"
#include "filters/layout/nup_composer.h"
#include "filters/layout/placed_page.h"
#include "filters/layout/poster_composer.h"
#include "filters/layout/resource_copier.h"
#include "framework/return_if_failed.h"
#include "layout_test_support.h"
#include "ticket_test_support.h"

namespace xps::layouttest {
namespace {

using filtertest::Narrow;
using filtertest::ReadPart;

constexpr double kMax = kLargestMatrixElement;

TEST(MatrixProduct, OverflowStaysAtTheLargestValueOfEitherSign) {
    const Matrix big{1e300, 0, 0, 1e300, 1e300, -1e300};
    const Matrix r = Multiply(big, big);
    EXPECT_EQ(r.m11, kMax);
    EXPECT_EQ(r.m22, kMax);
    EXPECT_EQ(r.offsetX, kMax);
    EXPECT_EQ(r.offsetY, -kMax);
    // Terms of opposite sign that each overflow: no inf − inf.
    const Matrix mixed = Multiply(Matrix{1e300, 1e300, 0, 1, 0, 0}, Matrix{1e300, 0, -1e300, 1, 0, 0});
    EXPECT_TRUE(mixed.IsFinite());
    EXPECT_EQ(Multiply(Matrix{-1e300, 0, 0, 1, 0, 0}, Matrix{1e300, 0, 0, 1, 0, 0}).m11, -kMax);
}

TEST(MatrixProduct, AppliesTheFirstMatrixFirst) {
    const Matrix scale = ScalingMatrix(2, {0, 0});
    const Matrix move = TranslationMatrix(10, 0);
    const PagePoint p = MapPoint(Multiply(scale, move), {1, 1});
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 2);
    Matrix inverse;
    ASSERT_TRUE(Invert(Multiply(scale, move), inverse));
    const PagePoint back = MapPoint(inverse, p);
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 1);
    EXPECT_FALSE(Invert(Matrix{0, 0, 0, 0, 1, 1}, inverse));
}

TEST(PageComposer, ANumberThatIsNotFiniteFailsTheTransformInsteadOfReachingTheMarkup) {
    for (int step = 0; step < 4; ++step) {
        PlacedPage page({816, 1056}, {48, 48, 720, 960}, nullptr);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const HRESULT hr = step == 0   ? page.Translate(nan, 0)
                           : step == 1 ? page.ScaleAtOrigin(inf)
                           : step == 2 ? page.ScaleAt(nan, {0, 0})
                                       : page.RotateAboutCentre(nan);
        EXPECT_EQ(hr, E_FAIL) << step;
        AffineTransform t;
        ASSERT_EQ(page.GetTransform(&t), S_OK);
        EXPECT_EQ(t.status, kTransformFailed);
        std::u16string canvas;
        EXPECT_EQ(page.WritePlacedCanvas(canvas, true), E_FAIL);
        EXPECT_EQ(page.Translate(1, 1), E_FAIL) << "a failed transform stays failed";
    }
}

TEST(PageComposer, AnIdentityTransformWritesOnlyTheClip) {
    PlacedPage page({816, 1056}, {10, 20, 100, 50}, nullptr);
    std::u16string canvas;
    ASSERT_EQ(page.WritePlacedCanvas(canvas, false), S_OK);
    EXPECT_EQ(Narrow(canvas),
              "><Canvas Clip=\"M 10.000000,20.000000 L 110.000000,20.000000 L 110.000000,70.000000 L "
              "10.000000,70.000000 z\"");
    ASSERT_EQ(page.Translate(5, 0), S_OK);
    ASSERT_EQ(page.WritePlacedCanvas(canvas, true), S_OK);
    EXPECT_EQ(Narrow(canvas),
              "><Canvas RenderTransform=\"1.000000,0.000000,0.000000,1.000000,5.000000,0.000000\" Clip=\"M "
              "10.000000,20.000000 L 105.000000,20.000000 L 105.000000,70.000000 L 10.000000,70.000000 z\"");
    std::u16string text;
    ASSERT_EQ(page.FormatRect(text), S_OK);
    EXPECT_EQ(Narrow(text), "10.000000,20.000000,100.000000,50.000000");
    ASSERT_EQ(page.CloseCanvasMarkup(text), S_OK);
    EXPECT_EQ(Narrow(text), "</Canvas>\n");
}

struct TurnCase {
    std::string name;
    LONG flag;
    PageRect rect;
};

class RotateForOrientation : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateForOrientation, TurnsThePageAndItsPrintableRectangleWithTheContent) {
    const TurnCase& c = GetParam();
    PlacedPage page({100, 50}, c.rect, nullptr);
    ASSERT_EQ(page.RotateForOrientation(c.flag), S_OK);
    EXPECT_EQ(page.GetPageSize().width, 50);
    EXPECT_EQ(page.GetPageSize().height, 100);
    AffineTransform t;
    ASSERT_EQ(page.GetTransform(&t), S_OK);
    // The whole old page lands on the new one, turned a quarter.
    const PageRect pageBounds = [&] {
        ClipCorners corners = CornersOf({0, 0, 100, 50});
        for (PagePoint& p : corners) p = MapPoint(t.matrix, p);
        return BoundsOf(corners);
    }();
    EXPECT_NEAR(pageBounds.x, 0, 1e-9);
    EXPECT_NEAR(pageBounds.y, 0, 1e-9);
    EXPECT_NEAR(pageBounds.width, 50, 1e-9);
    EXPECT_NEAR(pageBounds.height, 100, 1e-9);
    EXPECT_EQ(std::abs(t.matrix.m12), 1);
    // The printable rectangle is where its content went, also with unequal margins.
    ClipCorners corners = CornersOf(c.rect);
    for (PagePoint& p : corners) p = MapPoint(t.matrix, p);
    const PageRect moved = BoundsOf(corners);
    EXPECT_NEAR(page.GetRect().x, moved.x, 1e-9);
    EXPECT_NEAR(page.GetRect().y, moved.y, 1e-9);
    EXPECT_NEAR(page.GetRect().width, c.rect.height, 1e-9);
    EXPECT_NEAR(page.GetRect().height, c.rect.width, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateForOrientation,
                         ::testing::Values(TurnCase{"QuarterEqualMargins", 0, {10, 5, 80, 40}},
                                           TurnCase{"ThreeQuartersEqualMargins", 1, {10, 5, 80, 40}},
                                           TurnCase{"QuarterUnequalMargins", 0, {10, 5, 70, 35}},
                                           TurnCase{"ThreeQuartersUnequalMargins", 1, {10, 5, 70, 35}}),
                         filtertest::CaseName<TurnCase>);

TEST(PageComposer, ClipsSetOnThePageAreMappedBackIntoContentSpace) {
    PlacedPage page({816, 1056}, {48, 48, 720, 960}, nullptr);
    ASSERT_EQ(page.ScaleAt(2, {0, 0}), S_OK);
    const PageRect outside{0, 0, 100, 200};
    ASSERT_EQ(page.SetClip(&outside, false), S_OK);
    PageRect bounds;
    ASSERT_EQ(page.GetClipBounds(&bounds), S_OK);
    EXPECT_DOUBLE_EQ(bounds.width, 50);
    EXPECT_DOUBLE_EQ(bounds.height, 100);
    // Seen on the page the clip is 0..100 × 0..200; the rectangle cuts it.
    ASSERT_EQ(page.IntersectClip({50, 150, 500, 500}), S_OK);
    ASSERT_EQ(page.GetClipBounds(&bounds), S_OK);
    EXPECT_DOUBLE_EQ(bounds.x, 25);
    EXPECT_DOUBLE_EQ(bounds.y, 75);
    EXPECT_DOUBLE_EQ(bounds.width, 25);
    EXPECT_DOUBLE_EQ(bounds.height, 25);
    ASSERT_EQ(page.IntersectClip({900, 900, 10, 10}), S_OK);
    ASSERT_EQ(page.GetClipBounds(&bounds), S_OK);
    EXPECT_EQ(bounds.width, 0);
    EXPECT_EQ(page.SetClip(nullptr, true), E_FAIL);
}

const std::string kSourceMarkup = PageXml(816, 1056, "<Path Data=\"M 0,0 L 100,100\" Stroke=\"#FF000000\"/>");

std::string FeatureNames(const std::string& ticket) {
    if (ticket.empty()) return "(none)";
    auto document = test::LoadXml(ticket);
    return document ? test::DescribeTicket(document) : "(does not parse)";
}

TEST(PageTicket, APageWithoutATicketGetsOneTicketPartAndOnlyWhenBitsAreSet) {
    RecordingConsumer recorder;
    int newParts = 0;
    auto consumer = FailingConsumer(recorder.Get(), -1, false, nullptr, &newParts);
    CComPtr<IFixedPage> input = filtertest::NewPage("/in.fpage", kSourceMarkup);

    PlacedPage quiet({816, 1056}, {0, 0, 816, 1056}, input);
    ASSERT_EQ(quiet.WriteTicketFor(input, consumer), S_OK);
    EXPECT_EQ(TicketOf(input), "");
    EXPECT_EQ(newParts, 0);

    PlacedPage changed({816, 1056}, {0, 0, 816, 1056}, input);
    changed.AddBits(kChangeOrientation | kChangeInsertedBlank);
    ASSERT_EQ(changed.WriteTicketFor(input, consumer), S_OK);
    EXPECT_EQ(newParts, 1) << "one ticket part, not an empty one and then another under its name";
    const std::string ticket = FeatureNames(TicketOf(input));
    EXPECT_NE(ticket.find("PageOrientation"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("PageZRdmPaperOrientation"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("PageFilterInsertPageType"), std::string::npos) << ticket;
}

TEST(PageTicket, TheSourceTicketIsRewrittenIntoANewPartOfTheOutputPage) {
    RecordingConsumer consumer;
    CComPtr<IFixedPage> source = filtertest::NewPage("/in.fpage", kSourceMarkup);
    ASSERT_EQ(source->SetPrintTicket(filtertest::NewTicket(
                  "/in.xml", filtertest::TicketXml("<psf:Feature name=\"psk:PageDuplex\"><psf:Option "
                                                   "name=\"psk:TwoSidedLongEdge\"/></psf:Feature>"
                                                   "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option "
                                                   "name=\"psk:Color\"/></psf:Feature>"))),
              S_OK);
    CComPtr<IFixedPage> output = filtertest::NewPage("/out.fpage", kSourceMarkup);
    PlacedPage composer({816, 1056}, {0, 0, 816, 1056}, source);
    composer.AddBits(kChangeDropDuplex);
    ASSERT_EQ(composer.ApplyDuplexFrontSide(source, output, consumer.Get()), S_OK);
    const std::string ticket = FeatureNames(TicketOf(output));
    EXPECT_EQ(ticket.find("PageDuplex"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("PageOutputColor"), std::string::npos) << ticket;
    EXPECT_NE(FeatureNames(TicketOf(source)).find("PageDuplex"), std::string::npos) << "the source keeps its own";
}

// A page ticket from the package that parses but is no PrintTicket: the
// ticket reader throws on it. Each composer that copies the input page's
// ticket returns that as its failure and sends nothing.
TEST(PageTicket, ATicketThatIsNoPrintTicketIsEachComposersFailure) {
    struct Case {
        const char* composer;
        HRESULT (*write)(IFixedPage* input, IXpsDocumentConsumer* consumer);
    };
    const Case cases[] = {
        {"placed page",
         [](IFixedPage* input, IXpsDocumentConsumer* consumer) {
             PlacedPage page({816, 1056}, {48, 48, 720, 960}, input);
             return page.WritePage(consumer);
         }},
        {"2-up sheet",
         [](IFixedPage* input, IXpsDocumentConsumer* consumer) {
             LayoutSettings settings;
             settings.nin1.enabled = 1;
             settings.nin1.type = kNin1Type2in1;
             ResourceCopier copier;
             NupComposer sheet(settings.nin1, &copier, 0);
             RETURN_IF_FAILED(sheet.AddPage(std::make_unique<PlacedPage>(PageSize{816, 1056},
                                                                         PageRect{48, 48, 720, 960}, input),
                                            settings));
             return sheet.WritePage(consumer);
         }},
        {"poster",
         [](IFixedPage* input, IXpsDocumentConsumer* consumer) {
             PlacedPage placed({816, 1056}, {48, 48, 720, 960}, input);
             Nin1Settings poster;
             poster.enabled = 1;
             poster.type = kNin1TypePoster22;
             ResourceCopier copier;
             PosterComposer composer(placed, poster, &copier, 0);
             return composer.WritePage(consumer);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.composer);
        CComPtr<IFixedPage> input = filtertest::NewPage("/in.fpage", kSourceMarkup);
        ASSERT_EQ(input->SetPrintTicket(filtertest::NewTicket("/in.xml", "<Settings/>")), S_OK);
        RecordingConsumer consumer;
        HRESULT hr = S_OK;
        EXPECT_NO_THROW(hr = c.write(input, consumer.Get()));
        EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_TRUE(consumer.SentPages().empty());
    }
}

TEST(PlacedPage, RewritesItsInputPageInPlaceAndSendsIt) {
    RecordingConsumer consumer;
    CComPtr<IFixedPage> input = filtertest::NewPage("/Documents/1/Pages/1.fpage", kSourceMarkup);
    PlacedPage page({1056, 816}, {48, 48, 960, 720}, input);
    ASSERT_EQ(page.RotateForOrientation(kTurnQuarterClockwise), S_OK);
    ASSERT_EQ(page.WritePage(consumer.Get()), S_OK);
    const auto sent = consumer.SentPages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(filtertest::Identity(sent[0]), filtertest::Identity(input));
    auto document = ParseMarkup(ReadPart(input));
    EXPECT_EQ(SelectAttribute(document, "/x:FixedPage/@Width"), "816.000000");
    EXPECT_EQ(SelectAttribute(document, "/x:FixedPage/@Height"), "1056.000000");
    EXPECT_EQ(SelectAttribute(document, "/x:FixedPage/x:Canvas/@RenderTransform"),
              "0.000000,1.000000,-1.000000,0.000000,816.000000,0.000000");
    EXPECT_EQ(CountNodes(document, "/x:FixedPage/x:Canvas/x:Path"), 1);
}

TEST(PlacedPage, AFailedWriteIsTheCallersFailureAndThePageIsNotSent) {
    RecordingConsumer recorder;
    int sends = 0;
    {
        auto failingSend = FailingConsumer(recorder.Get(), -1, true, &sends);
        PlacedPage page({816, 1056}, {0, 0, 816, 1056}, filtertest::NewPage("/a.fpage", kSourceMarkup));
        EXPECT_EQ(page.WritePage(failingSend), STG_E_MEDIUMFULL);
    }
    auto consumer = FailingConsumer(recorder.Get(), -1, false, &sends);
    PlacedPage broken({816, 1056}, {0, 0, 816, 1056}, filtertest::NewPage("/b.fpage", "<FixedPage"));
    EXPECT_TRUE(FAILED(broken.WritePage(consumer)));
    PlacedPage ticketless({816, 1056}, {0, 0, 816, 1056}, filtertest::NewPage("/c.fpage", kSourceMarkup));
    ticketless.AddBits(kChangeInputBin);
    auto noTicket = FailingConsumer(recorder.Get(), 0, false, &sends);
    EXPECT_EQ(ticketless.WritePage(noTicket), E_OUTOFMEMORY);
    EXPECT_EQ(sends, 1) << "only the first, whose send itself failed, reached the consumer";
    EXPECT_TRUE(recorder.SentPages().empty());
}

TEST(BlankPageComposer, SendsABlankPageOfItsSizeWithTheTicketItsBitsAskFor) {
    RecordingConsumer consumer;
    BlankPageComposer blank({793.76, 1122.56}, {16, 16, 761.76, 1090.56});
    EXPECT_TRUE(blank.IsFull());
    blank.AddBits(kChangeInsertedBlank);
    ASSERT_EQ(blank.WritePage(consumer.Get()), S_OK);
    const auto sent = consumer.SentPages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(filtertest::PartName(sent[0]).find("ZRLayout_FP_"), std::string::npos);
    auto document = ParseMarkup(ReadPart(sent[0]));
    EXPECT_EQ(SelectAttribute(document, "/x:FixedPage/@Width"), "793.760000");
    EXPECT_EQ(CountNodes(document, "/x:FixedPage/*"), 0);
    EXPECT_NE(FeatureNames(TicketOf(sent[0])).find("PageFilterInsertPageType"), std::string::npos);

    int sends = 0;
    BlankPageComposer failing({100, 100}, {0, 0, 100, 100});
    EXPECT_EQ(failing.WritePage(FailingConsumer(consumer.Get(), 0, false, &sends)), E_OUTOFMEMORY);
    EXPECT_EQ(sends, 0);
}

}  // namespace
}  // namespace xps::layouttest
