// A DOM document that only knows its document element and that element's
// markup: what WriteTicketXml asks of a ticket.
#pragma once

#include <string>
#include <utility>

#include "framework/pipeline_fakes.h"
#include "win/msxml6.h"

namespace xps_test {

// Every IXMLDOMNode operation unimplemented, for fakes that need one or two.
template <class Interface>
class UnimplementedNode : public FakeCom<Interface> {
public:
    HRESULT get_nodeName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_nodeValue(VARIANT*) override { return E_NOTIMPL; }
    HRESULT put_nodeValue(VARIANT) override { return E_NOTIMPL; }
    HRESULT get_nodeType(DOMNodeType*) override { return E_NOTIMPL; }
    HRESULT get_parentNode(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_childNodes(IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT get_firstChild(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_lastChild(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_previousSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_nextSibling(IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_attributes(IXMLDOMNamedNodeMap**) override { return E_NOTIMPL; }
    HRESULT insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT removeChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT appendChild(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT hasChildNodes(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_ownerDocument(IXMLDOMDocument**) override { return E_NOTIMPL; }
    HRESULT cloneNode(VARIANT_BOOL, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_text(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_text(BSTR) override { return E_NOTIMPL; }
    HRESULT get_xml(BSTR*) override { return E_NOTIMPL; }
    HRESULT selectNodes(BSTR, IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT selectSingleNode(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT get_namespaceURI(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_prefix(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_baseName(BSTR*) override { return E_NOTIMPL; }
};

class FakeElement final : public UnimplementedNode<IXMLDOMElement> {
public:
    explicit FakeElement(std::u16string markup) : markup_(std::move(markup)) {}

    HRESULT get_xml(BSTR* xml) override {
        *xml = SysAllocString(markup_.c_str());
        return *xml ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_tagName(BSTR*) override { return E_NOTIMPL; }
    HRESULT getAttribute(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT setAttribute(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT removeAttribute(BSTR) override { return E_NOTIMPL; }
    HRESULT getAttributeNode(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT setAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override {
        return E_NOTIMPL;
    }

private:
    std::u16string markup_;
};

// No root markup given: a document without an element (S_FALSE and no node).
class FakeTicketDocument final : public UnimplementedNode<IXMLDOMDocument2> {
public:
    explicit FakeTicketDocument(const char16_t* rootMarkup)
        : root_(rootMarkup ? MakeFake<FakeElement>(rootMarkup) : nullptr) {}

    HRESULT get_documentElement(IXMLDOMElement** element) override {
        *element = root_.Get();
        if (!root_) return S_FALSE;
        root_->AddRef();
        return S_OK;
    }
    HRESULT putref_documentElement(IXMLDOMElement*) override { return E_NOTIMPL; }
    HRESULT createElement(BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT createTextNode(BSTR, IXMLDOMText**) override { return E_NOTIMPL; }
    HRESULT createAttribute(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
    HRESULT createNode(VARIANT, BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
    HRESULT load(VARIANT, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_parseError(IXMLDOMParseError**) override { return E_NOTIMPL; }
    HRESULT get_async(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_async(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT loadXML(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_validateOnParse(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_validateOnParse(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_resolveExternals(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_resolveExternals(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_preserveWhiteSpace(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_preserveWhiteSpace(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT setProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT getProperty(BSTR, VARIANT*) override { return E_NOTIMPL; }

protected:
    bool Grants(REFIID riid) const override {
        return riid == IID_IXMLDOMDocument2 || riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMNode;
    }

private:
    CComPtr<FakeElement> root_;
};

}  // namespace xps_test
