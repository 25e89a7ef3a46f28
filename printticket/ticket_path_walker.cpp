/*
 * Folds a delta ticket into the document this walker reads. After IndexDocument,
 * MergeTicketChildren starts a recursion in which MergeChildren and MergeNode follow the delta and
 * carry along the matching path in the base's index. A leaf or a Value is looked up there; a
 * differing Value is replaced, and an element without a counterpart goes to PlaceUnmatchedElement.
 * If that finds no place, kTicketNodeNotFound travels up and the parent is placed instead. Changes
 * to the base during the merge go through RemoveOwnNode and CopyIntoOwnNode, which keep the index
 * in step with the tree.
 */
#include "printticket/ticket_path_walker.h"

#include <cstring>
#include <vector>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/schema_namespaces.h"
#include "printticket/schema_node_view.h"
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
        // Starts at the step's second character, dropping one slash: //psf:Feature joined with
        // //psf:Option becomes //psf:Feature/psf:Option.
        path.append(step, 1);
    } else if (!step.empty() && step[0] == u'/') {
        path += step;
    }
}

}  // namespace

// Compares without converting, so the same number as VT_I4 and as VT_INT counts as different.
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
        // Compares bytes by stored length, so embedded null characters count. A null BSTR has
        // length 0 and equals an empty one.
        case VT_BSTR: {
            const UINT length = SysStringByteLen(a.bstrVal);
            if (length != SysStringByteLen(b.bstrVal)) return false;
            return length == 0 || std::memcmp(a.bstrVal, b.bstrVal, length) == 0;
        }
        // Compares the pointers only, not what the objects hold.
        case VT_UNKNOWN:
        case VT_DISPATCH: return a.punkVal == b.punkVal;
        // A type not listed above, such as an array, is unequal even to itself.
        default: return false;
    }
}

// The steps are composed once, with the framework prefix as it is at construction.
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
        // A selection can succeed without a node. Turning that into E_FAIL lets callers use the
        // root after checking only the result.
        return *root ? S_OK : E_FAIL;
    });
}

HRESULT TicketPathWalker::IndexDocument(IXMLDOMNode* root) {
    const dom::NodeHandle handle = dom::HandleOf(root);
    if (!handle) return E_INVALIDARG;
    return CallNoThrow([&]() -> HRESULT {
        // Built aside and moved in only when complete, so a failed build leaves the earlier index
        // in use.
        auto index = std::make_unique<TicketNodeIndex>();
        RETURN_IF_FAILED(index->Build(handle));
        const std::u16string_view prefix = FrameworkPrefix();
        // Cuts off the last character, the colon: psf: gives psf. For an empty prefix size() - 1
        // wraps to the largest count, and substr still gives an empty name.
        frameworkPrefixName_ = Utf8Of(prefix.substr(0, prefix.size() - 1));
        index_ = std::move(index);
        indexedRoot_ = root;
        return S_OK;
    });
}

// Ends what IndexDocument and MergeTicketChildren set up. Until both run again, BaseObject and
// DeltaObject answer E_UNEXPECTED.
void TicketPathWalker::DropIndex() {
    index_.reset();
    indexedRoot_ = nullptr;
    delta_ = nullptr;
    deltaTop_ = nullptr;
    DropWholeCopies();
}

void TicketPathWalker::AllowWholeCopies() { wholeCopies_ = true; }

void TicketPathWalker::DropWholeCopies() { wholeCopies_ = false; }

// One of the six schema elements that hold no text (a Value's text may be
// CDATA, which the element copy writes as text), named with this document's
// framework prefix.
bool TicketPathWalker::IsPlainSchemaElement(dom::NodeHandle node) const {
    dom::ElementNames names;
    const SchemaElementKind kind = FrameworkElementKindOf(node, &names);
    return kind != SchemaElementKind::Other && kind != SchemaElementKind::Value &&
           names.prefix == frameworkPrefixName_;
}

// Whether the element copy would write the source and every node below it
// as it is.
bool TicketPathWalker::CopiesWhole(dom::NodeHandle source) const {
    if (!wholeCopies_) return false;
    dom::NodeHandle node = source;
    // Visits the subtree in document order without recursion: down to the first child, otherwise
    // on to the next sibling, climbing until there is one. A single Value, text node or foreign
    // element anywhere below makes the answer false, and the source is then copied element by
    // element.
    for (;;) {
        if (!IsPlainSchemaElement(node)) return false;
        if (const dom::NodeHandle child = dom::FirstChildOf(node)) {
            node = child;
            continue;
        }
        for (;;) {
            // Tested before the sibling step, or the walk would run on into the elements beside
            // the source.
            if (node == source) return true;
            if (const dom::NodeHandle next = dom::NextSiblingOf(node)) {
                node = next;
                break;
            }
            node = dom::ParentOf(node);
        }
    }
}

