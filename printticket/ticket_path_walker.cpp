#include "printticket/ticket_path_walker.h"

#include <cstring>
#include <vector>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/schema_namespaces.h"
#include "printticket/xpath_text.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"

namespace xps {

namespace {

std::u16string DescendantStep(const std::u16string& prefix, std::u16string_view element) {
    std::u16string step = u"//";
    step += prefix;
    step += element;
    return step;
}

// Joins a step to a path: a "//" step continues the path as a child step.
void JoinStep(std::u16string& path, const std::u16string& step) {
    if (path.empty()) {
        path = step;
    } else if (step.compare(0, 2, u"//") == 0) {
        path.append(step, 1);
    } else if (!step.empty() && step[0] == u'/') {
        path += step;
    }
}

}  // namespace

bool VariantsEqual(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL: return true;
        case VT_I1: return a.cVal == b.cVal;
        case VT_UI1: return a.bVal == b.bVal;
        case VT_I2: return a.iVal == b.iVal;
        case VT_UI2: return a.uiVal == b.uiVal;
        case VT_I4:
        case VT_INT: return a.lVal == b.lVal;
        case VT_UI4:
        case VT_UINT: return a.ulVal == b.ulVal;
        case VT_I8: return a.llVal == b.llVal;
        case VT_UI8: return a.ullVal == b.ullVal;
        case VT_ERROR: return a.scode == b.scode;
        case VT_BOOL: return a.boolVal == b.boolVal;
        case VT_R4: return a.fltVal == b.fltVal;
        case VT_R8: return a.dblVal == b.dblVal;
        case VT_BSTR: {
            const UINT length = SysStringByteLen(a.bstrVal);
            if (length != SysStringByteLen(b.bstrVal)) return false;
            return length == 0 || std::memcmp(a.bstrVal, b.bstrVal, length) == 0;
        }
        case VT_UNKNOWN:
        case VT_DISPATCH: return a.punkVal == b.punkVal;
        default: return false;
    }
}

TicketPathWalker::TicketPathWalker(IXMLDOMDocument2* document) : PrintTicketReader(document) {
    const std::u16string& psf = FrameworkPrefix();
    optionStep_ = DescendantStep(psf, kOptionElement);
    parameterRefStep_ = DescendantStep(psf, kParameterRefElement);
    valueStep_ = DescendantStep(psf, kValueElement);
    scoredPropertyStep_ = DescendantStep(psf, kScoredPropertyElement);
    featureStep_ = DescendantStep(psf, kFeatureElement);
    parameterInitStep_ = DescendantStep(psf, kParameterInitElement);
    propertyStep_ = DescendantStep(psf, kPropertyElement);
}

TicketPathWalker::~TicketPathWalker() = default;

HRESULT TicketPathWalker::SelectTicketRoot(IXMLDOMNode** root) {
    if (!root) return E_POINTER;
    *root = nullptr;
    return CallNoThrow([&] {
        const std::u16string path = FrameworkPrefix() + std::u16string(kPrintTicketElement);
        RETURN_IF_FAILED(SelectSingleNode(path.c_str(), root));
        return *root ? S_OK : E_FAIL;
    });
}

HRESULT TicketPathWalker::IndexDocument(IXMLDOMNode* root, const std::u16string& rootPath) {
    return CallNoThrow([&]() -> HRESULT {
        auto index = std::make_unique<TicketNodeIndex>(
            [this](std::u16string_view name, SchemaElementKind kind, std::u16string& path) {
                return AppendPathStep(name, kind, path);
            });
        const HRESULT hr = index->Build(root, rootPath);
        RETURN_IF_FAILED(hr);
        index_ = std::move(index);
        return S_OK;
    });
}

void TicketPathWalker::DropIndex() {
    index_.reset();
    DropWholeCopies();
}

void TicketPathWalker::DropWholeCopies() {
    wholeCopies_ = false;
    copiedByElement_.clear();
}

