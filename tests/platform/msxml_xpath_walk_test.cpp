// The DOM's selections answer exactly as libxml2's own XPath evaluator does
// over the same markup: the same nodes in the same order, the same failures,
// whichever way the DOM evaluates them; also after the tree changed.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/msxml_test_support.h"

namespace {

using namespace msxml_test;

constexpr const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

// Every element carries an id, by which the two answers are compared.
constexpr const char* kTicket =
    "<f:PrintTicket xmlns:f='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework' "
    "xmlns:k='urn:keywords' xmlns:zrdm='urn:devmode' xmlns:o='urn:other' id='r'>"
    "<!-- a comment --><?pi data?>"
    "<f:Feature id='1' name='zrdm:A'><f:Option id='2' name='zrdm:X'/>"
    "<f:Feature id='3' name='zrdm:Nested'><f:Option id='4' name='k:Y'/></f:Feature>"
    "<f:Option id='5' name='zrdm:Z'/></f:Feature>"
    "<f:Feature id='6' name='k:B'><f:ScoredProperty id='7' name='zrdm:OptionName'>"
    "<f:Value id='8'>v</f:Value></f:ScoredProperty></f:Feature>"
    "<f:Feature id='9'/>"
    "<f:Feature id='10' o:name='zrdm:A'/>"
    "<f:Feature id='11' name='zrdm'/>"
    "<f:Feature id='12' name='z\xC3\xA9:\xC3\xA9t\xC3\xA9'/>"
    "<f:Feature id='13' name='a&amp;b&lt;\"&apos;'/>"
    "<Feature id='14' name='zrdm:A'/>"
    "<o:Feature id='15' name='zrdm:A'/>"
    "<f:ParameterInit id='16' name='zrdm:P'><f:Value id='17'>1</f:Value></f:ParameterInit>"
    "<f:Property id='18' name='zrdm:Q'><![CDATA[x]]></f:Property>"
    "</f:PrintTicket>";

constexpr const char* kQueries[] = {
    "//psf:Feature[substring(@name, 1, 5) = 'zrdm:']",
    "//psf:Feature[substring(@name,1,5)=\"zrdm:\"]",
    "//psf:Feature[substring(@name, 1, 4) = 'zrdm:']",
    "//psf:Feature[substring(@name, 1, 0) = '']",
    "//psf:Feature[substring(@name, 1, 2) = 'z\xC3\xA9']",
    "//psf:Feature[substring(@name, 1, 4) = 'z\xC3\xA9:\xC3\xA9']",
    "//psf:Feature[substring(@name, 1, 99) = 'zrdm']",
    "//psf:Feature[substring(@name, 1, 01) = 'z']",
    "//psf:Feature[substring(@o:name, 1, 5) = 'zrdm:']",
    "//psf:Feature[substring(@name, 1, 1.5) = 'zr']",
    "//psf:Feature[substring(@name, 2, 4) = 'rdm:']",
    "//psf:Feature[@name = 'zrdm:A']",
    "//psf:Feature[@name = '']",
    "//psf:Feature[@name = 'a&b<\"\\'']",
    "//psf:Feature[@name = \"a&b<\\\"'\"]",
    "//psf:Feature[@name='zrdm:A'][substring(@name, 1, 1) = 'z']",
    "//psf:Feature[@name='zrdm:A'][@id='2']",
    "//psf:Feature[@ name='zrdm:A']",
    "//psf:Feature[@name='zrdm:A' or @name='k:B']",
    "//psf:Feature[1]",
    "//Feature",
    "//o:Feature[@name='zrdm:A']",
    "//psf:Feature/psf:Option",
    "//psf:Feature//psf:Option",
    "//psf:Feature[@name='zrdm:A']//psf:Option",
    "//psf:Feature[@name='zrdm:A']//psf:Feature[@name='zrdm:Nested']/psf:Option",
    "//psf:Feature//psf:Feature//psf:Option",
    "//psf:PrintTicket//psf:Feature/psf:ScoredProperty[@name='zrdm:OptionName']//psf:Value",
    "//psf:Feature[@name='k:B']//psf:Feature",
    "/psf:PrintTicket//psf:Option",
    "/psf:Feature//psf:Option",
    "/psf:PrintTicket/psf:Option | //psf:Value",
    "psf:Option//psf:Value",
    "psf:Feature//psf:Option",
    "//psf:Option | //psf:Feature",
    "//psf:Feature[@name='zrdm:A']/psf:Option | "
    "//psf:Feature[@name='zrdm:A']/psf:ScoredProperty[@name='zrdm:OptionName']/psf:Value",
    "//psf:Feature/psf:ScoredProperty[@name='zrdm:OptionName']/psf:Value | //psf:Feature[@name='k:B']/psf:Option",
    "//psf:Option | psf:PrintTicket",
    "//psf:PrintTicket",
    "/psf:PrintTicket/psf:Feature[@name='k:B']/psf:ScoredProperty",
    "/ psf:PrintTicket / psf:Feature [ @name = 'k:B' ] ",
    "psf:PrintTicket/psf:Feature",
    "psf:PrintTicket/psf:Feature/psf:Feature/psf:Option",
    "psf:Feature",
    "//psf:Value",
    "//psf:Feature/@name",
    "//psf:Feature[@name='zrdm:A']/text()",
    "//psf:Feature[@name='zrdm:A']/..",
    "//*[@name='zrdm:A']",
    "//psf:Feature[",
    "//psf:Feature[@name='zrdm:A'",
    "//psf:Feature[substring(@name, 1, 5) = 'zrdm:'",
    "//psf:Feature]",
    "///",
    "/",
    "//zz:Feature",
    "//xml:Feature",
    "//psf:Feature | //zz:Feature",
    "//psf :Feature",
    "//psf:Feature[substring (@name, 1, 5) = 'zrdm:']",
    "count(//psf:Feature)",
};

// What identifies a node in either tree: an element by its id, anything else by its text.
std::string Signature(IXMLDOMNode* node) {
    CComPtr<IXMLDOMElement> element;
    if (SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element))) && element) {
        VARIANT id;
        VariantInit(&id);
        element->getAttribute(Bstr("id"), &id);
        std::string text = "#" + (id.vt == VT_BSTR ? Utf8(xps::BstrView(id.bstrVal)) : std::string());
        VariantClear(&id);
        return text;
    }
    return "text:" + Text(node);
}

