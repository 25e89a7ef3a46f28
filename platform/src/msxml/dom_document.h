// The DOMDocument60 class: an IXMLDOMDocument3 over a libxml2 document.
//
// The document object owns every libxml2 structure its nodes use: the current
// tree, the trees that a load replaced while some of their nodes were still
// wrapped, the subtrees that were removed or created and are not attached
// anywhere, and the namespace declarations that no element declares any more
// (removed declarations that nodes may still use, and those of new nodes).
// Rule kept by every edit: a node's namespace is declared on the node or an
// ancestor in the same tree, or is one of the document's own; so freeing a
// subtree never leaves a dangling namespace.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dom_node.h"
#include "xml_push_parser.h"
#include "xpath_selection.h"

namespace xps::msxml {

class CDomDocument final : public DomNodeImpl<IXMLDOMDocument3> {
public:
    static HRESULT Create(REFIID riid, void** ppv);
    CDomDocument();
    ~CDomDocument();
    CDomDocument(const CDomDocument&) = delete;
    CDomDocument& operator=(const CDomDocument&) = delete;

    // IUnknown. IStream and ISequentialStream give a new read-only stream of
    // the document's markup in UTF-8, so a document can be loaded from another.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return refs_.Increment(); }
    ULONG Release() override;

    // DomNodeObject
    CDomDocument& Owner() noexcept override { return *this; }
    xmlNodePtr Node() const noexcept override { return reinterpret_cast<xmlNodePtr>(doc_); }

    // IXMLDOMDocument
    HRESULT get_documentElement(IXMLDOMElement** element) override;
    HRESULT putref_documentElement(IXMLDOMElement* element) override;
    HRESULT createElement(BSTR tagName, IXMLDOMElement** element) override;
    HRESULT createTextNode(BSTR data, IXMLDOMText** text) override;
    HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) override;
    HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) override;
    HRESULT load(VARIANT source, VARIANT_BOOL* isSuccessful) override;
    HRESULT get_parseError(IXMLDOMParseError** error) override;
    HRESULT get_async(VARIANT_BOOL* isAsync) override;
    HRESULT put_async(VARIANT_BOOL isAsync) override;
    HRESULT loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) override;
    HRESULT get_validateOnParse(VARIANT_BOOL* isValidating) override;
    HRESULT put_validateOnParse(VARIANT_BOOL isValidating) override;
    HRESULT get_resolveExternals(VARIANT_BOOL* isResolving) override;
    HRESULT put_resolveExternals(VARIANT_BOOL isResolving) override;
    HRESULT get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) override;
    HRESULT put_preserveWhiteSpace(VARIANT_BOOL isPreserving) override;

    // IXMLDOMDocument2
    HRESULT setProperty(BSTR name, VARIANT value) override;
    HRESULT getProperty(BSTR name, VARIANT* value) override;

    // IXMLDOMDocument3
    HRESULT importNode(IXMLDOMNode* node, VARIANT_BOOL deep, IXMLDOMNode** clone) override;

    // ---- for the node objects ----
    xmlDocPtr Xml() const noexcept { return doc_; }
    const std::vector<SelectionNamespace>& SelectionNamespaces() const noexcept { return selection_; }

    // A wrapper is going: forget it, and free the detached subtree it was the
    // last wrapper in.
    void WrapperGone(xmlNodePtr node) noexcept;
    void DeclarationWrapperGone(xmlNsPtr declaration, xmlNodePtr element) noexcept;

    // Subtrees outside every tree (removed, created or cloned).
    void AddDetachedRoot(xmlNodePtr root);
    void RemoveDetachedRoot(xmlNodePtr root) noexcept;
    // Frees a detached subtree when no wrapper is left in it.
    void CollectIfUnwrapped(xmlNodePtr root) noexcept;

    // Namespace declarations that belong to no element.
    xmlNsPtr NewLooseNamespace(const xmlChar* href, const xmlChar* prefix);
    // The namespace of nodes that no declaration in their tree gives: one per
    // namespace and prefix in a document, never declared by an element nor
    // wrapped, so that nodes made one by one do not each hold a copy.
    xmlNsPtr SharedNodeNamespace(const xmlChar* href, const xmlChar* prefix);
    void AdoptLooseNamespace(xmlNsPtr declaration);
    // Takes a loose declaration back for an element to declare.
    void ClaimLooseNamespace(xmlNsPtr declaration) noexcept;
    bool IsDocumentNamespace(const xmlNs* declaration) const noexcept;

    // Every change of a tree bumps this, so that live lists know their cached
    // positions are stale.
    void Touch() noexcept { ++mutations_; }
    unsigned long Mutations() const noexcept { return mutations_; }

    // A new, empty document object with this one's settings (cloneNode).
    CComPtr<CDomDocument> CloneSettings() const;

private:
    HRESULT LoadFrom(const PushParse::Reader& read, bool ignoreDeclaredEncoding, VARIANT_BOOL* isSuccessful);
    // Makes `doc` the current tree; the old one is freed, or kept while some
    // of its nodes are still wrapped.
    void ReplaceTree(xmlDocPtr doc);
    void FreeDetached(xmlNodePtr root) noexcept;

    RefCount refs_;
    xmlDocPtr doc_ = nullptr;
    std::vector<xmlDocPtr> retired_;
    std::unordered_set<xmlNodePtr> detached_;
    std::unordered_set<xmlNsPtr> loose_;
    // Key: prefix, a NUL, whether there is a prefix, the namespace.
    std::unordered_map<std::string, xmlNsPtr> shared_;
    std::string sharedKey_;
    unsigned long mutations_ = 0;

    ParseFailure lastError_;
    bool preserveWhiteSpace_ = false;
    bool async_ = true;
    bool validateOnParse_ = true;
    bool resolveExternals_ = false;
    bool prohibitDtd_ = true;
    std::u16string selectionText_;
    std::vector<SelectionNamespace> selection_;
};

}  // namespace xps::msxml
