// The node wrappers of the DOM. Each libxml2 node has at most one wrapper at a
// time, found through the node's _private field, so every interface pointer
// to a node is the same object. A wrapper holds its document object, which
// owns the libxml2 trees.
#pragma once

#include <libxml/tree.h>

#include "com_support.h"
#include "win/msxml6.h"

namespace xps::msxml {

class CDomDocument;

// Recognises the node objects of this implementation behind an interface.
inline constexpr IID kIidDomNodeObject = MakeGuid("5B1E6C3A-8F27-4D0B-9C61-2A7D4E9B0F13");

// What every node object is besides its COM interfaces.
class DomNodeObject {
public:
    // The node's IXMLDOMNode, without a new reference.
    virtual IXMLDOMNode* NodeInterface() noexcept = 0;
    virtual CDomDocument& Owner() noexcept = 0;
    // The libxml2 node: an xmlAttr (cast) for an attribute, the xmlDoc for the
    // document; null for a namespace declaration.
    virtual xmlNodePtr Node() const noexcept = 0;
    // For a namespace declaration: the xmlNs and the element that declares it
    // (null while no element does).
    virtual xmlNsPtr Declaration() const noexcept { return nullptr; }
    virtual xmlNodePtr DeclaringElement() const noexcept { return nullptr; }
    virtual void SetDeclaringElement(xmlNodePtr) noexcept {}

protected:
    ~DomNodeObject() = default;
};

// Our node object behind an interface pointer, or null for a foreign object.
// No reference is added; the caller's pointer keeps the object alive.
DomNodeObject* FindNodeObject(IUnknown* unknown) noexcept;

// The one wrapper of a node (made when there is none yet), with a reference
// for the caller. The xmlDoc of the document object gives the document; the
// xmlDoc of a tree that a later load replaced gives null.
CComPtr<IXMLDOMNode> WrapNode(CDomDocument& owner, xmlNodePtr node);
CComPtr<IXMLDOMNode> WrapDeclaration(CDomDocument& owner, xmlNsPtr declaration, xmlNodePtr element);

// Hands out a wrapper through an out-parameter: S_OK, or S_FALSE and null when
// there is no node.
HRESULT ReturnNode(CDomDocument& owner, xmlNodePtr node, IXMLDOMNode** out);

// IXMLDOMNode's methods for every kind of node object.
struct NodeOps {
    static HRESULT GetNodeName(DomNodeObject& self, BSTR* name);
    static HRESULT GetNodeValue(DomNodeObject& self, VARIANT* value);
    static HRESULT PutNodeValue(DomNodeObject& self, const VARIANT& value);
    static HRESULT GetNodeType(DomNodeObject& self, DOMNodeType* type);
    static HRESULT GetParentNode(DomNodeObject& self, IXMLDOMNode** parent);
    static HRESULT GetChildNodes(DomNodeObject& self, IXMLDOMNodeList** list);
    static HRESULT GetFirstChild(DomNodeObject& self, IXMLDOMNode** child);
    static HRESULT GetLastChild(DomNodeObject& self, IXMLDOMNode** child);
    static HRESULT GetPreviousSibling(DomNodeObject& self, IXMLDOMNode** sibling);
    static HRESULT GetNextSibling(DomNodeObject& self, IXMLDOMNode** sibling);
    static HRESULT GetAttributes(DomNodeObject& self, IXMLDOMNamedNodeMap** map);
    static HRESULT InsertBefore(DomNodeObject& self, IXMLDOMNode* newChild, const VARIANT& refChild,
                                IXMLDOMNode** outNewChild);
    static HRESULT ReplaceChild(DomNodeObject& self, IXMLDOMNode* newChild, IXMLDOMNode* oldChild,
                                IXMLDOMNode** outOldChild);
    static HRESULT RemoveChild(DomNodeObject& self, IXMLDOMNode* child, IXMLDOMNode** outOldChild);
    static HRESULT AppendChild(DomNodeObject& self, IXMLDOMNode* newChild, IXMLDOMNode** outNewChild);
    static HRESULT HasChildNodes(DomNodeObject& self, VARIANT_BOOL* has);
    static HRESULT GetOwnerDocument(DomNodeObject& self, IXMLDOMDocument** document);
    static HRESULT CloneNode(DomNodeObject& self, VARIANT_BOOL deep, IXMLDOMNode** clone);
    static HRESULT GetText(DomNodeObject& self, BSTR* text);
    static HRESULT PutText(DomNodeObject& self, BSTR text);
    static HRESULT GetXml(DomNodeObject& self, BSTR* xml);
    static HRESULT SelectNodes(DomNodeObject& self, BSTR query, IXMLDOMNodeList** list);
    static HRESULT SelectSingleNode(DomNodeObject& self, BSTR query, IXMLDOMNode** node);
    static HRESULT GetNamespaceUri(DomNodeObject& self, BSTR* uri);
    static HRESULT GetPrefix(DomNodeObject& self, BSTR* prefix);
    static HRESULT GetBaseName(DomNodeObject& self, BSTR* name);
};

// IXMLDOMNode's methods on top of any DOM interface.
template <class Interface>
class DomNodeImpl : public Interface, public DomNodeObject {
public:
    IXMLDOMNode* NodeInterface() noexcept override { return this; }