HRESULT TicketPathWalker::PrepareWholeCopies(TicketPathWalker& deltaWalker, IXMLDOMNode* deltaRoot) {
    if (!deltaRoot) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        // Every node below the delta's root that an element copy would not
        // write as it is: anything but the six schema elements that hold no
        // text (a Value's text may be CDATA, which that copy writes as text),
        // or one of them under another prefix.
        const std::u16string& psf = deltaWalker.FrameworkPrefix();
        std::u16string query = u".//node()[not((";
        const std::u16string_view kinds[] = {kFeatureElement,        kOptionElement,      kParameterInitElement,
                                             kPropertyElement,       kScoredPropertyElement, kParameterRefElement};
        for (std::size_t i = 0; i < std::size(kinds); ++i) {
            if (i) query += u" or ";
            query += u"self::";
            query += psf;
            query += kinds[i];
        }
        query += u") and starts-with(name(), ";
        query += XPathLiteral(FrameworkPrefix());
        query += u"))]";
        BstrHolder expression(query);
        if (expression.IsNull()) return E_OUTOFMEMORY;
        CComPtr<IXMLDOMNodeList> odd;
        RETURN_IF_FAILED(deltaRoot->selectNodes(expression.Get(), &odd));
        if (!odd) return E_FAIL;
        DropWholeCopies();
        IUnknown* rootIdentity = nullptr;
        RETURN_IF_FAILED(deltaRoot->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&rootIdentity)));
        CComPtr<IUnknown> heldRoot;
        heldRoot.Attach(rootIdentity);
        for (;;) {
            CComPtr<IXMLDOMNode> node;
            RETURN_IF_FAILED(odd->nextNode(&node));
            if (!node) break;
            // The node and every element above it, up to the root.
            while (node) {
                CComPtr<IUnknown> identity;
                RETURN_IF_FAILED(node->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
                if (identity.Get() == rootIdentity) break;
                if (!copiedByElement_.emplace(identity.Get(), identity).second) break;
                CComPtr<IXMLDOMNode> parent;
                RETURN_IF_FAILED(node->get_parentNode(&parent));
                node = parent;
            }
        }
        wholeCopies_ = true;
        return S_OK;
    });
}

