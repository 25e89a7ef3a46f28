// The PrintTicket manager over stand-in parts: merged tickets per level, the
// level above shared where parts carry no ticket, failures, and the
// feature-level mark.
#include <gtest/gtest.h>

#include "fake_ticket_parts.h"
#include "printticket/print_ticket_manager.h"
#include "printticket/print_ticket_reader.h"
#include "printticket/schema_namespaces.h"
#include "printticket/ticket_documents.h"
#include "printticket/ticket_merge.h"
#include "ticket_test_support.h"
#include "win/bstr_holder.h"

namespace xps {
namespace {

using test::FakeDocument;
using test::FakePage;
using test::FakeSequence;
using test::Make;
using test::Ticket;
using test::TicketSource;
using test::U8;

const std::string kUserTicket = Ticket(
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>"
    "<psf:Feature name=\"zrdm:PageZRdmWatermark\"><psf:Option name=\"zrdm:OFF\"/></psf:Feature>"
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value>1</psf:Value></psf:ParameterInit>");

std::string OrientationTicket(const char* option) {
    return Ticket(std::string("<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:") + option +
                  "\"/></psf:Feature>");
}

std::string WatermarkTicket(const char* option) {
    return Ticket(std::string("<psf:Feature name=\"zrdm:PageZRdmWatermark\"><psf:Option name=\"zrdm:") + option +
                  "\"/></psf:Feature>");
}

class PrintTicketManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(manager_.InitPrintTicketManager(test::MakeReadStream(kUserTicket), u"Printer"), S_OK);
    }

    // Describes the merged ticket of a level; "<E_FAIL>"-like text on failure.
    std::string Merged(LONG level) {
        IXMLDOMDocument2* ticket = nullptr;
        const HRESULT hr = manager_.GetMergedPrintTicket(level, &ticket);
        if (FAILED(hr)) return "<failed>";
        return test::DescribeTicket(ticket);
    }

    std::string Orientation(LONG level) {
        IXMLDOMDocument2* ticket = nullptr;
        if (FAILED(manager_.GetMergedPrintTicket(level, &ticket))) return "<failed>";
        return test::TextAt(ticket, u"//psf:Feature[@name='psk:PageOrientation']/psf:Option/@name");
    }

    BOOL Found(const char16_t* feature, LONG level) {
        BOOL found = -1;
        EXPECT_EQ(manager_.FindFeatureLevel(feature, level, &found), S_OK);
        return found;
    }

    PrintTicketManager manager_;
};

TEST_F(PrintTicketManagerTest, JobWithoutTicketsSharesTheUserTicketAtEveryLevel) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    const std::string user = test::DescribeTicket(test::LoadXml(kUserTicket));
    IXMLDOMDocument2* tickets[3] = {};
    for (LONG level = 0; level <= 2; ++level) {
        ASSERT_EQ(manager_.GetMergedPrintTicket(level, &tickets[level]), S_OK);
        EXPECT_EQ(test::DescribeTicket(tickets[level]), user) << "level " << level;
    }
    // One document, not a copy per level.
    EXPECT_EQ(tickets[0], tickets[1]);
    EXPECT_EQ(tickets[1], tickets[2]);
}

// A level without a ticket shares the level above; a level with one must get
// its own document, so that its settings reach neither the level above nor a
// later part that has no ticket.
TEST_F(PrintTicketManagerTest, SharedLevelsKeepEachPartsTicketToItself) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    IXMLDOMDocument2* sequence = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    const std::string sequenceBefore = test::DescribeTicket(sequence);
    // A filter reads the shared page ticket (the reader declares the private
    // prefixes on it): what the levels hold does not change.
    IXMLDOMDocument2* page = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(0, &page), S_OK);
    { PrintTicketReader reader(page); }

    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(OrientationTicket("ReversePortrait")))), S_OK);
    EXPECT_EQ(Orientation(0), "psk:ReversePortrait");
    EXPECT_EQ(Orientation(1), "psk:Landscape");
    EXPECT_EQ(Orientation(2), "psk:Landscape");
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_EQ(test::DescribeTicket(sequence), sequenceBefore);

    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    EXPECT_EQ(Orientation(0), "psk:Landscape");

    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>(TicketSource(WatermarkTicket("ON")))), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    IXMLDOMDocument2* document = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(1, &document), S_OK);
    ASSERT_EQ(manager_.GetMergedPrintTicket(0, &page), S_OK);
    EXPECT_EQ(page, document);
    EXPECT_EQ(test::TextAt(document, u"//psf:Feature[@name='zrdm:PageZRdmWatermark']/psf:Option/@name"), "zrdm:ON");
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_EQ(test::DescribeTicket(sequence), sequenceBefore);
}

