// Merge and validation of a delta ticket over a base ticket: results are
// compared after parsing them again, by structure or by lookup.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "printticket/print_ticket_reader.h"
#include "printticket/schema_namespaces.h"
#include "printticket/ticket_merge.h"
#include "printticket/ticket_node_index.h"
#include "printticket/ticket_path_walker.h"
#include "ticket_test_support.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"

namespace xps {
namespace {

using test::Ticket;
using test::U8;

struct MergeOutcome {
    HRESULT hr = E_UNEXPECTED;
    std::string written;
    std::string message;
    CComPtr<IXMLDOMDocument2> result;  // the written ticket parsed again
};

MergeOutcome Merge(const std::string& base, const std::string& delta, LONG level) {
    MergeOutcome outcome;
    CComPtr<IStream> resultStream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &resultStream), S_OK);
    BstrHolder message;
    outcome.hr = MergeAndValidatePrintTicket(test::StreamOf(base), test::StreamOf(delta), level, resultStream,
                                             &message);
    outcome.written = test::ReadAll(resultStream);
    outcome.message = U8(message.View());
    if (!outcome.written.empty()) outcome.result = test::LoadXml(outcome.written);
    return outcome;
}

std::string ReadTestFile(const std::string& name) {
    std::ifstream file(std::string(XPS_SOURCE_DIR) + "/tests/data/printticket/" + name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

const std::string kOrientationPortrait =
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>";
const std::string kColor = "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Color\"/></psf:Feature>";
const std::string kCopies =
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value>"
    "</psf:ParameterInit>";
const std::string kDocumentCollate =
    "<psf:Feature name=\"psk:DocumentCollate\"><psf:Option name=\"psk:Collated\"/></psf:Feature>";

struct MergeCase {
    const char* label;
    std::string base;
    std::string delta;
    LONG level;
    std::string expected;  // DescribeTicket of the result
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.label; }

class MergeTable : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, GivesTheExpectedTicket) {
    const MergeCase& c = GetParam();
    const MergeOutcome outcome = Merge(Ticket(c.base), Ticket(c.delta), c.level);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT) << c.label;
    ASSERT_TRUE(outcome.result) << c.label << ": the result does not load:\n" << outcome.written;
    EXPECT_EQ(test::DescribeTicket(outcome.result), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTable,
    testing::Values(
        MergeCase{"feature added last", kOrientationPortrait,
                  "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Monochrome\"/></psf:Feature>", 2,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"
                  "Feature[psk:PageOutputColor]{Option[psk:Monochrome];};"},
        MergeCase{"option replaced", kOrientationPortrait + kColor,
                  "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>", 2,
                  "Feature[psk:PageOrientation]{Option[psk:Landscape];};Feature[psk:PageOutputColor]{Option[psk:Color];};"},
        MergeCase{"same option keeps the base", kOrientationPortrait + kColor, kOrientationPortrait, 2,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};Feature[psk:PageOutputColor]{Option[psk:Color];};"},
        MergeCase{"value replaced", kCopies + kColor,
                  "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">3"
                  "</psf:Value></psf:ParameterInit>",
                  2, "ParameterInit[psk:JobCopiesAllDocuments]{Value(xsd:integer)=3;};Feature[psk:PageOutputColor]{Option[psk:Color];};"},
        MergeCase{"value type replaced",
                  "<psf:ParameterInit name=\"psk:A\"><psf:Value xsi:type=\"xsd:integer\">5</psf:Value></psf:ParameterInit>",
                  "<psf:ParameterInit name=\"psk:A\"><psf:Value xsi:type=\"xsd:string\">5</psf:Value></psf:ParameterInit>",
                  2, "ParameterInit[psk:A]{Value(xsd:string)=5;};"},
        MergeCase{"scored property value inside an option",
                  "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
                  "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
                  "</psf:ScoredProperty></psf:Option></psf:Feature>",
                  "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
                  "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210001</psf:Value>"
                  "</psf:ScoredProperty></psf:Option></psf:Feature>",
                  2,
                  "Feature[psk:PageMediaSize]{Option[psk:ISOA4]{ScoredProperty[psk:MediaSizeWidth]{"
                  "Value(xsd:integer)=210001;};};};"},
        MergeCase{"level 2 keeps job content", kCopies, kOrientationPortrait, 2,
                  "ParameterInit[psk:JobCopiesAllDocuments]{Value(xsd:integer)=1;};"
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"level 1 removes job content", kCopies + kDocumentCollate, kOrientationPortrait, 1,
                  "Feature[psk:DocumentCollate]{Option[psk:Collated];};Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"level 0 removes job and document content", kCopies + kDocumentCollate, kOrientationPortrait, 0,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"level 1 removes private job features",
                  "<psf:Feature name=\"zrdm:JobZRdmJobNameMode\"><psf:Option name=\"zrdm:ON\"/></psf:Feature>",
                  kOrientationPortrait, 1, "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"a name starting with the marker stays",
                  "<psf:ParameterInit name=\":JobThing\"><psf:Value>1</psf:Value></psf:ParameterInit>",
                  kOrientationPortrait, 1,
                  "ParameterInit[:JobThing]{Value=1;};Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"delta without content gives the filtered base", kCopies + kOrientationPortrait, "", 1,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"base without content gives the filtered delta", "", kCopies + kOrientationPortrait, 1,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"no content at all", "", "", 0, ""},
        MergeCase{"an option under the root stops the later delta children", kOrientationPortrait,
                  "<psf:Option name=\"psk:Stray\"/>" + kColor, 2,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"delta option under a base feature without options joins that feature",
                  "<psf:Feature name=\"psk:PageOrientation\"/>", kOrientationPortrait, 2,
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"},
        MergeCase{"scope removal repeats, keeps siblings and looks under unnamed elements",
                  "<psf:Feature name=\"psk:JobStapleAllDocuments\"><psf:Option name=\"psk:None\"/></psf:Feature>"
                  "<psf:Feature name=\"psk:JobStapleAllDocuments\"><psf:Option name=\"psk:None\"/></psf:Feature>"
                  "<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>"
                  "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option>"
                  "<psf:ScoredProperty name=\"psk:JobFoo\"><psf:Value>1</psf:Value></psf:ScoredProperty>"
                  "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value>2</psf:Value></psf:ScoredProperty>"
                  "</psf:Option></psf:Feature>",
                  kOrientationPortrait, 1,
                  "Feature[psk:PageMediaSize]{Option{ScoredProperty[psk:MediaSizeWidth]{Value=2;};};};"
                  "Feature[psk:PageOrientation]{Option[psk:Portrait];};"}),
    [](const auto& c) { return test::TestNameOf(c.param.label); });

// Names come from the tickets; quotes in them must neither break the
// selection nor make it match another element.
// The merge looks its paths up in an index of the base; every path must
// select what the XPath search over the document selects, also where names
// repeat, elements lack names or lie in another namespace.
TEST(TicketMerge, TheIndexSelectsWhatTheXPathSearchSelects) {
    const std::string base = Ticket(
        "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:ScoredProperty name=\"psk:S\">"
        "<psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
        "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Y\"/><psf:Option name=\"psk:X\">"
        "<psf:ScoredProperty name=\"psk:S\"><psf:ParameterRef name=\"psk:P\"/></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>"
        "<psf:Feature name=\"psk:B\"><psf:Option/><psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Z\"/>"
        "</psf:Feature></psf:Feature>"
        "<o:Feature xmlns:o=\"urn:other\" name=\"psk:C\"><psf:Option name=\"psk:W\"/></o:Feature>"
        "<psf:Feature><psf:Option name=\"psk:V\"/></psf:Feature>"
        "<psf:ParameterInit name=\"psk:Copies\"><psf:Value>2</psf:Value></psf:ParameterInit>"
        "<psf:Property name=\"psk:Q\"><psf:Property name=\"psk:R\"><psf:Value>t</psf:Value></psf:Property>"
        "</psf:Property>");
    CComPtr<IXMLDOMDocument2> document = test::LoadXml(base);
    ASSERT_TRUE(document);
    TicketPathWalker walker(document);
    using K = SchemaElementKind;
    struct Step {
        const char16_t* name;
        K kind;
    };
    const std::vector<std::vector<Step>> paths = {
        {{u"psk:A", K::Feature}},
        {{u"psk:A", K::Feature}, {u"psk:X", K::Option}},
        {{u"psk:A", K::Feature}, {u"psk:Y", K::Option}},
        {{u"psk:A", K::Feature}, {u"", K::Option}},
        {{u"psk:A", K::Feature}, {u"psk:X", K::Option}, {u"psk:S", K::ScoredProperty}, {u"", K::Value}},
        {{u"psk:A", K::Feature}, {u"psk:X", K::Option}, {u"psk:S", K::ScoredProperty}, {u"psk:P", K::ParameterRef}},
        {{u"psk:A", K::Feature}, {u"psk:X", K::Option}, {u"psk:S", K::ScoredProperty}, {u"", K::ParameterRef}},
        {{u"psk:B", K::Feature}, {u"", K::Option}},
        {{u"psk:B", K::Feature}, {u"psk:Any", K::Option}},
        {{u"psk:B", K::Feature}, {u"psk:A", K::Feature}, {u"psk:Z", K::Option}},
        {{u"psk:C", K::Feature}},
        {{u"psk:C", K::Feature}, {u"psk:W", K::Option}},
        {{u"psk:Copies", K::ParameterInit}, {u"", K::Value}},
        {{u"psk:Q", K::Property}, {u"psk:R", K::Property}, {u"", K::Value}},
        {{u"psk:R", K::Property}},
        {{u"psk:Missing", K::Feature}, {u"", K::Option}},
    };
    CComPtr<IXMLDOMNode> root;
    ASSERT_EQ(walker.SelectTicketRoot(&root), S_OK);
    const std::u16string rootPath = u"/psf:PrintTicket";
    TicketNodeIndex index;
    ASSERT_EQ(index.Build(dom::HandleOf(root)), S_OK);
    int found = 0;
    for (const auto& steps : paths) {
        std::u16string path = rootPath;
        TicketNodeIndex::PathId indexed = TicketNodeIndex::kRootPath;
        for (const Step& step : steps) {
            ASSERT_EQ(walker.AppendPathStep(step.name, step.kind, path), S_OK);
            ASSERT_EQ(index.Step(indexed, step.kind, U8(step.name), indexed), S_OK);
        }
        CComPtr<IXMLDOMNode> bySearch;
        const HRESULT hr = walker.NodeExistsAtPath(path, &bySearch);
        ASSERT_TRUE(hr == kTicketNodeFound || hr == kTicketNodeNotFound) << U8(path);
        const dom::NodeHandle byIndex = index.Find(indexed);
        EXPECT_EQ(byIndex, bySearch ? dom::HandleOf(bySearch) : nullptr) << U8(path);
        if (byIndex) ++found;
    }
    EXPECT_EQ(found, 11);
}

// The index follows the merge's own changes: an element added before, between
// or after others of its path, or removed, is found where the XPath search of
// the changed document finds it.
TEST(TicketMerge, TheIndexFollowsAdditionsAndRemovalsInDocumentOrder) {
    CComPtr<IXMLDOMDocument2> document = test::LoadXml(Ticket(
        "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"
        "<psf:Feature name=\"psk:B\"><psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Y\"/></psf:Feature>"
        "</psf:Feature>"
        "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Z\"/></psf:Feature>"));
    ASSERT_TRUE(document);
    TicketPathWalker walker(document);
    CComPtr<IXMLDOMNode> root;
    ASSERT_EQ(walker.SelectTicketRoot(&root), S_OK);
    TicketNodeIndex index;
    ASSERT_EQ(index.Build(dom::HandleOf(root)), S_OK);
    TicketNodeIndex::PathId feature = 0, option = 0;
    ASSERT_EQ(index.Step(TicketNodeIndex::kRootPath, SchemaElementKind::Feature, "psk:A", feature), S_OK);
    ASSERT_EQ(index.Step(feature, SchemaElementKind::Option, "", option), S_OK);
    const auto expectSameAsSearch = [&](const char* when) {
        for (const auto& [path, query] : {std::pair{feature, u"/psf:PrintTicket/psf:Feature[@name = 'psk:A']"},
                                          std::pair{option, u"/psf:PrintTicket/psf:Feature[@name = 'psk:A']/psf:Option"}}) {
            CComPtr<IXMLDOMNode> found;
            ASSERT_EQ(walker.NodeExistsAtPath(query, &found), kTicketNodeFound) << when;
            EXPECT_EQ(index.Find(path), dom::HandleOf(found)) << when << ": " << U8(query);
        }
    };
    const auto top = [&](int n) {
        CComPtr<IXMLDOMNodeList> children;
        root->get_childNodes(&children);
        CComPtr<IXMLDOMNode> child;
        children->get_item(n, &child);
        return child;
    };
    const auto insertCopy = [&](IXMLDOMNode* original, IXMLDOMNode* before) {
        CComPtr<IXMLDOMNode> copy, inserted;
        EXPECT_EQ(original->cloneNode(VARIANT_TRUE, &copy), S_OK);
        VARIANT where;
        VariantInit(&where);
        where.vt = VT_UNKNOWN;
        where.punkVal = before;
        EXPECT_EQ(root->insertBefore(copy, where, &inserted), S_OK);
        EXPECT_EQ(index.Learn(dom::HandleOf(root), dom::HandleOf(copy)), S_OK);
        return copy;
    };
    const auto remove = [&](IXMLDOMNode* node) {
        EXPECT_EQ(index.Forget(dom::HandleOf(node)), S_OK);
        EXPECT_EQ(RemoveNode(node), S_OK);
    };
    expectSameAsSearch("built");
    CComPtr<IXMLDOMNode> first = top(0), last = top(2);
    CComPtr<IXMLDOMNode> front = insertCopy(last, first);
    expectSameAsSearch("a copy of the last added first");
    remove(front);
    expectSameAsSearch("that copy removed");
    insertCopy(first, last);
    expectSameAsSearch("a copy of the first added before the last");
    remove(first);
    expectSameAsSearch("the first removed");
}

TEST(TicketMerge, MatchesNamesHoldingQuotes) {
    const std::string base = Ticket(
        "<psf:Feature name='psk:A\"B'><psf:Option name=\"psk:X\"/></psf:Feature>"
        "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"
        "<psf:Feature name=\"psk:A&quot;B'C\"><psf:Option name=\"psk:X\"/></psf:Feature>");
    const std::string delta = Ticket(
        "<psf:Feature name='psk:A\"B'><psf:Option name=\"psk:Y\"/></psf:Feature>"
        "<psf:Feature name=\"psk:A&quot;B'C\"><psf:Option name=\"psk:Z\"/></psf:Feature>"
        "<psf:Feature name='psk:New\"'><psf:Option name='psk:\"'/></psf:Feature>");
    const MergeOutcome outcome = Merge(base, delta, 2);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(test::DescribeTicket(outcome.result),
              "Feature[psk:A\"B]{Option[psk:Y];};Feature[psk:A]{Option[psk:X];};Feature[psk:A\"B'C]{Option[psk:Z];};"
              "Feature[psk:New\"]{Option[psk:\"];};");
}

TEST(TicketMerge, ValueUnderAQuotedNameIsComparedWithItsOwnBaseValue) {
    const std::string base = Ticket(
        "<psf:ParameterInit name='psk:P\"'><psf:Value>1</psf:Value></psf:ParameterInit>"
        "<psf:ParameterInit name=\"psk:P\"><psf:Value>1</psf:Value></psf:ParameterInit>");
    const std::string delta = Ticket("<psf:ParameterInit name='psk:P\"'><psf:Value>2</psf:Value></psf:ParameterInit>");
    const MergeOutcome outcome = Merge(base, delta, 2);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    EXPECT_EQ(test::DescribeTicket(outcome.result), "ParameterInit[psk:P\"]{Value=2;};ParameterInit[psk:P]{Value=1;};");
}

// A delta Option for a base Feature that has none must not add a second
// Feature of that name: lookups would then read the stale first one.
TEST(TicketMerge, OptionForAnOptionlessFeatureKeepsOneFeatureWithTheNewValues) {
    const std::string base = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmPoster\">"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmPosterOverlap\"><psf:Value>1</psf:Value></psf:ScoredProperty>"
        "</psf:Feature>");
    const std::string delta = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmPoster\"><psf:Option name=\"zrdm:ON\"/>"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmPosterOverlap\"><psf:Value>5</psf:Value></psf:ScoredProperty>"
        "</psf:Feature>");
    const MergeOutcome outcome = Merge(base, delta, 2);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(test::CountNodes(outcome.result, u"//psf:Feature[@name='zrdm:PageZRdmPoster']"), 1);
    PrintTicketReader reader(outcome.result);
    BstrHolder value;
    EXPECT_EQ(reader.GetFeatureOption(u"PageZRdmPoster", &value), S_OK);
    EXPECT_EQ(U8(value.View()), "ON");
    EXPECT_EQ(reader.GetScoredPropertyValue(u"PageZRdmPoster", u"PageZRdmPosterOverlap", &value), S_OK);
    EXPECT_EQ(U8(value.View()), "5");
}

TEST(TicketMerge, ParameterRefReplacesTheValueOfAScoredProperty) {
    const std::string base = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmShift\"><psf:Option name=\"zrdm:ON\">"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmShiftX\"><psf:Value>1</psf:Value></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>");
    const std::string delta = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmShift\"><psf:Option name=\"zrdm:ON\">"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmShiftX\"><psf:ParameterRef name=\"zrdm:ShiftX\"/></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>"
        "<psf:ParameterInit name=\"zrdm:ShiftX\"><psf:Value>9</psf:Value></psf:ParameterInit>");
    const MergeOutcome outcome = Merge(base, delta, 2);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(test::CountNodes(outcome.result, u"//psf:ScoredProperty[@name='zrdm:PageZRdmShiftX']"), 1);
    PrintTicketReader reader(outcome.result);
    LONG shift = 0;
    EXPECT_EQ(reader.GetScoredPropertyInteger(u"PageZRdmShift", u"PageZRdmShiftX", &shift), S_OK);
    EXPECT_EQ(shift, 9);
}

