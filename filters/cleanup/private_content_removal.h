// Removal of the driver's private content from a ticket: every Feature,
// ParameterInit and Property whose name begins with the ticket's Devmode
// prefix, wherever it stands. Removing a Feature takes its options, scored
// properties and nested features with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printticket/print_ticket_reader.h"

namespace xps::cleanup {

// The ticket's prefix (with its colon) of a namespace kind: 0 framework,
// 1 keywords, 2 Devmode, 3 product (namespace_kind.h). Another kind: E_INVALIDARG.
HRESULT GetNamespacePrefix(const PrintTicketReader& reader, LONG kind, std::u16string& prefix);

// //F<element>[substring(@name, 1, n) = "P"], n being P's length in
// characters. An empty F or P: E_FAIL (with no P the path would match every
// element of the kind).
HRESULT BuildFeaturePrefixQuery(std::u16string_view frameworkPrefix, std::u16string_view privatePrefix,
                                std::u16string& path);
HRESULT BuildParameterInitPrefixQuery(std::u16string_view frameworkPrefix,
                                      std::u16string_view privatePrefix, std::u16string& path);
HRESULT BuildPropertyPrefixQuery(std::u16string_view frameworkPrefix, std::u16string_view privatePrefix,
                                 std::u16string& path);

// The nodes of one removal pass.
class MatchingNodes {
public:
    virtual ~MatchingNodes() = default;
    // Every node that matches now, in document order (none: an empty list).
    virtual HRESULT SelectAll(std::vector<CComPtr<IXMLDOMNode>>& nodes) = 0;
    // S_OK once the node is gone; S_FALSE when it has no parent to leave.
    virtual HRESULT Remove(IXMLDOMNode* node) = 0;
};

// Selects the matches once and removes each, then selects again to see that
// nothing matches any more. Each selection walks the whole ticket, so a
// ticket with many private elements costs two walks, not one per element.
// *removedAny tells whether anything went. A node that cannot be removed ends
// the pass with E_FAIL: a removal that answers S_FALSE, or a match that is
// still there afterwards. Failures are returned at once.
HRESULT RemoveAllMatches(MatchingNodes& nodes, bool* removedAny);

// The three passes (features, then parameter inits, then properties).
// S_OK when at least one element was removed, S_FALSE when none was.
HRESULT RemovePrivateFeatures(PrintTicketReader& reader);
HRESULT RemovePrivateParameterInits(PrintTicketReader& reader, bool* removedAny);
HRESULT RemovePrivateProperties(PrintTicketReader& reader, bool* removedAny);

}  // namespace xps::cleanup