std::string Signature(xmlNodePtr node) {
    const bool isElement = node->type == XML_ELEMENT_NODE;
    xmlChar* text = isElement ? xmlGetProp(node, BAD_CAST "id") : xmlNodeGetContent(node);
    std::string signature = (isElement ? "#" : "text:") + std::string(text ? reinterpret_cast<char*>(text) : "");
    xmlFree(text);
    return signature;
}

struct Answer {
    bool failed = false;
    std::vector<std::string> nodes;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    if (answer.failed) return out << "(failed)";
    out << "[";
    for (const std::string& node : answer.nodes) out << node << " ";
    return out << "]";
}

Answer DomAnswer(IXMLDOMNode* context, const Bstr& query) {
    Answer answer;
    CComPtr<IXMLDOMNodeList> list;
    if (FAILED(context->selectNodes(query, &list)) || !list) {
        answer.failed = true;
        return answer;
    }
    for (CComPtr<IXMLDOMNode> item; list->nextNode(&item) == S_OK; item.Release())
        answer.nodes.push_back(Signature(item));
    // The single selection is the first of the list.
    CComPtr<IXMLDOMNode> single;
    const HRESULT hr = context->selectSingleNode(query, &single);
    EXPECT_EQ(hr, answer.nodes.empty() ? S_FALSE : S_OK);
    EXPECT_EQ(single ? Signature(single) : std::string(), answer.nodes.empty() ? std::string() : answer.nodes[0]);
    return answer;
}

void IgnoreError(void*, xmlErrorPtr) {}

// libxml2's own evaluation over the DOM's markup, from the element of that id
// (the document with none).
Answer ReferenceAnswer(const std::string& markup, const char* contextId, const char* query) {
    Answer answer;
    xmlDocPtr document = xmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_TRUE(document);
    if (!document) return answer;
    xmlXPathContextPtr xpath = xmlXPathNewContext(document);
    xpath->error = &IgnoreError;
    xpath->node = reinterpret_cast<xmlNodePtr>(document);
    xmlXPathRegisterNs(xpath, BAD_CAST "psf", BAD_CAST kFramework);
    xmlXPathRegisterNs(xpath, BAD_CAST "o", BAD_CAST "urn:other");
    if (contextId) {
        const std::string find = std::string("//*[@id='") + contextId + "']";
        xmlXPathObjectPtr found = xmlXPathEval(BAD_CAST find.c_str(), xpath);
        EXPECT_TRUE(found && found->nodesetval && found->nodesetval->nodeNr == 1);
        if (found && found->nodesetval && found->nodesetval->nodeNr == 1) xpath->node = found->nodesetval->nodeTab[0];
        xmlXPathFreeObject(found);
    }
    xmlXPathObjectPtr result = xmlXPathEval(BAD_CAST query, xpath);
    if (!result || result->type != XPATH_NODESET) {
        answer.failed = true;
    } else if (result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) answer.nodes.push_back(Signature(result->nodesetval->nodeTab[i]));
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(document);
    return answer;
}

class XPathWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document_ = NewDocument());
        ASSERT_EQ(LoadXml(document_, kTicket), VARIANT_TRUE);
        StringVariant namespaces((std::string("xmlns:psf='") + kFramework + "' xmlns:o='urn:other'").c_str());
        ASSERT_EQ(document_->setProperty(Bstr("SelectionNamespaces"), namespaces.get()), S_OK);
    }

    // Every query from the document and from the element of each id.
    void ExpectSameAnswers(const std::vector<const char*>& contextIds) {
        const std::string markup = Xml(document_);
        for (const char* query : kQueries) {
            SCOPED_TRACE(query);
            EXPECT_EQ(DomAnswer(document_, query), ReferenceAnswer(markup, nullptr, query));
            for (const char* id : contextIds) {
                SCOPED_TRACE(id);
                CComPtr<IXMLDOMNode> context = Select(document_, (std::string("//*[@id='") + id + "']").c_str());
                ASSERT_TRUE(context);
                EXPECT_EQ(DomAnswer(context, query), ReferenceAnswer(markup, id, query));
            }
        }
    }

    CComPtr<IXMLDOMDocument2> document_;
};

TEST_F(XPathWalkTest, AnswersAsLibxml2Does) { ExpectSameAnswers({"r", "1", "3", "8", "9"}); }

// libxml2 reads an expression up to a NUL; the DOM's answer is the same.
TEST_F(XPathWalkTest, AnExpressionEndsAtANul) {
    const std::string markup = Xml(document_);
    const std::u16string_view queries[] = {
        std::u16string_view(u"//psf:Feature[@name='zrdm:A\0x']", 31),
        std::u16string_view(u"//psf:Option\0[garbage", 21),
        std::u16string_view(u"//psf:Option\0 | //psf:Value", 27),
    };
    for (std::u16string_view query : queries) {
        const std::string upToNul = Utf8(query.substr(0, query.find(u'\0')));
        SCOPED_TRACE(upToNul);
        EXPECT_EQ(DomAnswer(document_, Bstr(query)), ReferenceAnswer(markup, nullptr, upToNul.c_str()));
    }
}

TEST_F(XPathWalkTest, AnswersAsLibxml2DoesAfterTheTreeChanged) {
    // A nested match removed, a new one appended after the last, one moved to the front.
    CComPtr<IXMLDOMNode> nested = Select(document_, "//*[@id='3']");
    CComPtr<IXMLDOMNode> parent;
    ASSERT_TRUE(nested);
    ASSERT_EQ(nested->get_parentNode(&parent), S_OK);
    ASSERT_EQ(parent->removeChild(nested, nullptr), S_OK);

    CComPtr<IXMLDOMNode> root = Select(document_, "//*[@id='r']");
    ASSERT_TRUE(root);
    CComPtr<IXMLDOMNode> created;
    ASSERT_EQ(document_->createNode(IntVariant(NODE_ELEMENT), Bstr("f:Feature"), Bstr(kFramework), &created), S_OK);
    CComPtr<IXMLDOMElement> element;
    ASSERT_EQ(created->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)), S_OK);
    StringVariant id("20"), name("zrdm:New");
    ASSERT_EQ(element->setAttribute(Bstr("id"), id.get()), S_OK);
    ASSERT_EQ(element->setAttribute(Bstr("name"), name.get()), S_OK);
    ASSERT_EQ(root->appendChild(created, nullptr), S_OK);

    CComPtr<IXMLDOMNode> moved = Select(document_, "//*[@id='11']");
    CComPtr<IXMLDOMNode> first;
    ASSERT_TRUE(moved);
    ASSERT_EQ(root->get_firstChild(&first), S_OK);
    ASSERT_EQ(root->insertBefore(moved, UnknownVariant(first.Get()), nullptr), S_OK);

    // The detached feature answers its own relative queries; "//" still searches the document.
    SCOPED_TRACE(Xml(document_));
    ExpectSameAnswers({"r", "1", "20", "11"});
    EXPECT_EQ(DomAnswer(nested, "psf:Option").nodes, (std::vector<std::string>{"#4"}));
    EXPECT_EQ(DomAnswer(nested, "//psf:Feature[@name='zrdm:Nested']").nodes, std::vector<std::string>{});
}

}  // namespace
