// CPatternQualityFilter, the pattern filter. When the job's ticket selects the
// fine print-quality pattern, every fixed page and the resource dictionaries
// it uses are rewritten so that tiled 1-bit and 32-bit ARGB image brushes
// repeat eight times as densely. A rewritten dictionary becomes a new part,
// written once per job and attached to every page that uses it in place of
// the old one. With the coarse pattern, or no setting, every part passes
// through unchanged and unread.
//
// Pages are rewritten on a few worker threads, several at once, and sent on
// in the order they came. What pages share (the new dictionaries, their names
// and the job's part names) is done on the filter thread as each page comes;
// every other part first sends the pages before it.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "filters/pattern/pattern_rewriter.h"
#include "filters/pattern/replacement_part.h"
#include "framework/gdiplus_startup_holder.h"
#include "framework/page_resource_dictionaries.h"
#include "framework/task_pool.h"
#include "framework/xps_filter.h"

namespace xps {

class CPatternQualityFilter final : public XpsFilter {
public:
    CPatternQualityFilter();

protected:
    ~CPatternQualityFilter() override;

    HRESULT ProcessXpsDocument(IXpsDocument* xpsDocument) override;
    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;
    HRESULT ProcessUnknownPart(IUnknown* part) override;
    HRESULT OnEndOfParts() override;

private:
    // A page whose rewrite was handed to the pool, not yet sent.
    struct PageInFlight {
        CComPtr<IFixedPage> page;
        // Its old dictionaries, removed once it is rewritten.
        std::vector<std::u16string> dictionariesToRemove;
        std::unique_ptr<RewriteJobState> state;
        TaskPool::TaskRef rewrite;
    };

    // Chooses the new name of a dictionary not yet written; the first name
    // chosen for a part stays.
    void AssignNewName(const std::u16string& uri);
    // Puts the new part of one dictionary on the page; a failure leaves the
    // page with the old dictionary and the job without a part of the new one.
    HRESULT ReplaceDictionary(IFixedPage* page, const PageResourceDictionary& dictionary, RenamingTable& pageRenaming);
    // Hands the page's rewrite to the pool; the oldest page goes on once more
    // pages wait than the pool can work on.
    HRESULT SubmitPage(IFixedPage* page, std::vector<std::u16string> dictionariesToRemove, RenamingTable pageRenaming);
    // Waits for the oldest page's rewrite and sends the page on. A page that
    // failed fails the job, named as the failed part; the pages after it are
    // dropped unsent.
    HRESULT SendOldestPage();
    HRESULT SendPagesInFlight();
    void DropPagesInFlight();
    std::unique_ptr<RewriteJobState> TakeRewriteState();

    // Old dictionary part name to its new part already written; the whole job.
    RenamingTable writtenDictionaries_;
    // Old dictionary part name to the name chosen for its new part.
    RenamingTable assignedNames_;
    GdiplusStartupHolder gdiplus_;
    LONG pattern_ = 0;
    ReplacementPartSlot pendingPart_;
    // What each image was found to be, for every rewrite of the job.
    std::shared_ptr<PatternBitmapCache> patternBitmaps_ = std::make_shared<PatternBitmapCache>();
    // The dictionaries' rewrites, on the filter thread, work in this one.
    RewriteJobState dictionaryState_;
    // States of finished page rewrites, for the next pages.
    std::vector<std::unique_ptr<RewriteJobState>> spareStates_;
    // In the order the pages came; at most one more than the pool's threads.
    std::deque<PageInFlight> pagesInFlight_;
    const unsigned workers_ = TaskPool::WorkersBesideCaller(3);
    // Set once a page failed: rewrites not yet started end at once.
    std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
    // Last: it goes first, finishing or dropping the rewrites that use the rest.
    TaskPool pool_{workers_};
};

}  // namespace xps
