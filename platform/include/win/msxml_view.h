// A read-only view of a DOMDocument60 tree, for code that walks large
// documents: nodes are plain handles (no node object, no reference per node)
// and names and text are UTF-8 views into the tree. A handle stays valid while
// its node is part of its document and the document lives; the tree must not
// change while views read from it are in use. Node objects are made only for
// the handles a caller asks for, to change the tree through the DOM. One edit
// works on handles too: moving a subtree from one document to another.
#pragma once

#include <string>
#include <string_view>

#include "win/api.h"
#include "win/msxml6.h"

namespace xps::dom {

struct ViewNode;  // never defined: a handle only names a node
using NodeHandle = const ViewNode*;

struct ElementNames {
    std::string_view localName;     // as baseName reports it
    std::string_view prefix;        // as prefix reports it
    std::string_view namespaceUri;  // as namespaceURI reports it
};

// The node behind one of the DOM's node objects (an element, a text or other
// tree node, a document); null for an attribute, a namespace declaration or
// a foreign object.
XPS_PLATFORM_API NodeHandle HandleOf(IXMLDOMNode* node) noexcept;

// Neighbours as the DOM's childNodes, parentNode and siblings give them; null
// where there is none. A top-level node's parent is its document.
XPS_PLATFORM_API NodeHandle FirstChildOf(NodeHandle node) noexcept;
XPS_PLATFORM_API NodeHandle LastChildOf(NodeHandle node) noexcept;
XPS_PLATFORM_API NodeHandle NextSiblingOf(NodeHandle node) noexcept;
XPS_PLATFORM_API NodeHandle ParentOf(NodeHandle node) noexcept;

// An element's names; false (names untouched) for anything else.
XPS_PLATFORM_API bool ReadElementNames(NodeHandle node, ElementNames& names) noexcept;

// The value of the element's attribute that getNamedItem(qualifiedName)
// finds (not a namespace declaration), as the attribute's text reports it:
// S_OK with *value set (a view into the tree, or into scratch when the value
// is stored in pieces), S_FALSE when there is none, E_OUTOFMEMORY.
XPS_PLATFORM_API HRESULT ReadAttributeValue(NodeHandle element, std::string_view qualifiedName,
                                            std::string& scratch, std::string_view* value) noexcept;

// The node object of a handle in the tree of the document that `sameDocument`
// (any of its node objects) belongs to, with a reference for the caller. A
// handle of another document: E_INVALIDARG.
XPS_PLATFORM_API HRESULT NodeObjectOf(IXMLDOMNode* sameDocument, NodeHandle node, IXMLDOMNode** object) noexcept;

// Moves an element (and what it holds) of the tree of the document that
// `sameDocument` belongs to to the end of the children of `parent`, an
// element of another document: that tree then holds what importNode and
// appendChild would have put there, and the element's own document no longer
// holds it. S_FALSE, nothing moved, when a node object is held for anything
// in the subtree or it holds what a copy would not take as it is (an entity
// reference, an ID attribute).
XPS_PLATFORM_API HRESULT MoveSubtree(IXMLDOMNode* sameDocument, NodeHandle element, IXMLDOMNode* parent) noexcept;

// The node's `xml` property as UTF-8, without the round trip through UTF-16.
XPS_PLATFORM_API HRESULT ReadMarkup(IXMLDOMNode* node, std::string& markup) noexcept;

}  // namespace xps::dom
