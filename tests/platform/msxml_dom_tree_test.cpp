// Editing DOM trees: children, attributes and namespace declarations, the
// markup they give, and how long their nodes live.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/msxml_test_support.h"

namespace {

using namespace msxml_test;

// Doubles as input and expected answer: createNode gets it to make a declaration node, and
// get_namespaceURI has to return it for xmlns and xmlns:p.
constexpr const char* kXmlns = "http://www.w3.org/2000/xmlns/";

// Google Test builds a new fixture for each test, so each one starts with its own empty document
// and no tree carries over. The helpers work through document_, so a test that releases it can no
// longer call them.
class DomTreeTest : public ::testing::Test {
protected:
    // The assignment stores the pointer and tests it in one step. A fatal failure in SetUp keeps
    // the test body from running, so the tests use document_ without checking it again.
    void SetUp() override { ASSERT_TRUE(document_ = NewDocument()); }

    // ASSERT_ macros return only from the function they stand in, which must be void. After a
    // failed load the calling test therefore goes on, with the failure recorded and the markup in
    // its message. Calling this again replaces the document's tree.
    void Load(const std::string& markup) { ASSERT_EQ(LoadXml(document_, markup), VARIANT_TRUE) << markup; }
    // Asks the document on each call, so the answer follows a later Load. EXPECT_ is used because
    // a function that returns a value cannot hold an ASSERT_.
    CComPtr<IXMLDOMElement> Root() {
        CComPtr<IXMLDOMElement> root;
        EXPECT_EQ(document_->get_documentElement(&root), S_OK);
        return root;
    }
    // Gives null both when the query selects nothing and when the selected node is no element,
    // since QueryInterface then fails. Callers that use the result at once rely on their query
    // matching the markup they loaded.
    CComPtr<IXMLDOMElement> Element(const char* query) {
        CComPtr<IXMLDOMNode> node = Select(document_, query);
        CComPtr<IXMLDOMElement> element;
        if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
        return element;
    }
    // The node belongs to document_ but has no parent until a test inserts it. Leaving out the URI
    // makes a node in no namespace.
    CComPtr<IXMLDOMNode> NewNode(DOMNodeType type, const char* name, const char* uri = "") {
        CComPtr<IXMLDOMNode> node;
        EXPECT_EQ(document_->createNode(IntVariant(type), Bstr(name), Bstr(uri), &node), S_OK) << name;
        return node;
    }
    // Whether the markup parses on its own, and the namespace URI of the
    // node that `query` selects in it.
    std::string ReparsedNamespace(const std::string& markup, const char* query, const char* namespaces) {
        // Parsing into a fresh document means that no declaration of the tested tree can help: the
        // markup has to carry all it needs. The prefixes in `namespaces` serve the query alone and
        // need not match those in the markup, so x='urn:p' finds an element written as p:a.
        CComPtr<IXMLDOMDocument2> copy = NewDocument();
        // Both failure texts are returned instead of asserted, so the caller's comparison with a
        // URI fails and shows which step went wrong.
        if (LoadXml(copy, markup) != VARIANT_TRUE) return "<does not parse>";
        StringVariant list(namespaces);
        copy->setProperty(Bstr("SelectionNamespaces"), list.get());
        CComPtr<IXMLDOMNode> found = Select(copy, query);
        return found ? NamespaceUri(found) : "<not found>";
    }

    // Tests may release this early to show that nodes live on without it.
    CComPtr<IXMLDOMDocument2> document_;
};

// Any variant that is not a string reads as "<null>", which keeps a missing attribute apart from
// an empty one. The HRESULT is handed out separately because a missing attribute is expected to
// give S_FALSE, which is no failure code.
std::string Attribute(IXMLDOMElement* element, const char* name, HRESULT* result = nullptr) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = element->getAttribute(Bstr(name), &value);
    if (result) *result = hr;
    // The length comes from the BSTR itself, and SysStringLen gives 0 for a null one. The text
    // must be copied out here, before VariantClear frees the string.
    std::string text = value.vt == VT_BSTR ? Utf8({value.bstrVal, SysStringLen(value.bstrVal)}) : "<null>";
    VariantClear(&value);
    return text;
}

// One list object is fetched before the edits and asked again after each: it has to count 2, then
// 3 after the append, then 2 after the removal, without being fetched anew.
TEST_F(DomTreeTest, ChildListFollowsTheTree) {
    Load("<r><a/><b/></r>");
    CComPtr<IXMLDOMElement> root = Root();
    CComPtr<IXMLDOMNodeList> children;
    ASSERT_EQ(root->get_childNodes(&children), S_OK);
    EXPECT_EQ(Length(children), 2);

    CComPtr<IXMLDOMNode> c = NewNode(NODE_ELEMENT, "c");
    ASSERT_EQ(root->appendChild(c, nullptr), S_OK);
    EXPECT_EQ(Length(children), 3);
    CComPtr<IXMLDOMNode> last;
    ASSERT_EQ(children->get_item(2, &last), S_OK);
    // Compares pointers, not names: the list has to hand out the very object that was appended.
    EXPECT_EQ(last.Get(), c.Get());

    CComPtr<IXMLDOMNode> a;
    ASSERT_EQ(children->get_item(0, &a), S_OK);
    ASSERT_EQ(root->removeChild(a, nullptr), S_OK);
    EXPECT_EQ(Length(children), 2);
    std::vector<std::string> names;
    // nextNode advances a position kept in the list, so the walk is put back to the start first.
    children->reset();
    // Releasing in the loop step empties the pointer before nextNode writes the next reference
    // into it.
    for (CComPtr<IXMLDOMNode> item; children->nextNode(&item) == S_OK; item.Release()) names.push_back(NodeName(item));
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));
    CComPtr<IXMLDOMNode> past;
    // With b and c left, index 2 is one past the end. The answer is S_FALSE and a null pointer, so
    // a caller that only tests SUCCEEDED would go on with null.
    EXPECT_EQ(children->get_item(2, &past), S_FALSE);
    EXPECT_EQ(past, nullptr);
}

