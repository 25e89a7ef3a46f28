// A PrintTicket reader that finds ticket elements by their path of element
// kinds and names, and folds the elements of a delta ticket into its own
// ticket (the base of a merge).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "printticket/print_ticket_reader.h"
#include "printticket/schema_element.h"
#include "printticket/ticket_node_index.h"

namespace xps {

class TicketPathWalker : public PrintTicketReader {
public:
    // Throws CXDException when the reader's set-up fails.
    explicit TicketPathWalker(IXMLDOMDocument2* document);
    ~TicketPathWalker() override;

    // The document's psf:PrintTicket element.
    HRESULT SelectTicketRoot(IXMLDOMNode** root);

    // From here on, paths are looked up in an index of the document (root
    // under rootPath) that follows the walker's own changes, not by XPath.
    // The document must not change otherwise while the index is in use.
    HRESULT IndexDocument(IXMLDOMNode* root, const std::u16string& rootPath);
    void DropIndex();

    // From here on, an element of the delta (whose walker and root are given)
    // that holds nothing but Print Schema elements written with this
    // document's framework prefix is copied as a whole, by the DOM, instead
    // of element by element: both write the same. Ends with DropIndex.
    HRESULT PrepareWholeCopies(TicketPathWalker& deltaWalker, IXMLDOMNode* deltaRoot);
    void DropWholeCopies();

    // kTicketNodeFound with the node, kTicketNodeNotFound, or the failure of
    // the selection (which is never taken for "found").
    HRESULT NodeExistsAtPath(const std::u16string& path, IXMLDOMNode** node);

    // Appends the step of an element of `kind` named `name` ("" for none) to
    // path: /psf:Feature[@name = "psk:PageMediaSize"], /psf:Option[@name = ...]
    // or /psf:Option when unnamed, /psf:Value. Feature, ParameterInit, Property
    // and ScoredProperty need a name with a local part: E_INVALIDARG.
    HRESULT AppendPathStep(std::u16string_view name, SchemaElementKind kind, std::u16string& path) const;

    // The element's text and its xsi:type attribute (VT_NULL when absent).
    HRESULT GetValueAndType(IXMLDOMNode* element, std::u16string& text, VARIANT* type);
    // kTicketNodesSame or kTicketNodesDifferent for two Value elements.
    HRESULT CompareTicketNodes(IXMLDOMNode* baseValue, IXMLDOMNode* deltaValue);

    // Appends to parent a copy of a Print Schema element and its Print Schema
    // descendants, named with this document's framework prefix.
    HRESULT CopyTicketNode(IXMLDOMNode* source, IXMLDOMNode* parent);
    HRESULT CopyTicketChildren(IXMLDOMNode* source, IXMLDOMNode* parent);

    // Folds a delta element whose parent has the path parentPath into this
    // document. Answers S_OK, kTicketNodeFound, kTicketNodeNotFound (the
    // element could not be placed), kTicketNodesSame, or a failure.
    HRESULT MergeTicketNode(IXMLDOMNode* deltaElement, const std::u16string& parentPath);
    // The children in order; S_FALSE when there are none; stops at the first
    // child that answers kTicketNodeNotFound.
    HRESULT MergeTicketChildren(IXMLDOMNode* deltaElement, const std::u16string& path);

private:
    HRESULT PlaceUnmatchedElement(IXMLDOMNode* deltaElement, SchemaElementKind kind,
                                  const std::u16string& parentPath);
    HRESULT RemoveChildOfKind(IXMLDOMNode* element, SchemaElementKind kind);
    // RemoveNode and CopyTicketNode on this document, keeping the index.
    HRESULT RemoveOwnNode(IXMLDOMNode* node);
    HRESULT CopyIntoOwnNode(IXMLDOMNode* source, IXMLDOMNode* parent);
    bool CopiesWhole(IXMLDOMNode* source) const;
    HRESULT CopyWhole(IXMLDOMNode* source, IXMLDOMNode* parent);

    std::unique_ptr<TicketNodeIndex> index_;
    // While whole copies are on: the delta's elements that hold something
    // else (held, so that their identities stay theirs).
    bool wholeCopies_ = false;
    std::unordered_map<IUnknown*, CComPtr<IUnknown>> copiedByElement_;

    std::u16string optionStep_;          // //psf:Option
    std::u16string parameterRefStep_;    // //psf:ParameterRef
    std::u16string valueStep_;           // //psf:Value
    std::u16string scoredPropertyStep_;  // //psf:ScoredProperty
    std::u16string featureStep_;
    std::u16string parameterInitStep_;
    std::u16string propertyStep_;
};

// Equal only for the same type and value: empty or null; integers and
// booleans by value; floating point by value; strings by byte length and
// bytes; interfaces by identity. Anything else is unequal.
bool VariantsEqual(const VARIANT& a, const VARIANT& b);

}  // namespace xps
