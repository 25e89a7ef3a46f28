// The layout filter through its part pump with the host's own parts: which
// parts leave in which order (streaming or holding the job), what each output
// page shows, and what the page tickets say about sides, covers and trays.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "filters/common/filter_job.h"
#include "filters/layout/imposition_filter.h"
#include "layout_ticket_builder.h"
#include "win/winbase.h"

namespace xps::layouttest {
namespace {

using filtertest::Identity;
using filtertest::NewDocument;
using filtertest::NewPage;
using filtertest::NewSequence;
using filtertest::NewTicket;
using filtertest::NewXpsDocument;
using filtertest::PartName;
using filtertest::ReadPart;

// An A4 page drawing one path whose end point names the page: "L 7,<id>".
std::string MarkedPage(int id) {
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"793.6\" Height=\"1122.4\" "
           "xml:lang=\"en\"><Path Fill=\"#FF336699\" Data=\"M 100,100 L 7," +
           std::to_string(1000 + id) + " L 300,300 z\"/></FixedPage>";
}

LayoutTicketBuilder Nup(const std::string& type) {
    return PaperTicket().Option("PageZRdmNin1", "ON").Nested("PageZRdmNin1", "PageZRdmNin1Type", type);
}

LayoutTicketBuilder Duplex(LayoutTicketBuilder ticket) { return ticket.Option("PageZRdmDuplexType", "Duplex"); }

// An image shift of one inch to the right on front sides only, which shows
// the side each page was placed on.
LayoutTicketBuilder FrontShift(LayoutTicketBuilder ticket) {
    return ticket.Option("PageZRdmImageShift", "ON")
        .IntegerParameter("PageZRdmImageShiftLengthFrontHorizontal", 1000)
        .IntegerParameter("PageZRdmImageShiftLengthFrontVertical", 0)
        .IntegerParameter("PageZRdmImageShiftLengthBackHorizontal", 0)
        .IntegerParameter("PageZRdmImageShiftLengthBackVertical", 0);
}

LayoutTicketBuilder Cover(LayoutTicketBuilder ticket, const std::string& side, const std::string& mode,
                          const std::string& tray = "TRAY2") {
    const std::string feature = "JobZRdm" + side + "Cover";
    return ticket.Option(feature, "ON").Nested(feature, feature + "Mode", mode).Nested(feature, feature + "Tray", tray);
}

// A tray the table does not know, without a device name: the page is not
// laid out.
LayoutTicketBuilder UnknownTray() { return LayoutTicketBuilder().Option("PageZRdmInputTray", "TRAY99"); }

class ImpositionFilterTest : public testing::Test {
protected:
    void SetUp() override { SetPlatformVersion(10, 0, u"Service Pack 1"); }
    void TearDown() override { SetPlatformVersion(10, 0, u""); }

    // documents: the page ids of each document, in order. pageTickets: a
    // ticket of its own for some page ids.
    void Script(const std::string& sequenceTicket, const std::vector<std::vector<int>>& documents,
                const std::map<int, std::string>& pageTickets = {},
                const std::map<int, std::string>& documentTickets = {}) {
        job.parts = {Identity(NewXpsDocument()),
                     Identity(NewSequence(sequenceTicket.empty() ? nullptr : NewTicket("/seq.xml", sequenceTicket)))};
        for (std::size_t d = 0; d < documents.size(); ++d) {
            const std::string folder = "/Documents/" + std::to_string(d + 1);
            const auto documentTicket = documentTickets.find(static_cast<int>(d + 1));
            auto document = NewDocument(folder + "/FixedDocument.fdoc",
                                        documentTicket == documentTickets.end()
                                            ? nullptr
                                            : NewTicket(folder + "/Document_PT.xml", documentTicket->second));
            job.parts.push_back(Identity(document));
            names[Identity(document).Get()] = "d" + std::to_string(d + 1);
            for (const int id : documents[d]) {
                auto page = NewPage(folder + "/Pages/" + std::to_string(id) + ".fpage", MarkedPage(id));
                if (auto ticket = pageTickets.find(id); ticket != pageTickets.end())
                    page->SetPrintTicket(NewTicket(folder + "/Pages/" + std::to_string(id) + "_PT.xml", ticket->second));
                job.parts.push_back(Identity(page));
                names[Identity(page).Get()] = "p" + std::to_string(id);
                inputPages.push_back(page);
            }
        }
    }

