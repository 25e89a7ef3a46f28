// Element nodes and their attributes, namespace declarations included.
#pragma once

#include <string>

#include "dom_node.h"

namespace xps::msxml {

class CDomElement final : public DomTreeNode<IXMLDOMElement> {
public:
    using DomTreeNode::DomTreeNode;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT get_tagName(BSTR* tagName) override;
    HRESULT getAttribute(BSTR name, VARIANT* value) override;
    HRESULT setAttribute(BSTR name, VARIANT value) override;
    HRESULT removeAttribute(BSTR name) override;
    HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) override;
    HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) override;
    HRESULT removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) override;
};

// Attribute operations on an element, shared with the attribute map.
namespace element_attributes {

xmlAttrPtr Find(xmlNodePtr element, std::string_view qualifiedName) noexcept;
xmlNsPtr FindDeclaration(xmlNodePtr element, std::string_view prefix) noexcept;
// The attribute or declaration named `qualifiedName` ("xmlns:p" for a
// declaration) as a node; S_FALSE and null when there is none.
HRESULT GetNode(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, IXMLDOMNode** node);
// Sets the value of the attribute or declaration named `qualifiedName`,
// making it when there is none.
HRESULT SetValue(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, std::string_view value);
// Attaches a detached attribute or declaration node; the one it replaces, if
// any, comes back in `replaced`.
HRESULT SetNode(CDomDocument& owner, xmlNodePtr element, DomNodeObject& attribute, IXMLDOMNode** replaced);
// Removes the attribute or declaration named `qualifiedName`; S_FALSE when
// there is none. The removed node comes back in `removed` when asked for.
HRESULT Remove(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, IXMLDOMNode** removed);
HRESULT RemoveNode(CDomDocument& owner, xmlNodePtr element, DomNodeObject& attribute, IXMLDOMNode** removed);

// Declares prefix (empty: the default namespace) as `uri` on the element,
// using `declaration` when given (a loose xmlNs) or a new one. A declaration
// of the same prefix with another URI is replaced; one that would give the
// element's own name another namespace is E_FAIL.
HRESULT Declare(CDomDocument& owner, xmlNodePtr element, std::string_view prefix, std::string_view uri,
                xmlNsPtr declaration, IXMLDOMNode** replaced);
void RemoveDeclaration(CDomDocument& owner, xmlNodePtr element, xmlNsPtr declaration);

// Whether declaring prefix as uri on the element would give the element's own
// name another namespace.
bool ConflictsWithElement(const xmlNode* element, std::string_view prefix, std::string_view uri);

}  // namespace element_attributes

}  // namespace xps::msxml
