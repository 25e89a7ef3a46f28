#include "printticket/print_ticket_manager.h"

#include <cctype>
#include <string>
#include <string_view>

#include "framework/part_stream_adapters.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "printticket/dom_helpers.h"
#include "printticket/print_ticket_reader.h"
#include "printticket/schema_element.h"
#include "printticket/ticket_documents.h"
#include "printticket/ticket_merge.h"
#include "win/bstr_holder.h"
#include "win/filter_results.h"

namespace xps {

namespace {

bool IsTicketLevel(LONG level) { return level >= kPageTicketLevel && level <= kSequenceTicketLevel; }

// Whether the delta, parsed for the merge (white space dropped), states
// nothing: its root has no children. A root that asks for its white space to
// be kept, or cannot be found, counts as content, so that the merge itself
// judges it.
bool StatesNothing(IXMLDOMDocument2* delta) {
    CComPtr<IXMLDOMElement> root;
    if (FAILED(FindPrintTicketRoot(delta, &root))) return false;
    std::u16string space;
    if (GetElementAttribute(root, u"xml:space", space) != S_FALSE) return false;
    bool hasChildren = true;
    return SUCCEEDED(HasChildNodes(root, hasChildren)) && !hasChildren;
}

// Whether merging a delta that states nothing over this base at the sequence
// level would give the base itself: the sequence keeps every scope, so the
// merge only re-reads the base. It must hold content and read as a ticket, as
// the merge needs; a reader declares on it what the merge's result declares.
bool MergeKeepsBase(IXMLDOMDocument2* base) {
    CComPtr<IXMLDOMElement> root;
    bool hasChildren = false;
    if (FAILED(FindPrintTicketRoot(base, &root)) || FAILED(HasChildNodes(root, hasChildren)) || !hasChildren)
        return false;
    return SUCCEEDED(CallNoThrow([&]() -> HRESULT {
        PrintTicketReader reader(base);
        return S_OK;
    }));
}

// Whether the markup may hold the (ASCII) text at all. A feature a reader
// finds is named in full in an attribute, so UTF-8 markup without character
// references that lacks the name cannot name the feature; markup in any other
// form may.
bool MarkupMayHold(const std::string& markup, std::u16string_view name) {
    std::string ascii;
    for (const char16_t c : name) {
        // Characters markup may have to escape are not looked for as they are.
        if (c < 0x20 || c > 0x7E || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'') return true;
        ascii += static_cast<char>(c);
    }
    if (markup.find('\0') != std::string::npos || markup.find("&#") != std::string::npos) return true;
    if (markup.compare(0, 5, "<?xml") == 0) {
        const std::string declaration = markup.substr(0, markup.find("?>"));
        const auto encoding = declaration.find("encoding");
        if (encoding != std::string::npos) {
            const auto quote = declaration.find_first_of("\"'", encoding);
            if (quote == std::string::npos) return true;
            std::string value = declaration.substr(quote + 1, 6);
            for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (value != "utf-8\"" && value != "utf-8'") return true;
        }
    } else if (markup.compare(0, 3, "\xEF\xBB\xBF") != 0 && markup.compare(0, 1, "<") != 0) {
        return true;
    }
    return markup.find(ascii) != std::string::npos;
}

}  // namespace

PrintTicketManager::PrintTicketManager() = default;
PrintTicketManager::~PrintTicketManager() = default;

HRESULT PrintTicketManager::InitPrintTicketManager(IPrintReadStream* userTicket, const WCHAR* printerName) {
    if (!userTicket) return E_POINTER;
    if (!printerName || !*printerName) return E_INVALIDARG;
    return CallNoThrow([&]() -> HRESULT {
        userTicket_ = nullptr;
        userMarkup_.clear();
        userMarkupLoaded_ = false;
        userTicketLent_ = false;
        for (auto& merged : mergedTickets_) merged = nullptr;
        CComPtr<IStream> stream;
        RETURN_IF_FAILED(CreatePrintReadStreamAdapter(userTicket, &stream));
        std::string markup;
        RETURN_IF_FAILED(ReadStreamMarkup(stream, markup));
        // Checked now, loaded only when a level first needs it: a filter that
        // reads no ticket never holds the user's.
        RETURN_IF_FAILED(CheckMarkupParses(markup));
        userMarkup_ = std::move(markup);
        userMarkupLoaded_ = true;
        return S_OK;
    });
}

HRESULT PrintTicketManager::MergeSequencePrintTicket(IFixedDocumentSequence* sequence) {
    return MergeLevel(kSequenceTicketLevel, sequence);
}

HRESULT PrintTicketManager::MergeDocumentPrintTicket(IFixedDocument* document) {
    return MergeLevel(kDocumentTicketLevel, document);
}

HRESULT PrintTicketManager::MergePagePrintTicket(IFixedPage* page) {
    return MergeLevel(kPageTicketLevel, page);
}

template <class Part>
HRESULT PrintTicketManager::MergeLevel(LONG level, Part* part) {
    if (!part) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        // A delta read for FindFeatureLevel is not needed past the next merge;
        // its markup stays for another question.
        for (auto& parsed : deltaTickets_) parsed = nullptr;
        CComPtr<IPartPrintTicket> ticketPart;
        HRESULT hr = part->GetPrintTicket(&ticketPart);
        if (SUCCEEDED(hr) && ticketPart) {
            hasDelta_[level] = false;
            std::string markup;
            RETURN_IF_FAILED(ReadTicketPartMarkup(ticketPart, markup));
            // The part is parsed once, as the merge reads it.
            CComPtr<IXMLDOMDocument2> delta;
            RETURN_IF_FAILED(LoadDomFromMarkup(markup, false, &delta));
            deltaMarkup_[level] = std::move(markup);
            hasDelta_[level] = true;
            // A job ticket that states nothing leaves the user's settings as
            // they are: the sequence shares the user ticket, as if it had none.
            if (level == kSequenceTicketLevel && StatesNothing(delta) && SUCCEEDED(LoadUserTicket()) &&
                MergeKeepsBase(userTicket_)) {
                mergedTickets_[level] = userTicket_;
                LendUserTicket();
                return S_OK;
            }
            return MergeOverLevelAbove(level, delta);
        }
        if (hr != kNotFound && FAILED(hr)) return hr;
        // No ticket of its own: the part has no delta, and the level shares
        // the merged ticket of the level above.
        hasDelta_[level] = false;
        deltaMarkup_[level].clear();
        deltaMarkup_[level].shrink_to_fit();
        for (LONG below = level; below >= kPageTicketLevel; --below) mergedTickets_[below] = nullptr;
        return FillMissingLevels(level);
    });
}