HRESULT TicketPathWalker::CopyWhole(IXMLDOMNode* source, IXMLDOMNode* parent) {
    CComPtr<IXMLDOMDocument3> document;
    RETURN_IF_FAILED(Document()->QueryInterface(IID_IXMLDOMDocument3, reinterpret_cast<void**>(&document)));
    CComPtr<IXMLDOMNode> copy;
    // The source belongs to another document, so a deep copy owned by this one is made before it
    // is appended.
    RETURN_IF_FAILED(document->importNode(source, VARIANT_TRUE, &copy));
    if (!copy) return E_FAIL;
    CComPtr<IXMLDOMNode> appended;
    const HRESULT hr = parent->appendChild(copy, &appended);
    // Reduces other success codes to S_OK, because the callers pass this on as a merge answer,
    // where such codes have a meaning.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT TicketPathWalker::BaseObject(dom::NodeHandle node, CComPtr<IXMLDOMNode>& object) const {
    object = nullptr;
    // Set only between IndexDocument and DropIndex.
    if (!indexedRoot_) return E_UNEXPECTED;
    RETURN_IF_FAILED(dom::NodeObjectOf(indexedRoot_, node, &object));
    return object ? S_OK : E_FAIL;
}

HRESULT TicketPathWalker::DeltaObject(dom::NodeHandle node, CComPtr<IXMLDOMNode>& object) const {
    object = nullptr;
    // Set by MergeTicketChildren, so a delta node can be resolved only during a merge.
    if (!delta_) return E_UNEXPECTED;
    RETURN_IF_FAILED(dom::NodeObjectOf(delta_, node, &object));
    return object ? S_OK : E_FAIL;
}

// Gets the object first, so that a failure there leaves both index and tree as they were. The
// index forgets the node before it is detached, since it reads the children through the tree.
HRESULT TicketPathWalker::RemoveOwnNode(dom::NodeHandle node) {
    CComPtr<IXMLDOMNode> object;
    RETURN_IF_FAILED(BaseObject(node, object));
    RETURN_IF_FAILED(index_->Forget(node));
    return xps::RemoveNode(object);
}

HRESULT TicketPathWalker::CopyIntoOwnNode(dom::NodeHandle source, dom::NodeHandle parent) {
    CComPtr<IXMLDOMNode> parentObject;
    RETURN_IF_FAILED(BaseObject(parent, parentObject));
    const bool whole = CopiesWhole(source);
    // A child of the delta's root is read no more once it is placed, and no
    // copy of an element above it can follow: it moves instead of being
    // copied, which leaves the same tree.
    HRESULT hr = whole && dom::ParentOf(source) == deltaTop_ ? dom::MoveSubtree(delta_, source, parentObject) : S_FALSE;
    // S_FALSE means that nothing was moved, either because a move was not allowed or because
    // MoveSubtree declined, so the source is copied instead.
    if (hr == S_FALSE) {
        CComPtr<IXMLDOMNode> sourceObject;
        RETURN_IF_FAILED(DeltaObject(source, sourceObject));
        hr = whole ? CopyWhole(sourceObject, parentObject) : CopyTicketNode(sourceObject, parentObject);
    }
    // For kind Other the element copy appends nothing. The parent's last child would then be an
    // older node, not a copy to index.
    if (FAILED(hr) || SchemaElementKindOf(source) == SchemaElementKind::Other) return hr;
    // The copy is the parent's last child now.
    const dom::NodeHandle copy = dom::LastChildOf(parent);
    if (!copy) return E_FAIL;
    // Makes the copy visible to later lookups. If the delta repeats a Feature, the second one is
    // merged into the copy of the first instead of being added beside it.
    return index_->Learn(parent, copy);
}

// A missing node is an answer of its own, not a failure; a failed selection is returned as it is.
HRESULT TicketPathWalker::NodeExistsAtPath(const std::u16string& path, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    RETURN_IF_FAILED(SelectSingleNode(path.c_str(), node));
    return *node ? kTicketNodeFound : kTicketNodeNotFound;
}

