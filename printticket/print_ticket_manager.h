// The PrintTickets of one job: the user's ticket and, for the fixed document
// sequence (level 2), the current fixed document (level 1) and the current
// fixed page (level 0), the delta ticket the part carried and the merged,
// effective ticket of that level.
#pragma once

#include <string>

#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {

// Ticket levels.
inline constexpr LONG kPageTicketLevel = 0;
inline constexpr LONG kDocumentTicketLevel = 1;
inline constexpr LONG kSequenceTicketLevel = 2;

class PrintTicketManager {
public:
    PrintTicketManager();
    ~PrintTicketManager();
    PrintTicketManager(const PrintTicketManager&) = delete;
    PrintTicketManager& operator=(const PrintTicketManager&) = delete;

    // Reads the user ticket (from the pipeline property "PerUserPrintTicket"),
    // checks that it parses (E_FAIL if not) and drops every merged ticket. No
    // stream: E_POINTER; an empty printer name: E_INVALIDARG.
    HRESULT InitPrintTicketManager(IPrintReadStream* userTicket, const WCHAR* printerName);

    // Merge the part's own ticket over the merged ticket of the level above.
    // A part without a ticket shares the merged ticket of the level above
    // (and has no delta).
    HRESULT MergeSequencePrintTicket(IFixedDocumentSequence* sequence);
    HRESULT MergeDocumentPrintTicket(IFixedDocument* document);
    HRESULT MergePagePrintTicket(IFixedPage* page);

    // Lends the merged ticket of a level, filling missing levels from above
    // first. The caller does not release it; it stays valid until the next
    // merge of that level. A bad level or no ticket: E_FAIL, *ticket null.
    HRESULT GetMergedPrintTicket(LONG level, IXMLDOMDocument2** ticket);

    // Whether the job's own tickets (not the user ticket) named a feature,
    // looking at the delta ticket of `level` unless a broader level already
    // had one. The mark only rises; `found` (optional) is TRUE once it is set.
    HRESULT FindFeatureLevel(const WCHAR* featureName, LONG level, BOOL* found);

    // Shares merged tickets down from the user ticket until `level` has one.
    HRESULT FillMissingLevels(LONG level);

private:
    template <class Part>
    HRESULT MergeLevel(LONG level, Part* part);
    // Merges the level's delta, parsed for the merge (its own to change), over
    // a copy of the merged ticket of the level above.
    HRESULT MergeOverLevelAbove(LONG level, IXMLDOMDocument2* delta);
    // Loads the user ticket's document from its markup when it is not held.
    HRESULT LoadUserTicket();
    // Marks the user ticket's document as shared with a level.
    void LendUserTicket();
    // Whether the delta of `level` names the feature (parsed on demand).
    bool DeltaNamesFeature(LONG level, const WCHAR* featureName);

    // The user ticket's markup as it came (until its document is lent), and
    // its document, loaded when a level first needs it and kept while some
    // level may: once the sequence has a merged ticket of its own, only a
    // later sequence would, and it loads the markup again.
    std::string userMarkup_;
    bool userMarkupLoaded_ = false;
    CComPtr<IXMLDOMDocument2> userTicket_;
    // Whether a level shared the user ticket's document (and so a filter may
    // have read it): then it is kept, and merges copy it as it is.
    bool userTicketLent_ = false;
    // Indexed by level; a level without a delta holds the document of the
    // level above (the user ticket for the sequence), not a copy.
    CComPtr<IXMLDOMDocument2> mergedTickets_[3];
    // Indexed by level: the markup of the part's own ticket, and its document
    // (white space kept) only once FindFeatureLevel needs it, until the
    // manager's next merge.
    std::string deltaMarkup_[3];
    bool hasDelta_[3] = {false, false, false};
    CComPtr<IXMLDOMDocument2> deltaTickets_[3];
    // 0 none, 1 page, 2 document, 3 sequence: the broadest level at which
    // FindFeatureLevel found a feature in a delta ticket.
    BYTE featureLevelMark_ = 0;
};

}  // namespace xps