TEST_F(PrintTicketManagerTest, JobTicketOfWhiteSpaceOnlyIsNotMerged) {
    IXMLDOMDocument2* user = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &user), S_OK);
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(Ticket("\n  \n")))), S_OK);
    IXMLDOMDocument2* sequence = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_EQ(sequence, user);
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_NE(sequence, user);
    EXPECT_EQ(Orientation(2), "psk:Landscape");
    // A later sequence without a ticket is back at the user's settings.
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    EXPECT_EQ(Orientation(2), "psk:Portrait");
}

// After a merged sequence the user ticket lives on as its markup only: a later
// sequence merges over it, or shares it, as over the first.
TEST_F(PrintTicketManagerTest, LaterSequencesStillStartFromTheUserTicket) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(WatermarkTicket("ON")))), S_OK);
    EXPECT_EQ(Orientation(2), "psk:Portrait");
    IXMLDOMDocument2* sequence = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_EQ(test::TextAt(sequence, u"//psf:Feature[@name='zrdm:PageZRdmWatermark']/psf:Option/@name"), "zrdm:ON");
    EXPECT_EQ(test::CountNodes(sequence, u"//psf:ParameterInit"), 1);
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    EXPECT_EQ(Merged(2), test::DescribeTicket(test::LoadXml(kUserTicket)));
}

// A job ticket that states nothing (white space only) is not merged: the
// sequence shares the user ticket. What it holds must be what the merge
// would have made, and a user ticket the merge refuses must still fail it.
TEST(PrintTicketManager, JobTicketThatStatesNothingGivesWhatTheMergeGives) {
    const std::string noFramework =
        "<psf:PrintTicket xmlns:psf=\"urn:other\"><psf:Feature name=\"a\"/></psf:PrintTicket>";
    const struct {
        const char* label;
        std::string user;
        std::string job;
    } cases[] = {
        {"white space only", kUserTicket, Ticket("\n  \t\r\n")},
        {"empty root", kUserTicket, Ticket("")},
        {"kept white space", kUserTicket, Ticket("\n ", "xml:space=\"preserve\"")},
        {"a comment", kUserTicket, Ticket("<!-- note -->")},
        {"text", kUserTicket, Ticket("words")},
        {"content", kUserTicket, OrientationTicket("Landscape")},
        {"user ticket without content", Ticket(""), Ticket("\n")},
        {"user ticket outside the framework", noFramework, Ticket("\n")},
        {"job ticket outside the framework", kUserTicket,
         "<psf:PrintTicket xmlns:psf=\"urn:other\">\n</psf:PrintTicket>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CComPtr<IStream> result = test::StreamOf("");
        BSTR message = nullptr;
        const HRESULT merge = MergeAndValidatePrintTicket(test::StreamOf(c.user), test::StreamOf(c.job),
                                                          kSequenceTicketLevel, result, &message);
        SysFreeString(message);
        std::string expected = "<failed>";
        if (SUCCEEDED(merge)) {
            CComPtr<IXMLDOMDocument2> merged;
            ASSERT_EQ(LoadDomFromStream(result, &merged), S_OK);
            expected = test::DescribeTicket(merged);
        }

        PrintTicketManager manager;
        ASSERT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(c.user), u"Printer"), S_OK);
        const HRESULT hr = manager.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(c.job)));
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(merge)) << std::hex << hr << " " << merge;
        if (FAILED(hr)) continue;
        IXMLDOMDocument2* ticket = nullptr;
        ASSERT_EQ(manager.GetMergedPrintTicket(kSequenceTicketLevel, &ticket), S_OK);
        EXPECT_EQ(test::DescribeTicket(ticket), expected);
    }
}

// Merges wait until their level is asked for: what a level then holds is the
// merge over the tickets of the parts it came with, also once the level above
// has moved on to another part.
TEST_F(PrintTicketManagerTest, AWaitingMergeUsesTheTicketsItsPartCameWith) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(
                  Make<FakeDocument>(TicketSource(OrientationTicket("ReversePortrait")))), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(WatermarkTicket("ON")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(
                  Make<FakeDocument>(TicketSource(OrientationTicket("ReverseLandscape")))), S_OK);
    EXPECT_EQ(Orientation(0), "psk:ReversePortrait");
    IXMLDOMDocument2* page = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(0, &page), S_OK);
    EXPECT_EQ(test::TextAt(page, u"//psf:Feature[@name='zrdm:PageZRdmWatermark']/psf:Option/@name"), "zrdm:ON");
    EXPECT_EQ(Orientation(1), "psk:ReverseLandscape");
    EXPECT_EQ(Orientation(2), "psk:Landscape");
    // A later sequence without a ticket leaves the waiting levels below it.
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    EXPECT_EQ(Orientation(2), "psk:Portrait");
    EXPECT_EQ(Orientation(0), "psk:Portrait");
}

