// Print Schema elements seen through the DOM's read-only view
// (win/msxml_view.h), for the merge's walks over large tickets: the same
// answers as the node-object forms in schema_element.h and dom_helpers.h,
// without a node object per element.
#pragma once

#include <string>
#include <string_view>

#include "printticket/schema_element.h"
#include "win/msxml_view.h"

namespace xps {

// The kind of an element by its local name, in any namespace; Other for
// anything that is not an element (as GetSchemaElementKind of its node).
SchemaElementKind SchemaElementKindOf(dom::NodeHandle node);

// The kind of an element of the Print Schema framework namespace; Other for
// anything else. names (when given) receives the element's names.
SchemaElementKind FrameworkElementKindOf(dom::NodeHandle node, dom::ElementNames* names = nullptr);

// The element's "name" attribute, empty when it has none: a view into the
// tree or into scratch, valid until either changes.
HRESULT ReadNameAttribute(dom::NodeHandle element, std::string& scratch, std::string_view& name);

// The name a path step selects an element of `kind` by, from the element's
// name (empty for none): Feature, ParameterInit, Property and ScoredProperty
// by their name, which must have a local part (else false: no step can name
// the element); Option and ParameterRef by their name when it has a local
// part, else by none; Value by none.
template <class Char>
bool PathStepName(SchemaElementKind kind, std::basic_string_view<Char> name, std::basic_string_view<Char>& stepName) {
    const auto colon = name.find(Char(':'));
    const bool hasLocalName =
        colon == std::basic_string_view<Char>::npos ? !name.empty() : colon + 1 < name.size();
    switch (kind) {
        case SchemaElementKind::Feature:
        case SchemaElementKind::ParameterInit:
        case SchemaElementKind::Property:
        case SchemaElementKind::ScoredProperty:
            stepName = name;
            return hasLocalName;
        case SchemaElementKind::Option:
        case SchemaElementKind::ParameterRef:
            stepName = hasLocalName ? name : std::basic_string_view<Char>{};
            return true;
        case SchemaElementKind::Value:
            stepName = {};
            return true;
        case SchemaElementKind::Other:
            break;
    }
    return false;
}

// UTF-8 of a text; a lone surrogate becomes U+FFFD.
std::string Utf8Of(std::u16string_view text);

}  // namespace xps
