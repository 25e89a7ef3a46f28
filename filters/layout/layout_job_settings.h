// The whole settings read of one level: the page-level part, and while the
// fixed document sequence is being handled also the job-level features
// (covers, print-by properties, combination, adhesive bind, chapters and the
// per-page settings), with what they tell the layout filter about the job.
#pragma once

#include "filters/layout/layout_settings.h"
#include "filters/layout/page_set.h"
#include "printticket/print_ticket_manager.h"

namespace xps {

// What the layout filter keeps for a job besides its settings records.
struct LayoutJobState {
    // Set by the filter once the sequence was handled: from then on the
    // job-level features are no longer read but taken from the job's record.
    bool sequenceSeen = false;
    // The device, not this filter, puts the pages together; pages go out on
    // the half (or quarter) output paper.
    bool deviceCombines = false;
    bool quarterOutput = false;      // the combination type is "4Repeat"
    bool combination = false;        // JobZRdmCombination is ON
    bool pairwiseCombination = false;  // ... with the combination type "2In1"
    PageSet newSidePages;  // pages that must start on a front side
    PageSet simplexPages;
    PageSet duplexPages;
};

// The flags of a job state, without its page sets.
void CopyJobFlags(const LayoutJobState& from, LayoutJobState& to);
bool SameJobFlags(const LayoutJobState& a, const LayoutJobState& b);

// Reads the settings of a level's merged ticket into `current`. Every read
// starts from the defaults; once state.sequenceSeen is set, the job-level
// fields are taken from `job` (the record read with the sequence) instead of
// the ticket. On failure neither `current` nor `state` changes; a paper that
// lacks its names gives ERROR_NOT_FOUND (the part then passes through).
HRESULT ReadLayoutJobSettings(PrintTicketReader& reader, const LayoutSettings& job, LayoutJobState& state,
                              LayoutSettings& current);

// Whether a level is laid out: PageZRdmPaperSize, PageZRdmOutputPaperSize and
// PageZRdmPaperOrientation each stood in a part's own ticket, at this level or
// a broader one (never in the user ticket alone).
HRESULT HasLayoutFeatures(PrintTicketManager& manager, LONG level, bool& hasFeatures);

}  // namespace xps
