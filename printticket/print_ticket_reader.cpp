/*
 * Wraps one PrintTicket DOM document and answers lookups with XPath expressions built from the
 * prefixes that the ticket's own root declares. Construction has to succeed first: it binds the
 * framework namespace for selection, learns the prefixes and declares the two private ones if they
 * are absent. Feature and property lookups then build a path, run it through SelectSingleNode and
 * read a name or text, or follow a parameter reference to its value. The editing helpers work on
 * the same document, so their changes show up in later lookups.
 */
#include "printticket/print_ticket_reader.h"

#include <limits>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/private_namespaces.h"
#include "printticket/schema_element.h"
#include "printticket/schema_namespaces.h"
#include "printticket/xpath_text.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"

namespace xps {

namespace {


bool IsEmpty(const WCHAR* text) { return !text || !*text; }

// Both strings are put into holders before the document is touched, so a failed allocation gives
// E_OUTOFMEMORY and leaves the property as it was.
HRESULT SetStringProperty(IXMLDOMDocument2* document, std::u16string_view name,
                          std::u16string_view value) {
    BstrHolder propertyName(name);
    VariantHolder propertyValue;
    if (propertyName.IsNull() || FAILED(propertyValue.SetString(value))) return E_OUTOFMEMORY;
    return document->setProperty(propertyName.Get(), propertyValue.Get());
}

// Besides the blank, the range takes tab, line feed, vertical tab, form feed and carriage return.
// Other Unicode spaces do not count: text that starts with U+00A0 parses as 0.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

// Works in one pass: white space, one optional sign, then digits. "  -12.5" gives -12 because the
// point ends the digits; "+" or "abc" gives 0, so a caller cannot tell bad text from a real zero.
LONG ParseTicketInteger(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate the magnitude with room for one step past the 32-bit range.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<LONG>::max()) + 1;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - u'0');
        // Clamping after each digit bounds the next step at 2147483648 * 10 + 9, so a digit string
        // of any length cannot overflow the 64-bit magnitude.
        if (magnitude > kLimit) magnitude = kLimit;
    }
    // The limit is one above the largest LONG so that "-2147483648" comes out exactly. The same
    // magnitude without the minus sign is cut to 2147483647 on the next line.
    if (negative) return static_cast<LONG>(-magnitude);
    return magnitude >= kLimit ? std::numeric_limits<LONG>::max() : static_cast<LONG>(magnitude);
}

PrintTicketReader::PrintTicketReader(IXMLDOMDocument2* document) : document_(document) {
    if (!document_) throw CXDException(E_PENDING);
    // The language and a first namespace binding must be in place before SelectRoot runs, because
    // its query is an XPath that uses the bound prefix. The ticket's own prefix is still unknown
    // here, so a fixed one stands in for it.
    ThrowIfFailed(SetStringProperty(document_, u"SelectionLanguage", u"XPath"));
    ThrowIfFailed(SetSelectionNamespace(kFrameworkSelectionPrefix));

    // The root and its declarations are read once for all six prefixes: a
    // reader is built for every ticket a filter looks at.
    CComPtr<IXMLDOMElement> root;
    ThrowIfFailed(SelectRoot(&root));
    std::vector<AttributeText> declarations;
    ThrowIfFailed(ReadAttributes(root, declarations));
    // A namespace that the root does not declare leaves its prefix empty and still succeeds. The
    // code below then declares the velmora and devmode prefixes and rejects a missing psf; xsi,
    // xsd and psk simply stay empty.
    ThrowIfFailed(FindNamespacePrefix(declarations, kPrintSchemaFrameworkUri, prefixes_.psf));
    ThrowIfFailed(FindNamespacePrefix(declarations, DevmodeNamespaceUri(), prefixes_.devmode));
    ThrowIfFailed(FindNamespacePrefix(declarations, kXmlSchemaInstanceUri, prefixes_.xsi));
    ThrowIfFailed(FindNamespacePrefix(declarations, kXmlSchemaUri, prefixes_.xsd));
    ThrowIfFailed(FindNamespacePrefix(declarations, VelmoraNamespaceUri(), prefixes_.velmora));
    ThrowIfFailed(FindNamespacePrefix(declarations, kPrintSchemaKeywordsUri, prefixes_.psk));

    // Stores the prefix only after the attribute was written, and with the colon that
    // FindNamespacePrefix also adds, so lookups can join prefix and name the same way whether the
    // declaration was found or added.
    const auto declare = [&](std::u16string_view prefixName, const std::u16string& uri,
                             std::u16string& prefix) {
        std::u16string declaration(kXmlnsPrefix);
        declaration += prefixName;
        ThrowIfFailed(xps::SetAttribute(document_, root, declaration, uri));
        prefix = prefixName;
        prefix += u':';
    };
    if (prefixes_.velmora.empty()) declare(kVelmoraPrefixName, VelmoraNamespaceUri(), prefixes_.velmora);
    if (prefixes_.devmode.empty()) declare(kDevmodePrefixName, DevmodeNamespaceUri(), prefixes_.devmode);

    // From here on expressions use the ticket's own framework prefix.
    if (prefixes_.psf.size() < 2 || prefixes_.psf.back() != u':') throw CXDException(E_FAIL);
    // Binding needs the bare prefix, so "psf:" is cut to "psf". Setting the property replaces the
    // earlier binding, so from now on a path has to use this prefix to reach framework elements.
    ThrowIfFailed(SetSelectionNamespace(std::u16string_view(prefixes_.psf).substr(0, prefixes_.psf.size() - 1)));
}

