// The location paths the ticket code asks most, evaluated by walking the tree.
// libxml2's general evaluator runs a predicate through its own machinery for
// every element it visits (an object per argument, a copy of each string, a
// node set per context node), which over a ticket of tens of thousands of
// features costs tens of milliseconds a query; this walk compares names and
// bytes in place and gives the same nodes in the same order.
#pragma once

#include <string_view>
#include <vector>

#include <libxml/tree.h>

#include "xpath_selection.h"

namespace xps::msxml {

// Handles, and nothing else (anything else returns false for libxml2 to answer):
//   "//" S, "/" S, or S from the context node, each followed by ("/" S)* or,
//   except from the context node, by any mix of "/" S and "//" S; unions with
//   "|" of paths that do not start at the context node;
// S being an element name (NCName or prefix:NCName, ASCII) with any number of
// predicates [@a = 'text'] or [substring(@a, 1, n) = 'text'] (either quote, n
// a whole number). None of these predicates depends on position, so "//" S is
// every element S in the document. Also false for a prefix the namespaces do
// not bind, for a path from a context node that is not an element or the
// document, and for a tree that holds nodes other than elements, text, CDATA,
// comments and processing instructions, or an attribute read with such a
// child, so those keep libxml2's answer. On true, `nodes` holds the matches
// in document order (at most one with `firstOnly`).
bool EvaluatePlainPath(xmlNodePtr context, std::string_view expression,
                       const std::vector<SelectionNamespace>& namespaces, bool firstOnly,
                       std::vector<xmlNodePtr>* nodes);

}  // namespace xps::msxml
