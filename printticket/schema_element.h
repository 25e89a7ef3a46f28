// Kinds of Print Schema elements, by local name, and the search for a ticket's
// root element. Shared by the merge and the namespace normalisation.
#pragma once

#include <string_view>

#include "win/msxml6.h"

namespace xps {

enum class SchemaElementKind : LONG {
    Other = 0,
    Feature = 1,
    ParameterInit = 2,
    Property = 3,
    Option = 4,
    Value = 5,
    ScoredProperty = 6,
    ParameterRef = 7,
};

inline constexpr std::u16string_view kFeatureElement = u"Feature";
inline constexpr std::u16string_view kParameterInitElement = u"ParameterInit";
inline constexpr std::u16string_view kPropertyElement = u"Property";
inline constexpr std::u16string_view kOptionElement = u"Option";
inline constexpr std::u16string_view kValueElement = u"Value";
inline constexpr std::u16string_view kScoredPropertyElement = u"ScoredProperty";
inline constexpr std::u16string_view kParameterRefElement = u"ParameterRef";
inline constexpr std::u16string_view kPrintTicketElement = u"PrintTicket";
inline constexpr std::u16string_view kNameAttribute = u"name";

// Exact, case-sensitive comparison of a local name.
SchemaElementKind GetSchemaElementKind(std::u16string_view baseName);

// The kind of a node by its base name; anything that is not an element is Other.
SchemaElementKind GetSchemaElementKind(IXMLDOMNode* node);

// The local name of an element kind; empty for Other.
std::u16string_view SchemaElementName(SchemaElementKind kind);

// The document's root element: a top-level element named prefix + ":PrintTicket"
// with a non-empty prefix other than the private "zr" and "zrdm". None (a
// PrintTicket in the default namespace, a private one, or no element): E_FAIL.
HRESULT FindPrintTicketRoot(IXMLDOMDocument* document, IXMLDOMElement** root);

}  // namespace xps