HRESULT TicketPathWalker::AppendPathStep(std::u16string_view name, SchemaElementKind kind,
                                         std::u16string& path) const {
    std::u16string_view stepName;
    if (!PathStepName(kind, name, stepName)) return E_INVALIDARG;
    return CallNoThrow([&]() -> HRESULT {
        std::u16string step;
        switch (kind) {
            case SchemaElementKind::Feature: step = featureStep_; break;
            case SchemaElementKind::ParameterInit: step = parameterInitStep_; break;
            case SchemaElementKind::Property: step = propertyStep_; break;
            case SchemaElementKind::ScoredProperty: step = scoredPropertyStep_; break;
            case SchemaElementKind::Option: step = optionStep_; break;
            case SchemaElementKind::ParameterRef: step = parameterRefStep_; break;
            case SchemaElementKind::Value: step = valueStep_; break;
            case SchemaElementKind::Other: return E_INVALIDARG;
        }
        // Without a name the step stays bare and selects any element of that kind, as needed for
        // finding whichever Option is there.
        if (!stepName.empty()) step += NamePredicate(stepName);
        // The path is changed last, so a failure before this leaves the caller's path as it was.
        JoinStep(path, step);
        return S_OK;
    });
}

HRESULT TicketPathWalker::GetValueAndType(IXMLDOMNode* element, std::u16string& text, VARIANT* type) {
    if (!element || !type) return E_POINTER;
    // Overwrites *type without freeing it, so the caller must pass one that owns nothing. It reads
    // VT_NULL if a step before getAttribute fails.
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
        // getAttribute answers S_FALSE for a missing attribute. That is no error here: the Value
        // simply has no type.
        return FAILED(hr) ? hr : S_OK;
    });
}

// Text is compared exactly, without regard to the type: 600 and 0600 differ even if both are
// integers. Equal text with a type on one side only also differs, as a string is then compared
// with VT_NULL.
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
    // Text, comments and foreign elements are left out without an error, so the copying of their
    // siblings goes on.
    if (kind == SchemaElementKind::Other) return S_OK;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IXMLDOMElement> copy;
        // The copy is created under this document's own prefix, whatever prefix the source uses.
        HRESULT hr = xps::CreateElement(Document(), FrameworkPrefix() + std::u16string(SchemaElementName(kind)),
                                        kPrintSchemaFrameworkUri, &copy);
        RETURN_IF_FAILED(hr);
        std::vector<AttributeText> attributes;
        hr = ReadAttributes(source, attributes);
        RETURN_IF_FAILED(hr);
        for (const AttributeText& attribute : attributes) {
            RETURN_IF_FAILED(xps::SetAttribute(Document(), copy, attribute.name, attribute.namespaceUri, attribute.value));
        }
        // Only a Value keeps its text; in the other kinds it is dropped.
        if (kind == SchemaElementKind::Value) {
            std::u16string text;
            hr = GetNodeText(source, text);
            if (SUCCEEDED(hr)) hr = SetNodeText(copy, text);
            RETURN_IF_FAILED(hr);
        }
        // The children are filled in before the element is attached, so a failure below never
        // leaves half a copy under the parent.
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

HRESULT TicketPathWalker::MergeTicketChildren(IXMLDOMNode* deltaElement, PathId path) {
    const dom::NodeHandle element = dom::HandleOf(deltaElement);
    if (!element) return E_INVALIDARG;
    if (!index_) return E_UNEXPECTED;
    // Kept for the whole recursion: delta_ is what delta handles are resolved through, and
    // deltaTop_ tells which elements may be moved instead of copied.
    delta_ = deltaElement;
    deltaTop_ = element;
    return CallNoThrow([&] { return MergeChildren(element, path, SchemaElementKindOf(element)); });
}

HRESULT TicketPathWalker::MergeChildren(dom::NodeHandle deltaElement, PathId path, SchemaElementKind kind) {
    dom::NodeHandle child = dom::FirstChildOf(deltaElement);
    // S_FALSE says that there was nothing to merge, and MergeNode then looks up the element
    // itself.
    if (!child) return S_FALSE;
    HRESULT answer = S_OK;
    while (child) {
        // The child may move to the base.
        const dom::NodeHandle next = dom::NextSiblingOf(child);
        answer = MergeNode(child, path, kind);
        // One child without a place ends the loop. The caller then tries to place the whole delta
        // element, which brings the remaining children along.
        if (FAILED(answer) || answer == kTicketNodeNotFound) return answer;
        child = next;
    }
    return answer;
}