// The part checks what fails without a tree (its parse, a root the merge
// refuses); a refusal that only the merge itself finds fails the level when
// it is asked for, with the merge's own result, and the part's ticket still
// counts for the feature mark.
TEST_F(PrintTicketManagerTest, ARefusalOnlyTheMergeFindsFailsTheLevelWhenAskedFor) {
    const std::string unnamed = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmWatermark\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>"
        "<psf:Feature name=\"psk:\"><psf:Option name=\"psk:X\"/></psf:Feature>");
    CComPtr<IStream> result = test::StreamOf("");
    const HRESULT merge =
        MergeAndValidatePrintTicket(test::StreamOf(kUserTicket), test::StreamOf(unnamed), 2, result, nullptr);
    ASSERT_TRUE(FAILED(merge)) << std::hex << merge;

    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(unnamed))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 2), TRUE);
    IXMLDOMDocument2* ticket = reinterpret_cast<IXMLDOMDocument2*>(this);
    EXPECT_EQ(manager_.GetMergedPrintTicket(2, &ticket), merge);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(manager_.GetMergedPrintTicket(0, &ticket), merge);
}

TEST_F(PrintTicketManagerTest, LevelZeroAskedFirstFillsEveryLevel) {
    const std::string user = test::DescribeTicket(test::LoadXml(kUserTicket));
    EXPECT_EQ(Merged(0), user);
    EXPECT_EQ(Merged(1), user);
    EXPECT_EQ(Merged(2), user);
}

TEST_F(PrintTicketManagerTest, MergesEachLevelOverTheLevelAbove) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(WatermarkTicket("ON")))), S_OK);
    EXPECT_EQ(Orientation(2), "psk:Landscape");
    EXPECT_EQ(Orientation(1), "psk:Landscape");
    EXPECT_EQ(Orientation(0), "psk:Landscape");
    IXMLDOMDocument2* page = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(0, &page), S_OK);
    PrintTicketReader reader(page);
    BstrHolder option;
    EXPECT_EQ(reader.GetFeatureOption(u"PageZRdmWatermark", &option), S_OK);
    EXPECT_EQ(U8(option.View()), "ON");
    // The page level drops the job's settings; the sequence keeps them.
    EXPECT_EQ(test::CountNodes(page, u"//psf:ParameterInit"), 0);
    IXMLDOMDocument2* sequence = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(2, &sequence), S_OK);
    EXPECT_EQ(test::CountNodes(sequence, u"//psf:ParameterInit"), 1);
}

TEST_F(PrintTicketManagerTest, TicketlessDocumentCopiesTheSequenceNotThePreviousDocument) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(
                  Make<FakeDocument>(TicketSource(OrientationTicket("ReversePortrait")))), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    EXPECT_EQ(Orientation(1), "psk:ReversePortrait");
    EXPECT_EQ(Orientation(0), "psk:ReversePortrait");

    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    EXPECT_EQ(Orientation(1), "psk:Landscape");
    // The page level was dropped with the document's and is filled again from it.
    EXPECT_EQ(Orientation(0), "psk:Landscape");
}

TEST_F(PrintTicketManagerTest, MalformedDeltaFailsAndKeepsThePreviousMergedTicket) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(
                  Make<FakeDocument>(TicketSource(OrientationTicket("ReverseLandscape")))), S_OK);
    IXMLDOMDocument2* before = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(1, &before), S_OK);

    EXPECT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>(TicketSource("<psf:PrintTicket"))), E_FAIL);
    IXMLDOMDocument2* after = nullptr;
    ASSERT_EQ(manager_.GetMergedPrintTicket(1, &after), S_OK);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Orientation(1), "psk:ReverseLandscape");
}

TEST_F(PrintTicketManagerTest, DeltaThatIsNoTicketFailsTheMerge) {
    EXPECT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource("<a><b/></a>"))), E_FAIL);
    EXPECT_EQ(Orientation(2), "psk:Portrait");
}

TEST_F(PrintTicketManagerTest, PassesOnAFailureToGetTheTicket) {
    EXPECT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource::Failing(E_ACCESSDENIED))), E_ACCESSDENIED);
    EXPECT_EQ(manager_.MergePagePrintTicket(nullptr), E_POINTER);
}