PrintTicketReader::~PrintTicketReader() = default;

HRESULT PrintTicketReader::SetSelectionNamespace(std::u16string_view prefix) {
    std::u16string declaration(kXmlnsPrefix);
    declaration += prefix;
    declaration += u"='";
    declaration += kPrintSchemaFrameworkUri;
    declaration += u'\'';
    const HRESULT hr = SetStringProperty(document_, u"SelectionNamespaces", declaration);
    // Recorded only once the document has accepted the binding, so selectionPrefix_ matches what
    // SelectRoot can use in a query.
    if (SUCCEEDED(hr)) selectionPrefix_ = prefix;
    return hr;
}

HRESULT PrintTicketReader::SelectRoot(IXMLDOMElement** root) {
    *root = nullptr;
    // Uses selectionPrefix_ and not prefixes_.psf, because the constructor calls this before the
    // ticket's prefixes are known.
    std::u16string path = u"//";
    path += selectionPrefix_;
    path += u':';
    path += kPrintTicketElement;
    CComPtr<IXMLDOMNode> node;
    RETURN_IF_FAILED(SelectSingleNode(path.c_str(), &node));
    if (!node) return E_FAIL;  // not a Print Schema ticket
    return node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(root));
}

// Takes the first prefixed declaration in attribute order: an attribute "xmlns:psf" with the
// wanted URI gives "psf:". S_OK alone does not mean one was found; callers test for an empty
// prefix.
HRESULT PrintTicketReader::FindNamespacePrefix(const std::vector<AttributeText>& attributes,
                                               std::u16string_view namespaceUri,
                                               std::u16string& prefix) {
    prefix.clear();
    for (const AttributeText& attribute : attributes) {
        if (attribute.value != namespaceUri) continue;
        // A default declaration gives no prefix; a prefixed one may follow.
        if (attribute.name == u"xmlns") continue;
        if (attribute.name.compare(0, kXmlnsPrefix.size(), kXmlnsPrefix) != 0) return E_FAIL;
        prefix = attribute.name.substr(kXmlnsPrefix.size());
        if (prefix.empty()) return E_FAIL;
        prefix += u':';
        return S_OK;
    }
    return S_OK;
}

HRESULT PrintTicketReader::SelectText(const std::u16string& path, bool nameOrText, BSTR* option) {
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(path.c_str(), &node);
    RETURN_IF_FAILED(hr);
    // A query without a match is not a failure, so the null node is the test for it, here and in
    // the other lookups.
    if (!node) return kNotFound;
    std::u16string text;
    hr = xps::GetAttributeText(node, kNameAttribute, text);
    RETURN_IF_FAILED(hr);
    // S_FALSE means the node has no name attribute. An option carries its choice in the name,
    // while a scored property carries it as text, which is read only if the caller allows it.
    if (hr == S_FALSE) {
        if (!nameOrText) return kNotFound;
        RETURN_IF_FAILED(GetNodeText(node, text));
    }
    RETURN_IF_FAILED(xps::StripPrivatePrefix(prefixes_.devmode, text));
    *option = AllocBstrOrThrow(text);
    return S_OK;
}

