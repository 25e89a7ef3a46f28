#include "xpath_selection.h"

#include <memory>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "xmlchar_utf16.h"
#include "xpath_plain_path.h"

namespace xps::msxml {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// XPath errors are answered as HRESULTs; libxml2 would print them otherwise.
void IgnoreXPathError(void*, xmlErrorPtr) {}

struct ContextDeleter {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

}  // namespace

HRESULT ParseSelectionNamespaces(std::u16string_view text, std::vector<SelectionNamespace>* out) {
    std::vector<SelectionNamespace> parsed;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size()) break;
        constexpr std::u16string_view kXmlns = u"xmlns";
        if (text.substr(i, kXmlns.size()) != kXmlns) return E_INVALIDARG;
        i += kXmlns.size();
        std::u16string prefix;
        if (i < text.size() && text[i] == u':') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != u'=' && !IsSpace(text[i])) ++i;
            prefix.assign(text.substr(start, i - start));
            const std::string utf8 = ToUtf8(prefix);
            if (prefix.empty() || xmlValidateNCName(XmlChars(utf8), 0) != 0) return E_INVALIDARG;
        }
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size() || text[i] != u'=') return E_INVALIDARG;
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i == text.size() || (text[i] != u'\'' && text[i] != u'"')) return E_INVALIDARG;
        const char16_t quote = text[i++];
        const std::size_t start = i;
        while (i < text.size() && text[i] != quote) ++i;
        if (i == text.size()) return E_INVALIDARG;
        const std::u16string_view uri = text.substr(start, i - start);
        ++i;
        // Declarations are separated by white space.
        if (i < text.size() && !IsSpace(text[i])) return E_INVALIDARG;
        if (prefix.empty()) continue;
        if (uri.empty()) return E_INVALIDARG;
        SelectionNamespace entry{ToUtf8(prefix), ToUtf8(uri)};
        // A later declaration of the same prefix wins.
        bool replaced = false;
        for (auto& existing : parsed) {
            if (existing.prefix == entry.prefix) {
                existing.uri = entry.uri;
                replaced = true;
            }
        }
        if (!replaced) parsed.push_back(std::move(entry));
    }
    *out = std::move(parsed);
    return S_OK;
}

HRESULT EvaluateSelection(xmlNodePtr context, std::u16string_view expression,
                          const std::vector<SelectionNamespace>& namespaces, bool firstOnly,
                          std::vector<xmlNodePtr>* nodes) {
    nodes->clear();
    const std::string query = ToUtf8(expression);
    if (query.empty()) return E_FAIL;
    if (EvaluatePlainPath(context, query, namespaces, firstOnly, nodes)) return nodes->empty() ? S_FALSE : S_OK;
    std::unique_ptr<xmlXPathContext, ContextDeleter> xpath(xmlXPathNewContext(context->doc));
    if (!xpath) return E_OUTOFMEMORY;
    xpath->error = &IgnoreXPathError;
    xpath->node = context;
    for (const auto& ns : namespaces) {
        if (xmlXPathRegisterNs(xpath.get(), XmlChars(ns.prefix), XmlChars(ns.uri)) != 0) return E_OUTOFMEMORY;
    }
    std::unique_ptr<xmlXPathObject, ObjectDeleter> result(xmlXPathEval(XmlChars(query), xpath.get()));
    if (!result || result->type != XPATH_NODESET) return E_FAIL;
    if (const xmlNodeSet* set = result->nodesetval) {
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr node = set->nodeTab[i];
            if (!node || node->type == XML_NAMESPACE_DECL) continue;
            nodes->push_back(node);
            if (firstOnly) break;
        }
    }
    return nodes->empty() ? S_FALSE : S_OK;
}

}  // namespace xps::msxml