// Runs successful moves first and then refused edits on the same tree. The later expectations
// depend on the order that the earlier steps left, above all on x being a child of b from the
// first move on.
TEST_F(DomTreeTest, InsertingMovesAttachedNodesAndChecksTheHierarchy) {
    Load("<r><a><x/></a><b/></r>");
    CComPtr<IXMLDOMElement> a = Element("/r/a");
    CComPtr<IXMLDOMElement> b = Element("/r/b");
    CComPtr<IXMLDOMElement> x = Element("/r/a/x");
    CComPtr<IXMLDOMElement> root = Root();

    // x is still attached to a here. The append itself has to take it out there, so a ends up
    // empty and x is not listed twice.
    ASSERT_EQ(b->appendChild(x, nullptr), S_OK);
    EXPECT_EQ(Xml(root), "<r><a/><b><x/></b></r>");
    // A move within one parent: b is taken from behind a and put before it. The reference child
    // travels in a VARIANT, hence the wrapper.
    ASSERT_EQ(root->insertBefore(b, UnknownVariant(a), nullptr), S_OK);
    EXPECT_EQ(Xml(root), "<r><b><x/></b><a/></r>");

    // A VT_NULL reference child means no child to insert before, so b goes to the end, as
    // appendChild would place it.
    VARIANT atEnd;
    VariantInit(&atEnd);
    atEnd.vt = VT_NULL;
    ASSERT_EQ(root->insertBefore(b, atEnd, nullptr), S_OK);
    EXPECT_EQ(Xml(root), "<r><a/><b><x/></b></r>");

    // A node cannot go below itself, nor before a node of another parent.
    EXPECT_TRUE(FAILED(x->appendChild(b, nullptr)));
    // Even a node that is its own direct target counts as going below itself.
    EXPECT_TRUE(FAILED(b->appendChild(b, nullptr)));
    // x sits below b by now, so it is neither a child of root to insert before nor a child of a to
    // remove.
    EXPECT_EQ(root->insertBefore(a, UnknownVariant(x), nullptr), E_INVALIDARG);
    EXPECT_EQ(a->removeChild(x, nullptr), E_INVALIDARG);
    // A document has one element.
    CComPtr<IXMLDOMNode> second = NewNode(NODE_ELEMENT, "second");
    // r is already the document element, so another element at the top has to fail.
    EXPECT_TRUE(FAILED(document_->appendChild(second, nullptr)));
    // Character data has no place directly under a document either, not even an empty text node.
    CComPtr<IXMLDOMNode> text = NewNode(NODE_TEXT, "");
    EXPECT_TRUE(FAILED(document_->appendChild(text, nullptr)));
    // Nodes of another document are refused.
    CComPtr<IXMLDOMDocument2> other = NewDocument();
    CComPtr<IXMLDOMNode> foreign;
    ASSERT_EQ(other->createNode(IntVariant(NODE_ELEMENT), Bstr("f"), Bstr(""), &foreign), S_OK);
    // importNode is the way to bring such a node over; appendChild does not copy it silently.
    EXPECT_EQ(root->appendChild(foreign, nullptr), E_INVALIDARG);
    // The same markup as before the refused calls: a failing edit must leave the tree as it was,
    // with nothing half detached.
    EXPECT_EQ(Xml(root), "<r><a/><b><x/></b></r>");

    CComPtr<IXMLDOMNode> replaced;
    // x is attached under b, so this both moves and replaces: b loses its child, x takes the place
    // of a, and the object of a comes back in `replaced`.
    ASSERT_EQ(root->replaceChild(x, a, &replaced), S_OK);
    EXPECT_EQ(replaced.Get(), static_cast<IXMLDOMNode*>(a.Get()));
    EXPECT_EQ(Xml(root), "<r><x/><b/></r>");
}

