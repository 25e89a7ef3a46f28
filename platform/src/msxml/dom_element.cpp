#include "dom_element.h"

#include <memory>

#include "attribute_value.h"
#include "dom_document.h"
#include "dom_tree.h"
#include "node_names.h"
#include "tree_walk.h"
#include "xmlchar_utf16.h"

namespace xps::msxml {

std::string AttributeValue(const xmlAttr* attribute) {
    std::string value;
    for (const xmlNode* child = attribute->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) value += View(child->content);
    }
    return value;
}

namespace element_attributes {
namespace {

bool SameExpandedName(const xmlAttr* a, const xmlAttr* b) {
    return a->ns && b->ns && xmlStrEqual(a->ns->href, b->ns->href) && xmlStrEqual(a->name, b->name);
}

std::string_view PrefixView(const xmlNs* ns) { return View(ns->prefix); }

xmlNsPtr* DeclarationLink(xmlNodePtr element, xmlNsPtr declaration) {
    for (xmlNsPtr* link = &element->nsDef; *link; link = &(*link)->next)
        if (*link == declaration) return link;
    return nullptr;
}

}  // namespace

bool ConflictsWithElement(const xmlNode* element, std::string_view prefix, std::string_view uri) {
    const xmlNs* own = element->ns;
    if (prefix.empty()) {
        if (!own) return !uri.empty() && View(element->name).find(':') == std::string_view::npos;
        return !own->prefix && View(own->href) != uri;
    }
    return own && own->prefix && PrefixView(own) == prefix && View(own->href) != uri;
}

xmlAttrPtr Find(xmlNodePtr element, std::string_view qualifiedName) noexcept {
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        const std::string_view name = View(a->name);
        if (a->ns && a->ns->prefix) {
            const std::string_view prefix = View(a->ns->prefix);
            if (qualifiedName.size() == prefix.size() + 1 + name.size() && qualifiedName.substr(0, prefix.size()) == prefix &&
                qualifiedName[prefix.size()] == ':' && qualifiedName.substr(prefix.size() + 1) == name)
                return a;
        } else if (qualifiedName == name) {
            return a;
        }
    }
    return nullptr;
}

xmlNsPtr FindDeclaration(xmlNodePtr element, std::string_view prefix) noexcept {
    for (xmlNsPtr d = element->nsDef; d; d = d->next) {
        if (prefix.empty() ? d->prefix == nullptr : (d->prefix && PrefixView(d) == prefix)) return d;
    }
    return nullptr;
}

HRESULT GetNode(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    std::string prefix;
    CComPtr<IXMLDOMNode> found;
    if (IsDeclarationName(qualifiedName, &prefix)) {
        if (xmlNsPtr d = FindDeclaration(element, prefix)) found = WrapDeclaration(owner, d, element);
    } else if (xmlAttrPtr a = Find(element, qualifiedName)) {
        found = WrapNode(owner, reinterpret_cast<xmlNodePtr>(a));
    }
    if (!found) return S_FALSE;
    *node = found.Detach();
    return S_OK;
}

void RemoveDeclaration(CDomDocument& owner, xmlNodePtr element, xmlNsPtr declaration) {
    xmlNsPtr* link = DeclarationLink(element, declaration);
    if (!link) return;
    // Nodes that use the declaration keep their namespace through a copy the
    // document owns; the declaration itself is then used by nothing.
    xmlNsPtr copy = nullptr;
    auto repoint = [&](xmlNsPtr& ns) {
        if (ns != declaration) return;
        if (!copy) copy = owner.SharedNodeNamespace(declaration->href, declaration->prefix);
        ns = copy;
    };
    WalkTree(element, [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE) return false;
        repoint(node->ns);
        for (xmlAttrPtr a = node->properties; a; a = a->next) repoint(a->ns);
        return true;
    });
    const bool wrapped = declaration->_private != nullptr;
    if (wrapped) owner.AdoptLooseNamespace(declaration);
    *link = declaration->next;
    declaration->next = nullptr;
    if (wrapped) static_cast<DomNodeObject*>(declaration->_private)->SetDeclaringElement(nullptr);
    else xmlFreeNs(declaration);
    owner.Touch();
}