HRESULT PrintTicketManager::MergeOverLevelAbove(LONG level, IXMLDOMDocument2* delta) {
    if (!IsTicketLevel(level)) return E_INVALIDARG;
    CComPtr<IXMLDOMDocument2> base;
    if (level != kSequenceTicketLevel) {
        IXMLDOMDocument2* above = mergedTickets_[level + 1].Get();
        if (!above) return E_PENDING;
        // Filters hold the level above: the merge changes a copy of it.
        RETURN_IF_FAILED(CloneTicketDocument(above, &base));
    } else if (userTicketLent_) {
        // A filter may have changed the lent document (a reader declares
        // prefixes on it): the merge copies it as it is now.
        RETURN_IF_FAILED(CloneTicketDocument(userTicket_, &base));
    } else {
        // Never lent, the user ticket's document is the merge's own. A later
        // sequence that needs it loads the markup again.
        RETURN_IF_FAILED(LoadUserTicket());
        base = std::move(userTicket_);
    }
    CComPtr<IXMLDOMDocument2> merged;
    RETURN_IF_FAILED(MergeTicketDocuments(base, delta, level, &merged));
    mergedTickets_[level] = merged;
    return S_OK;
}

void PrintTicketManager::LendUserTicket() {
    userTicketLent_ = true;
    // A lent document is kept for later sequences (they merge over a copy of
    // it), so its markup is not read again.
    userMarkup_.clear();
    userMarkup_.shrink_to_fit();
}

