// The clean-up filter through the part loop: what private content leaves the
// tickets of every level, what stays, the job name it writes, the switch that
// turns it off, and how a job ends when the clean-up cannot be done.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "filters/cleanup/cleanup_job.h"
#include "filters/cleanup/ticket_tree.h"
#include "printticket/private_namespaces.h"
#include "win/winbase.h"

namespace xps::cleanuptest {
namespace {

using Names = std::vector<std::string>;

class CleanupFilterTest : public ::testing::Test {
protected:
    // A failed job asks the pipeline to shut down instead of deleting the job.
    void SetUp() override { SetPlatformVersion(10, 0, u"Service Pack 1"); }
    void TearDown() override { SetPlatformVersion(10, 0, u""); }
};

// One ticket at all three levels: each leaves as a new part without private
// content, with the public content as it was.
struct RemovalCase {
    const char* name;
    std::string ticket;
    std::string expected;
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class PrivateContentRemoval : public CleanupFilterTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PrivateContentRemoval, EveryLevelLeavesWithOnlyItsPublicContent) {
    const RemovalCase& c = GetParam();
    CleanupJob job({c.ticket, {DocumentScript{c.ticket, {PageScript{c.ticket}, PageScript{c.ticket}}}}});
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());

    const std::string expected = DescribeTicket(c.expected);
    const struct {
        const char* level;
        CComPtr<IPartPrintTicket> before, after;
    } levels[] = {{"sequence", job.sequenceTicket, TicketOf(job.sequence.Get())},
                  {"document", job.documentTickets[0], TicketOf(job.documents[0].Get())},
                  {"page 1", job.pageTickets[0], TicketOf(job.pages[0].Get())},
                  {"page 2", job.pageTickets[1], TicketOf(job.pages[1].Get())}};
    std::vector<std::string> partNames;
    for (const auto& level : levels) {
        SCOPED_TRACE(level.level);
        ASSERT_TRUE(level.after);
        EXPECT_NE(Identity(level.after), Identity(level.before)) << "not written as a new part";
        partNames.push_back(PartName(level.after));
        EXPECT_EQ(partNames.back().rfind("/ZRCleanUp_PT_", 0), 0u) << partNames.back();
        const std::string text = ReadPart(level.after);
        EXPECT_EQ(PrivateElementNames(text), Names{}) << text;
        EXPECT_EQ(DescribeTicket(text), expected);
        // The input part itself is not touched.
        EXPECT_EQ(ReadPart(level.before), c.ticket);
    }
    EXPECT_EQ(std::set<std::string>(partNames.begin(), partNames.end()).size(), partNames.size())
        << "two levels share one new part name";
}

// A root declaring the Devmode namespace as `prefix` and "zrdm" as some other namespace.
std::string OtherPrefixTicket(const std::string& prefix, const std::string& body) {
    return "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemakeywords\" xmlns:" + prefix + "=\"" +
           Narrow(DevmodeNamespaceUri()) + "\" xmlns:zr=\"" + Narrow(VelmoraNamespaceUri()) +
           "\" xmlns:zrdm=\"http://example.invalid/another\" version=\"1\">" + body + "</psf:PrintTicket>";
}

const std::string kMedia = PublicFeature("PageMediaSize", "ISOA4");
const std::string kCopies =
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
    "</psf:ParameterInit>";

INSTANTIATE_TEST_SUITE_P(
    Tickets, PrivateContentRemoval,
    ::testing::Values(
        RemovalCase{"FeaturesAtTheRoot",
                    TicketXml(PrivateFeature("JobZRdmA", "ON") + kMedia + PrivateFeature("PageZRdmB", "OFF")),
                    TicketXml(kMedia)},
        RemovalCase{"FeatureNestedInAPublicFeature",
                    TicketXml("<psf:Feature name=\"psk:PageMediaSize\"><psf:Feature name=\"zrdm:PageZRdmSub\">"
                              "<psf:Option name=\"zrdm:ON\"/></psf:Feature><psf:Option name=\"psk:ISOA4\"/>"
                              "</psf:Feature>"),
                    TicketXml(kMedia)},
        RemovalCase{"FeatureNestedInAPrivateFeature",
                    TicketXml("<psf:Feature name=\"zrdm:JobZRdmOuter\"><psf:Feature name=\"zrdm:JobZRdmInner\">"
                              "<psf:Option name=\"zrdm:ON\"/></psf:Feature></psf:Feature>" + kMedia),
                    TicketXml(kMedia)},
        RemovalCase{"ParameterInitsAndProperties",
                    TicketXml("<psf:ParameterInit name=\"zrdm:JobZRdmCount\"><psf:Value xsi:type=\"xsd:integer\">5"
                              "</psf:Value></psf:ParameterInit>" + kCopies +
                              "<psf:Property name=\"zrdm:ZRdmVersion\"><psf:Value xsi:type=\"xsd:string\">3"
                              "</psf:Value></psf:Property>"),
                    TicketXml(kCopies)},
        RemovalCase{"PropertyNestedInAPublicProperty",
                    TicketXml("<psf:Property name=\"psk:JobInfo\"><psf:Property name=\"zrdm:ZRdmInner\">"
                              "<psf:Value xsi:type=\"xsd:string\">x</psf:Value></psf:Property>"
                              "<psf:Value xsi:type=\"xsd:string\">kept</psf:Value></psf:Property>"),
                    TicketXml("<psf:Property name=\"psk:JobInfo\"><psf:Value xsi:type=\"xsd:string\">kept"
                              "</psf:Value></psf:Property>")},
        RemovalCase{"ParameterInitInsideAPrivateFeatureAndDeeper",
                    TicketXml("<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Auto\">"
                              "<psf:ScoredProperty name=\"psk:BinType\"><psf:Property name=\"zrdm:ZRdmDeep\">"
                              "<psf:Value xsi:type=\"xsd:string\">x</psf:Value></psf:Property>"
                              "<psf:Value xsi:type=\"xsd:string\">y</psf:Value></psf:ScoredProperty></psf:Option>"
                              "</psf:Feature>"),
                    TicketXml("<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Auto\">"
                              "<psf:ScoredProperty name=\"psk:BinType\"><psf:Value xsi:type=\"xsd:string\">y"
                              "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>")},
        // Only a name that begins with the prefix, colon included, is private.
        RemovalCase{"NamesThatOnlyLookPrivate",
                    TicketXml(PublicFeature("zrdmJobNotPrivate", "ON") +
                              "<psf:Feature name=\"zrdmJobZRdmNoColon\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>"
                              "<psf:Property name=\"zr:ZRdmProduct\"><psf:Value xsi:type=\"xsd:string\">1"
                              "</psf:Value></psf:Property>"),
                    TicketXml(PublicFeature("zrdmJobNotPrivate", "ON") +
                              "<psf:Feature name=\"zrdmJobZRdmNoColon\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>"
                              "<psf:Property name=\"zr:ZRdmProduct\"><psf:Value xsi:type=\"xsd:string\">1"
                              "</psf:Value></psf:Property>")},
        // The ticket's own prefix of the Devmode namespace decides, not the letters "zrdm".
        RemovalCase{"TheTicketsOwnDevmodePrefix",
                    OtherPrefixTicket("dm", "<psf:Feature name=\"dm:JobZRdmA\"><psf:Option name=\"dm:ON\"/>"
                                            "</psf:Feature><psf:Feature name=\"zrdm:JobElsewhere\">"
                                            "<psf:Option name=\"zrdm:ON\"/></psf:Feature>"),
                    OtherPrefixTicket("dm", "<psf:Feature name=\"zrdm:JobElsewhere\"><psf:Option name=\"zrdm:ON\"/>"
                                            "</psf:Feature>")},
        // A prefix of characters that take more than one byte or UTF-16 unit
        // ("d", U+00E9, U+10400): its length is counted in characters.
        RemovalCase{"PrefixBeyondAscii",
                    OtherPrefixTicket("d\xC3\xA9\xF0\x90\x90\x80",
                                      "<psf:Feature name=\"d\xC3\xA9\xF0\x90\x90\x80:JobZRdmA\">"
                                      "<psf:Option name=\"psk:ON\"/></psf:Feature>" + kMedia +
                                      "<psf:Feature name=\"d\xC3\xA9\xF0\x90\x90\x80X:JobZRdmB\">"
                                      "<psf:Option name=\"psk:ON\"/></psf:Feature>"),
                    OtherPrefixTicket("d\xC3\xA9\xF0\x90\x90\x80",
                                      kMedia + "<psf:Feature name=\"d\xC3\xA9\xF0\x90\x90\x80X:JobZRdmB\">"
                                               "<psf:Option name=\"psk:ON\"/></psf:Feature>")},
        RemovalCase{"NothingPrivate", TicketXml(kMedia + kCopies), TicketXml(kMedia + kCopies)}),
    CaseName<RemovalCase>);

// The job ticket's JobName after the spooler's document name.
struct DocumentNameCase {
    const char* name;
    std::u16string documentName;
    std::string jobName;
};

void PrintTo(const DocumentNameCase& c, std::ostream* os) { *os << c.name; }

class DocumentNames : public CleanupFilterTest, public ::testing::WithParamInterface<DocumentNameCase> {};

TEST_P(DocumentNames, BecomeTheJobName) {
    const DocumentNameCase& c = GetParam();
    JobScript script{TicketXml(PrivateFeature("JobZRdmStaple", "ON") + JobNameProperty("Old")),
                     {DocumentScript{std::nullopt, {PageScript{}}}}};
    script.documentName = c.documentName;
    CleanupJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());
    const std::string text = ReadPart(TicketOf(job.sequence.Get()));
    EXPECT_EQ(JobNames(text), Names{c.jobName}) << text;
    EXPECT_EQ(PrivateElementNames(text), Names{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, DocumentNames,
    ::testing::Values(DocumentNameCase{"Plain", u"Report", "Report"},
                      DocumentNameCase{"CutAtABell", u"Report\u0007Q3", "Report"},
                      DocumentNameCase{"CutAtTheLastControlCharacter", u"Q3\u001Fdraft", "Q3"},
                      DocumentNameCase{"TabKept", u"A\tB", "A\tB"},
                      DocumentNameCase{"LineBreaksKept", u"A\r\nB", "A\r\nB"},
                      DocumentNameCase{"MarkupCharactersAsText", u"A&<B>\"C'", "A&<B>\"C'"},
                      DocumentNameCase{"NonAscii", u"Bericht \u00FCber \u20AC", "Bericht \xC3\xBC" "ber \xE2\x82\xAC"},
                      // Nothing left to name the job with: the job prints with its old name.
                      // Nor can XML hold these two: the ticket would not parse.
                      DocumentNameCase{"CutAtANonCharacter", u"Bad\uFFFFName", "Bad"},
                      DocumentNameCase{"Empty", u"", "Old"},
                      DocumentNameCase{"EmptyOnceCut", u"\u0001Report", "Old"},
                      DocumentNameCase{"EmptyOnceCutAtANonCharacter", u"\uFFFEReport", "Old"}),
    CaseName<DocumentNameCase>);

TEST_F(CleanupFilterTest, MarkupCharactersOfTheDocumentNameAreEscaped) {
    JobScript script{TicketXml(PrivateFeature("JobZRdmStaple", "ON") + JobNameProperty("Old")), {}};
    script.documentName = u"A&<B/>";
    CleanupJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    const std::string text = ReadPart(TicketOf(job.sequence.Get()));
    EXPECT_NE(text.find("A&amp;&lt;B/"), std::string::npos) << text;
    EXPECT_EQ(text.find("<B/>"), std::string::npos) << text;
}

// The switch that turns the clean-up off, in the job's or the user's ticket.
struct SwitchCase {
    const char* name;
    std::string sequenceSwitch;  // the option, "" for no feature
    std::string userSwitch;
    bool cleaned;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class DeletePageSwitch : public CleanupFilterTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DeletePageSwitch, TurnsTheCleanUpOff) {
    const SwitchCase& c = GetParam();
    const auto withSwitch = [](const std::string& option) {
        return option.empty() ? std::string() : PrivateFeature("ZRdmDeletePageZRdm", option);
    };
    const std::string sequenceTicket =
        TicketXml(withSwitch(c.sequenceSwitch) + PrivateFeature("JobZRdmStaple", "ON") + JobNameProperty("Old"));
    const std::string partTicket = TicketXml(PrivateFeature("PageZRdmPunch", "ON") + kMedia);
    JobScript script{sequenceTicket, {DocumentScript{partTicket, {PageScript{partTicket}, PageScript{}}}}};
    script.userTicket = TicketXml(withSwitch(c.userSwitch));
    CleanupJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());

    const CComPtr<IPartPrintTicket> sequenceTicket2 = TicketOf(job.sequence.Get());
    const CComPtr<IPartPrintTicket> documentTicket = TicketOf(job.documents[0].Get());
    const CComPtr<IPartPrintTicket> pageTicket = TicketOf(job.pages[0].Get());
    EXPECT_FALSE(TicketOf(job.pages[1].Get())) << "a page without a ticket was given one";
    if (!c.cleaned) {
        EXPECT_EQ(Identity(sequenceTicket2), Identity(job.sequenceTicket));
        EXPECT_EQ(Identity(documentTicket), Identity(job.documentTickets[0]));
        EXPECT_EQ(Identity(pageTicket), Identity(job.pageTickets[0]));
        EXPECT_EQ(ReadPart(sequenceTicket2), sequenceTicket);
        EXPECT_EQ(ReadPart(documentTicket), partTicket);
        EXPECT_EQ(ReadPart(pageTicket), partTicket);
        return;
    }
    for (const auto& ticket : {sequenceTicket2, documentTicket, pageTicket}) {
        ASSERT_TRUE(ticket);
        EXPECT_EQ(PrivateElementNames(ReadPart(ticket)), Names{});
    }
    EXPECT_EQ(JobNames(ReadPart(sequenceTicket2)), Names{"Report"});
    EXPECT_EQ(DescribeTicket(ReadPart(pageTicket)), DescribeTicket(TicketXml(kMedia)));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, DeletePageSwitch,
    ::testing::Values(SwitchCase{"Absent", "", "", true},
                      SwitchCase{"Disable", "DISABLE", "", false},
                      SwitchCase{"LowerCase", "disable", "", false},
                      SwitchCase{"MixedCase", "DiSaBle", "", false},
                      SwitchCase{"FromTheUserTicket", "", "disable", false},
                      SwitchCase{"JobOverridesUser", "ENABLE", "DISABLE", true},
                      SwitchCase{"OtherOption", "ENABLE", "", true},
                      // Upper-casing is ASCII only: the dotless i does not become "I"
                      // as it would under a Turkish locale.
                      SwitchCase{"DotlessI", "D\xC4\xB1SABLE", "", true},
                      SwitchCase{"FullWidth", "\xEF\xBC\xA4\xEF\xBC\xA9SABLE", "", true}),
    CaseName<SwitchCase>);

// Which job tickets get the document name.
struct JobNameModeCase {
    const char* name;
    std::string body;  // besides the JobName "Old", unless the row says otherwise
    Names jobNames;
};

void PrintTo(const JobNameModeCase& c, std::ostream* os) { *os << c.name; }

class JobNameModes : public CleanupFilterTest, public ::testing::WithParamInterface<JobNameModeCase> {};

TEST_P(JobNameModes, DecideWhetherTheJobIsNamed) {
    const JobNameModeCase& c = GetParam();
    CleanupJob job({TicketXml(c.body), {}});
    ASSERT_EQ(job.Run(), S_OK);
    const std::string text = ReadPart(TicketOf(job.sequence.Get()));
    EXPECT_EQ(JobNames(text), c.jobNames) << text;
    EXPECT_EQ(PrivateElementNames(text), Names{});
}

std::string Mode(const std::string& option) { return PrivateFeature("JobZRdmJobNameMode", option); }
std::string Popup(const std::string& option) { return PrivateFeature("JobZRdmPopupDocNameDlg", option); }
const std::string kOld = JobNameProperty("Old");
const std::string kStaple = PrivateFeature("JobZRdmStaple", "ON");

INSTANTIATE_TEST_SUITE_P(
    Modes, JobNameModes,
    ::testing::Values(JobNameModeCase{"NoModes", kStaple + kOld, {"Report"}},
                      JobNameModeCase{"AutoOff", Mode("Auto") + Popup("OFF") + kOld, {"Report"}},
                      JobNameModeCase{"CustomOff", Mode("Custom") + Popup("OFF") + kOld, {"Old"}},
                      JobNameModeCase{"AutoOn", Mode("Auto") + Popup("ON") + kOld, {"Old"}},
                      JobNameModeCase{"CustomOn", Mode("Custom") + Popup("ON") + kOld, {"Old"}},
                      JobNameModeCase{"CustomAlone", Mode("Custom") + kOld, {"Old"}},
                      JobNameModeCase{"OnAlone", Popup("ON") + kOld, {"Old"}},
                      // The options are compared exactly.
                      JobNameModeCase{"CustomInLowerCase", Mode("custom") + kOld, {"Report"}},
                      JobNameModeCase{"OnInLowerCase", Popup("on") + kOld, {"Report"}},
                      // Only a ticket that carried private content is named.
                      JobNameModeCase{"NoPrivateContent", kMedia + kOld, {"Old"}},
                      // A ticket without a JobName gets none.
                      JobNameModeCase{"NoJobName", kStaple, {}},
                      // A JobName nested elsewhere is still the one replaced.
                      JobNameModeCase{"NestedJobName", kStaple + "<psf:Feature name=\"psk:JobInfo\">" + kOld +
                                                           "</psf:Feature>",
                                      {"Report"}}),
    CaseName<JobNameModeCase>);

TEST_F(CleanupFilterTest, ASequenceWithoutTicketStillHasItsDocumentsAndPagesCleaned) {
    const std::string ticket = TicketXml(PrivateFeature("PageZRdmPunch", "ON") + kMedia);
    // No spooler job: nothing may ask for the document name.
    JobScript script{std::nullopt,
                     {DocumentScript{ticket, {PageScript{ticket}, PageScript{}}},
                      DocumentScript{std::nullopt, {PageScript{ticket}}}}};
    script.documentName.reset();
    CleanupJob job(script);
    ASSERT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Sent(), job.Scripted());