// A node of another document is imported as a copy that belongs to this one:
// namespaces it used from above still mean what they meant, its own
// declarations stay, the source keeps its tree, and the copy lives on
// without the source's document.
TEST_F(DomTreeTest, ImportedNodesAreCopiesOfThisDocument) {
    // The target binds p to another URI on purpose. An imported p:a that merely relied on the p in
    // scope would change its namespace.
    Load("<r xmlns:p=\"urn:here\"/>");
    CComPtr<IXMLDOMNode> source;
    {
        // The inner scope drops the source document, so from its end on `source` alone keeps the
        // source tree alive.
        CComPtr<IXMLDOMDocument2> other = NewDocument();
        ASSERT_EQ(LoadXml(other, "<o xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"><p:a q:k=\"v\"><b xmlns:c=\"urn:c\">"
                                 "<c:d>t<!--n--></c:d></b></p:a></o>"),
                  VARIANT_TRUE);
        // Selects p:a, whose prefixes p and q are declared on o above it, while c is declared
        // below it on b. The import has to handle both places.
        source = Select(other, "/o/*");
        ASSERT_TRUE(source);
    }
    CComPtr<IXMLDOMDocument3> document;
    ASSERT_EQ(document_->QueryInterface(IID_IXMLDOMDocument3, reinterpret_cast<void**>(&document)), S_OK);

    CComPtr<IXMLDOMNode> shallow, deep;
    // A shallow import still takes the attributes: q:k shows up in the markup below, but b does
    // not.
    ASSERT_EQ(document->importNode(source, VARIANT_FALSE, &shallow), S_OK);
    ASSERT_EQ(document->importNode(source, VARIANT_TRUE, &deep), S_OK);
    CComPtr<IXMLDOMNode> parent;
    EXPECT_EQ(deep->get_parentNode(&parent), S_FALSE);  // not placed yet
    CComPtr<IXMLDOMDocument> owner;
    ASSERT_EQ(deep->get_ownerDocument(&owner), S_OK);
    // The two interface types differ, so both pointers are brought to IUnknown before their
    // addresses are compared.
    EXPECT_EQ(static_cast<IUnknown*>(owner.Get()), static_cast<IUnknown*>(document_.Get()));
    ASSERT_EQ(Root()->appendChild(shallow, nullptr), S_OK);
    ASSERT_EQ(Root()->appendChild(deep, nullptr), S_OK);
    // Gives up the last hold on the source tree, so the markup read next has to come from the
    // copies alone.
    source.Release();

    const std::string xml = Xml(Root());
    // Each copy declares p and q itself, because the p of r means urn:here and q is not declared
    // there at all. The declaration of c stays on b, where the source had it.
    EXPECT_EQ(xml, "<r xmlns:p=\"urn:here\"><p:a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:k=\"v\"/>"
                   "<p:a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:k=\"v\"><b xmlns:c=\"urn:c\"><c:d>t<!--n--></c:d>"
                   "</b></p:a></r>");
    // a[2] picks the deep copy, since the shallow one before it has no b. x and y are the query's
    // own names for the namespaces written as p and c.
    EXPECT_EQ(ReparsedNamespace(xml, "/r/x:a[2]/b/y:d", "xmlns:x='urn:p' xmlns:y='urn:c'"), "urn:c");

    // Only nodes of this DOM, and no document, can be imported.
    CComPtr<IXMLDOMNode> none;
    EXPECT_EQ(document->importNode(document_, VARIANT_TRUE, &none), E_INVALIDARG);
    EXPECT_EQ(document->importNode(nullptr, VARIANT_TRUE, &none), E_INVALIDARG);
    // Neither refused import may leave anything in the out pointer.
    EXPECT_FALSE(none);
    EXPECT_EQ(document->importNode(Root(), VARIANT_TRUE, nullptr), E_POINTER);
}

// Takes away in turn what could keep b alive: its place in the tree, the pointer to its parent,
// the reference to the document and finally the document's tree. The markup of b has to stay the
// same throughout.
TEST_F(DomTreeTest, RemovedAndNewNodesStayValidWhileHeld) {
    Load("<r><a k=\"v\"><b>text</b></a></r>");
    CComPtr<IXMLDOMElement> a = Element("/r/a");
    CComPtr<IXMLDOMElement> b = Element("/r/a/b");
    ASSERT_EQ(Root()->removeChild(a, nullptr), S_OK);
    a.Release();  // b alone keeps the removed subtree alive
    EXPECT_EQ(Xml(b), "<b>text</b>");
    CComPtr<IXMLDOMNode> parent;
    // The parent is reachable from b although the test gave up its own pointer to it, and it still
    // has its attribute k.
    ASSERT_EQ(b->get_parentNode(&parent), S_OK);
    EXPECT_EQ(Xml(parent), "<a k=\"v\"><b>text</b></a>");
    parent.Release();

    // A node outlives the reference to its document, and a later load.
    CComPtr<IXMLDOMNode> fresh = NewNode(NODE_ELEMENT, "fresh");
    // From here on the helpers that use document_ are out of reach, so the test gets back to the
    // document through the owner of b.
    document_.Release();
    EXPECT_EQ(Xml(b), "<b>text</b>");
    EXPECT_EQ(Xml(fresh), "<fresh/>");
    CComPtr<IXMLDOMDocument> owner;
    ASSERT_EQ(b->get_ownerDocument(&owner), S_OK);
    CComPtr<IXMLDOMDocument2> reloaded;
    // get_ownerDocument hands out the base document interface, while LoadXml is given an
    // IXMLDOMDocument2.
    ASSERT_EQ(owner->QueryInterface(IID_IXMLDOMDocument2, reinterpret_cast<void**>(&reloaded)), S_OK);
    // Loading puts a new tree into the document that owns b. The removed subtree must not go away
    // with the old tree.
    ASSERT_EQ(LoadXml(reloaded, "<other/>"), VARIANT_TRUE);
    EXPECT_EQ(Xml(b), "<b>text</b>");
    // For a document the markup includes the XML declaration and line ends, even though the loaded
    // text had neither.
    EXPECT_EQ(Xml(reloaded), "<?xml version=\"1.0\"?>\r\n<other/>\r\n");
}

// Reaches the same element once by query and once by navigation and compares the addresses.
// Callers can therefore compare nodes by pointer.
TEST_F(DomTreeTest, EveryPointerToANodeIsTheSameObject) {
    Load("<r><a/></r>");
    CComPtr<IXMLDOMNode> first = Select(document_, "/r/a");
    CComPtr<IXMLDOMNode> viaChild;
    ASSERT_EQ(Root()->get_firstChild(&viaChild), S_OK);
    EXPECT_EQ(first.Get(), viaChild.Get());
    // removeChild takes any pointer to the node.
    first.Release();
    ASSERT_EQ(Root()->removeChild(viaChild, nullptr), S_OK);
    EXPECT_EQ(Xml(Root()), "<r/>");
}