bool TicketPathWalker::CopiesWhole(IXMLDOMNode* source) const {
    if (!wholeCopies_) return false;
    IUnknown* identity = nullptr;
    if (FAILED(source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return false;
    identity->Release();  // the caller's reference keeps it alive
    return copiedByElement_.count(identity) == 0;
}

HRESULT TicketPathWalker::CopyWhole(IXMLDOMNode* source, IXMLDOMNode* parent) {
    CComPtr<IXMLDOMDocument3> document;
    RETURN_IF_FAILED(Document()->QueryInterface(IID_IXMLDOMDocument3, reinterpret_cast<void**>(&document)));
    CComPtr<IXMLDOMNode> copy;
    RETURN_IF_FAILED(document->importNode(source, VARIANT_TRUE, &copy));
    if (!copy) return E_FAIL;
    CComPtr<IXMLDOMNode> appended;
    const HRESULT hr = parent->appendChild(copy, &appended);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT TicketPathWalker::RemoveOwnNode(IXMLDOMNode* node) {
    if (index_) {
        const HRESULT hr = index_->Forget(node);
        RETURN_IF_FAILED(hr);
    }
    return xps::RemoveNode(node);
}

HRESULT TicketPathWalker::CopyIntoOwnNode(IXMLDOMNode* source, IXMLDOMNode* parent) {
    if (!source || !parent) return E_POINTER;
    HRESULT hr = CopiesWhole(source) ? CopyWhole(source, parent) : CopyTicketNode(source, parent);
    if (FAILED(hr) || !index_ || GetSchemaElementKind(source) == SchemaElementKind::Other) return hr;
    // The copy is the parent's last child now.
    CComPtr<IXMLDOMNode> copy;
    hr = parent->get_lastChild(&copy);
    RETURN_IF_FAILED(hr);
    if (!copy) return E_FAIL;
    return index_->Learn(parent, copy);
}

HRESULT TicketPathWalker::NodeExistsAtPath(const std::u16string& path, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    RETURN_IF_FAILED(index_ ? index_->Find(path, node) : SelectSingleNode(path.c_str(), node));
    return *node ? kTicketNodeFound : kTicketNodeNotFound;
}

HRESULT TicketPathWalker::AppendPathStep(std::u16string_view name, SchemaElementKind kind,
                                         std::u16string& path) const {
    return CallNoThrow([&]() -> HRESULT {
        const auto colon = name.find(u':');
        const bool hasLocalName = colon == std::u16string_view::npos ? !name.empty() : colon + 1 < name.size();
        std::u16string step;
        switch (kind) {
            case SchemaElementKind::Feature:
            case SchemaElementKind::ParameterInit:
            case SchemaElementKind::Property:
            case SchemaElementKind::ScoredProperty:
                if (!hasLocalName) return E_INVALIDARG;
                step = kind == SchemaElementKind::Feature         ? featureStep_
                       : kind == SchemaElementKind::ParameterInit ? parameterInitStep_
                       : kind == SchemaElementKind::Property      ? propertyStep_
                                                                  : scoredPropertyStep_;
                step += NamePredicate(name);
                break;
            case SchemaElementKind::Option:
            case SchemaElementKind::ParameterRef:
                step = kind == SchemaElementKind::Option ? optionStep_ : parameterRefStep_;
                if (hasLocalName) step += NamePredicate(name);
                break;
            case SchemaElementKind::Value:
                step = valueStep_;
                break;
            case SchemaElementKind::Other:
                return E_INVALIDARG;
        }
        JoinStep(path, step);
        return S_OK;
    });
}

HRESULT TicketPathWalker::GetValueAndType(IXMLDOMNode* element, std::u16string& text, VARIANT* type) {
    if (!element || !type) return E_POINTER;
    VariantInit(type);
    type->vt = VT_NULL;
    return CallNoThrow([&]() -> HRESULT {
        HRESULT hr = GetNodeText(element, text);
        RETURN_IF_FAILED(hr);
        CComPtr<IXMLDOMElement> asElement;
        RETURN_IF_FAILED(element->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&asElement)));
        BstrHolder attribute(XsiPrefix() + u"type");
        if (attribute.IsNull()) return E_OUTOFMEMORY;
        hr = asElement->getAttribute(attribute.Get(), type);
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT TicketPathWalker::CompareTicketNodes(IXMLDOMNode* baseValue, IXMLDOMNode* deltaValue) {
    std::u16string baseText, deltaText;
    VariantHolder baseType, deltaType;
    HRESULT hr = GetValueAndType(baseValue, baseText, &baseType);
    if (SUCCEEDED(hr)) hr = GetValueAndType(deltaValue, deltaText, &deltaType);
    RETURN_IF_FAILED(hr);
    if (baseText != deltaText) return kTicketNodesDifferent;
    return VariantsEqual(baseType.Get(), deltaType.Get()) ? kTicketNodesSame : kTicketNodesDifferent;
}

HRESULT TicketPathWalker::CopyTicketNode(IXMLDOMNode* source, IXMLDOMNode* parent) {
    if (!source || !parent) return E_POINTER;
    const SchemaElementKind kind = GetSchemaElementKind(source);
    if (kind == SchemaElementKind::Other) return S_OK;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IXMLDOMElement> copy;
        HRESULT hr = xps::CreateElement(Document(), FrameworkPrefix() + std::u16string(SchemaElementName(kind)),
                                        kPrintSchemaFrameworkUri, &copy);
        RETURN_IF_FAILED(hr);
        std::vector<AttributeText> attributes;
        hr = ReadAttributes(source, attributes);
        RETURN_IF_FAILED(hr);
        for (const AttributeText& attribute : attributes) {
            RETURN_IF_FAILED(xps::SetAttribute(Document(), copy, attribute.name, attribute.namespaceUri, attribute.value));
        }
        if (kind == SchemaElementKind::Value) {
            std::u16string text;
            hr = GetNodeText(source, text);
            if (SUCCEEDED(hr)) hr = SetNodeText(copy, text);
            RETURN_IF_FAILED(hr);
        }
        RETURN_IF_FAILED(CopyTicketChildren(source, copy));
        CComPtr<IXMLDOMNode> appended;
        hr = parent->appendChild(copy, &appended);
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT TicketPathWalker::CopyTicketChildren(IXMLDOMNode* source, IXMLDOMNode* parent) {
    std::vector<CComPtr<IXMLDOMNode>> children;
    RETURN_IF_FAILED(ReadChildNodes(source, children));
    for (IXMLDOMNode* child : children) {
        RETURN_IF_FAILED(CopyTicketNode(child, parent));
    }
    return S_OK;
}

HRESULT TicketPathWalker::MergeTicketChildren(IXMLDOMNode* deltaElement, const std::u16string& path) {
    bool hasChildren = false;
    RETURN_IF_FAILED(HasChildNodes(deltaElement, hasChildren));
    if (!hasChildren) return S_FALSE;
    std::vector<CComPtr<IXMLDOMNode>> children;
    RETURN_IF_FAILED(ReadChildNodes(deltaElement, children));
    HRESULT answer = S_OK;
    for (IXMLDOMNode* child : children) {
        answer = MergeTicketNode(child, path);
        if (FAILED(answer) || answer == kTicketNodeNotFound) return answer;
    }
    return answer;
}

HRESULT TicketPathWalker::MergeTicketNode(IXMLDOMNode* deltaElement, const std::u16string& parentPath) {
    if (!deltaElement) return E_POINTER;
    const SchemaElementKind kind = GetSchemaElementKind(deltaElement);
    if (kind == SchemaElementKind::Other) return S_OK;
    return CallNoThrow([&]() -> HRESULT {
        std::u16string name;
        if (kind != SchemaElementKind::Value) {
            RETURN_IF_FAILED(xps::GetAttributeText(deltaElement, kNameAttribute, name));
        }
        std::u16string path = parentPath;
        RETURN_IF_FAILED(AppendPathStep(name, kind, path));

        // Children first: the element itself is placed only when they could not be.
        bool hasChildren = false;
        RETURN_IF_FAILED(HasChildNodes(deltaElement, hasChildren));
        HRESULT answer = MergeTicketChildren(deltaElement, path);
        RETURN_IF_FAILED(answer);

        if (!hasChildren || kind == SchemaElementKind::Value) {
            CComPtr<IXMLDOMNode> baseNode;
            answer = NodeExistsAtPath(path, &baseNode);
            RETURN_IF_FAILED(answer);
            if (answer == kTicketNodeFound && kind == SchemaElementKind::Value) {
                answer = CompareTicketNodes(baseNode, deltaElement);
                RETURN_IF_FAILED(answer);
                if (answer == kTicketNodesDifferent) {
                    CComPtr<IXMLDOMNode> baseParent;
                    RETURN_IF_FAILED(baseNode->get_parentNode(&baseParent));
                    if (!baseParent) return E_FAIL;
                    RETURN_IF_FAILED(RemoveOwnNode(baseNode));
                    answer = CopyIntoOwnNode(deltaElement, baseParent);
                }
            }
        }
        if (answer == kTicketNodeNotFound) answer = PlaceUnmatchedElement(deltaElement, kind, parentPath);
        return answer;
    });
}

// The delta element has no counterpart in the base: add it under the base's
// element at parentPath, replacing that element's Option or ParameterRef.
HRESULT TicketPathWalker::PlaceUnmatchedElement(IXMLDOMNode* deltaElement, SchemaElementKind kind,
                                                const std::u16string& parentPath) {
    CComPtr<IXMLDOMNode> baseParent;
    HRESULT answer = NodeExistsAtPath(parentPath, &baseParent);
    if (answer != kTicketNodeFound) return answer;
    CComPtr<IXMLDOMNode> deltaParent;
    RETURN_IF_FAILED(deltaElement->get_parentNode(&deltaParent));
    const SchemaElementKind parentKind = GetSchemaElementKind(deltaParent);
    if (kind == SchemaElementKind::Value) {
        // A scored property holds a Value or a ParameterRef, not both.
        if (parentKind == SchemaElementKind::ScoredProperty) {
            RETURN_IF_FAILED(RemoveChildOfKind(baseParent, SchemaElementKind::ParameterRef));
        }
        return CopyIntoOwnNode(deltaElement, baseParent);
    }
    if (kind != SchemaElementKind::Option && kind != SchemaElementKind::ParameterRef)
        return CopyIntoOwnNode(deltaElement, baseParent);

    std::u16string unnamedPath = parentPath;
    RETURN_IF_FAILED(AppendPathStep(std::u16string_view{}, kind, unnamedPath));
    CComPtr<IXMLDOMNode> replaced;
    answer = NodeExistsAtPath(unnamedPath, &replaced);
    RETURN_IF_FAILED(answer);
    if (answer == kTicketNodeFound) {
        RETURN_IF_FAILED(RemoveOwnNode(replaced));
        return CopyIntoOwnNode(deltaElement, baseParent);
    }

    // The base element has no Option (or ParameterRef) yet. Inside a Feature
    // (or ScoredProperty) the delta's choice is added to it: copying the whole
    // parent instead would leave two elements of one name, and lookups would
    // keep reading the first, stale one.
    if (kind == SchemaElementKind::Option && parentKind == SchemaElementKind::Feature)
        return CopyIntoOwnNode(deltaElement, baseParent);
    if (kind == SchemaElementKind::ParameterRef && parentKind == SchemaElementKind::ScoredProperty) {
        // As for a Value above: the ParameterRef takes the Value's place.
        RETURN_IF_FAILED(RemoveChildOfKind(baseParent, SchemaElementKind::Value));
        return CopyIntoOwnNode(deltaElement, baseParent);
    }
    return kTicketNodeNotFound;
}

// Removes the element's first child of that kind (in this document's
// framework namespace), if it has one.
HRESULT TicketPathWalker::RemoveChildOfKind(IXMLDOMNode* element, SchemaElementKind kind) {
    BstrHolder childPath(FrameworkPrefix() + std::u16string(SchemaElementName(kind)));
    if (childPath.IsNull()) return E_OUTOFMEMORY;
    CComPtr<IXMLDOMNode> child;
    RETURN_IF_FAILED(element->selectSingleNode(childPath.Get(), &child));
    return child ? RemoveOwnNode(child) : S_OK;
}

}  // namespace xps
