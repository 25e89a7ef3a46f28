#include "filters/cleanup/ticket_tree.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "printticket/private_namespaces.h"
#include "printticket/schema_namespaces.h"
#include "printticket/ticket_documents.h"
#include "win/oleauto.h"

namespace xps::cleanuptest {
namespace {

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Take(BSTR text) {
    std::u16string value = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return value;
}

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw std::runtime_error(std::string("ticket tree: ") + what + " failed");
}

CComPtr<IXMLDOMDocument2> Parse(const std::string& xml) {
    CComPtr<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream), "CreateStreamOnHGlobal");
    ULONG written = 0;
    Check(stream->Write(xml.data(), static_cast<ULONG>(xml.size()), &written), "Write");
    CComPtr<IXMLDOMDocument2> document;
    if (FAILED(LoadDomFromStream(stream, &document)) || !document)
        throw std::runtime_error("the ticket does not parse:\n" + xml);
    return document;
}

struct Attribute {
    std::u16string name;
    std::u16string value;
};

std::vector<Attribute> Attributes(IXMLDOMNode* node) {
    std::vector<Attribute> attributes;
    CComPtr<IXMLDOMNamedNodeMap> map;
    if (FAILED(node->get_attributes(&map)) || !map) return attributes;
    LONG count = 0;
    Check(map->get_length(&count), "get_length");
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> item;
        Check(map->get_item(i, &item), "get_item");
        BSTR name = nullptr, text = nullptr;
        Check(item->get_nodeName(&name), "get_nodeName");
        Check(item->get_text(&text), "get_text");
        attributes.push_back({Take(name), Take(text)});
    }
    std::sort(attributes.begin(), attributes.end(),
              [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
    return attributes;
}

std::vector<CComPtr<IXMLDOMNode>> Children(IXMLDOMNode* node) {
    std::vector<CComPtr<IXMLDOMNode>> children;
    CComPtr<IXMLDOMNodeList> list;
    Check(node->get_childNodes(&list), "get_childNodes");
    LONG count = 0;
    Check(list->get_length(&count), "get_length");
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> child;
        Check(list->get_item(i, &child), "get_item");
        children.push_back(child);
    }
    return children;
}

DOMNodeType TypeOf(IXMLDOMNode* node) {
    DOMNodeType type = NODE_INVALID;
    Check(node->get_nodeType(&type), "get_nodeType");
    return type;
}

std::u16string NameOf(IXMLDOMNode* node) {
    BSTR name = nullptr;
    Check(node->get_nodeName(&name), "get_nodeName");
    return Take(name);
}

std::u16string TextOf(IXMLDOMNode* node) {
    BSTR text = nullptr;
    Check(node->get_text(&text), "get_text");
    return Take(text);
}

std::u16string NamespaceOf(IXMLDOMNode* node) {
    BSTR uri = nullptr;
    Check(node->get_namespaceURI(&uri), "get_namespaceURI");
    return Take(uri);
}

void Describe(IXMLDOMNode* node, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    switch (TypeOf(node)) {
        case NODE_ELEMENT: {
            out += indent + "<" + Utf8(NameOf(node)) + "> {" + Utf8(NamespaceOf(node)) + "}";
            for (const Attribute& a : Attributes(node)) out += " " + Utf8(a.name) + "=\"" + Utf8(a.value) + "\"";
            out += "\n";
            for (const auto& child : Children(node)) Describe(child, depth + 1, out);
            break;
        }
        case NODE_TEXT:
        case NODE_CDATA_SECTION: out += indent + "text \"" + Utf8(TextOf(node)) + "\"\n"; break;
        case NODE_COMMENT: out += indent + "comment \"" + Utf8(TextOf(node)) + "\"\n"; break;
        default: break;
    }
}

using Scope = std::map<std::u16string, std::u16string>;  // prefix (no colon) to namespace

// Calls visit(element, scope) for every element, with the declarations in force there.
template <class Visit>
void Walk(IXMLDOMNode* node, Scope scope, Visit& visit) {
    if (TypeOf(node) != NODE_ELEMENT) return;
    for (const Attribute& a : Attributes(node))
        if (a.name.rfind(u"xmlns:", 0) == 0) scope[a.name.substr(6)] = a.value;
    visit(node, scope);
    for (const auto& child : Children(node)) Walk(child, scope, visit);
}

template <class Visit>
void WalkDocument(const std::string& xml, Visit visit) {
    const CComPtr<IXMLDOMDocument2> document = Parse(xml);
    CComPtr<IXMLDOMElement> root;
    Check(document->get_documentElement(&root), "get_documentElement");
    if (!root) throw std::runtime_error("the ticket has no root element");
    Walk(root, Scope{}, visit);
}

std::u16string AttributeValue(IXMLDOMNode* node, std::u16string_view name) {
    for (const Attribute& a : Attributes(node))
        if (a.name == name) return a.value;
    return {};
}

// The namespace and local part of a qualified name in scope.
std::pair<std::u16string, std::u16string> Resolve(const std::u16string& name, const Scope& scope) {
    const std::size_t colon = name.find(u':');
    if (colon == std::u16string::npos) return {u"", name};
    const auto it = scope.find(name.substr(0, colon));
    return {it == scope.end() ? u"" : it->second, name.substr(colon + 1)};
}

std::u16string LocalName(IXMLDOMNode* node) {
    const std::u16string name = NameOf(node);
    const std::size_t colon = name.find(u':');
    return colon == std::u16string::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::string DescribeTicket(const std::string& xml) {
    const CComPtr<IXMLDOMDocument2> document = Parse(xml);
    std::string out;
    for (const auto& child : Children(document)) Describe(child, 0, out);
    return out;
}

std::vector<std::string> PrivateElementNames(const std::string& xml) {
    std::vector<std::string> names;
    WalkDocument(xml, [&](IXMLDOMNode* element, const Scope& scope) {
        if (NamespaceOf(element) != kPrintSchemaFrameworkUri) return;
        const std::u16string local = LocalName(element);
        if (local != u"Feature" && local != u"ParameterInit" && local != u"Property") return;
        const std::u16string name = AttributeValue(element, u"name");
        if (Resolve(name, scope).first == DevmodeNamespaceUri()) names.push_back(Utf8(name));
    });
    return names;
}

std::vector<std::string> JobNames(const std::string& xml) {
    std::vector<std::string> names;
    WalkDocument(xml, [&](IXMLDOMNode* element, const Scope& scope) {
        if (NamespaceOf(element) != kPrintSchemaFrameworkUri || LocalName(element) != u"Property") return;
        const auto [uri, local] = Resolve(AttributeValue(element, u"name"), scope);
        if (uri != kPrintSchemaKeywordsUri || local != u"JobName") return;
        for (const auto& child : Children(element))
            if (TypeOf(child) == NODE_ELEMENT && LocalName(child) == u"Value") names.push_back(Utf8(TextOf(child)));
    });
    return names;
}

}  // namespace xps::cleanuptest