// get_text and put_text deal in characters, never in markup. Escaping shows up only when the xml
// property is read.
TEST_F(DomTreeTest, TextIsPlainTextBothWays) {
    Load("<r><a>one<b>two</b><![CDATA[<three>]]></a></r>");
    CComPtr<IXMLDOMElement> a = Element("/r/a");
    // The text of all descendants is joined in document order: "one", then "two" from inside b,
    // then the CDATA content without its brackets.
    EXPECT_EQ(Text(a), "onetwo<three>");
    // Held before the next call, because put_text replaces all children of a and this pointer is
    // then what keeps b.
    CComPtr<IXMLDOMElement> b = Element("/r/a/b");
    // The string looks like markup but has to become a single run of text. In the output <, > and
    // & are escaped, while the quotes stay as they are, since they need escaping only in attribute
    // values.
    ASSERT_EQ(a->put_text(Bstr("<x> & \"y\"")), S_OK);
    EXPECT_EQ(Xml(a), "<a>&lt;x&gt; &amp; \"y\"</a>");
    EXPECT_EQ(Text(a), "<x> & \"y\"");
    EXPECT_EQ(Xml(b), "<b>two</b>");  // the old child lives on, detached
    VARIANT_BOOL has = VARIANT_FALSE;
    EXPECT_EQ(a->hasChildNodes(&has), S_OK);
    EXPECT_EQ(has, VARIANT_TRUE);
    // An empty string leaves no child at all, not an empty text node. hasChildNodes then answers
    // S_FALSE together with VARIANT_FALSE.
    ASSERT_EQ(a->put_text(Bstr("")), S_OK);
    EXPECT_EQ(a->hasChildNodes(&has), S_FALSE);
    EXPECT_EQ(has, VARIANT_FALSE);
}