    HRESULT Run() { return job.Run(filtertest::NewFilter<ImpositionFilter>()); }

    // What left, in order: "x" the XPS document, "s" the sequence, "dN" an
    // input document, "D" a new one, "pN" an input page sent as itself, and
    // "[a b]" a new page showing the pages of those ids ("[]": blank).
    std::string Order() {
        std::string out;
        sent = job.Sent();
        for (const auto& part : sent) {
            if (!out.empty()) out += ' ';
            out += Describe(part);
        }
        return out;
    }

    std::string Describe(IUnknown* part) {
        if (auto name = names.find(part); name != names.end()) return name->second;
        if (CComPtr<IXpsDocument> x; SUCCEEDED(part->QueryInterface(IID_IXpsDocument, reinterpret_cast<void**>(&x))))
            return "x";
        if (CComPtr<IFixedDocumentSequence> s;
            SUCCEEDED(part->QueryInterface(IID_IFixedDocumentSequence, reinterpret_cast<void**>(&s))))
            return "s";
        if (CComPtr<IFixedDocument> d; SUCCEEDED(part->QueryInterface(IID_IFixedDocument, reinterpret_cast<void**>(&d))))
            return "D";
        CComPtr<IFixedPage> page;
        if (FAILED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)))) return "?";
        std::string ids;
        const std::string markup = ReadPart(page);
        static const std::regex marker("L 7,1(\\d\\d\\d)");
        for (auto it = std::sregex_iterator(markup.begin(), markup.end(), marker); it != std::sregex_iterator(); ++it) {
            if (!ids.empty()) ids += ' ';
            ids += std::to_string(std::stoi((*it)[1]));
        }
        return "[" + ids + "]";
    }

    // The ticket of each page that left, "" for none.
    std::vector<std::string> PageTickets() {
        std::vector<std::string> tickets;
        for (const auto& part : sent) {
            CComPtr<IFixedPage> page;
            if (FAILED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)))) continue;
            CComPtr<IPartPrintTicket> ticket;
            tickets.push_back(SUCCEEDED(page->GetPrintTicket(&ticket)) && ticket ? ReadPart(ticket) : "");
        }
        return tickets;
    }

    // Each page that left as "F" or "B" by the side its image shift shows,
    // followed by what its ticket rewrote: "+bin" input tray, "+one" one-sided,
    // "+blank" an inserted blank.
    std::string Sides() {
        std::string out;
        static const std::regex transform("RenderTransform=\"[^,]*,[^,]*,[^,]*,[^,]*,([^,]*),");
        for (const auto& part : sent) {
            CComPtr<IFixedPage> page;
            if (FAILED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)))) continue;
            if (!out.empty()) out += ' ';
            const std::string markup = ReadPart(page);
            std::smatch match;
            if (markup.find("<Canvas") == std::string::npos) {
                out += "_";  // a blank page draws nothing
            } else {
                out += std::regex_search(markup, match, transform) && std::stod(match[1]) > 90 ? "F" : "B";
            }
            CComPtr<IPartPrintTicket> ticket;
            const std::string text = SUCCEEDED(page->GetPrintTicket(&ticket)) && ticket ? ReadPart(ticket) : "";
            if (text.find("PageInputBin") != std::string::npos) out += "+bin";
            if (text.find("OneSided") != std::string::npos) out += "+one";
            if (text.find("BlankPage") != std::string::npos) out += "+blank";
        }
        return out;
    }

    filtertest::FilterJob job;
    std::map<IUnknown*, std::string> names;
    std::vector<CComPtr<IFixedPage>> inputPages;
    std::vector<CComPtr<IUnknown>> sent;
};

