// XPath selection for selectNodes / selectSingleNode, and the
// "SelectionNamespaces" property that gives its prefixes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

#include "win/types.h"

namespace xps::msxml {

struct SelectionNamespace {
    std::string prefix;  // UTF-8
    std::string uri;
};

// Parses "xmlns:p='uri' xmlns:q=\"uri2\"" (white space between declarations,
// either quote). A default declaration xmlns='uri' is accepted and has no
// effect, since XPath 1.0 names without a prefix are in no namespace. A
// malformed list is E_INVALIDARG and leaves `out` unchanged.
HRESULT ParseSelectionNamespaces(std::u16string_view text, std::vector<SelectionNamespace>* out);

// Evaluates `expression` with `context` as the context node. S_OK with the
// nodes in document order (namespace nodes left out), S_FALSE when nothing
// matched; E_FAIL for a bad expression, an unknown prefix or a result that is
// not a node set. With `firstOnly` at most one node is returned.
HRESULT EvaluateSelection(xmlNodePtr context, std::u16string_view expression,
                          const std::vector<SelectionNamespace>& namespaces, bool firstOnly,
                          std::vector<xmlNodePtr>* nodes);

}  // namespace xps::msxml