// Names are matched as written, prefix included. Reads, writes and removals go through the same
// kind of name.
TEST_F(DomTreeTest, AttributesByQualifiedName) {
    Load("<r xmlns:p=\"urn:p\" a=\"1\" p:b=\"2\"/>");
    CComPtr<IXMLDOMElement> root = Root();
    struct Case {
        const char* name;
        HRESULT result;
        const char* value;
    };
    // "b" must not find p:b, although that is its local name. A declaration can be read like an
    // attribute under "xmlns:p", while "xmlns" is missing because r declares no default namespace.
    const Case cases[] = {
        {"a", S_OK, "1"},
        {"p:b", S_OK, "2"},
        {"b", S_FALSE, "<null>"},
        {"xmlns:p", S_OK, "urn:p"},
        {"xmlns", S_FALSE, "<null>"},
        {"missing", S_FALSE, "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a code that no case expects, so a result that was never written cannot pass.
        HRESULT hr = E_FAIL;
        EXPECT_EQ(Attribute(root, c.name, &hr), c.value);
        EXPECT_EQ(hr, c.result);
    }
    // Holds characters that an attribute value cannot carry literally. The line feed has to go out
    // as &#10; because a parser turns a literal one in an attribute value into a space.
    StringVariant quoted("x<&\"\n");
    ASSERT_EQ(root->setAttribute(Bstr("a"), quoted.get()), S_OK);
    // The number arrives as an integer variant and is stored as the text "42". The new attribute c
    // goes last, while a keeps its place when its value changes.
    ASSERT_EQ(root->setAttribute(Bstr("c"), IntVariant(42)), S_OK);
    EXPECT_EQ(Attribute(root, "a"), "x<&\"\n");
    EXPECT_EQ(Xml(root), "<r xmlns:p=\"urn:p\" a=\"x&lt;&amp;&quot;&#10;\" p:b=\"2\" c=\"42\"/>");
    ASSERT_EQ(root->removeAttribute(Bstr("p:b")), S_OK);
    // Nothing is left to remove the second time, which gives S_FALSE and not an error.
    EXPECT_EQ(root->removeAttribute(Bstr("p:b")), S_FALSE);
    EXPECT_EQ(Xml(root), "<r xmlns:p=\"urn:p\" a=\"x&lt;&amp;&quot;&#10;\" c=\"42\"/>");
}

// Declarations appear in the attribute map next to ordinary attributes, and each way into the map,
// by index, by name and by walking, has to show them alike.
TEST_F(DomTreeTest, NamespaceDeclarationsAreAttributes) {
    Load("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" a=\"1\"><p:c/></r>");
    CComPtr<IXMLDOMElement> root = Root();
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    ASSERT_EQ(root->get_attributes(&attributes), S_OK);
    LONG length = 0;
    ASSERT_EQ(attributes->get_length(&length), S_OK);
    // Must be fatal: the loop below indexes `expected` by i up to this length, and the table has
    // three entries.
    ASSERT_EQ(length, 3);
    struct Expected {
        const char* name;
        const char* uri;
        const char* baseName;
        const char* value;
    };
    // The order is that of the markup. The default declaration has "xmlns" as its base name,
    // whereas xmlns:p has just "p"; both are in the xmlns namespace, and the plain attribute a is
    // in none.
    const Expected expected[] = {
        {"xmlns", kXmlns, "xmlns", "urn:d"},
        {"xmlns:p", kXmlns, "p", "urn:p"},
        {"a", "", "a", "1"},
    };
    for (LONG i = 0; i < length; ++i) {
        SCOPED_TRACE(i);
        CComPtr<IXMLDOMNode> item;
        ASSERT_EQ(attributes->get_item(i, &item), S_OK);
        DOMNodeType type = NODE_INVALID;
        item->get_nodeType(&type);
        EXPECT_EQ(type, NODE_ATTRIBUTE);
        EXPECT_EQ(NodeName(item), expected[i].name);
        EXPECT_EQ(NamespaceUri(item), expected[i].uri);
        Bstr baseName;
        item->get_baseName(baseName.out());
        EXPECT_EQ(baseName.utf8(), expected[i].baseName);
        EXPECT_EQ(Text(item), expected[i].value);
    }
    // Looking up by name and by index has to lead to one object for a declaration too.
    CComPtr<IXMLDOMNode> named;
    ASSERT_EQ(attributes->getNamedItem(Bstr("xmlns:p"), &named), S_OK);
    CComPtr<IXMLDOMNode> second;
    ASSERT_EQ(attributes->get_item(1, &second), S_OK);
    EXPECT_EQ(named.Get(), second.Get());
    CComPtr<IXMLDOMNode> none;
    EXPECT_EQ(attributes->getNamedItem(Bstr("xmlns:q"), &none), S_FALSE);
    // The walk begins at the first attribute although get_item and getNamedItem were called before
    // it, so those calls must not move the map's position.
    std::vector<std::string> walked;
    for (CComPtr<IXMLDOMNode> item; attributes->nextNode(&item) == S_OK; item.Release()) walked.push_back(NodeName(item));
    EXPECT_EQ(walked, (std::vector<std::string>{"xmlns", "xmlns:p", "a"}));
    // The walk above ran to the end; only after this does nextNode start from the first attribute
    // again.
    attributes->reset();
    CComPtr<IXMLDOMNode> again;
    ASSERT_EQ(attributes->nextNode(&again), S_OK);
    EXPECT_EQ(NodeName(again), "xmlns");
}

// Adds declarations in two ways, by setAttribute with an xmlns: name and by a separately made
// attribute node. Both have to end up in the markup in the order they were added.
TEST_F(DomTreeTest, DeclarationsCanBeAddedAndRemoved) {
    Load("<r xmlns:p=\"urn:p\"><c/></r>");
    CComPtr<IXMLDOMElement> root = Root();
    StringVariant zr("urn:zr");
    ASSERT_EQ(root->setAttribute(Bstr("xmlns:zr"), zr.get()), S_OK);
    // Made with the xmlns namespace as its URI and given its value while still detached;
    // setAttributeNode then puts the finished declaration on r.
    CComPtr<IXMLDOMNode> declaration = NewNode(NODE_ATTRIBUTE, "xmlns:q", kXmlns);
    CComPtr<IXMLDOMAttribute> asAttribute;
    ASSERT_EQ(declaration->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&asAttribute)), S_OK);
    StringVariant q("urn:q");
    ASSERT_EQ(asAttribute->put_value(q.get()), S_OK);
    ASSERT_EQ(root->setAttributeNode(asAttribute, nullptr), S_OK);
    EXPECT_EQ(Xml(root), "<r xmlns:p=\"urn:p\" xmlns:zr=\"urn:zr\" xmlns:q=\"urn:q\"><c/></r>");
    EXPECT_EQ(Attribute(root, "xmlns:q"), "urn:q");

    // The new prefixes work for nodes made afterwards.
    CComPtr<IXMLDOMNode> made = NewNode(NODE_ELEMENT, "q:made", "urn:q");
    // r binds q to urn:q by now, so the new element finds its prefix in scope and its markup needs
    // no declaration of its own.
    ASSERT_EQ(root->appendChild(made, nullptr), S_OK);
    EXPECT_EQ(Xml(root), "<r xmlns:p=\"urn:p\" xmlns:zr=\"urn:zr\" xmlns:q=\"urn:q\"><c/><q:made/></r>");

    // No element or attribute uses p or zr, so these two disappear without a trace, whereas q,
    // which q:made uses, is left alone.
    ASSERT_EQ(root->removeAttribute(Bstr("xmlns:p")), S_OK);
    ASSERT_EQ(root->removeAttribute(Bstr("xmlns:zr")), S_OK);
    EXPECT_EQ(Xml(root), "<r xmlns:q=\"urn:q\"><c/><q:made/></r>");
    HRESULT hr = S_OK;
    EXPECT_EQ(Attribute(root, "xmlns:p", &hr), "<null>");
    EXPECT_EQ(hr, S_FALSE);

    // Invalid declarations.
    StringVariant empty("");
    // A prefix cannot be bound to an empty URI in Namespaces in XML 1.0; only the default
    // namespace can be undone that way.
    EXPECT_TRUE(FAILED(root->setAttribute(Bstr("xmlns:e"), empty.get())));
    StringVariant other("urn:other");
    EXPECT_TRUE(FAILED(root->setAttribute(Bstr("xmlns"), other.get())));  // r is in no namespace
}

