// IXMLDOMNamedNodeMap over an element's attributes: its namespace
// declarations first, then its attributes, as they are now.
#pragma once

#include "dom_node.h"

namespace xps::msxml {

class CDomAttributeMap final : public ComObject<IXMLDOMNamedNodeMap> {
public:
    explicit CDomAttributeMap(DomNodeObject& element) : element_(element), holder_(element.NodeInterface()) {}

    HRESULT getNamedItem(BSTR name, IXMLDOMNode** namedItem) override;
    HRESULT setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) override;
    HRESULT removeNamedItem(BSTR name, IXMLDOMNode** namedItem) override;
    HRESULT get_item(LONG index, IXMLDOMNode** listItem) override;
    HRESULT get_length(LONG* listLength) override;
    HRESULT getQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** qualifiedItem) override;
    HRESULT removeQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** qualifiedItem) override;
    HRESULT nextNode(IXMLDOMNode** nextItem) override;
    HRESULT reset() override;

private:
    ~CDomAttributeMap() override = default;
    CComPtr<IXMLDOMNode> At(LONG index);
    // The qualified name of the item that getQualifiedItem names; empty when
    // none matches.
    std::string QualifiedItemName(BSTR baseName, BSTR namespaceURI);

    DomNodeObject& element_;
    CComPtr<IXMLDOMNode> holder_;  // keeps the element alive
    LONG cursor_ = 0;
};

}  // namespace xps::msxml
