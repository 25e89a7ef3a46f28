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
#include "printticket/ticket_root_scan.h"
#include "printticket/ticket_stream_check.h"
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

struct PrintTicketManager::LevelTicket {
    // kSequenceTicketLevel + 1 for the user ticket.
    LONG level = kSequenceTicketLevel + 1;
    // The ticket the delta merges over (the user's, for the sequence), until
    // the merge has run.
    LevelTicketPtr above;
    // The part's own markup, until the merge has run.
    std::shared_ptr<const std::string> delta;
    // Whether the start tags show the merged ticket rooted in the framework
    // namespace, so that a merge over it can wait.
    bool frameworkRoot = false;
    CComPtr<IXMLDOMDocument2> document;
    // A merge that failed is not run again: every later question gets its result.
    HRESULT failure = S_OK;
};

PrintTicketManager::PrintTicketManager() = default;
PrintTicketManager::~PrintTicketManager() = default;

HRESULT PrintTicketManager::InitPrintTicketManager(IPrintReadStream* userTicket, const WCHAR* printerName) {
    if (!userTicket) return E_POINTER;
    if (!printerName || !*printerName) return E_INVALIDARG;
    return CallNoThrow([&]() -> HRESULT {
        userSource_ = nullptr;
        user_ = nullptr;
        userTicketLent_ = false;
        for (auto& level : levels_) level = nullptr;
        CComPtr<IStream> stream;
        RETURN_IF_FAILED(CreatePrintReadStreamAdapter(userTicket, &stream));
        // Checked now, loaded (from the stream again) only when a level first
        // needs it: a filter that reads no ticket never holds the user's.
        auto user = std::make_shared<LevelTicket>();
        RETURN_IF_FAILED(CheckTicketStream(stream, user->frameworkRoot));
        userSource_ = stream;
        user_ = std::move(user);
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
            deltaMarkup_[level] = nullptr;
            auto markup = std::make_shared<std::string>();
            RETURN_IF_FAILED(ReadTicketPartMarkup(ticketPart, *markup));
            RETURN_IF_FAILED(CheckMarkupParses(*markup));
            const LevelTicketPtr& above = level == kSequenceTicketLevel ? user_ : levels_[level + 1];
            if (!above) return E_PENDING;
            auto ticket = std::make_shared<LevelTicket>();
            ticket->level = level;
            ticket->above = above;
            ticket->frameworkRoot = above->frameworkRoot && HasFrameworkTicketRoot(*markup);
            ticket->delta = markup;
            // Roots the merge may refuse are merged at once, so that the part
            // fails here if it does; any other merge waits until the level's
            // ticket is asked for, and a filter that never asks never pays it.
            if (!ticket->frameworkRoot) RETURN_IF_FAILED(Build(*ticket));
            deltaMarkup_[level] = std::move(markup);
            levels_[level] = std::move(ticket);
            return S_OK;
        }
        if (hr != kNotFound && FAILED(hr)) return hr;
        // No ticket of its own: the part has no delta, and the level shares
        // the merged ticket of the level above.
        deltaMarkup_[level] = nullptr;
        for (LONG below = level; below >= kPageTicketLevel; --below) levels_[below] = nullptr;
        return FillMissingLevels(level);
    });
}

HRESULT PrintTicketManager::Build(LevelTicket& ticket) {
    if (ticket.document) return S_OK;
    if (&ticket == user_.get()) return BuildUserTicket();
    if (FAILED(ticket.failure)) return ticket.failure;
    // The part is parsed once, as the merge reads it.
    CComPtr<IXMLDOMDocument2> delta;
    HRESULT hr = LoadDomFromMarkup(*ticket.delta, false, &delta);
    // A job ticket that states nothing leaves the user's settings as they
    // are: the sequence shares the user ticket, as if it had none.
    if (SUCCEEDED(hr) && ticket.level == kSequenceTicketLevel && StatesNothing(delta) &&
        SUCCEEDED(BuildUserTicket()) && MergeKeepsBase(user_->document)) {
        ticket.document = user_->document;
        userTicketLent_ = true;
    } else if (SUCCEEDED(hr)) {
        hr = MergeOverTicketAbove(ticket, delta);
    }
    if (FAILED(hr)) {
        ticket.failure = hr;
        return hr;
    }
    // Nothing below needs what the merge stood on any more.
    ticket.above = nullptr;
    ticket.delta = nullptr;
    return S_OK;
}

