#include "filters/pattern/pattern_quality_filter.h"

#include <new>

#include "filters/pattern/pattern_setting.h"
#include "framework/page_resource_dictionaries.h"
#include "framework/return_if_failed.h"
#include "framework/unique_part_name.h"
#include "framework/xd_exception.h"
#include "printticket/print_ticket_manager.h"
#include "printticket/print_ticket_reader.h"
#include "win/bstr_holder.h"

namespace xps {
namespace {

// The folder of a part name, with its final "/".
std::u16string FolderOf(const std::u16string& uri) {
    const size_t slash = uri.rfind(u'/');
    return slash == std::u16string::npos ? u"/" : uri.substr(0, slash + 1);
}

// The part's name with a leading "/"; a part without a name: E_FAIL.
HRESULT ReadPartUri(IPartBase* part, std::u16string* uri) {
    BstrHolder name;
    RETURN_IF_FAILED(part->GetUri(&name));
    if (name.IsEmpty()) return E_FAIL;
    *uri = WithLeadingSlash(name.View());
    return S_OK;
}

// Rewrites the page's markup in place of its old markup; on any thread.
HRESULT RewritePage(IFixedPage* page, const RenamingTable& pageRenaming, RewriteJobState& state) {
    std::u16string pageUri;
    RETURN_IF_FAILED(ReadPartUri(page, &pageUri));
    CComPtr<IPrintReadStream> readStream;
    RETURN_IF_FAILED(page->GetStream(&readStream));
    if (!readStream) return E_FAIL;
    CComPtr<IPrintWriteStream> writeStream;
    RETURN_IF_FAILED(page->GetWriteStream(&writeStream));
    if (!writeStream) return E_FAIL;
    return RewriteMarkup(page, pageUri, readStream, writeStream, pageRenaming, state);
}

HRESULT RemoveOldDictionaries(IFixedPage* page, const std::vector<std::u16string>& dictionaries) {
    for (auto uri = dictionaries.rbegin(); uri != dictionaries.rend(); ++uri)
        RETURN_IF_FAILED(page->DeleteResource(uri->c_str()));
    return S_OK;
}

}  // namespace

CPatternQualityFilter::CPatternQualityFilter() { dictionaryState_.patternBitmaps = patternBitmaps_; }

// The pending part goes first, then the pool (the rewrites still running end),
// GDI+ is shut down, then both maps are freed.
CPatternQualityFilter::~CPatternQualityFilter() { AbandonReplacementPart(pendingPart_); }

HRESULT CPatternQualityFilter::ProcessXpsDocument(IXpsDocument* xpsDocument) {
    RETURN_IF_FAILED(SendPagesInFlight());
    return XpsFilter::ProcessXpsDocument(xpsDocument);
}

HRESULT CPatternQualityFilter::ProcessFixedDocument(IFixedDocument* document) {
    RETURN_IF_FAILED(SendPagesInFlight());
    return XpsFilter::ProcessFixedDocument(document);
}

HRESULT CPatternQualityFilter::ProcessUnknownPart(IUnknown* part) {
    RETURN_IF_FAILED(SendPagesInFlight());
    return XpsFilter::ProcessUnknownPart(part);
}

HRESULT CPatternQualityFilter::ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) {
    if (!sequence) return E_POINTER;
    RETURN_IF_FAILED(SendPagesInFlight());
    RETURN_IF_FAILED(TicketManager().MergeSequencePrintTicket(sequence));

    // Only the job's own ticket turns the pattern on or off, not the user's.
    BOOL found = FALSE;
    if (SUCCEEDED(TicketManager().FindFeatureLevel(kPrintQualityPatternFeature, kSequenceTicketLevel, &found)) &&
        found) {
        IXMLDOMDocument2* ticket = nullptr;  // lent by the manager
        if (FAILED(TicketManager().GetMergedPrintTicket(kSequenceTicketLevel, &ticket)) || !ticket) return E_FAIL;
        // A pattern that cannot be read leaves the one the job had.
        CallNoThrow([&] {
            PrintTicketReader reader(ticket);
            return ReadPrintQualityPattern(reader, pattern_);
        });
    }
    return Consumer()->SendFixedDocumentSequence(sequence);
}

HRESULT CPatternQualityFilter::ProcessFixedPage(IFixedPage* page) {
    if (!page) return E_POINTER;
    if (pattern_ != kPatternFine) {
        RETURN_IF_FAILED(SendPagesInFlight());
        return Consumer()->SendFixedPage(page);
    }

    // Without the page's list the page is still rewritten, with nothing renamed.
    std::vector<PageResourceDictionary> dictionaries;
    if (FAILED(ListPageResourceDictionaries(page, &dictionaries))) dictionaries.clear();
    for (const PageResourceDictionary& dictionary : dictionaries)
        if (!writtenDictionaries_.contains(dictionary.uri)) AssignNewName(dictionary.uri);

    // Only the dictionaries attached to this page are renamed in its markup.
    RenamingTable pageRenaming;
    std::vector<std::u16string> dictionariesToRemove;
    for (const PageResourceDictionary& dictionary : dictionaries) {
        if (SUCCEEDED(ReplaceDictionary(page, dictionary, pageRenaming)))
            dictionariesToRemove.push_back(dictionary.uri);
    }
    return SubmitPage(page, std::move(dictionariesToRemove), std::move(pageRenaming));
}

