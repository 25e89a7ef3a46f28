// The read-only view of DOM trees: every answer must be what the node objects
// of the same tree give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/msxml_test_support.h"
#include "win/msxml_view.h"

namespace {

using namespace msxml_test;
namespace dom = xps::dom;

// Puts many kinds of node and name into one tree: prefixed, default and undone namespaces, an
// escaped character in a value, an empty value, and a:name beside name on one element. Text,
// CDATA, a comment and a processing instruction are there for the walk.
constexpr const char* kMixedTree =
    "<?xml version=\"1.0\"?><a:root xmlns:a=\"urn:a\" xmlns=\"urn:d\" a:x=\"1\">"
    "<child name=\"c&amp;1\"/><a:child a:name=\"prefixed\" name=\"plain\">text<![CDATA[<cdata>]]></a:child>"
    "<!-- note --><?pi data?><b:deep xmlns:b=\"urn:b\"><b:deeper/><plain xmlns=\"\" name=\"\"/></b:deep>"
    "</a:root>";

// Takes the getter as a member pointer, so one helper serves several string properties. S_OK is
// expected even for an element without a prefix, such as child.
std::string Property(IXMLDOMNode* node, HRESULT (IXMLDOMNode::*get)(BSTR*)) {
    Bstr text;
    EXPECT_EQ((node->*get)(text.out()), S_OK);
    return text.utf8();
}

// Walks the tree through the view and the node objects at once.
void ExpectSameTree(IXMLDOMNode* object, dom::NodeHandle handle) {
    // Object and handle must already name the same node, or every comparison below would be
    // meaningless. A fatal failure here ends only this level of the recursion; the levels above go
    // on with their siblings.
    ASSERT_EQ(dom::HandleOf(object), handle);
    DOMNodeType type = NODE_INVALID;
    ASSERT_EQ(object->get_nodeType(&type), S_OK);
    dom::ElementNames names;
    // Reading names has to succeed for elements and for nothing else, so text, comments and the
    // document must all give false.
    ASSERT_EQ(dom::ReadElementNames(handle, names), type == NODE_ELEMENT) << Xml(object);
    if (type == NODE_ELEMENT) {
        EXPECT_EQ(names.localName, Property(object, &IXMLDOMNode::get_baseName));
        EXPECT_EQ(names.prefix, Property(object, &IXMLDOMNode::get_prefix));
        EXPECT_EQ(names.namespaceUri, Property(object, &IXMLDOMNode::get_namespaceURI));
    }
    CComPtr<IXMLDOMNode> back;
    // The way back from the handle has to give the object that already exists, not a second one
    // for the same node.
    ASSERT_EQ(dom::NodeObjectOf(object, handle, &back), S_OK);
    EXPECT_EQ(back.Get(), object);

    CComPtr<IXMLDOMNode> child, last;
    object->get_firstChild(&child);
    object->get_lastChild(&last);
    // For a node without children both sides have to be null.
    EXPECT_EQ(dom::LastChildOf(handle), last ? dom::HandleOf(last) : nullptr);
    dom::NodeHandle viewed = dom::FirstChildOf(handle);
    while (child) {
        // Stops when the view runs out of siblings before the objects do; the calls below would
        // otherwise get a null handle.
        ASSERT_TRUE(viewed) << Xml(child);
        EXPECT_EQ(dom::ParentOf(viewed), handle);
        ExpectSameTree(child, viewed);
        CComPtr<IXMLDOMNode> next;
        child->get_nextSibling(&next);
        child = next;
        viewed = dom::NextSiblingOf(viewed);
    }
    // Catches the opposite case, a view with more children than the objects show. It also covers
    // leaves, where the loop never runs.
    EXPECT_EQ(viewed, nullptr);
}

TEST(DomView, WalksTheTreeAsTheNodeObjectsDo) {
    CComPtr<IXMLDOMDocument2> document = NewDocument();
    ASSERT_EQ(LoadXml(document, kMixedTree), VARIANT_TRUE);
    ExpectSameTree(document, dom::HandleOf(document));
    CComPtr<IXMLDOMElement> root;
    ASSERT_EQ(document->get_documentElement(&root), S_OK);
    EXPECT_EQ(dom::ParentOf(dom::HandleOf(root)), dom::HandleOf(document));
    EXPECT_EQ(dom::ParentOf(dom::HandleOf(document)), nullptr);

    // Attributes and namespace declarations are no tree nodes of the view.
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    ASSERT_EQ(root->get_attributes(&attributes), S_OK);
    for (const char* name : {"a:x", "xmlns:a"}) {
        CComPtr<IXMLDOMNode> attribute;
        ASSERT_EQ(attributes->getNamedItem(Bstr(name), &attribute), S_OK) << name;
        EXPECT_EQ(dom::HandleOf(attribute), nullptr) << name;
    }
}

// getNamedItem provides the expected result for each case, so the table needs no values of its
// own.
TEST(DomView, ReadsAttributesAsGetNamedItemFindsThem) {
    CComPtr<IXMLDOMDocument2> document = NewDocument();
    ASSERT_EQ(LoadXml(document, kMixedTree), VARIANT_TRUE);
    StringVariant namespaces("xmlns:a='urn:a' xmlns:d='urn:d' xmlns:b='urn:b'");
    ASSERT_EQ(document->setProperty(Bstr("SelectionNamespaces"), namespaces.get()), S_OK);
    // Includes a name that exists only with a prefix ("x" beside a:x), two attributes that differ
    // just by prefix, an empty value, and an element without any attributes.
    const struct {
        const char* element;
        const char* attribute;
    } cases[] = {
        {"/a:root", "a:x"},           {"/a:root", "x"},        {"/a:root", "xmlns:a"},
        {"/a:root", "xmlns"},         {"//d:child", "name"},   {"//a:child", "name"},
        {"//a:child", "a:name"},      {"//plain", "name"},     {"//b:deeper", "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " @" + c.attribute);
        CComPtr<IXMLDOMNode> element = Select(document, c.element);
        ASSERT_TRUE(element);
        CComPtr<IXMLDOMNamedNodeMap> attributes;
        ASSERT_EQ(element->get_attributes(&attributes), S_OK);
        CComPtr<IXMLDOMNode> attribute;
        const HRESULT found = attributes->getNamedItem(Bstr(c.attribute), &attribute);
        // rfind with position 0 can match only at the start, so this is true for "xmlns" and
        // "xmlns:a" alike.
        const bool declaration = std::string(c.attribute).rfind("xmlns", 0) == 0;
        std::string scratch;
        // Set to something other than empty, so a call that finds nothing but leaves the value
        // untouched fails the check below.
        std::string_view value = "unset";
        // The value is a string_view and owns nothing, so scratch has to stay alive until the
        // comparison is done.
        const HRESULT hr = dom::ReadAttributeValue(dom::HandleOf(element), c.attribute, scratch, &value);
        // Declarations are not the view's to read.
        EXPECT_EQ(hr, declaration ? S_FALSE : found);
        // A found value has to be the decoded text: c&1 for the name of the first child, not
        // c&amp;1.
        if (hr == S_OK) EXPECT_EQ(value, Text(attribute));
        else EXPECT_TRUE(value.empty());
    }
}

// Both documents hold the same markup, so only the document a node belongs to can tell them apart.
TEST(DomView, MakesNodeObjectsOnlyForHandlesOfTheSameDocument) {
    CComPtr<IXMLDOMDocument2> first = NewDocument(), second = NewDocument();
    ASSERT_EQ(LoadXml(first, "<a><b/></a>"), VARIANT_TRUE);
    ASSERT_EQ(LoadXml(second, "<a><b/></a>"), VARIANT_TRUE);
    // The markup has no XML declaration, so the first child of the document is a, and its first
    // child is b. Going by handles asks for no node object of b.
    const dom::NodeHandle b = dom::FirstChildOf(dom::FirstChildOf(dom::HandleOf(first)));
    ASSERT_TRUE(b);
    CComPtr<IXMLDOMNode> object;
    EXPECT_EQ(dom::NodeObjectOf(second, b, &object), E_INVALIDARG);
    EXPECT_FALSE(object);
    // The node had no object yet: one is made, and it is the one the DOM hands out.
    ASSERT_EQ(dom::NodeObjectOf(first, b, &object), S_OK);
    EXPECT_EQ(object.Get(), Select(first, "/a/b").Get());
}

// A move leaves both trees as importNode, appendChild and removeChild would:
// into a parsed document and into one built through the DOM, whose names
// live elsewhere, with namespaces declared above, on and below the element.
TEST(DomView, MovesASubtreeAsACopyAndARemovalWould) {
    constexpr const char* kSource =
        "<s:root xmlns:s=\"urn:s\" xmlns:t=\"urn:t\"><keep/><s:moved t:a=\"1\" b=\"x&amp;y\" xml:lang=\"en\">"
        "<inner xmlns=\"urn:d\" c=\"2\">text<![CDATA[<c>]]><!--n--><?p q?></inner><t:leaf/></s:moved><after/>"
        "</s:root>";
    for (const bool parsedTarget : {true, false}) {
        SCOPED_TRACE(parsedTarget ? "into a parsed document" : "into a built document");
        // Two equal pairs of documents: one goes through the DOM's import and removal, the other
        // through the move, and their markup is compared at the end.
        CComPtr<IXMLDOMDocument2> copySource = NewDocument(), moveSource = NewDocument();
        ASSERT_EQ(LoadXml(copySource, kSource), VARIANT_TRUE);
        ASSERT_EQ(LoadXml(moveSource, kSource), VARIANT_TRUE);
        // Builds the target afresh on each call, so the copy and the move never share a document.
        // It returns a value and so cannot use ASSERT_.
        auto target = [&] {
            CComPtr<IXMLDOMDocument2> document = NewDocument();
            if (parsedTarget) {
                EXPECT_EQ(LoadXml(document, "<s:top xmlns:s=\"urn:s\"><first/></s:top>"), VARIANT_TRUE);
            } else {
                CComPtr<IXMLDOMNode> top, appended;
                EXPECT_EQ(document->createNode(IntVariant(NODE_ELEMENT), Bstr("s:top"), Bstr("urn:s"), &top), S_OK);
                EXPECT_EQ(document->appendChild(top, &appended), S_OK);
            }
            return document;
        };
        CComPtr<IXMLDOMDocument2> copyTarget = target(), moveTarget = target();
        StringVariant namespaces("xmlns:s='urn:s'");
        // The selection namespaces are a property of each document, so all four need the prefix s
        // before any query below.
        for (IXMLDOMDocument2* d : {copySource.Get(), moveSource.Get(), copyTarget.Get(), moveTarget.Get()})
            ASSERT_EQ(d->setProperty(Bstr("SelectionNamespaces"), namespaces.get()), S_OK);

        // What the DOM's copy and removal give.
        CComPtr<IXMLDOMNode> original = Select(copySource, "/s:root/s:moved");
        CComPtr<IXMLDOMDocument3> importer;
        ASSERT_EQ(copyTarget->QueryInterface(IID_IXMLDOMDocument3, reinterpret_cast<void**>(&importer)), S_OK);
        CComPtr<IXMLDOMNode> copy, appended, removed;
        // The import comes before the removal, while the original still stands below the root that
        // declares s and t.
        ASSERT_EQ(importer->importNode(original, VARIANT_TRUE, &copy), S_OK);
        ASSERT_EQ(Select(copyTarget, "/s:top")->appendChild(copy, &appended), S_OK);
        ASSERT_EQ(Select(copySource, "/s:root")->removeChild(original, &removed), S_OK);

        // The same by a move, with no node object held in the subtree.
        const dom::NodeHandle moving = dom::NextSiblingOf(dom::FirstChildOf(dom::HandleOf(Select(moveSource, "/s:root"))));
        ASSERT_EQ(dom::MoveSubtree(moveSource, moving, Select(moveTarget, "/s:top")), S_OK);
        EXPECT_EQ(Xml(moveTarget), Xml(copyTarget));
        EXPECT_EQ(Xml(moveSource), Xml(copySource));
        // The moved element is the target's own now, no longer the source's.
        EXPECT_EQ(Xml(Select(moveTarget, "/s:top/s:moved")), Xml(copy));
        EXPECT_EQ(dom::MoveSubtree(moveSource, moving, Select(moveTarget, "/s:top")), E_INVALIDARG);
    }
}

TEST(DomView, DoesNotMoveASubtreeWhoseNodesAreHeld) {
    CComPtr<IXMLDOMDocument2> source = NewDocument(), target = NewDocument();
    ASSERT_EQ(LoadXml(source, "<r><m a=\"1\"><n/></m></r>"), VARIANT_TRUE);
    ASSERT_EQ(LoadXml(target, "<t/>"), VARIANT_TRUE);
    const std::string before = Xml(source);
    // Holds n, a child of the element to be moved: one held node further down is enough to stop
    // the move. m itself is reached by handle.
    CComPtr<IXMLDOMNode> held = Select(source, "/r/m/n");
    const dom::NodeHandle m = dom::ParentOf(dom::HandleOf(held));
    // S_FALSE counts as success for SUCCEEDED, so a caller has to compare with S_OK to know that
    // the subtree has moved. Both trees must be unchanged.
    EXPECT_EQ(dom::MoveSubtree(source, m, Select(target, "/t")), S_FALSE);
    EXPECT_EQ(Xml(source), before);
    EXPECT_EQ(Xml(target), "<?xml version=\"1.0\"?>\r\n<t/>\r\n");
    // Within one document the DOM's own calls serve.
    held = nullptr;
    EXPECT_EQ(dom::MoveSubtree(source, m, Select(source, "/r")), E_INVALIDARG);
}

TEST(DomView, ReadsTheMarkupTheXmlPropertyGives) {
    CComPtr<IXMLDOMDocument2> document = NewDocument();
    // Mixes escaped characters with UTF-8 sequences of two, three and four bytes. The four-byte
    // one takes two UTF-16 units in a BSTR, so a conversion that works unit by unit would break
    // it.
    ASSERT_EQ(LoadXml(document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<r xmlns:p=\"urn:p\" a=\"&quot;&lt;\xC3\xA9\"><p:e>\xF0\x9F\x98\x80 &amp; \xEF\xBF\xBD"
                                "</p:e><!--c--><![CDATA[x]]></r>"),
              VARIANT_TRUE);
    CComPtr<IXMLDOMNode> element = Select(document, "/r");
    ASSERT_TRUE(element);
    // A node made through the DOM, outside the tree.
    CComPtr<IXMLDOMNode> made;
    ASSERT_EQ(document->createNode(IntVariant(NODE_ELEMENT), Bstr("q:made"), Bstr("urn:q"), &made), S_OK);
    // Covers a whole document, an element in the tree and one outside it. The cast gives all
    // entries of the braced list one type, which the loop needs.
    for (IXMLDOMNode* node : {static_cast<IXMLDOMNode*>(document.Get()), element.Get(), made.Get()}) {
        std::string markup;
        ASSERT_EQ(dom::ReadMarkup(node, markup), S_OK);
        EXPECT_EQ(markup, Xml(node));
    }
}

}  // namespace