HRESULT PrintTicketManager::MergeOverTicketAbove(LevelTicket& ticket, IXMLDOMDocument2* delta) {
    LevelTicket& above = *ticket.above;
    RETURN_IF_FAILED(Build(above));
    CComPtr<IXMLDOMDocument2> base;
    if (ticket.level != kSequenceTicketLevel || userTicketLent_) {
        // Filters may hold (and a reader may have changed) the ticket above:
        // the merge changes a copy of it as it is now.
        RETURN_IF_FAILED(CloneTicketDocument(above.document, &base));
    } else {
        // Never lent, the user ticket's document is the merge's own. A later
        // sequence that needs it loads it again.
        base = std::move(above.document);
    }
    CComPtr<IXMLDOMDocument2> merged;
    RETURN_IF_FAILED(MergeTicketDocuments(base, delta, ticket.level, &merged));
    ticket.document = merged;
    return S_OK;
}

HRESULT PrintTicketManager::BuildUserTicket() {
    if (!user_ || !userSource_) return E_PENDING;
    if (user_->document) return S_OK;
    CComPtr<IXMLDOMDocument2> loaded;
    RETURN_IF_FAILED(LoadDomFromStream(userSource_, &loaded));
    user_->document = loaded;
    return S_OK;
}

HRESULT PrintTicketManager::GetMergedPrintTicket(LONG level, IXMLDOMDocument2** ticket) {
    if (!ticket) return E_POINTER;
    *ticket = nullptr;
    if (!IsTicketLevel(level)) return E_FAIL;
    if (FAILED(FillMissingLevels(level))) return E_FAIL;
    LevelTicket* held = levels_[level].get();
    if (!held) return E_FAIL;
    RETURN_IF_FAILED(CallNoThrow([&] { return Build(*held); }));
    if (!held->document) return E_FAIL;
    *ticket = held->document.Get();  // lent, not AddRef'd
    return S_OK;
}

HRESULT PrintTicketManager::FillMissingLevels(LONG level) {
    if (!user_) return E_PENDING;
    // A level with no delta of its own holds the same settings as the level
    // above, so it shares that ticket rather than a copy: a ticketless page
    // costs nothing, however large the job's tickets are. A merge never
    // changes its base (it works on a copy), and a level with a delta gets a
    // document of its own, so no level's merge reaches another level's ticket.
    if (level <= kSequenceTicketLevel && !levels_[kSequenceTicketLevel]) {
        levels_[kSequenceTicketLevel] = user_;
        userTicketLent_ = true;
    }
    if (level <= kDocumentTicketLevel && !levels_[kDocumentTicketLevel])
        levels_[kDocumentTicketLevel] = levels_[kSequenceTicketLevel];
    if (level == kPageTicketLevel && !levels_[kPageTicketLevel])
        levels_[kPageTicketLevel] = levels_[kDocumentTicketLevel];
    return S_OK;
}

bool PrintTicketManager::DeltaNamesFeature(LONG level, const WCHAR* featureName) {
    const std::shared_ptr<const std::string> markup = deltaMarkup_[level];
    if (!markup || !MarkupMayHold(*markup, featureName)) return false;
    // A delta that cannot be read, or lacks the feature, does not name it.
    return SUCCEEDED(CallNoThrow([&]() -> HRESULT {
               if (!deltaTickets_[level]) {
                   CComPtr<IXMLDOMDocument2> parsed;
                   RETURN_IF_FAILED(LoadDomFromMarkup(*markup, true, &parsed));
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
