// The add-PrintTicket filter through the part loop: which ticket part each
// document and page leaves with, that existing tickets stay as they are, and
// how failures of the ticket calls end the job.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "filters/addpt/add_ticket_job.h"
#include "win/winbase.h"

namespace xps::addpttest {
namespace {

class AddTicketFilterTest : public ::testing::Test {
protected:
    // A failed job asks the pipeline to shut down instead of deleting the job.
    void SetUp() override { SetPlatformVersion(10, 0, u"Service Pack 1"); }
    void TearDown() override { SetPlatformVersion(10, 0, u""); }
};

// Whose ticket part a document or page leaves with.
enum class From { None, Own, Sequence, Document1, Document2 };

// Two documents, the first with pages 1 and 2, the second with page 3.
struct PresenceCase {
    const char* name;
    bool sequence;
    bool documents[2];
    bool pages[3];
    From documentTickets[2];
    From pageTickets[3];
};

void PrintTo(const PresenceCase& c, std::ostream* os) { *os << c.name; }

class TicketPresence : public AddTicketFilterTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(TicketPresence, GivesEachPartTheTicketOfTheNearestLevelAbove) {
    const PresenceCase& c = GetParam();
    JobScript script;
    script.sequenceTicket = c.sequence;
    script.documents = {DocumentScript{c.documents[0], {PageScript{c.pages[0]}, PageScript{c.pages[1]}}},
                        DocumentScript{c.documents[1], {PageScript{c.pages[2]}}}};
    AddTicketJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());

    const auto expected = [&](From from, const CComPtr<IPartPrintTicket>& own) -> CComPtr<IUnknown> {
        switch (from) {
            case From::None: return nullptr;
            case From::Own: return Identity(own);
            case From::Sequence: return Identity(job.sequenceTicket);
            case From::Document1: return Identity(job.documentTickets[0]);
            case From::Document2: return Identity(job.documentTickets[1]);
        }
        return nullptr;
    };
    EXPECT_EQ(TicketIdentity(job.sequence.Get()), Identity(job.sequenceTicket));
    for (size_t d = 0; d < 2; ++d)
        EXPECT_EQ(TicketIdentity(job.documents[d].Get()), expected(c.documentTickets[d], job.documentTickets[d]))
            << "document " << d + 1;
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(TicketIdentity(job.pages[p].Get()), expected(c.pageTickets[p], job.pageTickets[p]))
            << "page " << p + 1;
}

using F = From;
INSTANTIATE_TEST_SUITE_P(
    Jobs, TicketPresence,
    ::testing::Values(
        PresenceCase{"OnlyTheSequence", true, {false, false}, {false, false, false},
                     {F::Sequence, F::Sequence}, {F::Sequence, F::Sequence, F::Sequence}},
        // The second document's pages get the sequence's ticket, not the first document's.
        PresenceCase{"OneDocumentWithATicket", true, {true, false}, {false, false, false},
                     {F::Own, F::Sequence}, {F::Document1, F::Document1, F::Sequence}},
        PresenceCase{"DocumentsWithoutSequence", false, {true, true}, {false, false, false},
                     {F::Own, F::Own}, {F::Document1, F::Document1, F::Document2}},
        PresenceCase{"ADocumentWithoutAnythingAbove", false, {true, false}, {false, false, false},
                     {F::Own, F::None}, {F::Document1, F::Document1, F::None}},
        PresenceCase{"NoTicketsAnywhere", false, {false, false}, {false, false, false},
                     {F::None, F::None}, {F::None, F::None, F::None}},
        // Pages with their own tickets keep them, whatever is held above.
        PresenceCase{"SomePagesWithTheirOwn", true, {true, false}, {true, false, true},
                     {F::Own, F::Sequence}, {F::Own, F::Document1, F::Own}},
        PresenceCase{"PagesWithTheirOwnOnly", false, {false, false}, {true, true, true},
                     {F::None, F::None}, {F::Own, F::Own, F::Own}},
        PresenceCase{"EveryLevel", true, {true, true}, {true, true, true},
                     {F::Own, F::Own}, {F::Own, F::Own, F::Own}}),
    CaseName<PresenceCase>);

TEST_F(AddTicketFilterTest, TicketsAreAttachedWithoutBeingRead) {
    // A ticket no parser accepts: merging or reading it would fail the job.
    JobScript script;
    script.sequenceTicket = true;
    script.ticketContent = "not a ticket <";
    script.documents = {DocumentScript{false, {PageScript{}, PageScript{}}}};
    AddTicketJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());
    EXPECT_EQ(TicketIdentity(job.documents[0].Get()), Identity(job.sequenceTicket));
    EXPECT_EQ(TicketIdentity(job.pages[1].Get()), Identity(job.sequenceTicket));
}

// A failed GetPrintTicket (other than "no ticket") ends the job at that part;
// a refused SetPrintTicket still sends the part.
struct CallCase {
    const char* name;
    TicketCalls sequence;
    TicketCalls document;
    TicketCalls page;
    HRESULT result;
    size_t partsSent;  // of the XPS document, sequence, document, page 1, page 2
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class TicketCallFailures : public AddTicketFilterTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(TicketCallFailures, DecideWhetherThePartIsSent) {
    const CallCase& c = GetParam();
    JobScript script;
    script.sequenceTicket = true;
    script.sequenceCalls = c.sequence;
    script.documents = {DocumentScript{false, {PageScript{false, c.page}, PageScript{}}, c.document}};
    AddTicketJob job(script);
    EXPECT_EQ(job.Run(), c.result);
    EXPECT_EQ(job.ShutdownReason(), c.result);
    const std::vector<CComPtr<IUnknown>>& scripted = job.Scripted();
    EXPECT_EQ(job.Sent(), std::vector<CComPtr<IUnknown>>(scripted.begin(), scripted.begin() + c.partsSent));
    // The page after the one with a refused attach still gets its ticket.
    if (c.partsSent == scripted.size()) {
        EXPECT_EQ(TicketIdentity(job.pages[1].Get()), Identity(job.sequenceTicket));
    }
}

constexpr TicketCalls kHost{};
constexpr TicketCalls kGetFails{E_ACCESSDENIED, S_OK};
constexpr TicketCalls kSetFails{S_OK, E_ACCESSDENIED};

INSTANTIATE_TEST_SUITE_P(
    Calls, TicketCallFailures,
    ::testing::Values(CallCase{"SequenceGetFails", kGetFails, kHost, kHost, E_ACCESSDENIED, 1},
                      CallCase{"DocumentGetFails", kHost, kGetFails, kHost, E_ACCESSDENIED, 2},
                      CallCase{"PageGetFails", kHost, kHost, kGetFails, E_ACCESSDENIED, 3},
                      CallCase{"DocumentSetFails", kHost, kSetFails, kHost, S_OK, 5},
                      CallCase{"PageSetFails", kHost, kHost, kSetFails, S_OK, 5}),
    CaseName<CallCase>);

}  // namespace
}  // namespace xps::addpttest