// Nodes made one by one share what they can of their namespaces, but each
// keeps its own prefix and namespace, also when one of them is declared later.
TEST_F(DomTreeTest, MadeNodesKeepTheirOwnPrefixAndNamespace) {
    Load("<r/>");
    CComPtr<IXMLDOMElement> root = Root();
    // The list mixes two prefixes for one URI (a and b for urn:n), one prefix for two URIs (a for
    // urn:n and urn:m) and the same URI without a prefix. A lookup by URI alone or by prefix alone
    // would give some node the wrong name.
    const char* made[][2] = {{"a:x", "urn:n"}, {"b:y", "urn:n"}, {"a:z", "urn:m"}, {"a:w", "urn:n"}, {"v", "urn:n"}};
    for (const auto& node : made) ASSERT_EQ(root->appendChild(NewNode(NODE_ELEMENT, node[0], node[1]), nullptr), S_OK);
    // Has the namespace of a:x but another prefix. The element therefore ends up declaring both a
    // and b for urn:n, and the attribute is not renamed to a:k.
    CComPtr<IXMLDOMNode> attribute = NewNode(NODE_ATTRIBUTE, "b:k", "urn:n");
    CComPtr<IXMLDOMAttribute> asAttribute;
    ASSERT_EQ(attribute->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&asAttribute)), S_OK);
    CComPtr<IXMLDOMElement> first = Element("r/*[1]");
    ASSERT_TRUE(first);
    // No value was put, hence b:k="" in the markup.
    ASSERT_EQ(first->setAttributeNode(asAttribute, nullptr), S_OK);
    EXPECT_EQ(Xml(root),
              "<r><a:x xmlns:a=\"urn:n\" xmlns:b=\"urn:n\" b:k=\"\"/><b:y xmlns:b=\"urn:n\"/>"
              "<a:z xmlns:a=\"urn:m\"/><a:w xmlns:a=\"urn:n\"/><v xmlns=\"urn:n\"/></r>");
    // Declaring a prefix on the root changes no node's namespace.
    StringVariant other("urn:other");
    // The root now binds a to a third URI, while children 1 and 4 use a for urn:n and child 3 uses
    // it for urn:m. None of them may pick up the new binding.
    ASSERT_EQ(root->setAttribute(Bstr("xmlns:a"), other.get()), S_OK);
    for (const char* query : {"r/*[1]", "r/*[4]"}) EXPECT_EQ(NamespaceUri(Select(document_, query)), "urn:n");
    EXPECT_EQ(NamespaceUri(Select(document_, "r/*[3]")), "urn:m");
}

// Unlike a declaration that nothing uses, this one cannot just vanish, because p:a, p:k and p:b
// depend on it. The test follows the namespace and the removed declaration node separately.
TEST_F(DomTreeTest, RemovingADeclarationInUseKeepsItsNodesInTheirNamespace) {
    Load("<r xmlns:p=\"urn:p\"><p:a p:k=\"1\"><p:b/></p:a></r>");
    CComPtr<IXMLDOMElement> root = Root();
    CComPtr<IXMLDOMNode> a;
    ASSERT_EQ(root->get_firstChild(&a), S_OK);
    CComPtr<IXMLDOMNode> declaration;
    {
        // The scope drops the attribute pointer, so that only `declaration` holds the node when it
        // is removed.
        CComPtr<IXMLDOMAttribute> held;
        ASSERT_EQ(root->getAttributeNode(Bstr("xmlns:p"), &held), S_OK);
        declaration = held.Get();
    }
    // The binding has to move down to p:a, the topmost node that uses it. p:b inherits it from
    // there and gets none of its own.
    ASSERT_EQ(root->removeAttribute(Bstr("xmlns:p")), S_OK);
    EXPECT_EQ(NamespaceUri(a), "urn:p");
    EXPECT_EQ(Xml(root), "<r><p:a xmlns:p=\"urn:p\" p:k=\"1\"><p:b/></p:a></r>");
    EXPECT_EQ(Text(declaration), "urn:p");  // the removed declaration node lives on

    // The subtree leaves the tree, the tree goes, the subtree still knows
    // its namespace.
    ASSERT_EQ(root->removeChild(a, nullptr), S_OK);
    // With the root pointer gone and a new tree loaded, the pointer to a is what keeps the old
    // subtree.
    root.Release();
    ASSERT_EQ(LoadXml(document_, "<fresh/>"), VARIANT_TRUE);
    EXPECT_EQ(Xml(a), "<p:a xmlns:p=\"urn:p\" p:k=\"1\"><p:b/></p:a>");
    CComPtr<IXMLDOMNode> b;
    ASSERT_EQ(a->get_firstChild(&b), S_OK);
    EXPECT_EQ(NamespaceUri(b), "urn:p");

    // The removed declaration can be put on another element.
    CComPtr<IXMLDOMAttribute> asAttribute;
    ASSERT_EQ(declaration->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&asAttribute)), S_OK);
    CComPtr<IXMLDOMElement> fresh = Root();
    // The node was made for the old tree but is attached to no element now, so the root of the
    // newly loaded tree can take it.
    ASSERT_EQ(fresh->setAttributeNode(asAttribute, nullptr), S_OK);
    EXPECT_EQ(Xml(fresh), "<fresh xmlns:p=\"urn:p\"/>");
}

