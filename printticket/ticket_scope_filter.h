// Removes from a merged ticket what does not belong to its level: a document
// ticket loses the job's settings, a page ticket the job's and the document's.
#pragma once

#include <string>
#include <string_view>

#include "printticket/ticket_path_walker.h"

namespace xps {

class TicketScopeFilter : public TicketPathWalker {
public:
    // Throws CXDException when the reader's set-up fails.
    explicit TicketScopeFilter(IXMLDOMDocument2* document);
    ~TicketScopeFilter() override;

    // Level 1 removes job content, level 0 job and document content; other
    // levels keep everything.
    HRESULT FilterTicketScope(LONG level);

    // Out of scope: a text holding ":Job" (mode 2) or ":Job" or ":Document"
    // (mode 3) after its first character, as in "psk:JobCopiesAllDocuments".
    bool IsInScope(std::u16string_view text) const;

private:
    HRESULT FilterTicketChildren(IXMLDOMNode* element);
    HRESULT FilterTicketNode(IXMLDOMNode* element);

    LONG mode_ = 0;
};

inline constexpr LONG kScopeModeDocument = 2;  // removes job content
inline constexpr LONG kScopeModePage = 3;      // removes job and document content

}  // namespace xps
