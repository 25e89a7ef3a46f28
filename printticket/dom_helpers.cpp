#include "printticket/dom_helpers.h"

#include "framework/bstr_holder.h"

namespace xps {

namespace {

// A BSTR copy of a text, or nothing when the allocation fails.
bool MakeBstr(std::u16string_view text, BstrHolder& holder) {
    holder = BstrHolder(text);
    return !holder.IsNull();
}

// createNode of an element or an attribute with a qualified name and a
// namespace (empty for none).
HRESULT CreateNamedNode(IXMLDOMDocument* document, DOMNodeType kind, std::u16string_view qualifiedName,
                        std::u16string_view namespaceUri, CComPtr<IXMLDOMNode>& node) {
    BstrHolder name, uri;
    if (!MakeBstr(qualifiedName, name) || !MakeBstr(namespaceUri, uri)) return E_OUTOFMEMORY;
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = kind;
    node = nullptr;
    const HRESULT hr = document->createNode(type, name.Get(), uri.Get(), &node);
    if (FAILED(hr)) return hr;
    return node ? S_OK : E_FAIL;
}

}  // namespace

HRESULT GetNodeName(IXMLDOMNode* node, std::u16string& name) {
    if (!node) return E_POINTER;
    BstrHolder text;
    const HRESULT hr = node->get_nodeName(&text);
    if (FAILED(hr)) return hr;
    name = text.View();
    return S_OK;
}

HRESULT GetNodeText(IXMLDOMNode* node, std::u16string& text) {
    if (!node) return E_POINTER;
    BstrHolder value;
    const HRESULT hr = node->get_text(&value);
    if (FAILED(hr)) return hr;
    text = value.View();
    return S_OK;
}

HRESULT GetAttributeText(IXMLDOMNode* node, std::u16string_view name, std::u16string& text) {
    text.clear();
    if (!node) return E_POINTER;
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    HRESULT hr = node->get_attributes(&attributes);
    if (FAILED(hr)) return hr;
    if (!attributes) return S_FALSE;
    BstrHolder key;
    if (!MakeBstr(name, key)) return E_OUTOFMEMORY;
    CComPtr<IXMLDOMNode> item;
    hr = attributes->getNamedItem(key.Get(), &item);
    if (FAILED(hr)) return hr;
    if (!item) return S_FALSE;
    return GetNodeText(item, text);
}

HRESULT ReadAttributes(IXMLDOMNode* node, std::vector<AttributeText>& attributes) {
    attributes.clear();
    if (!node) return E_POINTER;
    CComPtr<IXMLDOMNamedNodeMap> map;
    HRESULT hr = node->get_attributes(&map);
    if (FAILED(hr)) return hr;
    if (!map) return S_OK;
    LONG count = 0;
    hr = map->get_length(&count);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> item;
        hr = map->get_item(i, &item);
        if (FAILED(hr)) return hr;
        if (!item) break;
        AttributeText attribute;
        hr = GetNodeName(item, attribute.name);
        if (FAILED(hr)) return hr;
        hr = GetNodeText(item, attribute.value);
        if (FAILED(hr)) return hr;
        if (attribute.name.compare(0, 5, u"xmlns") != 0) {
            BstrHolder uri;
            hr = item->get_namespaceURI(&uri);
            if (FAILED(hr)) return hr;
            attribute.namespaceUri = uri.View();
        }
        attributes.push_back(std::move(attribute));
    }
    return S_OK;
}

HRESULT ReadChildNodes(IXMLDOMNode* node, std::vector<CComPtr<IXMLDOMNode>>& children) {
    children.clear();
    if (!node) return E_POINTER;
    CComPtr<IXMLDOMNodeList> list;
    HRESULT hr = node->get_childNodes(&list);
    if (FAILED(hr)) return hr;
    if (!list) return S_OK;
    LONG count = 0;
    hr = list->get_length(&count);
    if (FAILED(hr)) return hr;
    children.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> child;
        hr = list->get_item(i, &child);
        if (FAILED(hr)) return hr;
        if (!child) break;
        children.push_back(child);
    }
    return S_OK;
}

HRESULT RemoveNode(IXMLDOMNode* node) {
    if (!node) return E_POINTER;
    CComPtr<IXMLDOMNode> parent;
    HRESULT hr = node->get_parentNode(&parent);
    if (FAILED(hr)) return hr;
    if (!parent) return S_FALSE;
    CComPtr<IXMLDOMNode> removed;
    hr = parent->removeChild(node, &removed);
    if (FAILED(hr)) return hr;
    return removed ? S_OK : E_FAIL;
}

HRESULT CreateElement(IXMLDOMDocument* document, std::u16string_view qualifiedName,
                      std::u16string_view namespaceUri, IXMLDOMElement** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    if (!document || qualifiedName.empty()) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> node;
    const HRESULT hr = CreateNamedNode(document, NODE_ELEMENT, qualifiedName, namespaceUri, node);
    if (FAILED(hr)) return hr;
    return node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element));
}

HRESULT SetAttribute(IXMLDOMDocument* document, IXMLDOMElement* element,
                     std::u16string_view qualifiedName, std::u16string_view value) {
    return SetAttribute(document, element, qualifiedName, std::u16string_view{}, value);
}

HRESULT SetAttribute(IXMLDOMDocument* document, IXMLDOMElement* element,
                     std::u16string_view qualifiedName, std::u16string_view namespaceUri,
                     std::u16string_view value) {
    if (!document || !element || qualifiedName.empty()) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = CreateNamedNode(document, NODE_ATTRIBUTE, qualifiedName, namespaceUri, node);
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMAttribute> attribute;
    hr = node.QueryInterface(&attribute);
    if (FAILED(hr)) return hr;
    VariantHolder text;
    hr = text.SetString(value);
    if (FAILED(hr)) return hr;
    hr = attribute->put_value(text.Get());
    if (FAILED(hr)) return hr;
    CComPtr<IXMLDOMAttribute> replaced;
    hr = element->setAttributeNode(attribute, &replaced);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT RemoveAttribute(IXMLDOMElement* element, std::u16string_view qualifiedName) {
    if (!element) return E_POINTER;
    BstrHolder name;
    if (!MakeBstr(qualifiedName, name)) return E_OUTOFMEMORY;
    const HRESULT hr = element->removeAttribute(name.Get());
    return FAILED(hr) ? hr : S_OK;
}

HRESULT GetElementAttribute(IXMLDOMElement* element, std::u16string_view qualifiedName,
                            std::u16string& value) {
    value.clear();
    if (!element) return E_POINTER;
    BstrHolder name;
    if (!MakeBstr(qualifiedName, name)) return E_OUTOFMEMORY;
    VariantHolder result;
    const HRESULT hr = element->getAttribute(name.Get(), &result);
    if (FAILED(hr)) return hr;
    if (hr != S_OK || !result.IsString()) return S_FALSE;
    value = result.View();
    return S_OK;
}

HRESULT SetNodeText(IXMLDOMNode* node, std::u16string_view text) {
    if (!node) return E_POINTER;
    BstrHolder value;
    if (!MakeBstr(text, value)) return E_OUTOFMEMORY;
    return node->put_text(value.Get());
}

HRESULT HasChildNodes(IXMLDOMNode* node, bool& hasChildren) {
    hasChildren = false;
    if (!node) return E_POINTER;
    VARIANT_BOOL answer = VARIANT_FALSE;
    const HRESULT hr = node->hasChildNodes(&answer);
    if (FAILED(hr)) return hr;
    hasChildren = answer == VARIANT_TRUE;
    return S_OK;
}

}  // namespace xps