TEST_F(DomTreeTest, NodesOutliveTheElementsThatDeclaredTheirNamespaces) {
    // Each case takes b out of the element that declares its prefix and
    // then lets that element go; b must still know its namespace.
    struct Case {
        const char* name;
        bool moveElsewhere;      // else: b is removed and stays detached
        bool dropDeclaration;    // the declaration is removed first
    };
    const Case cases[] = {
        {"removed", false, false},
        {"moved", true, false},
        {"declaration removed, then removed", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each case, since the edits consume the tree. p and q are declared only on
        // a: b uses p in its name and q in its attribute, and c uses p one level further down.
        Load("<r><p:a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"><p:b q:k=\"1\"><p:c/></p:b></p:a><t/></r>");
        CComPtr<IXMLDOMNode> a = Select(document_, "/r/*[1]");
        CComPtr<IXMLDOMNode> b;
        ASSERT_EQ(a->get_firstChild(&b), S_OK);
        // A second pointer to the same node, needed because removeAttribute belongs to the element
        // interface. It holds a as well, so it has to be released too before a can go.
        CComPtr<IXMLDOMElement> aElement;
        ASSERT_EQ(a->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&aElement)), S_OK);
        // Done while b is still below a, so the namespaces are already cut loose from their
        // declarations when b is taken out.
        if (c.dropDeclaration) {
            ASSERT_EQ(aElement->removeAttribute(Bstr("xmlns:p")), S_OK);
            ASSERT_EQ(aElement->removeAttribute(Bstr("xmlns:q")), S_OK);
        }
        ASSERT_EQ(Root()->removeChild(a, nullptr), S_OK);
        if (c.moveElsewhere) {
            CComPtr<IXMLDOMNode> t = Select(document_, "/r/t");
            // Moves b straight out of a, with no removeChild in between.
            ASSERT_EQ(t->appendChild(b, nullptr), S_OK);
        } else {
            ASSERT_EQ(a->removeChild(b, nullptr), S_OK);
        }
        aElement.Release();
        a.Release();  // the old parent and its declarations are freed here
        EXPECT_EQ(NamespaceUri(b), "urn:p");
        CComPtr<IXMLDOMNode> child;
        ASSERT_EQ(b->get_firstChild(&child), S_OK);
        EXPECT_EQ(NamespaceUri(child), "urn:p");
        // The result is the same for all cases: b declares both p and q itself, and c needs
        // nothing more.
        EXPECT_EQ(Xml(b), "<p:b xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:k=\"1\"><p:c/></p:b>");
        if (c.moveElsewhere) {
            EXPECT_EQ(Xml(Root()), "<r><t><p:b xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:k=\"1\"><p:c/></p:b></t></r>");
        }
    }
}

// The xml of a subtree has to stand alone. It therefore adds the declarations that the subtree
// used from its ancestors, which the tree itself does not repeat there.
TEST_F(DomTreeTest, SubtreeMarkupDeclaresWhatItUsesFromAbove) {
    Load("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">"
         "<p:a q:k=\"1\"><b/><c xmlns=\"\"><p:e/></c></p:a></r>");
    // An unprefixed name in an XPath query means no namespace, so elements in the default
    // namespace urn:d need a prefix here. c is queried without one because its xmlns="" puts it in
    // no namespace.
    StringVariant list("xmlns:d='urn:d' xmlns:p='urn:p'");
    ASSERT_EQ(document_->setProperty(Bstr("SelectionNamespaces"), list.get()), S_OK);
    struct Case {
        const char* query;
        const char* xml;
        const char* reparsedQuery;  // in the markup parsed alone
        const char* uri;
    };
    // A declaration goes on the first element that needs it. p:a gets p and q, but urn:d appears
    // only on b, since p:a does not use the default namespace. In the last case p is declared on
    // p:e and not on c above it.
    const Case cases[] = {
        {"/d:r/p:a", "<p:a xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" q:k=\"1\"><b xmlns=\"urn:d\"/><c xmlns=\"\"><p:e/></c></p:a>",
         "/p:a/d:b", "urn:d"},
        {"/d:r/p:a/d:b", "<b xmlns=\"urn:d\"/>", "/d:b", "urn:d"},
        {"/d:r/p:a/c/p:e", "<p:e xmlns:p=\"urn:p\"/>", "/p:e", "urn:p"},
        {"/d:r/p:a/c", "<c xmlns=\"\"><p:e xmlns:p=\"urn:p\"/></c>", "/c/p:e", "urn:p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CComPtr<IXMLDOMNode> node = Select(document_, c.query);
        ASSERT_TRUE(node);
        const std::string xml = Xml(node);
        EXPECT_EQ(xml, c.xml);
        // The text comparison alone would accept a wrong expectation, so the markup is also parsed
        // by itself and the node must still have its URI.
        EXPECT_EQ(ReparsedNamespace(xml, c.reparsedQuery, "xmlns:d='urn:d' xmlns:p='urn:p'"), c.uri);
    }
}

// Nodes are made first and placed later, so the needed declarations can be worked out only from
// where they end up.
TEST_F(DomTreeTest, NewNodesGetTheirNamespacesDeclaredWhereNeeded) {
    Load("<f:PrintTicket xmlns:f=\"urn:framework\"/>");
    CComPtr<IXMLDOMElement> root = Root();
    struct Case {
        DOMNodeType type;
        const char* name;
        const char* uri;
    };
    CComPtr<IXMLDOMNode> feature = NewNode(NODE_ELEMENT, "f:Feature", "urn:framework");
    CComPtr<IXMLDOMNode> foreign = NewNode(NODE_ELEMENT, "z:Thing", "urn:z");
    CComPtr<IXMLDOMNode> plain = NewNode(NODE_ELEMENT, "Plain");
    CComPtr<IXMLDOMNode> name = NewNode(NODE_ATTRIBUTE, "name");
    CComPtr<IXMLDOMNode> typed = NewNode(NODE_ATTRIBUTE, "t:type", "urn:t");
    EXPECT_EQ(NamespaceUri(feature), "urn:framework");
    EXPECT_EQ(NamespaceUri(name), "");

    // put_value and setAttributeNode need the attribute and element interfaces, hence the queries.
    // The attributes are added while the feature element is itself still outside the tree.
    for (IXMLDOMNode* attribute : {name.Get(), typed.Get()}) {
        CComPtr<IXMLDOMAttribute> asAttribute;
        ASSERT_EQ(attribute->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&asAttribute)), S_OK);
        StringVariant value("v");
        ASSERT_EQ(asAttribute->put_value(value.get()), S_OK);
        CComPtr<IXMLDOMElement> element;
        ASSERT_EQ(feature->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)), S_OK);
        ASSERT_EQ(element->setAttributeNode(asAttribute, nullptr), S_OK);
    }
    // Builds from the top down, so each node is appended to a parent that is already in the tree.
    ASSERT_EQ(root->appendChild(feature, nullptr), S_OK);
    ASSERT_EQ(feature->appendChild(foreign, nullptr), S_OK);
    ASSERT_EQ(foreign->appendChild(plain, nullptr), S_OK);
    // f is in scope from the root and is reused. t and z are declared right where they are first
    // used, and Plain needs nothing, as no default namespace is in scope.
    EXPECT_EQ(Xml(root),
              "<f:PrintTicket xmlns:f=\"urn:framework\"><f:Feature xmlns:t=\"urn:t\" name=\"v\" t:type=\"v\">"
              "<z:Thing xmlns:z=\"urn:z\"><Plain/></z:Thing></f:Feature></f:PrintTicket>");

    // An element of no namespace under a default namespace undoes it.
    Load("<r xmlns=\"urn:d\"/>");
    CComPtr<IXMLDOMNode> loose = NewNode(NODE_ELEMENT, "loose");
    ASSERT_EQ(Root()->appendChild(loose, nullptr), S_OK);
    EXPECT_EQ(Xml(document_), "<?xml version=\"1.0\"?>\r\n<r xmlns=\"urn:d\"><loose xmlns=\"\"/></r>\r\n");

    // Names must be names.
    CComPtr<IXMLDOMNode> bad;
    // Covers an empty name, a leading digit, a space, an empty local part, an empty prefix and a
    // second colon. Each must fail and leave the out pointer null.
    for (const char* invalid : {"", "1x", "a b", "p:", ":x", "a:b:c"}) {
        SCOPED_TRACE(invalid);
        EXPECT_TRUE(FAILED(document_->createNode(IntVariant(NODE_ELEMENT), Bstr(invalid), Bstr(""), &bad)));
        EXPECT_EQ(bad, nullptr);
    }
}

