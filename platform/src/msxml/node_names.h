// Names of libxml2 nodes as the DOM reports them.
#pragma once

#include <string>
#include <string_view>

#include <libxml/tree.h>

namespace xps::msxml {

inline constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// prefix:name for an element or attribute in a namespace with a prefix, else
// the stored name (which may itself hold a colon when it was created without
// a namespace).
std::string QualifiedName(const xmlNode* node);
std::string Prefix(const xmlNode* node);
std::string LocalName(const xmlNode* node);
std::string NamespaceUri(const xmlNode* node);
// The same as views into the tree's own strings.
std::string_view PrefixView(const xmlNode* node);
std::string_view LocalNameView(const xmlNode* node);
std::string_view NamespaceUriView(const xmlNode* node);

// "xmlns" or "xmlns:p" for a namespace declaration.
std::string DeclarationName(const xmlNs* declaration);

// Whether `name` is "xmlns" (default declaration, prefix empty) or
// "xmlns:p" (prefix p).
bool IsDeclarationName(std::string_view name, std::string* prefix);

// Splits a qualified name at its colon; false when it is not a valid QName.
bool SplitQualifiedName(std::string_view name, std::string* prefix, std::string* local);

}  // namespace xps::msxml