HRESULT Declare(CDomDocument& owner, xmlNodePtr element, std::string_view prefix, std::string_view uri,
                xmlNsPtr declaration, IXMLDOMNode** replaced) {
    if (replaced) *replaced = nullptr;
    if (prefix == "xml" || prefix == "xmlns") return E_INVALIDARG;
    // XML 1.0 cannot undeclare a prefix, and the two reserved namespaces have
    // no other prefix.
    if (!prefix.empty() && uri.empty()) return E_INVALIDARG;
    if (uri == View(XML_XML_NAMESPACE) || uri == kXmlnsNamespace) return E_INVALIDARG;
    if (ConflictsWithElement(element, prefix, uri)) return E_FAIL;
    xmlNsPtr existing = FindDeclaration(element, prefix);
    if (existing && !declaration && View(existing->href) == uri) return S_OK;
    if (existing == declaration && existing) return S_OK;
    const std::string uriText(uri);
    const std::string prefixText(prefix);
    xmlNsPtr incoming = declaration
                            ? declaration
                            : owner.NewLooseNamespace(XmlChars(uriText), prefixText.empty() ? nullptr : XmlChars(prefixText));
    if (existing) {
        CComPtr<IXMLDOMNode> old;
        if (replaced) old = WrapDeclaration(owner, existing, element);
        RemoveDeclaration(owner, element, existing);
        if (replaced) *replaced = old.Detach();
    }
    owner.ClaimLooseNamespace(incoming);
    incoming->next = nullptr;
    xmlNsPtr* tail = &element->nsDef;
    while (*tail) tail = &(*tail)->next;
    *tail = incoming;
    if (incoming->_private) static_cast<DomNodeObject*>(incoming->_private)->SetDeclaringElement(element);
    owner.Touch();
    return S_OK;
}

HRESULT SetValue(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, std::string_view value) {
    std::string prefix;
    if (IsDeclarationName(qualifiedName, &prefix)) return Declare(owner, element, prefix, value, nullptr, nullptr);
    if (xmlAttrPtr existing = Find(element, qualifiedName)) {
        SetAttributeText(owner, existing, value);
        return S_OK;
    }
    std::string local;
    if (!SplitQualifiedName(qualifiedName, &prefix, &local)) return E_INVALIDARG;
    if (prefix == "xmlns") return E_INVALIDARG;
    // Only the xml prefix is bound without a declaration; other prefixed
    // names are kept as written.
    const bool xmlPrefix = prefix == "xml";
    const std::string name = xmlPrefix ? local : std::string(qualifiedName);
    xmlAttrPtr attribute = Required(xmlNewDocProp(element->doc, XmlChars(name), nullptr));
    std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> guard(reinterpret_cast<xmlNodePtr>(attribute), xmlFreeNode);
    if (xmlPrefix)
        attribute->ns = Required(xmlSearchNs(element->doc, reinterpret_cast<xmlNodePtr>(element->doc), BAD_CAST "xml"));
    SetAttributeText(owner, attribute, value);
    LinkAttribute(owner, element, attribute, nullptr);
    guard.release();
    return S_OK;
}

HRESULT SetNode(CDomDocument& owner, xmlNodePtr element, DomNodeObject& attribute, IXMLDOMNode** replaced) {
    if (replaced) *replaced = nullptr;
    if (&attribute.Owner() != &owner) return E_INVALIDARG;
    if (xmlNsPtr declaration = attribute.Declaration()) {
        if (attribute.DeclaringElement() == element) return S_OK;
        if (attribute.DeclaringElement()) return E_FAIL;
        return Declare(owner, element, View(declaration->prefix), View(declaration->href), declaration, replaced);
    }
    xmlNodePtr node = attribute.Node();
    if (node->type != XML_ATTRIBUTE_NODE || node->doc != element->doc) return E_INVALIDARG;
    auto* incoming = reinterpret_cast<xmlAttrPtr>(node);
    if (node->parent == element) return S_OK;
    if (node->parent) return E_FAIL;
    const std::string name = QualifiedName(node);
    xmlAttrPtr existing = nullptr;
    for (xmlAttrPtr a = element->properties; a && !existing; a = a->next)
        if (SameExpandedName(a, incoming)) existing = a;
    if (!existing) existing = Find(element, name);
    xmlAttrPtr before = nullptr;
    CComPtr<IXMLDOMNode> old;
    if (existing) {
        before = existing->next;
        auto* existingNode = reinterpret_cast<xmlNodePtr>(existing);
        DetachSubtree(owner, existingNode);
        if (replaced) old = WrapNode(owner, existingNode);
        else owner.CollectIfUnwrapped(existingNode);
    }
    LinkAttribute(owner, element, incoming, before);
    if (replaced) *replaced = old.Detach();
    return S_OK;
}

