// The MSXML 6 surface that the filters call: DOM documents with XPath selection
// and the SAX2 reader. Implemented on libxml2 (platform/src/msxml). The
// interfaces keep MSXML's names, argument shapes and method order, leaving out
// the scripting (IDispatch) layer and the methods no filter calls.
#pragma once

#include "win/oleauto.h"
#include "win/stream.h"

XPS_DECLARE_IID(IXMLDOMNode, "2933BF80-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMNodeList, "2933BF82-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMNamedNodeMap, "2933BF83-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMDocument, "2933BF81-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMDocument2, "2933BF95-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMDocument3, "2933BF96-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMElement, "2933BF86-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMAttribute, "2933BF85-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMText, "2933BF87-7B36-11D2-B20E-00C04F983E60");
XPS_DECLARE_IID(IXMLDOMParseError, "3EFAA426-272F-11D2-836F-0000F87A7782");
XPS_DECLARE_IID(ISAXXMLReader, "A4F96ED0-F829-476E-81C0-CDC7BD2A0802");
XPS_DECLARE_IID(ISAXContentHandler, "1545CDFA-9E4E-4497-A8A4-2BF7D0112C44");
XPS_DECLARE_IID(ISAXAttributes, "F078ABE1-45D2-4832-91EA-4466CE2F25C9");
XPS_DECLARE_IID(ISAXLocator, "9B7E472A-0DE4-4640-BFF3-84D38A051C31");
XPS_DECLARE_IID(ISAXErrorHandler, "A60511C4-CCF5-479E-98A3-DC8DC545B7D0");

inline constexpr CLSID CLSID_DOMDocument60 = MakeGuid("88D96A05-F192-11D4-A65F-0040963251E5");
inline constexpr CLSID CLSID_SAXXMLReader60 = MakeGuid("88D96A0C-F192-11D4-A65F-0040963251E5");

enum DOMNodeType : LONG {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMText;
struct IXMLDOMParseError;

struct IXMLDOMNode : IUnknown {
    virtual HRESULT get_nodeName(BSTR* name) = 0;
    virtual HRESULT get_nodeValue(VARIANT* value) = 0;
    virtual HRESULT put_nodeValue(VARIANT value) = 0;
    virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
    virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
    // A live list: it follows later changes of the children.
    virtual HRESULT get_childNodes(IXMLDOMNodeList** childList) = 0;
    virtual HRESULT get_firstChild(IXMLDOMNode** firstChild) = 0;
    virtual HRESULT get_lastChild(IXMLDOMNode** lastChild) = 0;
    virtual HRESULT get_previousSibling(IXMLDOMNode** previousSibling) = 0;
    virtual HRESULT get_nextSibling(IXMLDOMNode** nextSibling) = 0;
    // Attributes of an element, namespace declarations included; S_FALSE and no
    // map for other nodes.
    virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributeMap) = 0;
    // refChild is a VARIANT holding the reference node (VT_UNKNOWN) or VT_NULL /
    // VT_EMPTY for "at the end".
    virtual HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild,
                                 IXMLDOMNode** outNewChild) = 0;
    virtual HRESULT replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild,
                                 IXMLDOMNode** outOldChild) = 0;
    virtual HRESULT removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) = 0;
    // Moves a node that is attached elsewhere.
    virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** outNewChild) = 0;
    virtual HRESULT hasChildNodes(VARIANT_BOOL* hasChild) = 0;
    virtual HRESULT get_ownerDocument(IXMLDOMDocument** xmlDOMDocument) = 0;
    virtual HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** cloneRoot) = 0;
    virtual HRESULT get_text(BSTR* text) = 0;
    virtual HRESULT put_text(BSTR text) = 0;
    // The subtree as markup; a prefix used in it but declared above it is
    // declared on the output, so the text parses on its own.
    virtual HRESULT get_xml(BSTR* xmlString) = 0;
    // A failure HRESULT for a bad expression or an unknown prefix.
    virtual HRESULT selectNodes(BSTR queryString, IXMLDOMNodeList** resultList) = 0;
    // S_FALSE and no node when nothing matches.
    virtual HRESULT selectSingleNode(BSTR queryString, IXMLDOMNode** resultNode) = 0;
    virtual HRESULT get_namespaceURI(BSTR* namespaceURI) = 0;
    virtual HRESULT get_prefix(BSTR* prefixString) = 0;
    virtual HRESULT get_baseName(BSTR* nameString) = 0;
};

