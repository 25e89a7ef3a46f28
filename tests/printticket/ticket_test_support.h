// Helpers of the PrintTicket tests: tickets from inline markup, the text of a
// result stream, and a structural description of a ticket that ignores how
// its namespaces are declared.
#pragma once

#include <string>
#include <string_view>

#include "win/msxml6.h"

namespace xps::test {

std::u16string U16(std::string_view ascii);
std::string U8(std::u16string_view text);

std::string DevmodeUri();
std::string VelmoraUri();

// A ticket root declaring psf, psk, xsi and xsd (and, unless withoutPrivate,
// zrdm and zr) around body. extraDeclarations goes into the root's start tag.
std::string Ticket(const std::string& body, const std::string& extraDeclarations = "",
                   bool withoutPrivate = false);

CComPtr<IStream> StreamOf(std::string_view bytes);
std::string ReadAll(IStream* stream);

// Null when the markup does not load.
CComPtr<IXMLDOMDocument2> LoadXml(std::string_view markup);
std::string XmlOf(IXMLDOMNode* node);

// Print Schema elements in document order: "Kind[name](type)=text{children}",
// prefixes of element names left out, attribute texts kept as written.
std::string DescribeTicket(IXMLDOMDocument* document);

// Binds psf, psk, xsi and the private prefixes for XPath over a document.
void BindTestNamespaces(IXMLDOMDocument2* document);
LONG CountNodes(IXMLDOMDocument2* document, std::u16string_view xpath);
// The text of the first node at xpath; "<none>" when nothing matches.
std::string TextAt(IXMLDOMDocument2* document, std::u16string_view xpath);

// A test name made of a case label: letters and digits, the rest "_".
std::string TestNameOf(const char* label);

// The root element's attribute, "<absent>" when it has none of that name.
std::string RootAttribute(IXMLDOMDocument* document, std::u16string_view name);

}  // namespace xps::test