    HRESULT get_nodeName(BSTR* name) override { return NodeOps::GetNodeName(*this, name); }
    HRESULT get_nodeValue(VARIANT* value) override { return NodeOps::GetNodeValue(*this, value); }
    HRESULT put_nodeValue(VARIANT value) override { return NodeOps::PutNodeValue(*this, value); }
    HRESULT get_nodeType(DOMNodeType* type) override { return NodeOps::GetNodeType(*this, type); }
    HRESULT get_parentNode(IXMLDOMNode** parent) override { return NodeOps::GetParentNode(*this, parent); }
    HRESULT get_childNodes(IXMLDOMNodeList** list) override { return NodeOps::GetChildNodes(*this, list); }
    HRESULT get_firstChild(IXMLDOMNode** child) override { return NodeOps::GetFirstChild(*this, child); }
    HRESULT get_lastChild(IXMLDOMNode** child) override { return NodeOps::GetLastChild(*this, child); }
    HRESULT get_previousSibling(IXMLDOMNode** sibling) override {
        return NodeOps::GetPreviousSibling(*this, sibling);
    }
    HRESULT get_nextSibling(IXMLDOMNode** sibling) override { return NodeOps::GetNextSibling(*this, sibling); }
    HRESULT get_attributes(IXMLDOMNamedNodeMap** map) override { return NodeOps::GetAttributes(*this, map); }
    HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** outNewChild) override {
        return NodeOps::InsertBefore(*this, newChild, refChild, outNewChild);
    }
    HRESULT replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** outOldChild) override {
        return NodeOps::ReplaceChild(*this, newChild, oldChild, outOldChild);
    }
    HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** outOldChild) override {
        return NodeOps::RemoveChild(*this, child, outOldChild);
    }
    HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) override {
        return NodeOps::AppendChild(*this, newChild, outNewChild);
    }
    HRESULT hasChildNodes(VARIANT_BOOL* has) override { return NodeOps::HasChildNodes(*this, has); }
    HRESULT get_ownerDocument(IXMLDOMDocument** document) override {
        return NodeOps::GetOwnerDocument(*this, document);
    }
    HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override {
        return NodeOps::CloneNode(*this, deep, clone);
    }
    HRESULT get_text(BSTR* text) override { return NodeOps::GetText(*this, text); }
    HRESULT put_text(BSTR text) override { return NodeOps::PutText(*this, text); }
    HRESULT get_xml(BSTR* xml) override { return NodeOps::GetXml(*this, xml); }
    HRESULT selectNodes(BSTR query, IXMLDOMNodeList** list) override {
        return NodeOps::SelectNodes(*this, query, list);
    }
    HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) override {
        return NodeOps::SelectSingleNode(*this, query, node);
    }
    HRESULT get_namespaceURI(BSTR* uri) override { return NodeOps::GetNamespaceUri(*this, uri); }
    HRESULT get_prefix(BSTR* prefix) override { return NodeOps::GetPrefix(*this, prefix); }
    HRESULT get_baseName(BSTR* name) override { return NodeOps::GetBaseName(*this, name); }

protected:
    // Answers IUnknown, IXMLDOMNode and the private identity; the classes add
    // their own interfaces.
    HRESULT QueryNode(REFIID riid, void** ppv) noexcept {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IXMLDOMNode) {
            *ppv = static_cast<IXMLDOMNode*>(this);
        } else if (riid == kIidDomNodeObject) {
            *ppv = static_cast<DomNodeObject*>(this);
        } else {
            return E_NOINTERFACE;
        }
        this->AddRef();
        return S_OK;
    }
};

// A wrapper of one node of a tree (anything but the document): it registers
// itself in the node and tells the document when it goes, so that a detached
// node is freed with its last wrapper.
template <class Interface>
class DomTreeNode : public DomNodeImpl<Interface> {
public:
    DomTreeNode(CDomDocument& owner, xmlNodePtr node);
    virtual ~DomTreeNode();
    DomTreeNode(const DomTreeNode&) = delete;
    DomTreeNode& operator=(const DomTreeNode&) = delete;

    ULONG AddRef() override { return refs_.Increment(); }
    ULONG Release() override {
        const ULONG left = refs_.Decrement();
        if (left == 0) delete this;
        return left;
    }
    CDomDocument& Owner() noexcept override { return *owner_; }
    xmlNodePtr Node() const noexcept override { return node_; }

private:
    RefCount refs_;
    CComPtr<CDomDocument> owner_;
    xmlNodePtr node_;
};

// Element, attribute and other node objects: see dom_element.h,
// dom_attribute.h and dom_character_data.h.

}  // namespace xps::msxml