struct OrderCase {
    std::string name;
    std::string sequenceTicket;
    std::vector<std::vector<int>> documents;
    std::map<int, std::string> pageTickets;
    std::string order;
    std::map<int, std::string> documentTickets = {};
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PartOrderTest : public ImpositionFilterTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(PartOrderTest, PartsLeaveInTheirOrder) {
    const OrderCase& c = GetParam();
    Script(c.sequenceTicket, c.documents, c.pageTickets, c.documentTickets);
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Order(), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Streaming, PartOrderTest,
    testing::Values(
        OrderCase{"NoLayoutFeatures", filtertest::TicketXml(""), {{1, 2, 3}}, {}, "x s d1 p1 p2 p3"},
        OrderCase{"SinglePagesRewrittenInPlace", PaperTicket().Xml(), {{1, 2}}, {}, "x s d1 p1 p2"},
        OrderCase{"TwoUpWithAShortLastSheet", Nup("2in1").Xml(), {{1, 2, 3}}, {}, "x s d1 [1 2] [3]"},
        OrderCase{"FourUpOfSixPages", Nup("4in1").Xml(), {{1, 2, 3, 4, 5, 6}}, {}, "x s d1 [1 2 3 4] [5 6]"},
        OrderCase{"ASheetEndsWithItsDocument", Nup("2in1").Xml(), {{1}, {2, 3}}, {}, "x s d1 [1] d2 [2 3]"},
        OrderCase{"APagePassedOnDoesNotOvertakeTheSheet", Nup("2in1").Xml(), {{1, 2, 3}},
                  {{2, UnknownTray().Xml()}}, "x s d1 [1] p2 [3]"},
        // Pages without a ticket of their own take their document's
        // settings again after one that had its own, in every document.
        OrderCase{"PagesAfterAPageOfItsOwnGoBackToTheDocument", Nup("2in1").Xml(), {{1, 2, 3, 4, 5}},
                  {{3, PaperTicket().Option("PageZRdmNin1", "OFF").Xml()}}, "x s d1 [1 2] p3 [4 5]"},
        OrderCase{"EachDocumentKeepsItsOwnSettings", Nup("2in1").Xml(), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {},
                  "x s d1 [1 2] [3] d2 [4 5 6] d3 [7 8] [9]",
                  {{2, LayoutTicketBuilder().Option("PageZRdmNin1", "ON")
                           .Nested("PageZRdmNin1", "PageZRdmNin1Type", "4in1").Xml()}}},
        OrderCase{"PaperFeaturesFirstOnAPage",
                  LayoutTicketBuilder().Option("JobZRdmCombination", "ON")
                      .Option("JobZRdmCombinationType", "2In1").Xml(),
                  {{1, 2}}, {{1, PaperTicket().Xml()}}, "x s d1 p1 p2"},
        OrderCase{"LaidOutOnceAPageCarriesTheFeatures", filtertest::TicketXml(""), {{1, 2, 3}},
                  {{2, Nup("2in1").Xml()}, {3, Nup("2in1").Xml()}}, "x s d1 p1 [2 3]"},
        OrderCase{"PosterTwoByTwo", Nup("Poster22").Xml(), {{1}}, {}, "x s d1 [1] [1] [1] [1]"},
        OrderCase{"BlankFrontCover", Cover(PaperTicket(), "Front", "Blank").Xml(), {{1, 2}}, {}, "x s d1 [] p1 p2"}),
    [](const testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Holding, PartOrderTest,
    testing::Values(
        OrderCase{"BlankBackCover", Cover(PaperTicket(), "Back", "Blank").Xml(), {{1, 2}}, {}, "x s d1 p1 p2 []"},
        OrderCase{"EmptyDocumentsKeepTheirPlaces", Cover(PaperTicket(), "Back", "PrintSimplex").Xml(),
                  {{1, 2}, {}, {3}, {}}, {}, "x s d1 p1 p2 d2 d3 p3 d4"},
        OrderCase{"BookletOfThreePages", PaperTicket().Option("PageZRdmDuplexType", "Booklet").Xml(),
                  {{1, 2, 3}}, {}, "x s D [1] [2 3]"},
        OrderCase{"BookletOfThreeDocuments", PaperTicket().Option("PageZRdmDuplexType", "Booklet").Xml(),
                  {{1, 2}, {3}, {4, 5}}, {}, "x s D [1] [2] [3] [4 5]"},
        // The second document's pages are 2-up by its own ticket, the pages
        // of the others single.
        OrderCase{"BookletPagesMergeOverTheirOwnDocument",
                  PaperTicket().Option("PageZRdmDuplexType", "Booklet").Xml(),
                  {{1, 2}, {3, 4}, {5}},
                  {},
                  "x s D [1 5] [2 3 4]",
                  {{2, LayoutTicketBuilder().Option("PageZRdmNin1", "ON")
                           .Nested("PageZRdmNin1", "PageZRdmNin1Type", "2in1").Xml()}}},
        OrderCase{"BookletOfTwoUpPages", Nup("2in1").Option("PageZRdmDuplexType", "Booklet").Xml(),
                  {{1, 2, 3, 4, 5}}, {}, "x s D [1 2] [3 4 5]"}),
    [](const testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

struct SidesCase {
    std::string name;
    LayoutTicketBuilder ticket;
    int pages;
    std::string sides;
};

void PrintTo(const SidesCase& c, std::ostream* os) { *os << c.name; }

class SidesAndCoversTest : public ImpositionFilterTest, public testing::WithParamInterface<SidesCase> {};

TEST_P(SidesAndCoversTest, PagesLandOnTheirSidesWithTheirTrays) {
    const SidesCase& c = GetParam();
    std::vector<int> ids;
    for (int i = 1; i <= c.pages; ++i) ids.push_back(i);
    Script(FrontShift(c.ticket).Xml(), {ids});
    ASSERT_EQ(Run(), S_OK);
    Order();
    EXPECT_EQ(Sides(), c.sides);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SidesAndCoversTest,
    testing::Values(
        SidesCase{"SimplexPagesAreAllFronts", PaperTicket(), 3, "F F F"},
        SidesCase{"DuplexPagesAlternate", Duplex(PaperTicket()), 4, "F B F B"},
        SidesCase{"ChapterStartsOnAFront",
                  Duplex(PaperTicket()).Option("JobZRdmChapter", "ON").TextParameter("JobZRdmChapterText", "2"), 4,
                  "F F B F"},
        SidesCase{"PerPageSimplexPage",
                  Duplex(PaperTicket()).Option("JobZRdmPerPageSetting", "ON")
                      .Nested("JobZRdmPerPageSetting", "JobZRdmPerPageSettingListElement1", "ON")
                      .TextParameter("JobZRdmPerPageSettingListElement1PageNumberText", "2")
                      .Nested("JobZRdmPerPageSettingListElement1", "JobZRdmPerPageSettingListElement1Mode",
                              "PrintSimplex"),
                  4, "F F F B"},
        SidesCase{"PrintDuplexFrontCover", Cover(Duplex(PaperTicket()), "Front", "PrintDuplex"), 4,
                  "F+bin B+bin F B"},
        SidesCase{"PrintSimplexFrontCover", Cover(Duplex(PaperTicket()), "Front", "PrintSimplex"), 3,
                  "F+bin+one F B"},
        SidesCase{"BlankFrontCover", Cover(Duplex(PaperTicket()), "Front", "Blank"), 2, "_+bin+one+blank F B"},
        SidesCase{"PrintSimplexBackCoverOfASimplexJob", Cover(PaperTicket(), "Back", "PrintSimplex"), 3,
                  "F F F+bin"},
        SidesCase{"PrintSimplexBackCoverOfADuplexJob", Cover(Duplex(PaperTicket()), "Back", "PrintSimplex"), 4,
                  "F B F+one _+bin+blank B+bin"},
        // The one page is the front cover: the printed back cover is dropped.
        SidesCase{"OnePageOfTwoCovers",
                  Cover(Cover(Duplex(PaperTicket()), "Front", "PrintSimplex"), "Back", "PrintSimplex"), 1,
                  "F+bin+one"},
        SidesCase{"OnePageOfTwoCoversTheBlankBackStays",
                  Cover(Cover(Duplex(PaperTicket()), "Front", "PrintSimplex"), "Back", "Blank"), 1,
                  "F+bin+one _+bin+one+blank"},
        SidesCase{"BlankBackCover", Cover(Duplex(PaperTicket()), "Back", "Blank"), 2,
                  "F B _+bin+one+blank"}),
    [](const testing::TestParamInfo<SidesCase>& param) { return param.param.name; });

}  // namespace
}  // namespace xps::layouttest