void CPatternQualityFilter::AssignNewName(const std::u16string& uri) {
    if (assignedNames_.contains(uri)) return;
    BstrHolder name;
    if (FAILED(MakeUniquePartName(u"Pattern", kPartKindResourceDictionary, &name)) || name.IsEmpty()) return;
    // The new part lives beside the old one, so that the relative references
    // inside the dictionary still name the same parts.
    assignedNames_.emplace(uri, FolderOf(uri) + name.Text());
}

HRESULT CPatternQualityFilter::ReplaceDictionary(IFixedPage* page, const PageResourceDictionary& dictionary,
                                                 RenamingTable& pageRenaming) {
    if (const auto written = writtenDictionaries_.find(dictionary.uri); written != writtenDictionaries_.end()) {
        HRESULT hr = BeginReplacementPart(PartNames(), pendingPart_, Consumer(), dictionary.uri, written->second);
        RETURN_IF_FAILED(hr);
        hr = CommitReplacementPart(PartNames(), pendingPart_, page);
        RETURN_IF_FAILED(hr);
        pageRenaming.emplace(dictionary.uri, written->second);
        return S_OK;
    }

    const auto assigned = assignedNames_.find(dictionary.uri);
    if (assigned == assignedNames_.end()) return E_FAIL;
    const std::u16string& newUri = assigned->second;
    HRESULT hr = BeginReplacementPart(PartNames(), pendingPart_, Consumer(), dictionary.uri, newUri);
    RETURN_IF_FAILED(hr);
    if (!pendingPart_.writeStream) {
        // The map knows the old part but the job never finished a new one.
        AbandonReplacementPart(pendingPart_);
        return E_FAIL;
    }

    CComPtr<IPrintReadStream> oldMarkup;
    hr = dictionary.part->GetStream(&oldMarkup);
    if (SUCCEEDED(hr) && !oldMarkup) hr = E_FAIL;
    // Inside a dictionary part no Source is renamed: the table is empty.
    if (SUCCEEDED(hr)) hr = RewriteMarkup(page, dictionary.uri, oldMarkup, pendingPart_.writeStream, {}, dictionaryState_);
    if (FAILED(hr)) {
        AbandonReplacementPart(pendingPart_);
        return hr;
    }

    hr = CommitReplacementPart(PartNames(), pendingPart_, page);
    // Once stored in the map the new part is whole: later pages attach it,
    // also when attaching it to this page failed.
    if (PartNames().ContainsUri(dictionary.uri.c_str())) writtenDictionaries_.emplace(dictionary.uri, newUri);
    RETURN_IF_FAILED(hr);
    pageRenaming.emplace(dictionary.uri, newUri);
    return S_OK;
}

HRESULT CPatternQualityFilter::SubmitPage(IFixedPage* page, std::vector<std::u16string> dictionariesToRemove,
                                          RenamingTable pageRenaming) {
    pagesInFlight_.push_back(PageInFlight{CComPtr<IFixedPage>(page), std::move(dictionariesToRemove),
                                          TakeRewriteState(), nullptr});
    PageInFlight& entry = pagesInFlight_.back();
    try {
        entry.rewrite = pool_.Submit([page = entry.page, renaming = std::move(pageRenaming), state = entry.state.get(),
                                      abandoned = abandoned_]() -> HRESULT {
            if (abandoned->load(std::memory_order_acquire)) return E_ABORT;
            return RewritePage(page, renaming, *state);
        });
    } catch (...) {
        pagesInFlight_.pop_back();
        throw;
    }
    // The pool's threads each work on one page and the filter thread on the
    // oldest, so this many keep them all busy.
    if (pagesInFlight_.size() > workers_ + 1) return SendOldestPage();
    return S_OK;
}

HRESULT CPatternQualityFilter::SendOldestPage() {
    PageInFlight oldest = std::move(pagesInFlight_.front());
    pagesInFlight_.pop_front();
    HRESULT hr = pool_.Wait(oldest.rewrite);
    if (SUCCEEDED(hr)) hr = RemoveOldDictionaries(oldest.page, oldest.dictionariesToRemove);
    if (SUCCEEDED(hr)) hr = Consumer()->SendFixedPage(oldest.page);
    if (FAILED(hr)) {
        // The pipeline would name the part taken last, a later one.
        if (std::u16string uri; SUCCEEDED(ReadPartUri(oldest.page, &uri))) NameFailedPart(std::move(uri));
        DropPagesInFlight();
        return hr;
    }
    // Without room to keep it, the next page makes its own.
    try {
        spareStates_.push_back(std::move(oldest.state));
    } catch (const std::bad_alloc&) {
    }
    return S_OK;
}

HRESULT CPatternQualityFilter::SendPagesInFlight() {
    while (!pagesInFlight_.empty()) RETURN_IF_FAILED(SendOldestPage());
    return S_OK;
}

void CPatternQualityFilter::DropPagesInFlight() {
    abandoned_->store(true, std::memory_order_release);
    // Each rewrite uses its entry's state until it returned.
    for (; !pagesInFlight_.empty(); pagesInFlight_.pop_front()) pool_.Wait(pagesInFlight_.front().rewrite);
}

std::unique_ptr<RewriteJobState> CPatternQualityFilter::TakeRewriteState() {
    if (spareStates_.empty()) {
        auto state = std::make_unique<RewriteJobState>();
        state->patternBitmaps = patternBitmaps_;
        return state;
    }
    std::unique_ptr<RewriteJobState> state = std::move(spareStates_.back());
    spareStates_.pop_back();
    return state;
}

HRESULT CPatternQualityFilter::OnEndOfParts() {
    // After FilterFinished the pipeline takes no more parts.
    if (IsFinished()) {
        DropPagesInFlight();
        return S_OK;
    }
    return SendPagesInFlight();
}

}  // namespace xps
