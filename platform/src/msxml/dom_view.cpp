// The read-only view of DOM trees (win/msxml_view.h): handles are the libxml2
// nodes themselves.
#include "win/msxml_view.h"

#include "attribute_value.h"
#include "com_support.h"
#include "dom_document.h"
#include "dom_element.h"
#include "dom_node.h"
#include "dom_tree.h"
#include "node_names.h"
#include "tree_walk.h"
#include "xml_serializer.h"
#include "xmlchar_utf16.h"

namespace xps::dom {
namespace {

using msxml::View;

xmlNodePtr NodeOf(NodeHandle handle) {
    return reinterpret_cast<xmlNodePtr>(const_cast<ViewNode*>(handle));
}

NodeHandle HandleFor(const xmlNode* node) { return reinterpret_cast<NodeHandle>(node); }

// Attributes are not in the child lists the view walks.
NodeHandle TreeNeighbour(const xmlNode* node) {
    return node && node->type != XML_ATTRIBUTE_NODE ? HandleFor(node) : nullptr;
}

bool IsDeclarationName(std::string_view name) {
    return name == "xmlns" || (name.size() > 6 && name.substr(0, 6) == "xmlns:");
}

}  // namespace

NodeHandle HandleOf(IXMLDOMNode* node) noexcept {
    msxml::DomNodeObject* object = msxml::FindNodeObject(node);
    if (!object || object->Declaration()) return nullptr;
    const xmlNode* tree = object->Node();
    return tree && tree->type != XML_ATTRIBUTE_NODE ? HandleFor(tree) : nullptr;
}

NodeHandle FirstChildOf(NodeHandle handle) noexcept {
    const xmlNode* node = NodeOf(handle);
    return node && msxml::HasChildList(node) ? HandleFor(node->children) : nullptr;
}

NodeHandle LastChildOf(NodeHandle handle) noexcept {
    const xmlNode* node = NodeOf(handle);
    return node && msxml::HasChildList(node) ? HandleFor(node->last) : nullptr;
}

NodeHandle NextSiblingOf(NodeHandle handle) noexcept {
    const xmlNode* node = NodeOf(handle);
    return node ? TreeNeighbour(node->next) : nullptr;
}

NodeHandle ParentOf(NodeHandle handle) noexcept {
    const xmlNode* node = NodeOf(handle);
    return node ? TreeNeighbour(node->parent) : nullptr;
}

bool ReadElementNames(NodeHandle handle, ElementNames& names) noexcept {
    const xmlNode* node = NodeOf(handle);
    if (!node || node->type != XML_ELEMENT_NODE) return false;
    names.localName = msxml::LocalNameView(node);
    names.prefix = msxml::PrefixView(node);
    names.namespaceUri = msxml::NamespaceUriView(node);
    return true;
}

HRESULT ReadAttributeValue(NodeHandle handle, std::string_view qualifiedName, std::string& scratch,
                           std::string_view* value) noexcept {
    if (!value) return E_POINTER;
    *value = {};
    xmlNodePtr node = NodeOf(handle);
    if (!node || node->type != XML_ELEMENT_NODE || IsDeclarationName(qualifiedName)) return S_FALSE;
    const xmlAttr* attribute = msxml::element_attributes::Find(node, qualifiedName);
    if (!attribute) return S_FALSE;
    // The attribute's text is that of its text children, mostly just one.
    const xmlNode* only = nullptr;
    int pieces = 0;
    for (const xmlNode* child = attribute->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE) continue;
        only = child;
        ++pieces;
    }
    if (pieces == 1) {
        *value = View(only->content);
        return S_OK;
    }
    if (pieces == 0) return S_OK;
    return msxml::Guarded([&] {
        scratch = msxml::AttributeValue(attribute);
        *value = scratch;
        return S_OK;
    });
}

HRESULT NodeObjectOf(IXMLDOMNode* sameDocument, NodeHandle handle, IXMLDOMNode** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    msxml::DomNodeObject* known = msxml::FindNodeObject(sameDocument);
    xmlNodePtr node = NodeOf(handle);
    if (!known || !node) return E_INVALIDARG;
    msxml::CDomDocument& owner = known->Owner();
    if (node->doc != owner.Xml() && node != reinterpret_cast<xmlNodePtr>(owner.Xml())) return E_INVALIDARG;
    return msxml::Guarded([&] { return msxml::ReturnNode(owner, node, object); });
}

HRESULT MoveSubtree(IXMLDOMNode* sameDocument, NodeHandle element, IXMLDOMNode* parent) noexcept {
    msxml::DomNodeObject* from = msxml::FindNodeObject(sameDocument);
    msxml::DomNodeObject* into = msxml::FindNodeObject(parent);
    xmlNodePtr node = NodeOf(element);
    if (!from || !into || !node) return E_INVALIDARG;
    msxml::CDomDocument& source = from->Owner();
    msxml::CDomDocument& target = into->Owner();
    xmlNodePtr newParent = into->Node();
    if (&source == &target || node->doc != source.Xml() || !newParent || newParent->type != XML_ELEMENT_NODE ||
        newParent->doc != target.Xml())
        return E_INVALIDARG;
    if (!msxml::CanMoveSubtree(node)) return S_FALSE;
    return msxml::Guarded([&] {
        msxml::MoveSubtree(source, target, newParent, node);
        return S_OK;
    });
}

HRESULT ReadMarkup(IXMLDOMNode* node, std::string& markup) noexcept {
    msxml::DomNodeObject* object = msxml::FindNodeObject(node);
    if (!object) return E_INVALIDARG;
    return msxml::Guarded([&] {
        if (xmlNsPtr d = object->Declaration()) markup = msxml::SerializeDeclaration(d);
        else markup = msxml::SerializeNode(object->Node());
        return S_OK;
    });
}

}  // namespace xps::dom
