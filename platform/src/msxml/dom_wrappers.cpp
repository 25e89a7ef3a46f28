// Making and finding the one wrapper of a node.
#include "dom_attribute.h"
#include "dom_character_data.h"
#include "dom_document.h"
#include "dom_element.h"
#include "dom_node.h"

namespace xps::msxml {
namespace {

// The cast back from void* is right only when the field was filled from a DomNodeObject*, since a
// void* carries no base-class offset. The constructors below therefore cast before they store.
DomNodeObject* WrapperOf(void* privateField) { return static_cast<DomNodeObject*>(privateField); }

}  // namespace

DomNodeObject* FindNodeObject(IUnknown* unknown) noexcept {
    if (!unknown) return nullptr;
    void* found = nullptr;
    // An object that does not answer this interface id gives null, so callers can pass in any
    // IUnknown.
    if (FAILED(unknown->QueryInterface(kIidDomNodeObject, &found)) || !found) return nullptr;
    auto* object = static_cast<DomNodeObject*>(found);
    // The caller's own reference keeps the object alive.
    object->NodeInterface()->Release();
    return object;
}

template <class Interface>
DomTreeNode<Interface>::DomTreeNode(CDomDocument& owner, xmlNodePtr node) : owner_(&owner), node_(node) {
    // From here on WrapNode finds this object through the node instead of making a second one.
    node_->_private = static_cast<DomNodeObject*>(this);
}

template <class Interface>
DomTreeNode<Interface>::~DomTreeNode() {
    owner_->WrapperGone(node_);
}

// The constructor and destructor bodies are in this file, so a wrapper over a further interface
// needs its own instantiation here or it will not link.
template class DomTreeNode<IXMLDOMElement>;
template class DomTreeNode<IXMLDOMAttribute>;
template class DomTreeNode<IXMLDOMText>;
template class DomTreeNode<IXMLDOMNode>;

CDomNamespaceDeclaration::CDomNamespaceDeclaration(CDomDocument& owner, xmlNsPtr declaration,
                                                   xmlNodePtr element)
    : owner_(&owner), declaration_(declaration), element_(element) {
    declaration_->_private = static_cast<DomNodeObject*>(this);
}

CDomNamespaceDeclaration::~CDomNamespaceDeclaration() {
    owner_->DeclarationWrapperGone(declaration_, element_);
}

ULONG CDomNamespaceDeclaration::Release() {
    // The count is copied to a local because no member may be read after delete this.
    const ULONG left = refs_.Decrement();
    if (left == 0) delete this;
    return left;
}

CComPtr<IXMLDOMNode> WrapNode(CDomDocument& owner, xmlNodePtr node) {
    CComPtr<IXMLDOMNode> result;
    if (!node) return result;
    if (node->type == XML_DOCUMENT_NODE) {
        // Only the owner's own document node has a wrapper to give. The node of another document
        // leaves the result null, which ReturnNode reports as S_FALSE.
        if (node == reinterpret_cast<xmlNodePtr>(owner.Xml())) result = owner.NodeInterface();
        return result;
    }
    if (DomNodeObject* existing = WrapperOf(node->_private)) {
        // Assigning takes a further reference for the caller, while Attach below takes over the
        // one a new object starts with.
        result = existing->NodeInterface();
        return result;
    }
    IXMLDOMNode* made = nullptr;
    switch (node->type) {
    case XML_ELEMENT_NODE: made = new CDomElement(owner, node); break;
    case XML_ATTRIBUTE_NODE: made = new CDomAttribute(owner, node); break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: made = new CDomText(owner, node); break;
    default: made = new CDomOtherNode(owner, node); break;
    }
    result.Attach(made);
    return result;
}

CComPtr<IXMLDOMNode> WrapDeclaration(CDomDocument& owner, xmlNsPtr declaration, xmlNodePtr element) {
    CComPtr<IXMLDOMNode> result;
    // When the declaration already has a wrapper, that one is returned and the element argument is
    // not used.
    if (DomNodeObject* existing = WrapperOf(declaration->_private)) {
        result = existing->NodeInterface();
        return result;
    }
    result.Attach(new CDomNamespaceDeclaration(owner, declaration, element));
    return result;
}

HRESULT ReturnNode(CDomDocument& owner, xmlNodePtr node, IXMLDOMNode** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CComPtr<IXMLDOMNode> wrapper = WrapNode(owner, node);
    if (!wrapper) return S_FALSE;
    *out = wrapper.Detach();
    return S_OK;
}

}  // namespace xps::msxml