struct IXMLDOMNodeList : IUnknown {
    // S_FALSE and no node past the end.
    virtual HRESULT get_item(LONG index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT get_length(LONG* listLength) = 0;
    virtual HRESULT nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT reset() = 0;
};

struct IXMLDOMNamedNodeMap : IUnknown {
    // By qualified name; S_FALSE and no node when absent.
    virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    virtual HRESULT setNamedItem(IXMLDOMNode* newItem, IXMLDOMNode** nameItem) = 0;
    virtual HRESULT removeNamedItem(BSTR name, IXMLDOMNode** namedItem) = 0;
    virtual HRESULT get_item(LONG index, IXMLDOMNode** listItem) = 0;
    virtual HRESULT get_length(LONG* listLength) = 0;
    virtual HRESULT getQualifiedItem(BSTR baseName, BSTR namespaceURI, IXMLDOMNode** qualifiedItem) = 0;
    virtual HRESULT removeQualifiedItem(BSTR baseName, BSTR namespaceURI,
                                        IXMLDOMNode** qualifiedItem) = 0;
    virtual HRESULT nextNode(IXMLDOMNode** nextItem) = 0;
    virtual HRESULT reset() = 0;
};

struct IXMLDOMParseError : IUnknown {
    virtual HRESULT get_errorCode(LONG* errorCode) = 0;
    virtual HRESULT get_url(BSTR* urlString) = 0;
    virtual HRESULT get_reason(BSTR* reasonString) = 0;
    virtual HRESULT get_srcText(BSTR* sourceString) = 0;
    virtual HRESULT get_line(LONG* lineNumber) = 0;
    virtual HRESULT get_linepos(LONG* linePosition) = 0;
    virtual HRESULT get_filepos(LONG* filePosition) = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
    virtual HRESULT get_documentElement(IXMLDOMElement** DOMElement) = 0;
    virtual HRESULT putref_documentElement(IXMLDOMElement* DOMElement) = 0;
    virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
    virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
    virtual HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
    // type: VARIANT VT_I4 holding a DOMNodeType (NODE_ELEMENT, NODE_ATTRIBUTE,
    // NODE_TEXT). An attribute named "xmlns:p" is a namespace declaration.
    virtual HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
    // xmlSource: VARIANT holding an IStream or ISequentialStream (VT_UNKNOWN),
    // read until it gives no more bytes. VARIANT_TRUE and S_OK when it parsed;
    // S_FALSE, VARIANT_FALSE and a filled parseError when it did not. The old
    // content is discarded either way.
    virtual HRESULT load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) = 0;
    virtual HRESULT get_parseError(IXMLDOMParseError** errorObj) = 0;
    virtual HRESULT get_async(VARIANT_BOOL* isAsync) = 0;
    virtual HRESULT put_async(VARIANT_BOOL isAsync) = 0;
    virtual HRESULT loadXML(BSTR bstrXML, VARIANT_BOOL* isSuccessful) = 0;
    virtual HRESULT get_validateOnParse(VARIANT_BOOL* isValidating) = 0;
    virtual HRESULT put_validateOnParse(VARIANT_BOOL isValidating) = 0;
    virtual HRESULT get_resolveExternals(VARIANT_BOOL* isResolving) = 0;
    virtual HRESULT put_resolveExternals(VARIANT_BOOL isResolving) = 0;
    // Default false: text that is only white space is dropped at load.
    virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* isPreserving) = 0;
    virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL isPreserving) = 0;
};

struct IXMLDOMDocument2 : IXMLDOMDocument {
    // "SelectionLanguage" ("XPath") and "SelectionNamespaces" (a space-separated
    // list of xmlns:p='uri' declarations, replacing the previous set).
    virtual HRESULT setProperty(BSTR name, VARIANT value) = 0;
    virtual HRESULT getProperty(BSTR name, VARIANT* value) = 0;
};

struct IXMLDOMDocument3 : IXMLDOMDocument2 {
    // A copy of a node of another document (with its descendants when `deep`)
    // that belongs to this one, not yet placed in its tree. A document node,
    // or an object that is no node of this DOM: E_INVALIDARG.
    virtual HRESULT importNode(IXMLDOMNode* node, VARIANT_BOOL deep, IXMLDOMNode** clone) = 0;
};

struct IXMLDOMElement : IXMLDOMNode {
    virtual HRESULT get_tagName(BSTR* tagName) = 0;
    // By qualified name ("xmlns:p" included); S_FALSE and VT_NULL when absent.
    virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
    virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
    virtual HRESULT removeAttribute(BSTR name) = 0;
    virtual HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attributeNode) = 0;
    virtual HRESULT setAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                     IXMLDOMAttribute** attributeNode) = 0;
    virtual HRESULT removeAttributeNode(IXMLDOMAttribute* DOMAttribute,
                                        IXMLDOMAttribute** attributeNode) = 0;
};

struct IXMLDOMAttribute : IXMLDOMNode {
    virtual HRESULT get_name(BSTR* attributeName) = 0;
    virtual HRESULT get_value(VARIANT* attributeValue) = 0;
    virtual HRESULT put_value(VARIANT attributeValue) = 0;
};

struct IXMLDOMText : IXMLDOMNode {
    virtual HRESULT get_data(BSTR* data) = 0;
    virtual HRESULT put_data(BSTR data) = 0;
    virtual HRESULT get_length(LONG* dataLength) = 0;
};

// ---------------------------------------------------------------------------
// SAX2. Strings reach a handler as UTF-16 pointer + length, not terminated.

