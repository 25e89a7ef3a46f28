// A PrintTicket held in an MSXML DOM document, with the lookups the filters
// need. Driver features, properties and parameters live in the private
// Devmode namespace: lookups take the bare name ("PageZRdmPaperSize"), add the
// ticket's Devmode prefix, and return option names without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printticket/dom_helpers.h"
#include "printticket/namespace_kind.h"
#include "win/msxml6.h"

namespace xps {

class PrintTicketReader {
public:
    // Learns the ticket's prefixes, declares the private namespaces on the
    // root when the ticket lacks them ("xmlns:zr", "xmlns:zrdm": the document
    // changes) and binds the ticket's own framework prefix for XPath. Throws
    // CXDException: no document E_PENDING; a ticket without a prefixed
    // framework namespace E_FAIL; DOM failures with their HRESULT.
    explicit PrintTicketReader(IXMLDOMDocument2* document);
    virtual ~PrintTicketReader();
    PrintTicketReader(const PrintTicketReader&) = delete;
    PrintTicketReader& operator=(const PrintTicketReader&) = delete;

    // Lookups. An empty required name: E_INVALIDARG; no out: E_POINTER;
    // nothing found: HRESULT_FROM_WIN32(ERROR_NOT_FOUND). Out texts are set to
    // null first and receive a new BSTR, which the caller frees.

    // The selected option of a driver feature, or the value of its
    // "<Devmode prefix>OptionName" scored property, without the Devmode prefix.
    HRESULT GetFeatureOption(const WCHAR* featureName, BSTR* option);
    HRESULT GetSubFeatureOption(const WCHAR* featureName, const WCHAR* subFeatureName, BSTR* option);
    // The Value of a scored property, or the ParameterInit its ParameterRef names.
    HRESULT GetScoredPropertyValue(const WCHAR* featureName, const WCHAR* scoredPropertyName,
                                   BSTR* value);
    // That value as a signed decimal: leading white space and a sign, digits up
    // to the first other character, 0 without digits, clamped to 32 bits.
    HRESULT GetScoredPropertyInteger(const WCHAR* featureName, const WCHAR* scoredPropertyName,
                                     LONG* number);
    HRESULT GetPropertyValue(const WCHAR* propertyName, BSTR* value);
    // The value of the node at an XPath: its Value child, or through its
    // ParameterRef the first ParameterInit of that name. Nothing: S_FALSE. An
    // empty text leaves *value null.
    HRESULT GetParameterValue(const WCHAR* path, BSTR* value);

    // Prefix rules (namespace_kind.h) with this ticket's prefixes.
    HRESULT StripPrivatePrefix(BSTR* text) const;
    HRESULT StripNamespacePrefix(BSTR* text) const;
    HRESULT GetNamespaceKind(const WCHAR* qualifiedName, LONG* kind) const;

    // DOM operations for the merge and the ticket writers.
    HRESULT SelectSingleNode(const WCHAR* path, IXMLDOMNode** node);  // S_FALSE: no match
    HRESULT SelectAllNodes(const WCHAR* elementName, IXMLDOMNodeList** nodes);  // "//" psf name
    HRESULT GetAttributeText(IXMLDOMNode* node, const WCHAR* attributeName, BSTR* text);  // S_FALSE: absent
    HRESULT RemoveNode(IXMLDOMNode* node);
    HRESULT CreateElement(const WCHAR* qualifiedName, const WCHAR* namespaceUri,
                          IXMLDOMElement** element);
    HRESULT SetAttribute(IXMLDOMElement* element, const WCHAR* qualifiedName, const WCHAR* value);
    HRESULT SetAttribute(IXMLDOMElement* element, const WCHAR* qualifiedName,
                         const WCHAR* namespaceUri, const WCHAR* value);
    // Declares "xmlns:" + prefix on the root element.
    HRESULT DeclareNamespace(const WCHAR* prefix, const WCHAR* namespaceUri);
    // Appends a child to the document's child element psf prefix + name (the root).
    HRESULT AppendChildTo(const WCHAR* elementName, IXMLDOMNode* child);

    IXMLDOMDocument2* Document() const { return document_; }
    const TicketPrefixes& Prefixes() const { return prefixes_; }
    const std::u16string& FrameworkPrefix() const { return prefixes_.psf; }
    const std::u16string& DevmodePrefix() const { return prefixes_.devmode; }
    const std::u16string& XsiPrefix() const { return prefixes_.xsi; }

private:
    HRESULT SetSelectionNamespace(std::u16string_view prefix);
    HRESULT SelectRoot(IXMLDOMElement** root);
    // The prefix that the root's attributes declare for the namespace: empty
    // when none does; a non-declaration attribute holding it: E_FAIL.
    static HRESULT FindNamespacePrefix(const std::vector<AttributeText>& attributes,
                                       std::u16string_view namespaceUri, std::u16string& prefix);
    HRESULT SelectText(const std::u16string& path, bool nameOrText, BSTR* option);
    HRESULT FindParameterValue(const std::u16string& path, std::u16string& value);

    CComPtr<IXMLDOMDocument2> document_;
    TicketPrefixes prefixes_;
    // The prefix that "SelectionNamespaces" binds to the framework namespace.
    std::u16string selectionPrefix_;
};

// Reads a signed decimal the way the platform's conversion does, clamped to 32 bits.
LONG ParseTicketInteger(std::u16string_view text);

}  // namespace xps
