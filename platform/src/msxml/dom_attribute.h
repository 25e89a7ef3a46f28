// Attribute nodes: xmlAttr attributes and namespace declarations, which the
// DOM shows as attributes named "xmlns" or "xmlns:p".
#pragma once

#include "dom_node.h"

namespace xps::msxml {

class CDomAttribute final : public DomTreeNode<IXMLDOMAttribute> {
public:
    using DomTreeNode::DomTreeNode;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT get_name(BSTR* attributeName) override;
    HRESULT get_value(VARIANT* attributeValue) override;
    HRESULT put_value(VARIANT attributeValue) override;
};

// A namespace declaration. While an element declares it, the xmlNs lives in
// the element's nsDef list; otherwise the document keeps it.
class CDomNamespaceDeclaration final : public DomNodeImpl<IXMLDOMAttribute> {
public:
    CDomNamespaceDeclaration(CDomDocument& owner, xmlNsPtr declaration, xmlNodePtr element);
    ~CDomNamespaceDeclaration();
    CDomNamespaceDeclaration(const CDomNamespaceDeclaration&) = delete;
    CDomNamespaceDeclaration& operator=(const CDomNamespaceDeclaration&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return refs_.Increment(); }
    ULONG Release() override;

    CDomDocument& Owner() noexcept override { return *owner_; }
    xmlNodePtr Node() const noexcept override { return nullptr; }
    xmlNsPtr Declaration() const noexcept override { return declaration_; }
    xmlNodePtr DeclaringElement() const noexcept override { return element_; }
    void SetDeclaringElement(xmlNodePtr element) noexcept override { element_ = element; }

    HRESULT get_name(BSTR* attributeName) override;
    HRESULT get_value(VARIANT* attributeValue) override;
    HRESULT put_value(VARIANT attributeValue) override;

private:
    RefCount refs_;
    CComPtr<CDomDocument> owner_;
    xmlNsPtr declaration_;
    xmlNodePtr element_;
};

// The value of a namespace declaration node can change only while no node
// uses it under the element that declares it.
HRESULT SetDeclarationValue(DomNodeObject& declaration, std::string_view uri);

}  // namespace xps::msxml