// The other way round: a scored property that carried a ParameterRef must not
// come out with a Value beside it.
TEST(TicketMerge, ValueReplacesTheParameterRefOfAScoredProperty) {
    const std::string base = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmShift\"><psf:Option name=\"zrdm:ON\">"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmShiftX\"><psf:ParameterRef name=\"zrdm:ShiftX\"/></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>"
        "<psf:ParameterInit name=\"zrdm:ShiftX\"><psf:Value>9</psf:Value></psf:ParameterInit>");
    const std::string delta = Ticket(
        "<psf:Feature name=\"zrdm:PageZRdmShift\"><psf:Option name=\"zrdm:ON\">"
        "<psf:ScoredProperty name=\"zrdm:PageZRdmShiftX\"><psf:Value>4</psf:Value></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>");
    const MergeOutcome outcome = Merge(base, delta, 2);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(test::DescribeTicket(outcome.result),
              "Feature[zrdm:PageZRdmShift]{Option[zrdm:ON]{ScoredProperty[zrdm:PageZRdmShiftX]{Value=4;};};};"
              "ParameterInit[zrdm:ShiftX]{Value=9;};");
    PrintTicketReader reader(outcome.result);
    LONG shift = 0;
    EXPECT_EQ(reader.GetScoredPropertyInteger(u"PageZRdmShift", u"PageZRdmShiftX", &shift), S_OK);
    EXPECT_EQ(shift, 4);
}

