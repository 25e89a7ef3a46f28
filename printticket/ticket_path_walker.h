// A PrintTicket reader that finds ticket elements by their path of element
// kinds and names, and folds the elements of a delta ticket into its own
// ticket (the base of a merge).
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

    // Indexes the document (root at TicketNodeIndex::kRootPath) for the
    // merge methods below, which keep the index up to date. The document
    // must not change otherwise while the index is in use.
    HRESULT IndexDocument(IXMLDOMNode* root);
    void DropIndex();

    // From here on, an element of the delta that holds nothing but Print
    // Schema elements written with this document's framework prefix is
    // copied as a whole, by the DOM, instead of element by element: both
    // write the same. Ends with DropIndex.
    void AllowWholeCopies();
    void DropWholeCopies();

    // kTicketNodeFound with the node, kTicketNodeNotFound, or the failure of
    // the selection (which is never taken for "found"). Always an XPath
    // search of the document.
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

    // Folds the children of a delta element (an element of another
    // document) whose counterpart has the indexed path `path` into this
    // document; children that are added as a whole move out of the delta. Answers S_OK, kTicketNodeFound, kTicketNodeNotFound (the last
    // child that could not be placed: the children after it are left),
    // kTicketNodesSame, S_FALSE when there are no children, or a failure.
    // Needs IndexDocument.
    HRESULT MergeTicketChildren(IXMLDOMNode* deltaElement, TicketNodeIndex::PathId path);

private:
    using PathId = TicketNodeIndex::PathId;

    // The merge on the delta's tree through the DOM's read-only view; node
    // objects are made only for the nodes that are compared or copied and
    // for the base's nodes that change.
    HRESULT MergeChildren(dom::NodeHandle deltaElement, PathId path, SchemaElementKind kind);
    HRESULT MergeNode(dom::NodeHandle deltaElement, PathId parentPath, SchemaElementKind parentKind);
    HRESULT PlaceUnmatchedElement(dom::NodeHandle deltaElement, SchemaElementKind kind, PathId parentPath,
                                  SchemaElementKind parentKind);
    HRESULT RemoveChildOfKind(dom::NodeHandle element, SchemaElementKind kind);
    // RemoveNode and CopyTicketNode on this document, keeping the index.
    HRESULT RemoveOwnNode(dom::NodeHandle node);
    HRESULT CopyIntoOwnNode(dom::NodeHandle source, dom::NodeHandle parent);
    bool CopiesWhole(dom::NodeHandle source) const;
    bool IsPlainSchemaElement(dom::NodeHandle node) const;
    HRESULT CopyWhole(IXMLDOMNode* source, IXMLDOMNode* parent);
    HRESULT BaseObject(dom::NodeHandle node, CComPtr<IXMLDOMNode>& object) const;
    HRESULT DeltaObject(dom::NodeHandle node, CComPtr<IXMLDOMNode>& object) const;

    std::unique_ptr<TicketNodeIndex> index_;
    CComPtr<IXMLDOMNode> indexedRoot_;
    // A node of the delta being merged, to reach the delta's node objects,
    // and the element whose children are merged.
    CComPtr<IXMLDOMNode> delta_;
    dom::NodeHandle deltaTop_ = nullptr;
    bool wholeCopies_ = false;
    // This document's framework prefix in UTF-8, without its colon.
    std::string frameworkPrefixName_;
    std::string scratch_;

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