// Merges one delta element. parentPath is the base path that matches its parent, whether or not
// the base has an element there.
HRESULT TicketPathWalker::MergeNode(dom::NodeHandle deltaElement, PathId parentPath, SchemaElementKind parentKind) {
    const SchemaElementKind kind = SchemaElementKindOf(deltaElement);
    if (kind == SchemaElementKind::Other) return S_OK;
    std::string_view name;
    // The name is turned into a path before the recursion, which reuses scratch_.
    if (kind != SchemaElementKind::Value) RETURN_IF_FAILED(ReadNameAttribute(deltaElement, scratch_, name));
    PathId path = 0;
    // An element that no step can name, such as a Feature without a name, makes the merge fail
    // here.
    RETURN_IF_FAILED(index_->Step(parentPath, kind, name, path));

    // Children first: the element itself is placed only when they could not be.
    const bool hasChildren = dom::FirstChildOf(deltaElement) != nullptr;
    HRESULT answer = MergeChildren(deltaElement, path, kind);
    RETURN_IF_FAILED(answer);

    // An element with children is judged by their answer alone. A Value is always looked up
    // itself, as its child is only text.
    if (!hasChildren || kind == SchemaElementKind::Value) {
        const dom::NodeHandle baseNode = index_->Find(path);
        // For a leaf other than a Value being there is enough; its attributes are not compared.
        answer = baseNode ? kTicketNodeFound : kTicketNodeNotFound;
        if (baseNode && kind == SchemaElementKind::Value) {
            CComPtr<IXMLDOMNode> baseValue, deltaValue;
            RETURN_IF_FAILED(BaseObject(baseNode, baseValue));
            RETURN_IF_FAILED(DeltaObject(deltaElement, deltaValue));
            answer = CompareTicketNodes(baseValue, deltaValue);
            RETURN_IF_FAILED(answer);
            if (answer == kTicketNodesDifferent) {
                // Read before the removal, which detaches the node from its parent. The new Value
                // becomes the parent's last child.
                const dom::NodeHandle baseParent = dom::ParentOf(baseNode);
                if (!baseParent) return E_FAIL;
                RETURN_IF_FAILED(RemoveOwnNode(baseNode));
                answer = CopyIntoOwnNode(deltaElement, baseParent);
            }
        }
    }
    // For a delta Option B where the base Feature holds Option A, the path to B selects nothing.
    // The call then finds A by the unnamed path, removes it and adds B.
    if (answer == kTicketNodeNotFound) answer = PlaceUnmatchedElement(deltaElement, kind, parentPath, parentKind);
    return answer;
}

// The delta element has no counterpart in the base: add it under the base's
// element at parentPath, replacing that element's Option or ParameterRef.
HRESULT TicketPathWalker::PlaceUnmatchedElement(dom::NodeHandle deltaElement, SchemaElementKind kind,
                                                PathId parentPath, SchemaElementKind parentKind) {
    const dom::NodeHandle baseParent = index_->Find(parentPath);
    // The base lacks the parent too. If a whole Feature is missing, its Option gets this answer,
    // and the Feature is then placed one level up with all it holds.
    if (!baseParent) return kTicketNodeNotFound;
    if (kind == SchemaElementKind::Value) {
        // A scored property holds a Value or a ParameterRef, not both.
        if (parentKind == SchemaElementKind::ScoredProperty) {
            RETURN_IF_FAILED(RemoveChildOfKind(baseParent, SchemaElementKind::ParameterRef));
        }
        return CopyIntoOwnNode(deltaElement, baseParent);
    }
    // Elements of the other kinds can stand beside each other under different names, so they are
    // added without removing anything.
    if (kind != SchemaElementKind::Option && kind != SchemaElementKind::ParameterRef)
        return CopyIntoOwnNode(deltaElement, baseParent);

    PathId unnamedPath = 0;
    // The index files each Option and ParameterRef under its unnamed path too, so this finds the
    // present one whatever its name is.
    RETURN_IF_FAILED(index_->Step(parentPath, kind, {}, unnamedPath));
    if (const dom::NodeHandle replaced = index_->Find(unnamedPath)) {
        // The old choice goes with everything below it, so none of its scored properties mix with
        // those of the new one.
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
    // Under any other parent the element is not added alone; the answer lets the caller place the
    // parent.
    return kTicketNodeNotFound;
}

// Removes the element's first child of that kind in the framework namespace
// (what a child step of this document's framework prefix selects), if it has
// one.
HRESULT TicketPathWalker::RemoveChildOfKind(dom::NodeHandle element, SchemaElementKind kind) {
    for (dom::NodeHandle child = dom::FirstChildOf(element); child; child = dom::NextSiblingOf(child)) {
        // Returns right after the removal, so the loop never steps on from a detached node.
        if (FrameworkElementKindOf(child) == kind) return RemoveOwnNode(child);
    }
    return S_OK;
}

}  // namespace xps