HRESULT PrintTicketReader::GetFeatureOption(const WCHAR* featureName, BSTR* option) {
    if (!option) return E_POINTER;
    *option = nullptr;
    if (IsEmpty(featureName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        // The Devmode prefix goes in front of the bare name: with "zrdm:", a request for
        // "PageZRdmPaperSize" looks for "zrdm:PageZRdmPaperSize".
        XPathBuilder path(prefixes_.psf);
        HRESULT hr = path.SelectFeature(prefixes_.devmode + featureName);
        if (SUCCEEDED(hr)) hr = path.SelectOptionOrOptionName(prefixes_.devmode);
        RETURN_IF_FAILED(hr);
        // Passes true because the path may end at a scored property, whose value is its text.
        return SelectText(path.Path(), true, option);
    });
}

HRESULT PrintTicketReader::GetSubFeatureOption(const WCHAR* featureName, const WCHAR* subFeatureName,
                                               BSTR* option) {
    if (!option) return E_POINTER;
    *option = nullptr;
    if (IsEmpty(featureName) || IsEmpty(subFeatureName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        XPathBuilder path(prefixes_.psf);
        HRESULT hr = path.SelectFeature(prefixes_.devmode + featureName);
        // The same builder is extended, outer feature first and sub-feature second, so the order
        // of these two calls matters.
        if (SUCCEEDED(hr)) hr = path.SelectFeature(prefixes_.devmode + subFeatureName);
        if (SUCCEEDED(hr)) hr = path.SelectOptionOrOptionName(prefixes_.devmode);
        RETURN_IF_FAILED(hr);
        // Passes false: a node without a name attribute counts as not found here, where
        // GetFeatureOption would return its text.
        return SelectText(path.Path(), false, option);
    });
}

// Tries a direct Value first and follows the ParameterRef only without one. A missing node, a
// missing or unnamed reference and a reference to an absent ParameterInit all end in S_FALSE with
// an empty value.
HRESULT PrintTicketReader::FindParameterValue(const std::u16string& path, std::u16string& value) {
    value.clear();
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(path.c_str(), &node);
    if (FAILED(hr) || !node) return FAILED(hr) ? hr : S_FALSE;

    // These queries are run from the found node and have no leading slashes, so they match its
    // direct children only, not a Value deeper down or elsewhere in the ticket.
    BstrHolder valuePath(prefixes_.psf + std::u16string(kValueElement));
    BstrHolder refPath(prefixes_.psf + std::u16string(kParameterRefElement));
    if (valuePath.IsNull() || refPath.IsNull()) return E_OUTOFMEMORY;
    CComPtr<IXMLDOMNode> valueNode;
    RETURN_IF_FAILED(node->selectSingleNode(valuePath.Get(), &valueNode));
    if (valueNode) return GetNodeText(valueNode, value);

    CComPtr<IXMLDOMNode> refNode;
    RETURN_IF_FAILED(node->selectSingleNode(refPath.Get(), &refNode));
    if (!refNode) return S_FALSE;
    std::u16string refName;
    hr = xps::GetAttributeText(refNode, kNameAttribute, refName);
    RETURN_IF_FAILED(hr);
    if (hr == S_FALSE || refName.empty()) return S_FALSE;

    // The first ParameterInit of that name, found by one selection rather than
    // by reading the name of every ParameterInit through the DOM.
    XPathBuilder initPath(prefixes_.psf);
    RETURN_IF_FAILED(initPath.SelectParameterInit(refName));
    CComPtr<IXMLDOMNode> init;
    hr = SelectSingleNode(initPath.Path().c_str(), &init);
    if (FAILED(hr) || !init) return FAILED(hr) ? hr : S_FALSE;
    // The text is read from the ParameterInit node itself; no Value child is selected first.
    return GetNodeText(init, value);
}