HRESULT Remove(CDomDocument& owner, xmlNodePtr element, std::string_view qualifiedName, IXMLDOMNode** removed) {
    if (removed) *removed = nullptr;
    std::string prefix;
    if (IsDeclarationName(qualifiedName, &prefix)) {
        xmlNsPtr d = FindDeclaration(element, prefix);
        if (!d) return S_FALSE;
        CComPtr<IXMLDOMNode> wrapper;
        if (removed) wrapper = WrapDeclaration(owner, d, element);
        RemoveDeclaration(owner, element, d);
        if (removed) *removed = wrapper.Detach();
        return S_OK;
    }
    xmlAttrPtr a = Find(element, qualifiedName);
    if (!a) return S_FALSE;
    auto* node = reinterpret_cast<xmlNodePtr>(a);
    DetachSubtree(owner, node);
    if (removed) *removed = WrapNode(owner, node).Detach();
    else owner.CollectIfUnwrapped(node);
    return S_OK;
}

HRESULT RemoveNode(CDomDocument& owner, xmlNodePtr element, DomNodeObject& attribute, IXMLDOMNode** removed) {
    if (removed) *removed = nullptr;
    if (&attribute.Owner() != &owner) return E_INVALIDARG;
    if (xmlNsPtr declaration = attribute.Declaration()) {
        if (attribute.DeclaringElement() != element) return E_INVALIDARG;
        RemoveDeclaration(owner, element, declaration);
    } else {
        xmlNodePtr node = attribute.Node();
        if (node->type != XML_ATTRIBUTE_NODE || node->parent != element) return E_INVALIDARG;
        DetachSubtree(owner, node);
    }
    if (removed) {
        *removed = attribute.NodeInterface();
        (*removed)->AddRef();
    }
    return S_OK;
}

}  // namespace element_attributes

// ---- CDomElement -------------------------------------------------------

HRESULT CDomElement::QueryInterface(REFIID riid, void** ppv) {
    if (ppv && riid == IID_IXMLDOMElement) {
        *ppv = static_cast<IXMLDOMElement*>(this);
        AddRef();
        return S_OK;
    }
    return QueryNode(riid, ppv);
}

HRESULT CDomElement::get_tagName(BSTR* tagName) {
    return Guarded([&] { return ReturnText(QualifiedName(Node()), tagName); });
}

HRESULT CDomElement::getAttribute(BSTR name, VARIANT* value) {
    if (!value) return E_POINTER;
    value->vt = VT_NULL;
    return Guarded([&]() -> HRESULT {
        const std::string qualifiedName = ToUtf8(View(name));
        std::string prefix;
        std::string text;
        if (IsDeclarationName(qualifiedName, &prefix)) {
            xmlNsPtr d = element_attributes::FindDeclaration(Node(), prefix);
            if (!d) return S_FALSE;
            text = View(d->href);
        } else {
            xmlAttrPtr a = element_attributes::Find(Node(), qualifiedName);
            if (!a) return S_FALSE;
            text = AttributeValue(a);
        }
        return ReturnVariantText(text, value);
    });
}

HRESULT CDomElement::setAttribute(BSTR name, VARIANT value) {
    return Guarded([&]() -> HRESULT {
        std::string text;
        const HRESULT hr = VariantText(value, &text);
        if (FAILED(hr)) return hr;
        return element_attributes::SetValue(Owner(), Node(), ToUtf8(View(name)), text);
    });
}

HRESULT CDomElement::removeAttribute(BSTR name) {
    return Guarded([&] { return element_attributes::Remove(Owner(), Node(), ToUtf8(View(name)), nullptr); });
}

HRESULT CDomElement::getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) {
    if (!attributeNode) return E_POINTER;
    *attributeNode = nullptr;
    return Guarded([&]() -> HRESULT {
        CComPtr<IXMLDOMNode> node;
        const HRESULT hr = element_attributes::GetNode(Owner(), Node(), ToUtf8(View(name)), &node);
        if (hr != S_OK) return hr;
        return node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(attributeNode));
    });
}

HRESULT CDomElement::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** replaced) {
    if (replaced) *replaced = nullptr;
    return Guarded([&]() -> HRESULT {
        DomNodeObject* object = FindNodeObject(attribute);
        if (!object) return E_INVALIDARG;
        CComPtr<IXMLDOMNode> old;
        const HRESULT hr = element_attributes::SetNode(Owner(), Node(), *object, replaced ? &old : nullptr);
        if (FAILED(hr) || !replaced || !old) return hr;
        return old->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(replaced));
    });
}

HRESULT CDomElement::removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) {
    if (removed) *removed = nullptr;
    return Guarded([&]() -> HRESULT {
        DomNodeObject* object = FindNodeObject(attribute);
        if (!object) return E_INVALIDARG;
        const HRESULT hr = element_attributes::RemoveNode(Owner(), Node(), *object, nullptr);
        if (FAILED(hr) || !removed) return hr;
        *removed = attribute;
        attribute->AddRef();
        return S_OK;
    });
}

}  // namespace xps::msxml
