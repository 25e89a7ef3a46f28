// The cells of a composed page copied on a pool of threads: the page must be
// the one a copy of the cells in turn writes (markup in page order, each
// cell's resources in the same order), whichever cell is done first; a cell
// that fails fails the page, and no copy outlives the write. The same for the
// tiles of a poster, each a page of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "composition_test_support.h"
#include "filters/common/test_parts.h"
#include "filters/layout/booklet_composer.h"
#include "filters/layout/markup_buffer_stream.h"
#include "filters/layout/nup_composer.h"
#include "filters/layout/placed_page.h"
#include "filters/layout/poster_composer.h"
#include "filters/layout/resource_copier.h"
#include "framework/pipeline_fakes.h"
#include "framework/task_pool.h"
#include "win/bstr_holder.h"

namespace xps::layouttest {
namespace {

using filtertest::ReadPart;

constexpr PageSize kPaper{793.6, 1122.4};
constexpr PageRect kPrintable{16, 16, 761.6, 1090.4};

// Page k: a marker path, then `filler` more paths (so that an early page can
// take the longest to copy), and an image of its own, which the page holds.
CComPtr<IFixedPage> MarkedPage(int k, int filler) {
    const std::string image = "/Resources/image" + std::to_string(k) + ".png";
    std::string body = "<Path Name=\"cell" + std::to_string(k) + "\" Data=\"M 0,0 L 9,9\"><Path.Fill><ImageBrush "
                       "ImageSource=\"../Resources/image" + std::to_string(k) + ".png\" Viewbox=\"0,0,1,1\" "
                       "ViewboxUnits=\"Absolute\" Viewport=\"0,0,9,9\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
    for (int i = 0; i < filler; ++i) body += "<Path Data=\"M 0,0 L " + std::to_string(i) + ",1\" Stroke=\"#FF000000\"/>";
    CComPtr<IFixedPage> page =
        filtertest::NewPage("/Documents/1/Pages/" + std::to_string(k) + ".fpage",
                            PageXml(kPaper.width, kPaper.height, body));
    EXPECT_EQ(page->SetPagePart(filtertest::NewImage(image, "image/png", "png" + std::to_string(k))), S_OK);
    return page;
}

std::unique_ptr<PageComposer> Cell(IFixedPage* page) {
    return std::make_unique<PlacedPage>(kPaper, kPrintable, page);
}

LayoutSettings SheetSettings(LONG type) {
    LayoutSettings settings;
    settings.nin1.enabled = 1;
    settings.nin1.type = type;
    return settings;
}

// An N-up sheet of `count` marked pages; the first page is the longest.
std::unique_ptr<NupComposer> Sheet(LONG type, int count, ResourceCopier& copier, int firstMarker = 0) {
    const LayoutSettings settings = SheetSettings(type);
    auto sheet = std::make_unique<NupComposer>(settings.nin1, &copier, 0);
    for (int k = 0; k < count; ++k) {
        const int marker = firstMarker + k;
        EXPECT_EQ(sheet->AddPage(Cell(MarkedPage(marker, k == 0 ? 3000 : 10)), settings), S_OK);
    }
    return sheet;
}

// The page's resource names in the order the page holds them.
std::vector<std::string> ResourceOrder(IFixedPage* page) {
    std::vector<std::string> names;
    CComPtr<IXpsPartIterator> parts;
    EXPECT_EQ(page->GetXpsPartIterator(&parts), S_OK);
    for (parts->Reset(); !parts->IsDone(); parts->Next()) {
        BstrHolder uri;
        CComPtr<IUnknown> part;
        EXPECT_EQ(parts->Current(&uri, &part), S_OK);
        names.push_back(filtertest::Narrow(std::u16string(BstrView(uri.Get()))));
    }
    return names;
}

struct Written {
    HRESULT hr = E_FAIL;
    std::string markup;
    std::vector<std::string> resources;
};

Written Write(PageComposer& composer, TaskPool* pool) {
    composer.SetCellPool(pool);
    RecordingConsumer consumer;
    Written written;
    written.hr = composer.WritePage(consumer.Get());
    const auto sent = consumer.SentPages();
    if (sent.size() == 1) {
        written.markup = ReadPart(sent[0]);
        written.resources = ResourceOrder(sent[0]);
    }
    return written;
}

// Where each marker's cell begins in the markup, in marker order.
std::vector<std::size_t> MarkerPositions(const std::string& markup, int count) {
    std::vector<std::size_t> positions;
    for (int k = 0; k < count; ++k) positions.push_back(markup.find("Name=\"cell" + std::to_string(k) + "\""));
    return positions;
}

struct SheetCase {
    const char* name;
    int markers;  // pages, numbered from 0 in page order
    std::function<std::unique_ptr<PageComposer>(ResourceCopier&)> make;
};

TEST(SheetCells, CopiedOnAPoolThePageIsTheOneTheCellsCopiedInTurnWrite) {
    const SheetCase cases[] = {
        {"4-up", 4, [](ResourceCopier& copier) { return std::unique_ptr<PageComposer>(Sheet(kNin1Type4in1, 4, copier)); }},
        // More cells than threads, the last row short.
        {"16-up of 11", 11,
         [](ResourceCopier& copier) { return std::unique_ptr<PageComposer>(Sheet(kNin1Type16in1, 11, copier)); }},
        // A booklet side whose first half is a 2-up sheet and whose second is a page.
        {"booklet of a sheet and a page", 3,
         [](ResourceCopier& copier) {
             LayoutSettings job;
             job.duplexType = kDuplexBooklet;
             auto side = std::make_unique<BookletComposer>(job, &copier, 0, 0);
             EXPECT_EQ(side->AddPage(Sheet(kNin1Type2in1, 2, copier), job, 0, true), S_OK);
             EXPECT_EQ(side->AddPage(Cell(MarkedPage(2, 10)), job, 0, true), S_OK);
             return std::unique_ptr<PageComposer>(std::move(side));
         }},
        {"booklet of a blank and a page", 1,
         [](ResourceCopier& copier) {
             LayoutSettings job;
             job.duplexType = kDuplexBooklet;
             auto side = std::make_unique<BookletComposer>(job, &copier, 0, 0);
             EXPECT_EQ(side->AddBlank(), S_OK);
             EXPECT_EQ(side->AddPage(Cell(MarkedPage(0, 3000)), job, 0, true), S_OK);
             return std::unique_ptr<PageComposer>(std::move(side));
         }},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceCopier copier;
        const Written inTurn = Write(*c.make(copier), nullptr);
        ASSERT_EQ(inTurn.hr, S_OK);
        const std::vector<std::size_t> positions = MarkerPositions(inTurn.markup, c.markers);
        std::vector<std::string> images;
        for (int k = 0; k < c.markers; ++k) {
            ASSERT_NE(positions[static_cast<std::size_t>(k)], std::string::npos) << k;
            if (k > 0) {
                EXPECT_LT(positions[static_cast<std::size_t>(k - 1)], positions[static_cast<std::size_t>(k)]);
            }
            images.push_back("/Resources/image" + std::to_string(k) + ".png");
        }
        EXPECT_EQ(inTurn.resources, images);
        ParseMarkup(inTurn.markup);

        // No workers: every copy runs as it is waited for. Workers: the first,
        // longest cell is done last. Several rounds, so that the finishing
        // order varies.
        for (const unsigned workers : {0u, 3u}) {
            TaskPool pool(workers);
            for (int round = 0; round < 5; ++round) {
                SCOPED_TRACE(std::to_string(workers) + " workers, round " + std::to_string(round));
                const Written pooled = Write(*c.make(copier), &pool);
                EXPECT_EQ(pooled.hr, S_OK);
                EXPECT_EQ(pooled.markup, inTurn.markup);
                EXPECT_EQ(pooled.resources, inTurn.resources);
            }
        }
    }
}

TEST(SheetCells, ACellThatFailsFailsThePageAfterEveryCopyHasEnded) {
    TaskPool pool(3);
    for (const int broken : {0, 5, 8}) {
        SCOPED_TRACE("broken cell " + std::to_string(broken));
        const LayoutSettings settings = SheetSettings(kNin1Type9in1);
        ResourceCopier copier;
        {
            NupComposer sheet(settings.nin1, &copier, 0);
            for (int k = 0; k < 9; ++k) {
                auto page = k == broken ? filtertest::NewPage("/broken.fpage", "<FixedPage") : MarkedPage(k, 2000);
                ASSERT_EQ(sheet.AddPage(Cell(page), settings), S_OK);
            }
            const Written written = Write(sheet, &pool);
            EXPECT_TRUE(FAILED(written.hr));
            EXPECT_TRUE(written.markup.empty()) << "the failed sheet was sent";
        }
        // The sheet and its cells are gone; the pool still copies the next one.
        const Written next = Write(*Sheet(kNin1Type4in1, 4, copier), &pool);
        EXPECT_EQ(next.hr, S_OK);
        EXPECT_EQ(next.resources.size(), 4u);
    }
}

struct PosterWritten {
    HRESULT hr = E_FAIL;
    std::vector<Written> tiles;
};

PosterWritten WritePoster(IFixedPage* input, TaskPool* pool) {
    PlacedPage placed(kPaper, kPrintable, input);
    Nin1Settings nin1;
    nin1.enabled = 1;
    nin1.type = kNin1TypePoster33;
    nin1.posterMarginLine = 1;
    ResourceCopier copier;
    PosterComposer poster(placed, nin1, &copier, 0);
    poster.SetCellPool(pool);
    RecordingConsumer consumer;
    PosterWritten written;
    written.hr = poster.WritePage(consumer.Get());
    for (const auto& page : consumer.SentPages())
        written.tiles.push_back({S_OK, ReadPart(page), ResourceOrder(page)});
    return written;
}

TEST(SheetCells, APostersTilesCopiedOnAPoolAreTheTilesCopiedInTurn) {
    CComPtr<IFixedPage> input = MarkedPage(0, 3000);
    const PosterWritten inTurn = WritePoster(input, nullptr);
    ASSERT_EQ(inTurn.hr, S_OK);
    ASSERT_EQ(inTurn.tiles.size(), 9u);
    // Each tile shows another part of the page: no two are the same markup.
    for (std::size_t i = 1; i < inTurn.tiles.size(); ++i) EXPECT_NE(inTurn.tiles[i].markup, inTurn.tiles[0].markup);
    for (const unsigned workers : {0u, 3u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        TaskPool pool(workers);
        const PosterWritten pooled = WritePoster(input, &pool);
        EXPECT_EQ(pooled.hr, S_OK);
        ASSERT_EQ(pooled.tiles.size(), inTurn.tiles.size());
        for (std::size_t i = 0; i < inTurn.tiles.size(); ++i) {
            EXPECT_EQ(pooled.tiles[i].markup, inTurn.tiles[i].markup) << "tile " << i;
            EXPECT_EQ(pooled.tiles[i].resources, inTurn.tiles[i].resources) << "tile " << i;
        }
        // A page that does not parse sends no tile.
        const PosterWritten broken = WritePoster(filtertest::NewPage("/broken.fpage", "<FixedPage"), &pool);
        EXPECT_TRUE(FAILED(broken.hr));
        EXPECT_TRUE(broken.tiles.empty());
    }
}

TEST(MarkupBufferStream, KeepsEveryByteInOrderAndHandsThemOnWhole) {
    CComPtr<MarkupBufferStream> buffer;
    buffer.Attach(new MarkupBufferStream);
    ULONG written = 99;
    EXPECT_EQ(buffer->WriteBytes("<a/>", 4, &written), S_OK);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(buffer->WriteBytes(nullptr, 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(buffer->WriteBytes("<b/>", 4, nullptr), S_OK);
    EXPECT_EQ(buffer->WriteBytes(nullptr, 1, &written), E_POINTER);
    EXPECT_EQ(buffer->Bytes(), "<a/><b/>");

    auto whole = xps_test::MakeFake<xps_test::RecordingWriteStream>();
    EXPECT_EQ(buffer->WriteTo(whole), S_OK);
    EXPECT_EQ(whole->All(), "<a/><b/>");
    auto full = xps_test::MakeFake<xps_test::RecordingWriteStream>();
    full->acceptLimit = 3;
    EXPECT_EQ(buffer->WriteTo(full), STG_E_MEDIUMFULL);
    auto failing = xps_test::MakeFake<xps_test::RecordingWriteStream>();
    failing->writeResult = E_ACCESSDENIED;
    EXPECT_EQ(buffer->WriteTo(failing), E_ACCESSDENIED);
    EXPECT_EQ(buffer->WriteTo(nullptr), E_POINTER);

    buffer->Close();
    EXPECT_EQ(buffer->WriteBytes("<c/>", 4, &written), E_UNEXPECTED);
    EXPECT_EQ(buffer->Bytes(), "<a/><b/>");
}

}  // namespace
}  // namespace xps::layouttest