HRESULT PrintTicketManager::LoadUserTicket() {
    if (userTicket_) return S_OK;
    if (!userMarkupLoaded_) return E_PENDING;
    CComPtr<IXMLDOMDocument2> loaded;
    RETURN_IF_FAILED(LoadDomFromMarkup(userMarkup_, false, &loaded));
    userTicket_ = loaded;
    return S_OK;
}

HRESULT PrintTicketManager::GetMergedPrintTicket(LONG level, IXMLDOMDocument2** ticket) {
    if (!ticket) return E_POINTER;
    *ticket = nullptr;
    if (!IsTicketLevel(level)) return E_FAIL;
    if (FAILED(FillMissingLevels(level))) return E_FAIL;
    if (!mergedTickets_[level]) return E_FAIL;
    *ticket = mergedTickets_[level].Get();  // lent, not AddRef'd
    return S_OK;
}

HRESULT PrintTicketManager::FillMissingLevels(LONG level) {
    if (!userMarkupLoaded_) return E_PENDING;
    // A level with no delta of its own holds the same settings as the level
    // above, so it shares that document rather than a copy: a ticketless page
    // costs nothing, however large the job's tickets are. A merge never
    // changes its base (it works on a copy), and a level with a delta gets a
    // document of its own, so no level's merge reaches another level's ticket.
    if (level <= kSequenceTicketLevel && !mergedTickets_[kSequenceTicketLevel]) {
        RETURN_IF_FAILED(CallNoThrow([&] { return LoadUserTicket(); }));
        mergedTickets_[kSequenceTicketLevel] = userTicket_;
        LendUserTicket();
    }
    if (level <= kDocumentTicketLevel && !mergedTickets_[kDocumentTicketLevel])
        mergedTickets_[kDocumentTicketLevel] = mergedTickets_[kSequenceTicketLevel];
    if (level == kPageTicketLevel && !mergedTickets_[kPageTicketLevel])
        mergedTickets_[kPageTicketLevel] = mergedTickets_[kDocumentTicketLevel];
    return S_OK;
}

bool PrintTicketManager::DeltaNamesFeature(LONG level, const WCHAR* featureName) {
    if (!hasDelta_[level] || !MarkupMayHold(deltaMarkup_[level], featureName)) return false;
    // A delta that cannot be read, or lacks the feature, does not name it.
    return SUCCEEDED(CallNoThrow([&]() -> HRESULT {
               if (!deltaTickets_[level]) {
                   CComPtr<IXMLDOMDocument2> parsed;
                   RETURN_IF_FAILED(LoadDomFromMarkup(deltaMarkup_[level], true, &parsed));
                   deltaTickets_[level] = parsed;
               }
               PrintTicketReader reader(deltaTickets_[level]);
               BstrHolder option;
               return reader.GetFeatureOption(featureName, &option);
           }));
}

HRESULT PrintTicketManager::FindFeatureLevel(const WCHAR* featureName, LONG level, BOOL* found) {
    HRESULT result = S_OK;
    if (!featureName || !*featureName) {
        result = E_INVALIDARG;
    } else if (!IsTicketLevel(level)) {
        result = E_INVALIDARG;
    } else {
        const BYTE levelMark = static_cast<BYTE>(level + 1);
        if (levelMark >= featureLevelMark_ && DeltaNamesFeature(level, featureName)) featureLevelMark_ = levelMark;
    }
    if (found) *found = featureLevelMark_ != 0 ? TRUE : FALSE;
    return result;
}

}  // namespace xps
