/*
 * Derives prefix, local name and namespace URI from a libxml2 node, and parses names given as
 * text. The view functions do the work and the string versions copy their results. A node bound to
 * a namespace takes its parts from there; an unbound one has its stored name split at the colon.
 */
#include "node_names.h"

#include "xmlchar_utf16.h"

namespace xps::msxml {
namespace {

bool HasNamespaceName(const xmlNode* node) {
    // The type is tested first because other libxml2 node kinds can have a different layout, in
    // which reading ns would be wrong.
    return (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns;
}

}  // namespace

std::string QualifiedName(const xmlNode* node) {
    std::string name(View(node->name));
    if (HasNamespaceName(node) && node->ns->prefix) return std::string(View(node->ns->prefix)) + ":" + name;
    return name;
}

std::string_view PrefixView(const xmlNode* node) {
    if (HasNamespaceName(node)) return View(node->ns->prefix);
    if (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) {
        const std::string_view name = View(node->name);
        // An unbound element stored as "a:b" reports prefix "a" here and local name "b" from
        // LocalNameView, so the two must split alike.
        const auto colon = name.find(':');
        if (colon != std::string_view::npos) return name.substr(0, colon);
    }
    return {};
}

std::string_view LocalNameView(const xmlNode* node) {
    const std::string_view name = View(node->name);
    if (!HasNamespaceName(node) && (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE)) {
        const auto colon = name.find(':');
        if (colon != std::string_view::npos) return name.substr(colon + 1);
    }
    return name;
}

std::string_view NamespaceUriView(const xmlNode* node) {
    if (HasNamespaceName(node)) return View(node->ns->href);
    return {};
}

std::string Prefix(const xmlNode* node) { return std::string(PrefixView(node)); }

std::string LocalName(const xmlNode* node) { return std::string(LocalNameView(node)); }

std::string NamespaceUri(const xmlNode* node) { return std::string(NamespaceUriView(node)); }

std::string DeclarationName(const xmlNs* declaration) {
    if (!declaration->prefix) return "xmlns";
    return "xmlns:" + std::string(View(declaration->prefix));
}

bool IsDeclarationName(std::string_view name, std::string* prefix) {
    if (name == "xmlns") {
        prefix->clear();
        return true;
    }
    // The size test keeps a bare "xmlns:" from passing as a declaration with an empty prefix.
    if (name.size() > 6 && name.substr(0, 6) == "xmlns:") {
        prefix->assign(name.substr(6));
        return true;
    }
    return false;
}

bool SplitQualifiedName(std::string_view name, std::string* prefix, std::string* local) {
    const std::string text(name);
    // The validator reads a C string and would stop at an embedded NUL, accepting only the part
    // before it.
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    if (xmlValidateQName(reinterpret_cast<const xmlChar*>(text.c_str()), 0) != 0) return false;
    // A valid QName has at most one colon, so the first one found is the separator. Neither output
    // is touched when validation fails.
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        prefix->clear();
        *local = text;
    } else {
        *prefix = text.substr(0, colon);
        *local = text.substr(colon + 1);
    }
    return true;
}

}  // namespace xps::msxml
