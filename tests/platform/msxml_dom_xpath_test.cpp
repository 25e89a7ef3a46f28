// XPath selection on DOM documents, with the prefixes of
// "SelectionNamespaces".
#include <string>

#include <gtest/gtest.h>

#include "platform/msxml_test_support.h"

namespace {

using namespace msxml_test;

constexpr const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr const char* kKeywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";

// A ticket whose framework prefix is "f", not "psf".
std::string Ticket() {
    return std::string("<f:PrintTicket xmlns:f=\"") + kFramework + "\" xmlns:k=\"" + kKeywords +
           "\" version=\"1\">"
           "<f:Feature name=\"k:PageMediaSize\"><f:Option name=\"k:ISOA4\">"
           "<f:ScoredProperty name=\"k:MediaSizeWidth\"><f:Value>210000</f:Value></f:ScoredProperty>"
           "</f:Option></f:Feature>"
           "<f:Feature name=\"k:PageOrientation\"><f:Option name=\"k:Landscape\"/></f:Feature>"
           "</f:PrintTicket>";
}

class XPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document_ = NewDocument());
        ASSERT_EQ(LoadXml(document_, Ticket()), VARIANT_TRUE);
        SetNamespaces(std::string("xmlns:psf='") + kFramework + "' xmlns:psk=\"" + kKeywords + "\"");
    }
    void SetNamespaces(const std::string& list) {
        StringVariant value(list.c_str());
        ASSERT_EQ(document_->setProperty(Bstr("SelectionNamespaces"), value.get()), S_OK);
    }

    CComPtr<IXMLDOMDocument2> document_;
};

TEST_F(XPathTest, SelectionPrefixesNeedNotMatchTheDocumentsOwn) {
    struct Case {
        const char* query;
        const char* nodeName;  // of the match
        const char* text;
    };
    const Case cases[] = {
        {"/psf:PrintTicket", "f:PrintTicket", "210000"},
        {"psf:PrintTicket/psf:Feature[@name='k:PageOrientation']", "f:Feature", ""},
        {"//psf:Feature[@name = \"k:PageMediaSize\"]/psf:Option[@name=\"k:ISOA4\"]", "f:Option", "210000"},
        {"//psf:ScoredProperty[@name='k:MediaSizeWidth']/psf:Value", "f:Value", "210000"},
        {"//psf:Option/@name", "name", "k:ISOA4"},
        {"/", "#document", "210000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CComPtr<IXMLDOMNode> found;
        ASSERT_EQ(document_->selectSingleNode(Bstr(c.query), &found), S_OK);
        ASSERT_TRUE(found);
        EXPECT_EQ(NodeName(found), c.nodeName);
        EXPECT_EQ(Text(found), c.text);
    }
}

TEST_F(XPathTest, NoMatchDiffersFromABadQuery) {
    struct Case {
        const char* query;
        bool fails;  // else: S_FALSE, nothing matched
    };
    const Case cases[] = {
        {"//psf:Feature[@name='k:NoSuchFeature']", false},
        {"//Feature", false},  // unprefixed names are in no namespace
        {"/psf:PrintTicket/psf:Option", false},
        {"//psf:Feature[", true},
        {"///", true},
        {"//psf:Feature]", true},
        {"", true},
        {"//f:Feature", true},  // the document's prefix is not a selection prefix
        {"//zz:Feature", true},
        {"count(//psf:Feature)", true},  // not a node set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CComPtr<IXMLDOMNode> single;
        const HRESULT hr = document_->selectSingleNode(Bstr(c.query), &single);
        EXPECT_EQ(single, nullptr);
        CComPtr<IXMLDOMNodeList> list;
        const HRESULT listResult = document_->selectNodes(Bstr(c.query), &list);
        if (c.fails) {
            EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
            EXPECT_TRUE(FAILED(listResult));
            EXPECT_EQ(list, nullptr);
        } else {
            EXPECT_EQ(hr, S_FALSE);
            ASSERT_EQ(listResult, S_OK);
            EXPECT_EQ(Length(list), 0);
        }
    }
}

TEST_F(XPathTest, NewSelectionNamespacesReplaceTheOldSet) {
    ASSERT_TRUE(Select(document_, "//psf:Feature"));
    SetNamespaces(std::string("xmlns:fw='") + kFramework + "'");
    EXPECT_TRUE(Select(document_, "//fw:Feature"));
    CComPtr<IXMLDOMNode> found;
    EXPECT_TRUE(FAILED(document_->selectSingleNode(Bstr("//psf:Feature"), &found)));
    // A malformed list changes nothing.
    StringVariant bad("xmlns:psf=");
    EXPECT_TRUE(FAILED(document_->setProperty(Bstr("SelectionNamespaces"), bad.get())));
    EXPECT_TRUE(Select(document_, "//fw:Feature"));
}

TEST_F(XPathTest, RelativeQueriesStartAtTheNode) {
    CComPtr<IXMLDOMNode> feature = Select(document_, "//psf:Feature[@name='k:PageMediaSize']");
    ASSERT_TRUE(feature);
    CComPtr<IXMLDOMNode> value = Select(feature, "psf:Option/psf:ScoredProperty/psf:Value");
    ASSERT_TRUE(value);
    EXPECT_EQ(Text(value), "210000");
    EXPECT_FALSE(Select(feature, "psf:Option[@name='k:Landscape']"));
    CComPtr<IXMLDOMNode> sibling = Select(feature, "following-sibling::psf:Feature/psf:Option");
    ASSERT_TRUE(sibling);
    EXPECT_EQ(Xml(sibling), std::string("<f:Option xmlns:f=\"") + kFramework + "\" name=\"k:Landscape\"/>");
}

TEST_F(XPathTest, SelectNodesGivesAFixedListInDocumentOrder) {
    CComPtr<IXMLDOMNodeList> features;
    ASSERT_EQ(document_->selectNodes(Bstr("//psf:Feature/@name"), &features), S_OK);
    ASSERT_EQ(Length(features), 2);
    std::vector<std::string> names;
    for (CComPtr<IXMLDOMNode> item; features->nextNode(&item) == S_OK; item.Release()) names.push_back(Text(item));
    EXPECT_EQ(names, (std::vector<std::string>{"k:PageMediaSize", "k:PageOrientation"}));

    // Removing a selected node from the tree leaves the list as it was.
    CComPtr<IXMLDOMNodeList> options;
    ASSERT_EQ(document_->selectNodes(Bstr("//psf:Option"), &options), S_OK);
    CComPtr<IXMLDOMNode> first;
    ASSERT_EQ(options->get_item(0, &first), S_OK);
    CComPtr<IXMLDOMNode> parent;
    ASSERT_EQ(first->get_parentNode(&parent), S_OK);
    ASSERT_EQ(parent->removeChild(first, nullptr), S_OK);
    EXPECT_EQ(Length(options), 2);
    CComPtr<IXMLDOMNode> again;
    ASSERT_EQ(options->get_item(0, &again), S_OK);
    EXPECT_EQ(again.Get(), first.Get());
    CComPtr<IXMLDOMNodeList> now;
    ASSERT_EQ(document_->selectNodes(Bstr("//psf:Option"), &now), S_OK);
    EXPECT_EQ(Length(now), 1);
    CComPtr<IXMLDOMNode> past;
    EXPECT_EQ(options->get_item(2, &past), S_FALSE);
    EXPECT_EQ(past, nullptr);
}

}  // namespace