TEST(TicketMerge, ADeltaFeatureWithoutANameFailsTheMerge) {
    const MergeOutcome outcome =
        Merge(Ticket(kOrientationPortrait), Ticket("<psf:Feature><psf:Option name=\"psk:X\"/></psf:Feature>"), 2);
    EXPECT_EQ(outcome.hr, E_INVALIDARG);
    EXPECT_TRUE(outcome.written.empty());
}

struct ParseErrorCase {
    const char* label;
    bool baseBroken;
    HRESULT hr;
};

void PrintTo(const ParseErrorCase& c, std::ostream* os) { *os << c.label; }

class ParseErrorTable : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(ParseErrorTable, GivesTheFormatCodeAndTheParserText) {
    const std::string broken = "<psf:PrintTicket xmlns:psf=\"" + U8(kPrintSchemaFrameworkUri) + "\"><psf:Feature>";
    const std::string good = Ticket(kOrientationPortrait);
    const bool baseBroken = GetParam().baseBroken;
    const MergeOutcome outcome = Merge(baseBroken ? broken : good, baseBroken ? good : broken, 2);
    EXPECT_EQ(outcome.hr, GetParam().hr);
    EXPECT_TRUE(outcome.written.empty());

    // The text names what the parser itself reports for that markup.
    CComPtr<IXMLDOMDocument2> probe;
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&probe)), S_OK);
    VARIANT source;
    VariantInit(&source);
    CComPtr<IStream> stream = test::StreamOf(broken);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    VARIANT_BOOL loaded = VARIANT_TRUE;
    probe->load(source, &loaded);
    ASSERT_EQ(loaded, VARIANT_FALSE);
    CComPtr<IXMLDOMParseError> error;
    ASSERT_EQ(probe->get_parseError(&error), S_OK);
    LONG code = 0;
    BstrHolder reason;
    error->get_errorCode(&code);
    error->get_reason(&reason);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    EXPECT_EQ(outcome.message,
              std::string("MergePrintTicket IXMLDOMParseError: (ErrCode)") + hex + " (Reason)" + U8(reason.View()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseErrorTable,
                         testing::Values(ParseErrorCase{"base", true, E_PRINTTICKET_FORMAT},
                                         ParseErrorCase{"delta", false, E_DELTA_PRINTTICKET_FORMAT}));

struct RefusedRootCase {
    const char* label;
    bool inBase;
    std::string markup;
};

void PrintTo(const RefusedRootCase& c, std::ostream* os) { *os << c.label; }

class RefusedRootTable : public testing::TestWithParam<RefusedRootCase> {};

TEST_P(RefusedRootTable, FailsWithoutWriting) {
    const std::string good = Ticket(kOrientationPortrait);
    const MergeOutcome outcome =
        GetParam().inBase ? Merge(GetParam().markup, good, 2) : Merge(good, GetParam().markup, 2);
    EXPECT_EQ(outcome.hr, E_FAIL);
    EXPECT_TRUE(outcome.written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRootTable,
    testing::Values(
        RefusedRootCase{"default namespace delta", false,
                        "<PrintTicket xmlns=\"" + U8(kPrintSchemaFrameworkUri) + "\" version=\"1\">"
                        "<Feature name=\"a\"><Option name=\"b\"/></Feature></PrintTicket>"},
        RefusedRootCase{"default namespace base", true,
                        "<PrintTicket xmlns=\"" + U8(kPrintSchemaFrameworkUri) + "\" version=\"1\"/>"},
        RefusedRootCase{"private prefix base", true,
                        "<zr:PrintTicket xmlns:zr=\"" + U8(kPrintSchemaFrameworkUri) + "\" version=\"1\"/>"},
        RefusedRootCase{"not a ticket", false, "<a><b/></a>"}));

// A job ticket and a page delta of the shape Windows writes, the delta with
// its own prefixes and a prefix bound to another namespace than in the base.
// What the merge adds from the delta is written exactly as it was, whichever
// way an element is copied: as a whole when it holds only schema elements of
// the base's framework prefix, element by element otherwise (text, comments,
// other elements and CDATA dropped or made text, declarations kept, names put
// in the base's framework prefix).
TEST(TicketMerge, CopiedElementsAreWrittenTheSameHoweverTheyAreCopied) {
    const std::string base = Ticket(kOrientationPortrait);
    const std::string frameworkUri = U8(kPrintSchemaFrameworkUri);
    const std::string keywordsUri = U8(kPrintSchemaKeywordsUri);
    const struct {
        const char* label;
        std::string delta;
        std::string added;        // what the written ticket holds after the base's feature
        std::string declarations;  // on the written root beside the base's
    } cases[] = {
        {"schema elements only",
         Ticket("<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:B\"><psf:ScoredProperty name=\"psk:C\">"
                "<psf:ParameterRef name=\"psk:D\"/></psf:ScoredProperty></psf:Option></psf:Feature>"
                "<psf:Property name=\"psk:E\"><psf:Property name=\"psk:F\"/></psf:Property>"),
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:B\"><psf:ScoredProperty name=\"psk:C\">"
         "<psf:ParameterRef name=\"psk:D\"/></psf:ScoredProperty></psf:Option></psf:Feature>"
         "<psf:Property name=\"psk:E\"><psf:Property name=\"psk:F\"/></psf:Property>",
         ""},
        {"values with types, one in CDATA",
         Ticket("<psf:ParameterInit name=\"psk:G\"><psf:Value xsi:type=\"xsd:integer\">7</psf:Value>"
                "</psf:ParameterInit><psf:Feature name=\"psk:H\"><psf:Option><psf:ScoredProperty "
                "name=\"psk:I\"><psf:Value xsi:type=\"xsd:string\"><![CDATA[a<b]]></psf:Value>"
                "</psf:ScoredProperty></psf:Option></psf:Feature>"),
         "<psf:ParameterInit name=\"psk:G\"><psf:Value xsi:type=\"xsd:integer\">7</psf:Value></psf:ParameterInit>"
         "<psf:Feature name=\"psk:H\"><psf:Option><psf:ScoredProperty name=\"psk:I\">"
         "<psf:Value xsi:type=\"xsd:string\">a&lt;b</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>",
         ""},
        {"comment, text and another element inside",
         Ticket("<psf:Feature name=\"psk:J\"><!-- note --><psf:Option name=\"psk:K\"/>odd<psk:Other/>"
                "</psf:Feature>"),
         "<psf:Feature name=\"psk:J\"><psf:Option name=\"psk:K\"/></psf:Feature>", ""},
        {"declarations below the root",
         Ticket("<psf:Feature name=\"psk:L\" xmlns:psk=\"" + keywordsUri +
                "\"><psf:Option name=\"psk:M\" xmlns:x=\"urn:x\" x:a=\"1\"/></psf:Feature>"),
         "<psf:Feature xmlns:psk=\"" + keywordsUri +
             "\" name=\"psk:L\"><psf:Option xmlns:x=\"urn:x\" name=\"psk:M\" x:a=\"1\"/></psf:Feature>",
         ""},
        {"a second prefix for the framework",
         Ticket("<f:Feature name=\"psk:N\"><psf:Option name=\"psk:O\"/></f:Feature>",
                "xmlns:f=\"" + frameworkUri + "\""),
         "<psf:Feature name=\"psk:N\"><psf:Option name=\"psk:O\"/></psf:Feature>", ""},
        {"attributes of other namespaces",
         Ticket("<psf:Feature name=\"psk:P\" x:b=\"2\" c=\"3\"><psf:Option name=\"psk:Q\"/></psf:Feature>",
                "xmlns:x=\"urn:x\""),
         "<psf:Feature name=\"psk:P\" x:b=\"2\" c=\"3\"><psf:Option name=\"psk:Q\"/></psf:Feature>",
         "xmlns:x=\"urn:x\""},
        {"a schema name in another namespace",
         Ticket("<x:Feature name=\"psk:R\"><x:Option name=\"psk:S\"/></x:Feature>", "xmlns:x=\"urn:x\""),
         "<psf:Feature name=\"psk:R\"><psf:Option name=\"psk:S\"/></psf:Feature>", "xmlns:x=\"urn:x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const MergeOutcome outcome = Merge(base, c.delta, 2);
        ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT) << outcome.message;
        const std::string expected = Ticket(kOrientationPortrait + c.added, c.declarations);
        EXPECT_EQ(outcome.written, "<?xml version=\"1.0\"?>\r\n" + expected.substr(expected.find("?>") + 2) + "\r\n");
    }
}

TEST(TicketMerge, MergesARealPageDeltaOverAJobTicket) {
    const MergeOutcome outcome =
        Merge(ReadTestFile("job_ticket.xml"), ReadTestFile("page_media_size_delta.xml"), 0);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result) << outcome.written;
    IXMLDOMDocument2* ticket = outcome.result;

    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name"),
              "psk:NorthAmericaLetter");
    EXPECT_EQ(test::CountNodes(ticket, u"//psf:Feature[@name='psk:PageMediaSize']"), 1);
    EXPECT_EQ(test::CountNodes(ticket, u"//psf:Feature[@name='psk:PageMediaSize']/psf:Option"), 1);
    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageMediaSize']/psf:Option/"
                                   u"psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"),
              "215900");
    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageMediaSize']/psf:Option/"
                                   u"psf:ScoredProperty[@name='psk:MediaSizeHeight']/psf:Value/@xsi:type"),
              "xsd:integer");
    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageOrientation']/psf:Option/@name"), "psk:Landscape");
    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageOutputColor']/psf:Option/"
                                   u"psf:ScoredProperty[@name='psk:DeviceBitsPerPixel']/psf:Value"),
              "24");
    // The delta's ns0000 meant another namespace: it arrives under a free prefix
    // that the merged root declares, while the base's ns0000 keeps its meaning.
    const std::string mediaType = test::TextAt(ticket, u"//psf:Feature[@name='psk:PageMediaType']/psf:Option/@name");
    EXPECT_EQ(mediaType, "ns0001:Cardstock");
    EXPECT_EQ(test::RootAttribute(ticket, u"xmlns:ns0001"), "http://schemas.example.com/printing/other");
    EXPECT_EQ(test::RootAttribute(ticket, u"xmlns:ns0000"), "http://schemas.example.com/printing/device");
    EXPECT_EQ(test::TextAt(ticket, u"//psf:Feature[@name='psk:PageResolution']/psf:Option/@name"), "ns0000:_600x600");
    // A page ticket keeps no job or document settings.
    EXPECT_EQ(test::CountNodes(ticket, u"//*[contains(@name, ':Job')]"), 0);
    EXPECT_EQ(test::CountNodes(ticket, u"//*[contains(@name, ':Document')]"), 0);
}

TEST(TicketMerge, DocumentLevelKeepsDocumentSettingsOfARealTicket) {
    const std::string delta = Ticket(
        "<psf:Feature name=\"psk:DocumentNUp\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
        "<psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>");
    const MergeOutcome outcome = Merge(ReadTestFile("job_ticket.xml"), delta, 1);
    ASSERT_EQ(outcome.hr, S_PT_NO_CONFLICT);
    ASSERT_TRUE(outcome.result) << outcome.written;
    EXPECT_EQ(test::TextAt(outcome.result, u"//psf:Feature[@name='psk:DocumentNUp']/psf:Option/"
                                           u"psf:ScoredProperty[@name='psk:PagesPerSheet']/psf:Value"),
              "4");
    EXPECT_EQ(test::CountNodes(outcome.result, u"//psf:Feature[@name='psk:DocumentNUp']/psf:Option"), 1);
    EXPECT_EQ(test::CountNodes(outcome.result, u"//*[contains(@name, ':Job')]"), 0);
    EXPECT_EQ(test::TextAt(outcome.result, u"//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name"), "psk:ISOA4");
}

}  // namespace
}  // namespace xps
