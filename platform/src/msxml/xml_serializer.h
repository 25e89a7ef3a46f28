// Markup of a node and its subtree, for the `xml` property and the document's
// stream. Namespace-well-formed: a namespace that an element or attribute
// uses but that is not declared in the written text is declared on the
// element that uses it.
#pragma once

#include <string>

#include <libxml/tree.h>

namespace xps::msxml {

enum class XmlDeclaration {
    // `<?xml version="1.0"?>`: the `xml` property of a document (its text is
    // UTF-16, so it names no encoding).
    WithoutEncoding,
    // `<?xml version="1.0" encoding="UTF-8"?>`: the document as a byte stream.
    Utf8,
};

// UTF-8 markup. For a document: the declaration, then each top-level node,
// each followed by a line break (nothing for an empty document).
std::string SerializeNode(const xmlNode* node, XmlDeclaration declaration = XmlDeclaration::WithoutEncoding);
std::string SerializeDeclaration(const xmlNs* declaration);

void AppendEscapedText(std::string& out, std::string_view text);
void AppendEscapedAttribute(std::string& out, std::string_view value);

}  // namespace xps::msxml
