// CPatternQualityFilter, the pattern filter. When the job's ticket selects the
// fine print-quality pattern, every fixed page and the resource dictionaries
// it uses are rewritten so that tiled 1-bit and 32-bit ARGB image brushes
// repeat eight times as densely. A rewritten dictionary becomes a new part,
// written once per job and attached to every page that uses it in place of
// the old one. With the coarse pattern, or no setting, every part passes
// through unchanged and unread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "filters/pattern/pattern_rewriter.h"
#include "filters/pattern/replacement_part.h"
#include "framework/gdiplus_startup_holder.h"
#include "framework/page_resource_dictionaries.h"
#include "framework/xps_filter.h"

namespace xps {

class CPatternQualityFilter final : public XpsFilter {
public:
    CPatternQualityFilter();

protected:
    ~CPatternQualityFilter() override;

    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;
    HRESULT OnEndOfParts() override;

private:
    // Chooses the new name of a dictionary not yet written; the first name
    // chosen for a part stays.
    void AssignNewName(const std::u16string& uri);
    // Puts the new part of one dictionary on the page; a failure leaves the
    // page with the old dictionary and the job without a part of the new one.
    HRESULT ReplaceDictionary(IFixedPage* page, const PageResourceDictionary& dictionary, RenamingTable& pageRenaming);
    HRESULT RewritePage(IFixedPage* page, const RenamingTable& pageRenaming);
    HRESULT RemoveOldDictionaries(IFixedPage* page);

    // Old dictionary part name to its new part already written; the whole job.
    RenamingTable writtenDictionaries_;
    // Old dictionary part name to the name chosen for its new part.
    RenamingTable assignedNames_;
    GdiplusStartupHolder gdiplus_;
    LONG pattern_ = 0;
    // Old dictionaries of the current page, removed once the page is rewritten.
    std::vector<std::u16string> dictionariesToRemove_;
    ReplacementPartSlot pendingPart_;
    // Every part's rewrite works in these, one part after the other.
    RewriteJobState rewriteState_;
};

}  // namespace xps