// A clone has no parent, shares no content with its original and can be placed like any new node.
TEST_F(DomTreeTest, CloneCopiesAndStaysApart) {
    Load("<r xmlns:p=\"urn:p\"><p:a k=\"1\"><b>t</b></p:a></r>");
    CComPtr<IXMLDOMNode> a = Select(document_, "/r/*");
    ASSERT_TRUE(a);
    CComPtr<IXMLDOMNode> deep;
    ASSERT_EQ(a->cloneNode(VARIANT_TRUE, &deep), S_OK);
    CComPtr<IXMLDOMNode> shallow;
    ASSERT_EQ(a->cloneNode(VARIANT_FALSE, &shallow), S_OK);
    // p is declared on r, above the cloned element, so the markup of the detached clone has to
    // declare it. The shallow clone keeps the attribute k but not the child b.
    EXPECT_EQ(Xml(deep), "<p:a xmlns:p=\"urn:p\" k=\"1\"><b>t</b></p:a>");
    EXPECT_EQ(Xml(shallow), "<p:a xmlns:p=\"urn:p\" k=\"1\"/>");
    CComPtr<IXMLDOMNode> parent;
    EXPECT_EQ(deep->get_parentNode(&parent), S_FALSE);

    // Replaces the content of the original only; the deep clone must still hold its own b.
    ASSERT_EQ(a->put_text(Bstr("changed")), S_OK);
    EXPECT_EQ(Xml(deep), "<p:a xmlns:p=\"urn:p\" k=\"1\"><b>t</b></p:a>");
    // Under r the prefix p is in scope with the same URI again, so the clone's markup drops the
    // declaration it showed while detached.
    ASSERT_EQ(Root()->appendChild(deep, nullptr), S_OK);
    EXPECT_EQ(Xml(Root()), "<r xmlns:p=\"urn:p\"><p:a k=\"1\">changed</p:a><p:a k=\"1\"><b>t</b></p:a></r>");

    CComPtr<IXMLDOMNode> documentCopy;
    // Cloning a document gives a second document object with equal markup, not another pointer to
    // the first.
    ASSERT_EQ(document_->cloneNode(VARIANT_TRUE, &documentCopy), S_OK);
    EXPECT_EQ(Xml(documentCopy), Xml(document_));
    EXPECT_NE(documentCopy.Get(), static_cast<IXMLDOMNode*>(document_.Get()));
}

TEST_F(DomTreeTest, DocumentAnswersItsInterfaces) {
    for (const IID* iid : {&IID_IUnknown, &IID_IXMLDOMNode, &IID_IXMLDOMDocument, &IID_IXMLDOMDocument2,
                           &IID_IStream}) {
        void* answer = nullptr;
        EXPECT_EQ(document_->QueryInterface(*iid, &answer), S_OK);
        ASSERT_NE(answer, nullptr);
        // Each successful QueryInterface adds a reference, which has to be given back. The cast
        // holds for all of them because every COM interface begins with the methods of IUnknown.
        static_cast<IUnknown*>(answer)->Release();
    }
    void* none = nullptr;
    // A document is no element. On failure the out pointer has to be null as well.
    EXPECT_EQ(document_->QueryInterface(IID_IXMLDOMElement, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