struct ISAXLocator : IUnknown {
    virtual HRESULT getColumnNumber(int* pnColumn) = 0;
    virtual HRESULT getLineNumber(int* pnLine) = 0;
    virtual HRESULT getPublicId(const WCHAR** ppwchPublicId) = 0;
    virtual HRESULT getSystemId(const WCHAR** ppwchSystemId) = 0;
};

struct ISAXAttributes : IUnknown {
    virtual HRESULT getLength(int* pnLength) = 0;
    virtual HRESULT getURI(int nIndex, const WCHAR** ppwchUri, int* pcchUri) = 0;
    virtual HRESULT getLocalName(int nIndex, const WCHAR** ppwchLocalName, int* pcchLocalName) = 0;
    virtual HRESULT getQName(int nIndex, const WCHAR** ppwchQName, int* pcchQName) = 0;
    virtual HRESULT getName(int nIndex, const WCHAR** ppwchUri, int* pcchUri,
                            const WCHAR** ppwchLocalName, int* pcchLocalName,
                            const WCHAR** ppwchQName, int* pcchQName) = 0;
    virtual HRESULT getIndexFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                     int cchLocalName, int* pnIndex) = 0;
    virtual HRESULT getIndexFromQName(const WCHAR* pwchQName, int cchQName, int* pnIndex) = 0;
    virtual HRESULT getType(int nIndex, const WCHAR** ppwchType, int* pcchType) = 0;
    virtual HRESULT getTypeFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                    int cchLocalName, const WCHAR** ppwchType, int* pcchType) = 0;
    virtual HRESULT getTypeFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchType,
                                     int* pcchType) = 0;
    virtual HRESULT getValue(int nIndex, const WCHAR** ppwchValue, int* pcchValue) = 0;
    virtual HRESULT getValueFromName(const WCHAR* pwchUri, int cchUri, const WCHAR* pwchLocalName,
                                     int cchLocalName, const WCHAR** ppwchValue, int* pcchValue) = 0;
    virtual HRESULT getValueFromQName(const WCHAR* pwchQName, int cchQName, const WCHAR** ppwchValue,
                                      int* pcchValue) = 0;
};

struct ISAXContentHandler : IUnknown {
    virtual HRESULT putDocumentLocator(ISAXLocator* pLocator) = 0;
    virtual HRESULT startDocument() = 0;
    virtual HRESULT endDocument() = 0;
    virtual HRESULT startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                                       int cchUri) = 0;
    virtual HRESULT endPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix) = 0;
    virtual HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                                 const WCHAR* pwchLocalName, int cchLocalName,
                                 const WCHAR* pwchQName, int cchQName,
                                 ISAXAttributes* pAttributes) = 0;
    virtual HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                               const WCHAR* pwchLocalName, int cchLocalName,
                               const WCHAR* pwchQName, int cchQName) = 0;
    virtual HRESULT characters(const WCHAR* pwchChars, int cchChars) = 0;
    virtual HRESULT ignorableWhitespace(const WCHAR* pwchChars, int cchChars) = 0;
    virtual HRESULT processingInstruction(const WCHAR* pwchTarget, int cchTarget,
                                          const WCHAR* pwchData, int cchData) = 0;
    virtual HRESULT skippedEntity(const WCHAR* pwchName, int cchName) = 0;
};

struct ISAXErrorHandler : IUnknown {
    virtual HRESULT error(ISAXLocator* pLocator, const WCHAR* pwchErrorMessage,
                          HRESULT hrErrorCode) = 0;
    virtual HRESULT fatalError(ISAXLocator* pLocator, const WCHAR* pwchErrorMessage,
                               HRESULT hrErrorCode) = 0;
    virtual HRESULT ignorableWarning(ISAXLocator* pLocator, const WCHAR* pwchErrorMessage,
                                     HRESULT hrErrorCode) = 0;
};

struct ISAXXMLReader : IUnknown {
    // "namespaces" (default true) and "namespace-prefixes" (default true:
    // namespace declarations are reported as ordinary attributes).
    virtual HRESULT getFeature(const WCHAR* pwchName, VARIANT_BOOL* pvfValue) = 0;
    virtual HRESULT putFeature(const WCHAR* pwchName, VARIANT_BOOL vfValue) = 0;
    virtual HRESULT getProperty(const WCHAR* pwchName, VARIANT* pvarValue) = 0;
    virtual HRESULT putProperty(const WCHAR* pwchName, VARIANT varValue) = 0;
    virtual HRESULT getContentHandler(ISAXContentHandler** ppHandler) = 0;
    virtual HRESULT putContentHandler(ISAXContentHandler* pHandler) = 0;
    virtual HRESULT getErrorHandler(ISAXErrorHandler** ppHandler) = 0;
    virtual HRESULT putErrorHandler(ISAXErrorHandler* pHandler) = 0;
    // varInput: VARIANT holding an IStream or ISequentialStream (VT_UNKNOWN), or
    // a BSTR of markup. A handler's failing result stops the parse and is
    // returned.
    virtual HRESULT parse(VARIANT varInput) = 0;
    virtual HRESULT parseURL(const WCHAR* pwchUrl) = 0;
};
