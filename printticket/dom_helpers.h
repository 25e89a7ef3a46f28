// Small DOM operations shared by the reader, the merge and the normalisation.
// They return HRESULTs; text comes back as std::u16string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/msxml6.h"

namespace xps {

struct AttributeText {
    std::u16string name;   // qualified name, e.g. "xsi:type" or "xmlns:psk"
    std::u16string value;
    std::u16string namespaceUri;  // empty for unqualified names and declarations
};

HRESULT GetNodeName(IXMLDOMNode* node, std::u16string& name);
HRESULT GetNodeText(IXMLDOMNode* node, std::u16string& text);

// The text of the named attribute; S_FALSE (text empty) when it is absent.
HRESULT GetAttributeText(IXMLDOMNode* node, std::u16string_view name, std::u16string& text);

// A copy of the node's attributes (namespace declarations included), so that
// callers can change attributes while they go through them. A node without
// attributes gives an empty list.
HRESULT ReadAttributes(IXMLDOMNode* node, std::vector<AttributeText>& attributes);

// A copy of the node's child list.
HRESULT ReadChildNodes(IXMLDOMNode* node, std::vector<CComPtr<IXMLDOMNode>>& children);

// Removes the node from its parent. No parent: S_FALSE.
HRESULT RemoveNode(IXMLDOMNode* node);

HRESULT CreateElement(IXMLDOMDocument* document, std::u16string_view qualifiedName,
                      std::u16string_view namespaceUri, IXMLDOMElement** element);

// Sets an attribute through an attribute node made by createNode, with no
// namespace or with the one given. "xmlns:p" names a namespace declaration.
HRESULT SetAttribute(IXMLDOMDocument* document, IXMLDOMElement* element,
                     std::u16string_view qualifiedName, std::u16string_view value);
HRESULT SetAttribute(IXMLDOMDocument* document, IXMLDOMElement* element,
                     std::u16string_view qualifiedName, std::u16string_view namespaceUri,
                     std::u16string_view value);

HRESULT RemoveAttribute(IXMLDOMElement* element, std::u16string_view qualifiedName);

// getAttribute: S_OK with the text, S_FALSE when absent.
HRESULT GetElementAttribute(IXMLDOMElement* element, std::u16string_view qualifiedName,
                            std::u16string& value);

HRESULT SetNodeText(IXMLDOMNode* node, std::u16string_view text);

HRESULT HasChildNodes(IXMLDOMNode* node, bool& hasChildren);

}  // namespace xps