TEST_F(PrintTicketManagerTest, RefusesBadLevelsAndMissingOuts) {
    IXMLDOMDocument2* ticket = reinterpret_cast<IXMLDOMDocument2*>(this);
    EXPECT_EQ(manager_.GetMergedPrintTicket(3, &ticket), E_FAIL);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(manager_.GetMergedPrintTicket(-1, &ticket), E_FAIL);
    EXPECT_EQ(manager_.GetMergedPrintTicket(0, nullptr), E_POINTER);
    BOOL found = -1;
    EXPECT_EQ(manager_.FindFeatureLevel(u"PageZRdmWatermark", 3, &found), E_INVALIDARG);
    EXPECT_EQ(found, FALSE);
}

TEST(PrintTicketManager, InitialisationChecksItsArguments) {
    PrintTicketManager manager;
    IXMLDOMDocument2* ticket = nullptr;
    EXPECT_EQ(manager.GetMergedPrintTicket(2, &ticket), E_FAIL);  // no user ticket yet
    EXPECT_EQ(manager.InitPrintTicketManager(nullptr, u"Printer"), E_POINTER);
    EXPECT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(kUserTicket), u""), E_INVALIDARG);
    // The user ticket is checked at once, as a DOM would load it, though a
    // DOM is made only when a level needs it.
    const char* unloadable[] = {
        "<psf:PrintTicket",
        "",
        "<psf:PrintTicket/>",
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
        "<r/><r/>",
    };
    for (const char* markup : unloadable) {
        EXPECT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(markup), u"Printer"), E_FAIL) << markup;
    }
    EXPECT_EQ(manager.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(kUserTicket))), E_PENDING);
}

TEST_F(PrintTicketManagerTest, FeatureLevelMarkRecordsTheBroadestLevelOfTheJobsOwnTickets) {
    // The user ticket sets the watermark, but only the job's tickets count.
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 2), FALSE);

    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>(TicketSource(WatermarkTicket("ON")))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 1), TRUE);
    // Once found at the document level, a page asks no further: found.
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 0), TRUE);
    EXPECT_EQ(Found(u"PageZRdmSomethingElse", 0), TRUE);
    // The mark never falls.
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 1), TRUE);
}

// A part without a ticket has no delta: the mark rises only from tickets that
// came with the parts asked about, and keeps what earlier parts raised it to.
TEST_F(PrintTicketManagerTest, TicketlessPartHasNoDeltaForTheMark) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>()), S_OK);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(WatermarkTicket("ON")))), S_OK);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 0), FALSE);

    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>(TicketSource(WatermarkTicket("ON")))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 0), TRUE);
    ASSERT_EQ(manager_.MergePagePrintTicket(Make<FakePage>()), S_OK);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 0), TRUE);
}

TEST_F(PrintTicketManagerTest, FeatureFoundAtTheSequenceCountsForEveryLowerLevel) {
    ASSERT_EQ(manager_.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(WatermarkTicket("ON")))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmMissing", 2), FALSE);
    EXPECT_EQ(Found(u"PageZRdmWatermark", 2), TRUE);
    ASSERT_EQ(manager_.MergeDocumentPrintTicket(Make<FakeDocument>(TicketSource(OrientationTicket("Landscape")))), S_OK);
    EXPECT_EQ(Found(u"PageZRdmMissing", 1), TRUE);
    EXPECT_EQ(manager_.FindFeatureLevel(u"PageZRdmWatermark", 0, nullptr), S_OK);
}