    EXPECT_FALSE(TicketOf(job.sequence.Get()));
    EXPECT_FALSE(TicketOf(job.documents[1].Get()));
    EXPECT_FALSE(TicketOf(job.pages[1].Get()));
    const std::string expected = DescribeTicket(TicketXml(kMedia));
    for (const auto& ticketPart : {TicketOf(job.documents[0].Get()), TicketOf(job.pages[0].Get()),
                                   TicketOf(job.pages[2].Get())}) {
        ASSERT_TRUE(ticketPart);
        EXPECT_EQ(DescribeTicket(ReadPart(ticketPart)), expected);
    }
}

// Jobs the filter cannot clean end failed, with the part that could not be
// cleaned and everything after it unsent.
struct FailureCase {
    const char* name;
    JobScript script;
    size_t partsSent;  // of the XPS document, sequence, document, page
    HRESULT result;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CleanupFailures : public CleanupFilterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CleanupFailures, EndTheJob) {
    const FailureCase& c = GetParam();
    CleanupJob job(c.script);
    EXPECT_EQ(job.Run(), c.result);
    EXPECT_EQ(job.ShutdownReason(), c.result);
    const std::vector<CComPtr<IUnknown>>& scripted = job.Scripted();
    EXPECT_EQ(job.Sent(), std::vector<CComPtr<IUnknown>>(scripted.begin(), scripted.begin() + c.partsSent));
}

