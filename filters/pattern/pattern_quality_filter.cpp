#include "filters/pattern/pattern_quality_filter.h"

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

}  // namespace

CPatternQualityFilter::CPatternQualityFilter() = default;

// The pending part goes first, GDI+ is shut down, then both maps are freed.
CPatternQualityFilter::~CPatternQualityFilter() { AbandonReplacementPart(pendingPart_); }

HRESULT CPatternQualityFilter::ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) {
    if (!sequence) return E_POINTER;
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
    if (pattern_ != kPatternFine) return Consumer()->SendFixedPage(page);

    dictionariesToRemove_.clear();
    // Without the page's list the page is still rewritten, with nothing renamed.
    std::vector<PageResourceDictionary> dictionaries;
    if (FAILED(ListPageResourceDictionaries(page, &dictionaries))) dictionaries.clear();
    for (const PageResourceDictionary& dictionary : dictionaries)
        if (!writtenDictionaries_.contains(dictionary.uri)) AssignNewName(dictionary.uri);

    // Only the dictionaries attached to this page are renamed in its markup.
    RenamingTable pageRenaming;
    for (const PageResourceDictionary& dictionary : dictionaries) {
        if (SUCCEEDED(ReplaceDictionary(page, dictionary, pageRenaming)))
            dictionariesToRemove_.push_back(dictionary.uri);
    }

    RETURN_IF_FAILED(RewritePage(page, pageRenaming));
    RETURN_IF_FAILED(RemoveOldDictionaries(page));
    return Consumer()->SendFixedPage(page);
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
    if (SUCCEEDED(hr)) hr = RewriteMarkup(page, dictionary.uri, oldMarkup, pendingPart_.writeStream, {}, rewriteState_);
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

HRESULT CPatternQualityFilter::RewritePage(IFixedPage* page, const RenamingTable& pageRenaming) {
    std::u16string pageUri;
    RETURN_IF_FAILED(ReadPartUri(page, &pageUri));
    CComPtr<IPrintReadStream> readStream;
    RETURN_IF_FAILED(page->GetStream(&readStream));
    if (!readStream) return E_FAIL;
    CComPtr<IPrintWriteStream> writeStream;
    RETURN_IF_FAILED(page->GetWriteStream(&writeStream));
    if (!writeStream) return E_FAIL;
    return RewriteMarkup(page, pageUri, readStream, writeStream, pageRenaming, rewriteState_);
}

HRESULT CPatternQualityFilter::RemoveOldDictionaries(IFixedPage* page) {
    while (!dictionariesToRemove_.empty()) {
        const HRESULT hr = page->DeleteResource(dictionariesToRemove_.back().c_str());
        if (FAILED(hr)) {
            dictionariesToRemove_.clear();
            return hr;
        }
        dictionariesToRemove_.pop_back();
    }
    return S_OK;
}

HRESULT CPatternQualityFilter::OnEndOfParts() { return S_OK; }

}  // namespace xps
