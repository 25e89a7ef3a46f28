// The PrintTickets of one job: the user's ticket and, for the fixed document
// sequence (level 2), the current fixed document (level 1) and the current
// fixed page (level 0), the delta ticket the part carried and the merged,
// effective ticket of that level.
#pragma once

#include <memory>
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
    // stream: E_POINTER; an empty printer name: E_INVALIDARG. The stream is
    // kept and read again whenever the user ticket's document is needed.
    HRESULT InitPrintTicketManager(IPrintReadStream* userTicket, const WCHAR* printerName);

    // Takes the part's own ticket as the delta of its level, over the merged
    // ticket of the level above. A ticket that does not parse, or whose merge
    // fails, fails here; the merge itself waits until the level's ticket is
    // asked for (it runs here only when the roots' start tags cannot show
    // that it will take the ticket). A part without a ticket shares the
    // merged ticket of the level above (and has no delta).
    HRESULT MergeSequencePrintTicket(IFixedDocumentSequence* sequence);
    HRESULT MergeDocumentPrintTicket(IFixedDocument* document);
    HRESULT MergePagePrintTicket(IFixedPage* page);

    // Lends the merged ticket of a level, filling missing levels from above
    // first and merging what is still waiting. The caller does not release
    // it; it stays valid until the next merge of that level. A bad level or
    // no ticket: E_FAIL, *ticket null; a merge that fails now: its failure.
    HRESULT GetMergedPrintTicket(LONG level, IXMLDOMDocument2** ticket);

    // Whether the job's own tickets (not the user ticket) named a feature,
    // looking at the delta ticket of `level` unless a broader level already
    // had one. The mark only rises; `found` (optional) is TRUE once it is set.
    HRESULT FindFeatureLevel(const WCHAR* featureName, LONG level, BOOL* found);

    // Shares merged tickets down from the user ticket until `level` has one.
    HRESULT FillMissingLevels(LONG level);

private:
    // The ticket of one level (or the user's): its delta over the ticket
    // above, merged once asked for. Levels without a delta hold the ticket
    // above itself, so one document serves them all.
    struct LevelTicket;
    using LevelTicketPtr = std::shared_ptr<LevelTicket>;

    template <class Part>
    HRESULT MergeLevel(LONG level, Part* part);
    // Makes the ticket's document (and the documents it stands on).
    HRESULT Build(LevelTicket& ticket);
    HRESULT BuildUserTicket();
    HRESULT MergeOverTicketAbove(LevelTicket& ticket, IXMLDOMDocument2* delta);
    // Whether the delta of `level` names the feature (parsed on demand).
    bool DeltaNamesFeature(LONG level, const WCHAR* featureName);

    // The user ticket: its markup's stream, and its document, loaded when a
    // level first needs it and kept while some level may: a merge that finds
    // it never lent takes it as its base, and a later sequence loads it again.
    CComPtr<IStream> userSource_;
    LevelTicketPtr user_;
    // Whether a level shared the user ticket's document (and so a filter may
    // have read it): then it is kept, and merges copy it as it is.
    bool userTicketLent_ = false;
    // Indexed by level.
    LevelTicketPtr levels_[3];
    // Indexed by level: the markup of the part's own ticket, and its document
    // (white space kept) only once FindFeatureLevel needs it, until the
    // manager's next merge.
    std::shared_ptr<const std::string> deltaMarkup_[3];
    CComPtr<IXMLDOMDocument2> deltaTickets_[3];
    // 0 none, 1 page, 2 document, 3 sequence: the broadest level at which
    // FindFeatureLevel found a feature in a delta ticket.
    BYTE featureLevelMark_ = 0;
};

}  // namespace xps