HRESULT PrintTicketReader::GetParameterValue(const WCHAR* path, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (IsEmpty(path)) return E_INVALIDARG;
    return CallNoThrow([&] {
        std::u16string text;
        const HRESULT hr = FindParameterValue(path, text);
        // S_FALSE goes out unchanged with *value null. An empty text also leaves *value null but
        // returns S_OK, so only the result code tells the two apart.
        if (hr != S_OK) return hr;
        if (!text.empty()) *value = AllocBstrOrThrow(text);
        return S_OK;
    });
}

HRESULT PrintTicketReader::GetScoredPropertyValue(const WCHAR* featureName,
                                                  const WCHAR* scoredPropertyName, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (IsEmpty(featureName) || IsEmpty(scoredPropertyName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        XPathBuilder path(prefixes_.psf);
        HRESULT hr = path.SelectFeature(prefixes_.devmode + featureName);
        if (SUCCEEDED(hr)) hr = path.SelectScoredProperty(prefixes_.devmode + scoredPropertyName);
        RETURN_IF_FAILED(hr);
        hr = GetParameterValue(path.Path().c_str(), value);
        // Turns the S_FALSE of GetParameterValue into a failure code, so a caller that checks only
        // for failure still notices a missing property.
        return hr == S_FALSE ? kNotFound : hr;
    });
}

HRESULT PrintTicketReader::GetScoredPropertyInteger(const WCHAR* featureName,
                                                    const WCHAR* scoredPropertyName, LONG* number) {
    if (!number) return E_POINTER;
    BstrHolder value;
    // On failure *number keeps what the caller had in it, so a default set beforehand survives a
    // missing property.
    RETURN_IF_FAILED(GetScoredPropertyValue(featureName, scoredPropertyName, &value));
    *number = ParseTicketInteger(value.View());
    return S_OK;
}

HRESULT PrintTicketReader::GetPropertyValue(const WCHAR* propertyName, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (IsEmpty(propertyName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        XPathBuilder path(prefixes_.psf);
        // No feature step comes before this one, unlike the scored property lookup; reading the
        // value and reporting a missing one work the same way.
        HRESULT hr = path.SelectProperty(prefixes_.devmode + propertyName);
        RETURN_IF_FAILED(hr);
        hr = GetParameterValue(path.Path().c_str(), value);
        return hr == S_FALSE ? kNotFound : hr;
    });
}

HRESULT PrintTicketReader::StripPrivatePrefix(BSTR* text) const {
    if (!text) return E_POINTER;
    return CallNoThrow([&] {
        std::u16string value(BstrView(*text));
        RETURN_IF_FAILED(xps::StripPrivatePrefix(prefixes_.devmode, value));
        // The new string is allocated before the old one is freed, so a failure leaves the
        // caller's text intact. The caller must own *text, since it is freed here and replaced.
        BSTR stripped = AllocBstrOrThrow(value);
        SysFreeString(*text);
        *text = stripped;
        return S_OK;
    });
}

HRESULT PrintTicketReader::StripNamespacePrefix(BSTR* text) const {
    if (!text) return E_POINTER;
    return CallNoThrow([&] {
        std::u16string value(BstrView(*text));
        // The helper gets the text alone, without this ticket's prefixes, so the result does not
        // depend on what the root declares.
        xps::StripNamespacePrefix(value);
        BSTR stripped = AllocBstrOrThrow(value);
        SysFreeString(*text);
        *text = stripped;
        return S_OK;
    });
}

HRESULT PrintTicketReader::GetNamespaceKind(const WCHAR* qualifiedName, LONG* kind) const {
    if (!kind) return E_POINTER;
    if (!qualifiedName) return E_INVALIDARG;
    return xps::GetNamespaceKind(prefixes_, qualifiedName, *kind);
}

// The single-node lookups in this class pass through here, apart from the child queries of
// FindParameterValue. *node is cleared first, so it is null after a failed check as well as after
// a query without a match.
HRESULT PrintTicketReader::SelectSingleNode(const WCHAR* path, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    if (!document_) return E_PENDING;
    if (IsEmpty(path)) return E_INVALIDARG;
    BstrHolder query{std::u16string_view(path)};
    if (query.IsNull()) return E_OUTOFMEMORY;
    return document_->selectSingleNode(query.Get(), node);
}