JobScript WithoutSpoolerJob(JobScript script) {
    script.documentName.reset();
    return script;
}

const std::string kNotATicket = "<psf:PrintTicket";

INSTANTIATE_TEST_SUITE_P(
    Jobs, CleanupFailures,
    ::testing::Values(
        FailureCase{"NoDocumentName",
                    WithoutSpoolerJob({TicketXml(kStaple + kOld), {DocumentScript{std::nullopt, {PageScript{}}}}}),
                    1, E_FAIL},
        FailureCase{"SequenceTicketDoesNotParse", {kNotATicket, {DocumentScript{std::nullopt, {PageScript{}}}}}, 1,
                    E_FAIL},
        FailureCase{"DocumentTicketDoesNotParse",
                    {std::nullopt, {DocumentScript{kNotATicket, {PageScript{}}}}}, 2, E_FAIL},
        FailureCase{"PageTicketDoesNotParse",
                    {std::nullopt, {DocumentScript{std::nullopt, {PageScript{kNotATicket}}}}}, 3, E_FAIL},
        // A page ticket without the framework namespace cannot be read.
        FailureCase{"PageTicketWithoutFramework",
                    {std::nullopt, {DocumentScript{std::nullopt, {PageScript{std::string("<PrintTicket/>")}}}}}, 3,
                    E_FAIL}),
    CaseName<FailureCase>);

TEST_F(CleanupFilterTest, AJobThatKeepsItsNameNeedsNoSpoolerJob) {
    CleanupJob job(WithoutSpoolerJob({TicketXml(Mode("Custom") + kOld), {DocumentScript{std::nullopt, {PageScript{}}}}}));
    ASSERT_EQ(job.Run(), S_OK);
    EXPECT_EQ(JobNames(ReadPart(TicketOf(job.sequence.Get()))), Names{"Old"});
}

}  // namespace
}  // namespace xps::cleanuptest
