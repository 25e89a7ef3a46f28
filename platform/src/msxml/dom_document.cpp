#include "dom_document.h"

#include <memory>

#include "dom_builder.h"
#include "dom_parse_error.h"
#include "dom_tree.h"
#include "markup_source.h"
#include "memory_read_stream.h"
#include "node_names.h"
#include "xml_serializer.h"
#include "xmlchar_utf16.h"

namespace xps::msxml {
namespace {

constexpr std::u16string_view kSelectionLanguage = u"SelectionLanguage";
constexpr std::u16string_view kSelectionNamespaces = u"SelectionNamespaces";
constexpr std::u16string_view kProhibitDtd = u"ProhibitDTD";

xmlDocPtr NewEmptyTree() { return Required(xmlNewDoc(BAD_CAST "1.0")); }

// The DOMNodeType a createNode VARIANT names: a number, or the name MSXML
// gives the type ("element", "attribute", ...).
bool NodeTypeOf(const VARIANT& type, LONG* out) {
    switch (type.vt) {
    case VT_I1: *out = type.cVal; return true;
    case VT_UI1: *out = type.bVal; return true;
    case VT_I2: *out = type.iVal; return true;
    case VT_UI2: *out = type.uiVal; return true;
    case VT_I4:
    case VT_INT: *out = type.lVal; return true;
    case VT_UI4:
    case VT_UINT:
        if (type.ulVal > 0x7FFFFFFFu) return false;
        *out = static_cast<LONG>(type.ulVal);
        return true;
    case VT_BSTR: {
        const std::u16string_view name = View(type.bstrVal);
        static constexpr std::pair<std::u16string_view, LONG> kNames[] = {
            {u"element", NODE_ELEMENT},
            {u"attribute", NODE_ATTRIBUTE},
            {u"text", NODE_TEXT},
            {u"cdatasection", NODE_CDATA_SECTION},
            {u"processinginstruction", NODE_PROCESSING_INSTRUCTION},
            {u"comment", NODE_COMMENT},
        };
        for (const auto& [text, value] : kNames) {
            if (name == text) {
                *out = value;
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

template <class I>
HRESULT QueryOut(IXMLDOMNode* node, I** out) {
    if (!node) return S_FALSE;
    return node->QueryInterface(IidOf<I>(), reinterpret_cast<void**>(out));
}

// createNode of a kind with a name and no namespace, as the interface I.
template <class I>
HRESULT CreateNamed(IXMLDOMDocument& document, DOMNodeType kind, BSTR name, I** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = kind;
    CComPtr<IXMLDOMNode> node;
    const HRESULT hr = document.createNode(type, name, nullptr, &node);
    if (FAILED(hr)) return hr;
    return QueryOut(node.Get(), out);
}

}  // namespace

HRESULT CDomDocument::Create(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return Guarded([&] {
        CComPtr<CDomDocument> document = MakeCom<CDomDocument>();
        return document->QueryInterface(riid, ppv);
    });
}

CDomDocument::CDomDocument() {
    EnsureLibxmlReady();
    doc_ = NewEmptyTree();
    doc_->_private = static_cast<DomNodeObject*>(this);
}

CDomDocument::~CDomDocument() {
    // Detached subtrees first: their names live in their trees' dictionaries.
    for (xmlNodePtr root : detached_) FreeDetached(root);
    detached_.clear();
    for (xmlNsPtr ns : loose_) xmlFreeNs(ns);
    for (xmlDocPtr old : retired_) xmlFreeDoc(old);
    xmlFreeDoc(doc_);
}

ULONG CDomDocument::Release() {
    const ULONG left = refs_.Decrement();
    if (left == 0) delete this;
    return left;
}

HRESULT CDomDocument::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMDocument2 || riid == IID_IXMLDOMDocument3) {
        *ppv = static_cast<IXMLDOMDocument3*>(this);
        AddRef();
        return S_OK;
    }
    if (riid == IID_IStream || riid == IID_ISequentialStream) {
        return Guarded([&] {
            auto bytes = std::make_shared<const std::string>(SerializeNode(Node(), XmlDeclaration::Utf8));
            *ppv = static_cast<IStream*>(new CMemoryReadStream(std::move(bytes)));
            return S_OK;
        });
    }
    return QueryNode(riid, ppv);
}

// ---- bookkeeping -------------------------------------------------------

void CDomDocument::FreeDetached(xmlNodePtr root) noexcept { xmlFreeNode(root); }

void CDomDocument::WrapperGone(xmlNodePtr node) noexcept {
    node->_private = nullptr;
    xmlNodePtr root = TreeRoot(node);
    if (root->type != XML_DOCUMENT_NODE) CollectIfUnwrapped(root);
}

void CDomDocument::DeclarationWrapperGone(xmlNsPtr declaration, xmlNodePtr element) noexcept {
    declaration->_private = nullptr;
    if (!element) {
        // A declaration that no element declares is used by no node (removal
        // moves its nodes to a copy), so nothing needs it once unwrapped.
        if (loose_.erase(declaration)) xmlFreeNs(declaration);
        return;
    }
    xmlNodePtr root = TreeRoot(element);
    if (root->type != XML_DOCUMENT_NODE) CollectIfUnwrapped(root);
}

void CDomDocument::AddDetachedRoot(xmlNodePtr root) { detached_.insert(root); }

void CDomDocument::RemoveDetachedRoot(xmlNodePtr root) noexcept { detached_.erase(root); }

void CDomDocument::CollectIfUnwrapped(xmlNodePtr root) noexcept {
    auto found = detached_.find(root);
    if (found == detached_.end() || SubtreeHasWrapper(root)) return;
    detached_.erase(found);
    FreeDetached(root);
}

xmlNsPtr CDomDocument::NewLooseNamespace(const xmlChar* href, const xmlChar* prefix) {
    xmlNsPtr ns = Required(xmlNewNs(nullptr, href ? href : BAD_CAST "", prefix));
    try {
        loose_.insert(ns);
    } catch (...) {
        xmlFreeNs(ns);
        throw;
    }
    return ns;
}

xmlNsPtr CDomDocument::SharedNodeNamespace(const xmlChar* href, const xmlChar* prefix) {
    // The key is made in storage kept for the next lookup.
    std::string& key = sharedKey_;
    key.assign(prefix ? View(prefix) : std::string_view{});
    key += '\0';
    key += prefix ? '1' : '0';
    key += View(href ? href : BAD_CAST "");
    auto found = shared_.find(key);
    if (found != shared_.end()) return found->second;
    xmlNsPtr ns = NewLooseNamespace(href, prefix);
    shared_.emplace(key, ns);
    return ns;
}

void CDomDocument::AdoptLooseNamespace(xmlNsPtr declaration) { loose_.insert(declaration); }

void CDomDocument::ClaimLooseNamespace(xmlNsPtr declaration) noexcept { loose_.erase(declaration); }

bool CDomDocument::IsDocumentNamespace(const xmlNs* declaration) const noexcept {
    return loose_.count(const_cast<xmlNsPtr>(declaration)) != 0;
}

void CDomDocument::ReplaceTree(xmlDocPtr doc) {
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> incoming(doc, xmlFreeDoc);
    retired_.reserve(retired_.size() + 1);
    xmlDocPtr old = doc_;
    // Detached subtrees of the old tree that nobody wraps go with it.
    bool keep = false;
    for (auto it = detached_.begin(); it != detached_.end();) {
        if ((*it)->doc != old) {
            ++it;
        } else if (SubtreeHasWrapper(*it)) {
            keep = true;
            ++it;
        } else {
            FreeDetached(*it);
            it = detached_.erase(it);
        }
    }
    keep = keep || SubtreeHasWrapper(reinterpret_cast<xmlNodePtr>(old), true);
    old->_private = nullptr;
    doc_ = incoming.release();
    doc_->_private = static_cast<DomNodeObject*>(this);
    if (keep) retired_.push_back(old);
    else xmlFreeDoc(old);
    Touch();
}

CComPtr<CDomDocument> CDomDocument::CloneSettings() const {
    CComPtr<CDomDocument> copy = MakeCom<CDomDocument>();
    copy->preserveWhiteSpace_ = preserveWhiteSpace_;
    copy->async_ = async_;
    copy->validateOnParse_ = validateOnParse_;
    copy->resolveExternals_ = resolveExternals_;
    copy->prohibitDtd_ = prohibitDtd_;
    copy->selectionText_ = selectionText_;
    copy->selection_ = selection_;
    return copy;
}

// ---- loading -----------------------------------------------------------

HRESULT CDomDocument::LoadFrom(const PushParse::Reader& read, bool ignoreDeclaredEncoding,
                               VARIANT_BOOL* isSuccessful) {
    if (isSuccessful) *isSuccessful = VARIANT_FALSE;
    BuildOptions options;
    options.preserveWhiteSpace = preserveWhiteSpace_;
    options.ignoreDeclaredEncoding = ignoreDeclaredEncoding;
    ParseFailure failure;
    xmlDocPtr built = BuildDocument(read, options, &failure);
    if (!built) {
        ReplaceTree(NewEmptyTree());
        lastError_ = std::move(failure);
        return S_FALSE;
    }
    ReplaceTree(built);
    lastError_ = ParseFailure{};
    if (isSuccessful) *isSuccessful = VARIANT_TRUE;
    return S_OK;
}

HRESULT CDomDocument::load(VARIANT source, VARIANT_BOOL* isSuccessful) {
    return Guarded([&]() -> HRESULT {
        if (isSuccessful) *isSuccessful = VARIANT_FALSE;
        const CComPtr<ISequentialStream> stream = StreamOf(source);
        if (!stream) return E_INVALIDARG;
        return LoadFrom(StreamReader(stream), false, isSuccessful);
    });
}

HRESULT CDomDocument::loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) {
    return Guarded([&] {
        const std::string markup = ToUtf8(View(xml));
        return LoadFrom(TextReader(markup), true, isSuccessful);
    });
}

HRESULT CDomDocument::importNode(IXMLDOMNode* node, VARIANT_BOOL deep, IXMLDOMNode** clone) {
    if (!clone) return E_POINTER;
    *clone = nullptr;
    return Guarded([&]() -> HRESULT {
        DomNodeObject* source = FindNodeObject(node);
        if (!source) return E_INVALIDARG;
        if (xmlNsPtr d = source->Declaration()) {
            *clone = WrapDeclaration(*this, NewLooseNamespace(d->href, d->prefix), nullptr).Detach();
            return S_OK;
        }
        xmlNodePtr original = source->Node();
        if (!original || original->type == XML_DOCUMENT_NODE) return E_INVALIDARG;
        // Copied node by node into this tree: names and text come from this
        // document, namespaces from above the node become this document's own.
        xmlNodePtr made = CloneSubtree(*this, doc_, original, deep != VARIANT_FALSE);
        return ReturnNode(*this, made, clone);
    });
}

HRESULT CDomDocument::get_parseError(IXMLDOMParseError** error) {
    if (!error) return E_POINTER;
    *error = nullptr;
    return Guarded([&] {
        *error = new CDomParseError(lastError_);
        return S_OK;
    });
}

// ---- tree --------------------------------------------------------------

HRESULT CDomDocument::get_documentElement(IXMLDOMElement** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    return Guarded([&] {
        CComPtr<IXMLDOMNode> root = WrapNode(*this, xmlDocGetRootElement(doc_));
        return QueryOut(root.Get(), element);
    });
}

HRESULT CDomDocument::putref_documentElement(IXMLDOMElement* element) {
    return Guarded([&]() -> HRESULT {
        DomNodeObject* object = FindNodeObject(element);
        if (!object || &object->Owner() != this || !object->Node() || object->Node()->doc != doc_ ||
            object->Node()->type != XML_ELEMENT_NODE)
            return E_INVALIDARG;
        xmlNodePtr incoming = object->Node();
        xmlNodePtr old = xmlDocGetRootElement(doc_);
        if (incoming == old) return S_OK;
        if (incoming->parent) DetachSubtree(*this, incoming);
        xmlNodePtr docNode = reinterpret_cast<xmlNodePtr>(doc_);
        LinkChild(*this, docNode, incoming, old);
        if (old) DiscardSubtree(*this, old);
        return S_OK;
    });
}

HRESULT CDomDocument::createElement(BSTR tagName, IXMLDOMElement** element) {
    return CreateNamed(*this, NODE_ELEMENT, tagName, element);
}

HRESULT CDomDocument::createTextNode(BSTR data, IXMLDOMText** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return Guarded([&] {
        const std::string content = ToUtf8(View(data));
        xmlNodePtr node = Required(xmlNewDocText(doc_, XmlChars(content)));
        std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> guard(node, xmlFreeNode);
        AddDetachedRoot(node);
        guard.release();
        CComPtr<IXMLDOMNode> wrapper = WrapNode(*this, node);
        return QueryOut(wrapper.Get(), text);
    });
}

HRESULT CDomDocument::createAttribute(BSTR name, IXMLDOMAttribute** attribute) {
    return CreateNamed(*this, NODE_ATTRIBUTE, name, attribute);
}

HRESULT CDomDocument::createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    return Guarded([&]() -> HRESULT {
        LONG kind = 0;
        if (!NodeTypeOf(type, &kind)) return E_INVALIDARG;
        const std::string qname = ToUtf8(View(name));
        const std::string uri = ToUtf8(View(namespaceURI));
        std::string prefix;
        std::string local;
        xmlNodePtr made = nullptr;
        switch (kind) {
        case NODE_ELEMENT:
        case NODE_ATTRIBUTE: {
            if (!SplitQualifiedName(qname, &prefix, &local)) return E_INVALIDARG;
            std::string declared;
            if (kind == NODE_ATTRIBUTE && IsDeclarationName(qname, &declared)) {
                if (!uri.empty() && uri != kXmlnsNamespace) return E_INVALIDARG;
                if (declared == "xml" || declared == "xmlns") return E_INVALIDARG;
                xmlNsPtr declaration =
                    NewLooseNamespace(BAD_CAST "", declared.empty() ? nullptr : XmlChars(declared));
                CComPtr<IXMLDOMNode> wrapper = WrapDeclaration(*this, declaration, nullptr);
                *node = wrapper.Detach();
                return S_OK;
            }
            const bool xmlPrefix = prefix == "xml";
            if (prefix == "xmlns" || uri == kXmlnsNamespace) return E_INVALIDARG;
            if ((xmlPrefix && !uri.empty() && uri != View(XML_XML_NAMESPACE)) ||
                (!xmlPrefix && uri == View(XML_XML_NAMESPACE)))
                return E_INVALIDARG;
            xmlNsPtr ns = nullptr;
            const std::string* storedName = &qname;
            if (xmlPrefix) {
                ns = Required(xmlSearchNs(doc_, reinterpret_cast<xmlNodePtr>(doc_), BAD_CAST "xml"));
                storedName = &local;
            } else if (!uri.empty()) {
                ns = SharedNodeNamespace(XmlChars(uri), prefix.empty() ? nullptr : XmlChars(prefix));
                storedName = &local;
            }
            if (kind == NODE_ELEMENT) {
                made = Required(xmlNewDocNode(doc_, ns, XmlChars(*storedName), nullptr));
            } else {
                xmlAttrPtr attribute = Required(xmlNewDocProp(doc_, XmlChars(*storedName), nullptr));
                attribute->ns = ns;
                made = reinterpret_cast<xmlNodePtr>(attribute);
            }
            break;
        }
        case NODE_TEXT: made = Required(xmlNewDocText(doc_, BAD_CAST "")); break;
        case NODE_CDATA_SECTION: made = Required(xmlNewCDataBlock(doc_, BAD_CAST "", 0)); break;
        case NODE_COMMENT: made = Required(xmlNewDocComment(doc_, BAD_CAST "")); break;
        case NODE_PROCESSING_INSTRUCTION:
            if (qname.empty() || xmlValidateNCName(XmlChars(qname), 0) != 0) return E_INVALIDARG;
            made = Required(xmlNewDocPI(doc_, XmlChars(qname), nullptr));
            break;
        default:
            return E_INVALIDARG;
        }
        std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> guard(made, xmlFreeNode);
        AddDetachedRoot(made);
        guard.release();
        return ReturnNode(*this, made, node);
    });
}

// ---- settings ----------------------------------------------------------

HRESULT CDomDocument::get_async(VARIANT_BOOL* isAsync) {
    if (!isAsync) return E_POINTER;
    *isAsync = ToVariantBool(async_);
    return S_OK;
}

// Loading is always synchronous; the setting is only kept.
HRESULT CDomDocument::put_async(VARIANT_BOOL isAsync) {
    async_ = isAsync != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::get_validateOnParse(VARIANT_BOOL* isValidating) {
    if (!isValidating) return E_POINTER;
    *isValidating = ToVariantBool(validateOnParse_);
    return S_OK;
}

// Without a DTD there is nothing to validate against; the setting is kept.
HRESULT CDomDocument::put_validateOnParse(VARIANT_BOOL isValidating) {
    validateOnParse_ = isValidating != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::get_resolveExternals(VARIANT_BOOL* isResolving) {
    if (!isResolving) return E_POINTER;
    *isResolving = ToVariantBool(resolveExternals_);
    return S_OK;
}

// Kept, but external entities are never resolved: markup comes from print
// jobs.
HRESULT CDomDocument::put_resolveExternals(VARIANT_BOOL isResolving) {
    resolveExternals_ = isResolving != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) {
    if (!isPreserving) return E_POINTER;
    *isPreserving = ToVariantBool(preserveWhiteSpace_);
    return S_OK;
}

HRESULT CDomDocument::put_preserveWhiteSpace(VARIANT_BOOL isPreserving) {
    preserveWhiteSpace_ = isPreserving != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::setProperty(BSTR name, VARIANT value) {
    return Guarded([&]() -> HRESULT {
        const std::u16string_view property = View(name);
        if (property == kSelectionLanguage) {
            if (value.vt != VT_BSTR || View(value.bstrVal) != u"XPath") return E_INVALIDARG;
            return S_OK;
        }
        if (property == kSelectionNamespaces) {
            if (value.vt != VT_BSTR) return E_INVALIDARG;
            std::vector<SelectionNamespace> parsed;
            const HRESULT hr = ParseSelectionNamespaces(View(value.bstrVal), &parsed);
            if (FAILED(hr)) return hr;
            selectionText_.assign(View(value.bstrVal));
            selection_ = std::move(parsed);
            return S_OK;
        }
        if (property == kProhibitDtd) {
            // Kept for getProperty; a DTD is refused either way, since entity
            // expansion in outside markup is a denial-of-service risk.
            if (value.vt != VT_BOOL) return E_INVALIDARG;
            prohibitDtd_ = value.boolVal != VARIANT_FALSE;
            return S_OK;
        }
        return E_INVALIDARG;
    });
}

HRESULT CDomDocument::getProperty(BSTR name, VARIANT* value) {
    if (!value) return E_POINTER;
    return Guarded([&]() -> HRESULT {
        const std::u16string_view property = View(name);
        if (property == kSelectionLanguage) {
            value->bstrVal = MakeBstr(u"XPath");
            value->vt = VT_BSTR;
            return S_OK;
        }
        if (property == kSelectionNamespaces) {
            value->bstrVal = MakeBstr(selectionText_);
            value->vt = VT_BSTR;
            return S_OK;
        }
        if (property == kProhibitDtd) {
            value->vt = VT_BOOL;
            value->boolVal = ToVariantBool(prohibitDtd_);
            return S_OK;
        }
        return E_INVALIDARG;
    });
}

}  // namespace xps::msxml
