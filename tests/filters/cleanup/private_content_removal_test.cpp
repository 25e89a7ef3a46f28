// The removal pass over scripted selections: it ends when nothing matches,
// and also when a node cannot be removed, instead of selecting it for ever.
// And the prefix queries, which must never match every element.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "filters/cleanup/private_content_removal.h"
#include "printticket/bstr_holder.h"
#include "printticket/ticket_documents.h"

namespace xps::cleanup {
namespace {

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Three element nodes of a small document.
std::vector<CComPtr<IXMLDOMNode>> SomeNodes() {
    CComPtr<IXMLDOMDocument2> document;
    EXPECT_EQ(CreateTicketDocument(&document), S_OK);
    BstrHolder xml{std::u16string_view(u"<a><b/><c/><d/></a>")};
    VARIANT_BOOL loaded = VARIANT_FALSE;
    EXPECT_EQ(document->loadXML(xml.Get(), &loaded), S_OK);
    BstrHolder path{std::u16string_view(u"/a/*")};
    CComPtr<IXMLDOMNodeList> list;
    EXPECT_EQ(document->selectNodes(path.Get(), &list), S_OK);
    std::vector<CComPtr<IXMLDOMNode>> nodes;
    for (LONG i = 0; i < 3; ++i) {
        CComPtr<IXMLDOMNode> node;
        list->get_item(i, &node);
        nodes.push_back(node);
    }
    return nodes;
}

struct RemovalScript {
    LONG matches;                // what Count reports, and how many nodes match
    HRESULT selectAnswer;        // a failure makes every selection fail
    HRESULT removeAnswer;
    bool removalTakesTheNode;    // false: the node is still selected afterwards
};

class ScriptedNodes final : public MatchingNodes {
public:
    explicit ScriptedNodes(const RemovalScript& script) : script_(script) {
        std::vector<CComPtr<IXMLDOMNode>> nodes = SomeNodes();
        present_.assign(nodes.begin(), nodes.begin() + script.matches);
    }
    HRESULT Count(LONG* count) override {
        *count = script_.matches;
        return S_OK;
    }
    HRESULT SelectFirst(IXMLDOMNode** node) override {
        *node = nullptr;
        if (FAILED(script_.selectAnswer)) return script_.selectAnswer;
        if (present_.empty()) return S_FALSE;
        *node = CComPtr<IXMLDOMNode>(present_.front()).Detach();
        return S_OK;
    }
    HRESULT Remove(IXMLDOMNode* node) override {
        ++removals;
        EXPECT_EQ(node, present_.front().Get());
        if (script_.removeAnswer == S_OK && script_.removalTakesTheNode) present_.erase(present_.begin());
        return script_.removeAnswer;
    }
    int removals = 0;

private:
    RemovalScript script_;
    std::vector<CComPtr<IXMLDOMNode>> present_;
};

struct LoopCase {
    const char* name;
    RemovalScript script;
    HRESULT result;
    bool removedAny;
    int removals;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class RemovalLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(RemovalLoop, Ends) {
    const LoopCase& c = GetParam();
    ScriptedNodes nodes(c.script);
    bool removedAny = !c.removedAny;
    EXPECT_EQ(RemoveAllMatches(nodes, &removedAny), c.result);
    EXPECT_EQ(removedAny, c.removedAny);
    EXPECT_EQ(nodes.removals, c.removals);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RemovalLoop,
    ::testing::Values(LoopCase{"AllMatchesRemoved", {3, S_OK, S_OK, true}, S_OK, true, 3},
                      LoopCase{"NothingMatches", {0, S_OK, S_OK, true}, S_OK, false, 0},
                      // The node has no parent to be removed from.
                      LoopCase{"NodeWithoutParent", {2, S_OK, S_FALSE, true}, E_FAIL, false, 1},
                      // Removed by its answer, still there by the next selection.
                      LoopCase{"RemovalThatDoesNotTake", {2, S_OK, S_OK, false}, E_FAIL, true, 2},
                      LoopCase{"RemovalFails", {2, S_OK, E_ACCESSDENIED, true}, E_ACCESSDENIED, false, 1},
                      LoopCase{"SelectionFails", {2, E_OUTOFMEMORY, S_OK, true}, E_OUTOFMEMORY, false, 0}),
    CaseName<LoopCase>);

struct QueryCase {
    const char* name;
    std::u16string framework;
    std::u16string devmode;
    HRESULT result;
    std::u16string path;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class PrefixQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PrefixQueries, NameTheirElementsAndRefuseEmptyPrefixes) {
    const QueryCase& c = GetParam();
    std::u16string path = u"left over";
    EXPECT_EQ(BuildFeaturePrefixQuery(c.framework, c.devmode, path), c.result);
    EXPECT_EQ(path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, PrefixQueries,
    ::testing::Values(QueryCase{"Usual", u"psf:", u"zrdm:", S_OK, u"//psf:Feature[substring(@name, 1, 5) = \"zrdm:\"]"},
                      QueryCase{"NoFrameworkPrefix", u"", u"zrdm:", E_FAIL, u""},
                      // substring(@name, 1, 0) = "" would hold for every feature.
                      QueryCase{"NoDevmodePrefix", u"psf:", u"", E_FAIL, u""}),
    CaseName<QueryCase>);

TEST(PrefixQueryKinds, SelectTheirOwnElements) {
    std::u16string path;
    ASSERT_EQ(BuildParameterInitPrefixQuery(u"p:", u"d:", path), S_OK);
    EXPECT_EQ(path, u"//p:ParameterInit[substring(@name, 1, 2) = \"d:\"]");
    ASSERT_EQ(BuildPropertyPrefixQuery(u"p:", u"d:", path), S_OK);
    EXPECT_EQ(path, u"//p:Property[substring(@name, 1, 2) = \"d:\"]");
}

}  // namespace
}  // namespace xps::cleanup
