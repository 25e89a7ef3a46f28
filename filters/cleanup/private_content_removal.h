// Removal of the driver's private content from a ticket: every Feature,
// ParameterInit and Property whose name begins with the ticket's Devmode
// prefix, wherever it stands. Removing a Feature takes its options, scored
// properties and nested features with it.
#pragma once

#include <string>
#include <string_view>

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
    // How many nodes match before the pass starts.
    virtual HRESULT Count(LONG* count) = 0;
    // The first node that matches now; S_FALSE and no node when none does.
    virtual HRESULT SelectFirst(IXMLDOMNode** node) = 0;
    // S_OK once the node is gone; S_FALSE when it has no parent to leave.
    virtual HRESULT Remove(IXMLDOMNode* node) = 0;
};

// Selects the first match and removes it until nothing matches. *removedAny
// tells whether anything went. A node that cannot be removed ends the pass
// with E_FAIL instead of being selected again for ever: a removal that
// answers S_FALSE, or more rounds than there were matches at the start
// (each round removes at least the one it selected). Failures are returned
// at once.
HRESULT RemoveAllMatches(MatchingNodes& nodes, bool* removedAny);

// The three passes (features, then parameter inits, then properties).
// S_OK when at least one element was removed, S_FALSE when none was.
HRESULT RemovePrivateFeatures(PrintTicketReader& reader);
HRESULT RemovePrivateParameterInits(PrintTicketReader& reader, bool* removedAny);
HRESULT RemovePrivateProperties(PrintTicketReader& reader, bool* removedAny);

}  // namespace xps::cleanup