// The levels merge documents, not markup: what each level holds must still be
// what the merge of the level above's markup with the part's markup gives,
// also for deltas whose white space, comments, foreign elements or prefixes a
// round trip through markup would change.
TEST(PrintTicketManager, MergedLevelsAreWhatTheMarkupMergeGives) {
    const std::string orientation =
        "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>";
    const struct {
        const char* label;
        std::string delta;
    } cases[] = {
        {"white space between elements", Ticket("\n  " + orientation + "\n  \n")},
        {"kept white space", Ticket(" " + orientation + " ", "xml:space=\"preserve\"")},
        {"a comment and a foreign element", Ticket("<!-- c -->" + orientation + "<other xmlns=\"urn:x\">t</other>")},
        {"other prefixes",
         "<f:PrintTicket xmlns:f=\"" + U8(kPrintSchemaFrameworkUri) + "\" xmlns:k=\"" + U8(kPrintSchemaKeywordsUri) +
             "\" version=\"1\"><f:Feature name=\"k:PageOrientation\"><f:Option name=\"k:Landscape\"/></f:Feature>"
             "<f:Feature name=\"k:JobDuplexAllDocumentsContiguously\"><f:Option name=\"k:OneSided\"/></f:Feature>"
             "</f:PrintTicket>"},
        {"a value with spaces",
         Ticket("<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value> 2 </psf:Value></psf:ParameterInit>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The markup merge, level by level: the same delta at the sequence and the page.
        std::string above = kUserTicket;
        std::string expected[3];
        for (LONG level : {kSequenceTicketLevel, kDocumentTicketLevel, kPageTicketLevel}) {
            if (level == kDocumentTicketLevel) {
                expected[level] = expected[kSequenceTicketLevel];
                continue;
            }
            CComPtr<IStream> result = test::StreamOf("");
            ASSERT_EQ(MergeAndValidatePrintTicket(test::StreamOf(above), test::StreamOf(c.delta), level, result, nullptr),
                      S_PT_NO_CONFLICT);
            above = test::ReadAll(result);
            CComPtr<IXMLDOMDocument2> merged;
            ASSERT_EQ(LoadDomFromStream(result, &merged), S_OK);
            expected[level] = test::DescribeTicket(merged);
        }

        PrintTicketManager manager;
        ASSERT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(kUserTicket), u"Printer"), S_OK);
        ASSERT_EQ(manager.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(c.delta))), S_OK);
        ASSERT_EQ(manager.MergeDocumentPrintTicket(Make<FakeDocument>()), S_OK);
        ASSERT_EQ(manager.MergePagePrintTicket(Make<FakePage>(TicketSource(c.delta))), S_OK);
        for (LONG level = kPageTicketLevel; level <= kSequenceTicketLevel; ++level) {
            IXMLDOMDocument2* ticket = nullptr;
            ASSERT_EQ(manager.GetMergedPrintTicket(level, &ticket), S_OK);
            EXPECT_EQ(test::DescribeTicket(ticket), expected[level]) << "level " << level;
        }
    }
}

// Whether a delta names a feature does not depend on how its markup spells
// the name: escaped, in another encoding, or only mentioned outside a name.
TEST(PrintTicketManager, FeatureLevelReadsTheDeltaHoweverItIsWritten) {
    const std::string watermark =
        "<psf:Feature name=\"zrdm:PageZRdmWatermark\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>";
    std::string utf16 = "\xFF\xFE";
    for (const char c : Ticket(watermark).substr(Ticket(watermark).find("?>") + 2)) {
        utf16 += c;
        utf16 += '\0';
    }
    const struct {
        const char* label;
        std::string delta;
        BOOL found;
    } cases[] = {
        {"plain", Ticket(watermark), TRUE},
        {"character reference in the name",
         Ticket("<psf:Feature name=\"zrdm:PageZRdm&#x57;atermark\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>"), TRUE},
        {"UTF-16", utf16, TRUE},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                                 Ticket(watermark).substr(Ticket(watermark).find("?>") + 2), TRUE},
        {"absent", Ticket("<psf:Feature name=\"psk:PageOrientation\"/>"), FALSE},
        {"named only in a comment", Ticket("<!-- zrdm:PageZRdmWatermark --><psf:Feature name=\"psk:X\"/>"), FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PrintTicketManager manager;
        ASSERT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(kUserTicket), u"Printer"), S_OK);
        ASSERT_EQ(manager.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(c.delta))), S_OK);
        BOOL found = -1;
        EXPECT_EQ(manager.FindFeatureLevel(u"PageZRdmWatermark", kSequenceTicketLevel, &found), S_OK);
        EXPECT_EQ(found, c.found);
        // Asked again after another merge, the delta is read again from its markup.
        ASSERT_EQ(manager.MergePagePrintTicket(Make<FakePage>()), S_OK);
        EXPECT_EQ(manager.FindFeatureLevel(u"PageZRdmWatermark", kSequenceTicketLevel, &found), S_OK);
        EXPECT_EQ(found, c.found);
    }
    // A name holding a character that markup escapes.
    PrintTicketManager manager;
    ASSERT_EQ(manager.InitPrintTicketManager(test::MakeReadStream(kUserTicket), u"Printer"), S_OK);
    ASSERT_EQ(manager.MergeSequencePrintTicket(Make<FakeSequence>(TicketSource(
                  Ticket("<psf:Feature name=\"zrdm:Page&amp;Mark\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>")))),
              S_OK);
    BOOL found = -1;
    EXPECT_EQ(manager.FindFeatureLevel(u"Page&Mark", kSequenceTicketLevel, &found), S_OK);
    EXPECT_EQ(found, TRUE);
}

}  // namespace
}  // namespace xps