HRESULT PrintTicketReader::SelectAllNodes(const WCHAR* elementName, IXMLDOMNodeList** nodes) {
    if (!nodes) return E_POINTER;
    *nodes = nullptr;
    // An empty name gives E_FAIL here, not the E_INVALIDARG of the other lookups; callers that
    // compare codes need to know this.
    if (IsEmpty(elementName)) return E_FAIL;
    if (!document_) return E_PENDING;
    return CallNoThrow([&] {
        // For "Feature" and the prefix "psf:" the query is "//psf:Feature", which finds matches at
        // every depth of the document.
        BstrHolder query(u"//" + prefixes_.psf + elementName);
        if (query.IsNull()) return E_OUTOFMEMORY;
        return document_->selectNodes(query.Get(), nodes);
    });
}

HRESULT PrintTicketReader::GetAttributeText(IXMLDOMNode* node, const WCHAR* attributeName, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!node || IsEmpty(attributeName)) return E_INVALIDARG;
    return CallNoThrow([&] {
        std::u16string value;
        const HRESULT hr = xps::GetAttributeText(node, attributeName, value);
        // An absent attribute leaves with S_FALSE and a null *text, which passes a plain failure
        // check, so callers must compare with S_OK or test the text.
        if (hr != S_OK) return hr;
        *text = AllocBstrOrThrow(value);
        return S_OK;
    });
}

HRESULT PrintTicketReader::RemoveNode(IXMLDOMNode* node) { return xps::RemoveNode(node); }

HRESULT PrintTicketReader::CreateElement(const WCHAR* qualifiedName, const WCHAR* namespaceUri,
                                         IXMLDOMElement** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    if (IsEmpty(qualifiedName)) return E_INVALIDARG;
    // A null namespace is passed on as an empty one, so callers may leave it out.
    return xps::CreateElement(document_, qualifiedName, namespaceUri ? namespaceUri : u"", element);
}

HRESULT PrintTicketReader::SetAttribute(IXMLDOMElement* element, const WCHAR* qualifiedName,
                                        const WCHAR* value) {
    // Only a null value is refused; an empty string is a valid attribute value and is written.
    if (!element || IsEmpty(qualifiedName) || !value) return E_INVALIDARG;
    return xps::SetAttribute(document_, element, qualifiedName, value);
}

HRESULT PrintTicketReader::SetAttribute(IXMLDOMElement* element, const WCHAR* qualifiedName,
                                        const WCHAR* namespaceUri, const WCHAR* value) {
    if (!element || IsEmpty(qualifiedName) || !value) return E_INVALIDARG;
    return xps::SetAttribute(document_, element, qualifiedName, namespaceUri ? namespaceUri : u"", value);
}

HRESULT PrintTicketReader::DeclareNamespace(const WCHAR* prefix, const WCHAR* namespaceUri) {
    if (IsEmpty(prefix) || !namespaceUri) return E_INVALIDARG;
    return CallNoThrow([&] {
        CComPtr<IXMLDOMElement> root;
        RETURN_IF_FAILED(SelectRoot(&root));
        // Changes the root's attributes only. Neither prefixes_ nor the selection binding is
        // updated, so XPath queries cannot use the new prefix.
        return xps::SetAttribute(document_, root, std::u16string(kXmlnsPrefix) + prefix, namespaceUri);
    });
}

HRESULT PrintTicketReader::AppendChildTo(const WCHAR* elementName, IXMLDOMNode* child) {
    if (IsEmpty(elementName) || !child) return E_INVALIDARG;
    return CallNoThrow([&] {
        CComPtr<IXMLDOMNode> parent;
        // Without leading slashes the path starts at the document node, so it can match only the
        // root element; the name of a deeper element gives kNotFound.
        HRESULT hr = SelectSingleNode((prefixes_.psf + elementName).c_str(), &parent);
        RETURN_IF_FAILED(hr);
        if (!parent) return kNotFound;
        CComPtr<IXMLDOMNode> appended;
        // A child that already has a parent is moved, not copied, as the DOM defines appendChild.
        hr = parent->appendChild(child, &appended);
        return FAILED(hr) ? hr : S_OK;
    });
}

}  // namespace xps
