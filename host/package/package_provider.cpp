// The package reader's provider: yields the XPS document, the fixed document
// sequence, then each fixed document followed by its pages, and then no part
// for ever. A resource or ticket is one object for the whole job, whichever
// pages use it; pages are made as they are asked for and not kept. Pages
// whose markup must be scanned for the parts it names are inflated and
// scanned a few pages ahead on worker threads, while earlier ones travel the
// chain.
#include <deque>
#include <future>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "host/model/com_object.h"
#include "host/model/host_error.h"
#include "host/model/host_interfaces.h"
#include "host/model/part_name.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"
#include "host/package/archive_content.h"
#include "host/package/markup_references.h"
#include "host/package/package_index.h"
#include "host/package/worker_pool.h"
#include "host/package/xps_package.h"

namespace xps::host {

namespace {

class PackageProvider final : public IXpsDocumentProvider,
                              public IXpsHostProvider,
                              public RefCounted<PackageProvider> {
public:
    explicit PackageProvider(std::shared_ptr<const PackageIndex> index) : index_(std::move(index)) {
        for (const IndexedDocument& document : index_->documents)
            for (const IndexedPage& page : document.pages) order_.push_back(&page);
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IXpsDocumentProvider)
            return AnswerInterface(static_cast<IXpsDocumentProvider*>(this), ppv);
        if (riid == IID_IXpsHostProvider) return AnswerInterface(static_cast<IXpsHostProvider*>(this), ppv);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetXpsPart(IUnknown** part) override {
        if (!part) return E_POINTER;
        *part = nullptr;
        std::lock_guard lock(mutex_);
        std::string message;
        const HRESULT hr = GuardCall(
            [&] {
                *part = Next().Detach();
                if (*part) ForgetAfter(position_++);
                return S_OK;
            },
            &message);
        if (FAILED(hr)) lastError_ = message;
        return hr;
    }

    std::string LastError() override {
        std::lock_guard lock(mutex_);
        return lastError_;
    }

private:
    enum class Step { XpsDocument, Sequence, Document, Page, End };

    CComPtr<IUnknown> Next() {
        CComPtr<IUnknown> result;
        switch (step_) {
            case Step::XpsDocument: result = MakeXpsDocument(); step_ = Step::Sequence; break;
            case Step::Sequence: result = MakeSequence(); step_ = Step::Document; break;
            case Step::Document:
                if (document_ >= index_->documents.size()) {
                    step_ = Step::End;
                    break;
                }
                result = MakeDocument(index_->documents[document_]);
                page_ = 0;
                step_ = Step::Page;
                break;
            case Step::Page: {
                const IndexedDocument& document = index_->documents[document_];
                if (page_ >= document.pages.size()) {
                    ++document_;
                    step_ = Step::Document;
                    return Next();
                }
                result = MakePage(document.pages[page_]);
                ++page_;
                break;
            }
            case Step::End: break;
        }
        return result;
    }

    // The one object of a package part; `kind` Generic means "by content type".
    CComPtr<IUnknown> PartFor(std::string_view name, PartKind kind) {
        const std::string key = PartKey(name);
        if (const auto it = parts_.find(key); it != parts_.end()) return it->second;
        const IndexedPart* part = index_->Find(name);
        if (!part) Fail(kBadPackage, index_->Path() + ": part " + std::string(name) + " is missing");
        std::string contentType(part->contentType);
        if (kind == PartKind::Generic) {
            kind = KindOfContentType(contentType.empty()
                                         ? std::string(ContentTypeOfExtension(PartExtension(name)))
                                         : contentType);
            if (kind == PartKind::FixedPage) kind = PartKind::Generic;
        }
        if (contentType.empty()) contentType = DefaultContentType(kind, name);
        std::optional<ObfuscationKey> obfuscation;
        if (kind == PartKind::Font && IsObfuscatedFontType(contentType)) {
            obfuscation = ObfuscationKeyOf(name);
            if (!obfuscation)
                Fail(kBadPackage, index_->Path() + ": font " + std::string(name) + " is obfuscated but its name is not a GUID");
        }
        auto content = std::make_shared<const ArchiveContent>(index_, *part, obfuscation);
        const EXpsCompressionOptions compression = content->StoredCompression().value_or(Compression_Normal);
        CComPtr<IUnknown> object =
            NewPartObject(kind, std::string(part->name), std::move(contentType), content, compression);
        parts_.emplace(key, object);
        return object;
    }

    CComPtr<IPartPrintTicket> TicketFor(std::string_view name) {
        if (name.empty()) return nullptr;
        return QueryAs<IPartPrintTicket>(PartFor(name, PartKind::PrintTicket));
    }

    CComPtr<IUnknown> MakeXpsDocument() {
        CComPtr<IPartThumbnail> thumbnail;
        if (!index_->thumbnail.empty()) thumbnail = QueryAs<IPartThumbnail>(PartFor(index_->thumbnail, PartKind::Thumbnail));
        std::vector<PackageLink> links;
        for (const IndexedLink& link : index_->packageLinks)
            links.push_back({link.relationshipType, QueryAs<IPartBase>(PartFor(link.target, PartKind::Generic))});
        return QueryAs<IUnknown>(NewXpsDocument(thumbnail, std::move(links)));
    }

    CComPtr<IUnknown> MakeSequence() {
        return QueryAs<IUnknown>(NewFixedDocumentSequence(index_->sequence, TicketFor(index_->sequenceTicket)));
    }

    CComPtr<IUnknown> MakeDocument(const IndexedDocument& document) {
        return QueryAs<IUnknown>(NewFixedDocument(document.name, TicketFor(document.ticket)));
    }

    CComPtr<IUnknown> MakePage(const IndexedPage& page) {
        const std::size_t number = pageNumber_++;
        const std::string key = PartKey(page.name);
        const bool repeated = index_->repeatedPages.count(key) > 0;
        if (repeated) {
            if (const auto it = pages_.find(key); it != pages_.end()) return it->second;
        }
        Scanned scanned = Scan(number);
        const IndexedPart* part = index_->Find(page.name);
        std::shared_ptr<const ArchiveContent> content = std::move(scanned.content);
        if (!content) content = std::make_shared<const ArchiveContent>(index_, *part, std::nullopt, true);
        const EXpsCompressionOptions compression = content->StoredCompression().value_or(Compression_Normal);
        CComPtr<IUnknown> object =
            NewPartObject(PartKind::FixedPage, std::string(part->name),
                          std::string(part->contentType.empty() ? content_type::kFixedPage : part->contentType),
                          content, compression);
        CComPtr<IFixedPage> fixedPage = QueryAs<IFixedPage>(object);
        if (CComPtr<IPartPrintTicket> ticket = TicketFor(page.ticket)) fixedPage->SetPrintTicket(ticket);

        std::vector<std::string_view> resources = page.resources;
        if (!page.hasResourceRelationships) resources = ReferencedResources(page.name, scanned.named);
        for (std::string_view name : resources) {
            const HRESULT hr = fixedPage->SetPagePart(PartFor(name, PartKind::Generic));
            if (FAILED(hr))
                Fail(hr, index_->Path() + ": cannot attach " + std::string(name) + " to page " + std::string(page.name));
        }
        if (repeated) pages_.emplace(key, object);
        return object;
    }

    // The parts of the package that a part's markup names, in markup order.
    std::vector<const IndexedPart*> NamedParts(std::string_view source, const Bytes& markup) const {
        std::vector<const IndexedPart*> parts;
        for (const std::string& reference : MarkupReferences(markup, std::string(source))) {
            const ResolvedReference ref = ResolveReference(source, reference);
            if (ref.kind != ReferenceKind::Part) continue;
            if (const IndexedPart* part = index_->Find(ref.name)) parts.push_back(part);
        }
        return parts;
    }

    // What a dictionary's markup names; read once, however many pages use it.
    const std::vector<const IndexedPart*>& DictionaryParts(const IndexedPart& dictionary) {
        const std::string key = PartKey(dictionary.name);
        if (const auto it = dictionaryParts_.find(key); it != dictionaryParts_.end()) return it->second;
        return dictionaryParts_.emplace(key, NamedParts(dictionary.name, index_->Read(dictionary))).first->second;
    }

    // A page read and scanned for the parts its markup names.
    struct Scanned {
        std::shared_ptr<const ArchiveContent> content;  // null when the page needs no scan
        SharedBytes bytes;                              // held until the page is made
        std::vector<const IndexedPart*> named;
        // A scan ahead that failed: its result and line, raised again on the
        // thread that asks for the page (no exception object crosses threads).
        HRESULT failure = S_OK;
        std::string message;
    };

    static constexpr std::size_t kScanAhead = 4;
    static constexpr unsigned kScanThreads = 3;

    // Whether the page at this place in the job is scanned (once, however
    // often the documents name it).
    bool NeedsScan(std::size_t number) const {
        const IndexedPage& page = *order_[number];
        return !page.hasResourceRelationships && !index_->repeatedPages.count(PartKey(page.name));
    }

    // The scan of the page at this place, started here or ahead of time.
    Scanned Scan(std::size_t number) {
        if (number >= order_.size()) return {};
        StartScansAhead(number);
        const IndexedPage& page = *order_[number];
        if (page.hasResourceRelationships) return {};
        if (!NeedsScan(number)) {  // a repeated page: scanned once, here
            Scanned scanned;
            scanned.content = std::make_shared<const ArchiveContent>(index_, *index_->Find(page.name), std::nullopt, true);
            scanned.bytes = scanned.content->Load();
            scanned.named = NamedParts(page.name, *scanned.bytes);
            return scanned;
        }
        while (!ahead_.empty() && ahead_.front().first < number) ahead_.pop_front();
        if (ahead_.empty() || ahead_.front().first != number) return {};
        std::future<Scanned> result = std::move(ahead_.front().second);
        ahead_.pop_front();
        Scanned scanned = result.get();
        if (FAILED(scanned.failure)) Fail(scanned.failure, std::move(scanned.message));
        return scanned;
    }

    // Starts the scans of the pages from this place on, up to kScanAhead,
    // whatever the page at this place needs itself.
    void StartScansAhead(std::size_t number) {
        for (std::size_t next = std::max(number, scannedUpTo_); next < order_.size() && next < number + kScanAhead; ++next) {
            scannedUpTo_ = next + 1;
            if (!NeedsScan(next)) continue;
            if (!workers_) workers_ = std::make_unique<WorkerPool>(kScanThreads);
            auto task = std::make_shared<std::packaged_task<Scanned()>>([this, next] {
                const IndexedPage& ahead = *order_[next];
                Scanned scanned;
                try {
                    scanned.content =
                        std::make_shared<const ArchiveContent>(index_, *index_->Find(ahead.name), std::nullopt, true);
                    scanned.bytes = scanned.content->Load();
                    scanned.named = NamedParts(ahead.name, *scanned.bytes);
                } catch (const HostError& e) {
                    scanned = Scanned{};
                    scanned.failure = e.Result();
                    scanned.message = e.what();
                } catch (const std::bad_alloc&) {
                    scanned = Scanned{};
                    scanned.failure = E_OUTOFMEMORY;
                    scanned.message = "out of memory while reading " + std::string(ahead.name);
                }
                return scanned;
            });
            ahead_.emplace_back(next, task->get_future());
            workers_->Post([task] { (*task)(); });
        }
    }

    // The parts a page's markup (and the dictionaries it names) refers to.
    std::vector<std::string_view> ReferencedResources(std::string_view pageName,
                                                      const std::vector<const IndexedPart*>& named) {
        std::vector<std::string_view> found;
        std::unordered_set<std::string> seen{PartKey(pageName)};
        auto take = [&](const IndexedPart* part) {
            if (!seen.insert(PartKey(part->name)).second) return false;
            found.push_back(part->name);
            return true;
        };
        std::vector<const IndexedPart*> dictionaries;
        for (const IndexedPart* part : named)
            if (take(part) && KindOfContentType(part->contentType) == PartKind::ResourceDictionary)
                dictionaries.push_back(part);
        // One level down: what the page's dictionaries use.
        for (const IndexedPart* dictionary : dictionaries)
            for (const IndexedPart* part : DictionaryParts(*dictionary)) take(part);
        return found;
    }

    // Forgets the parts that no part after this position uses: a long job does
    // not keep every page's ticket and resources (and what filters wrote into them).
    void ForgetAfter(std::size_t position) {
        if (position >= index_->releaseAfter.size()) return;
        for (const std::string& key : index_->releaseAfter[position]) parts_.erase(key);
    }

    std::shared_ptr<const PackageIndex> index_;
    std::mutex mutex_;
    std::size_t position_ = 0;
    std::string lastError_;
    Step step_ = Step::XpsDocument;
    std::size_t document_ = 0;
    std::size_t page_ = 0;
    std::unordered_map<std::string, CComPtr<IUnknown>> parts_;
    std::unordered_map<std::string, CComPtr<IUnknown>> pages_;
    std::unordered_map<std::string, std::vector<const IndexedPart*>> dictionaryParts_;
    std::vector<const IndexedPage*> order_;  // every page the documents name, in order
    std::size_t pageNumber_ = 0;             // of the next page made
    std::size_t scannedUpTo_ = 0;            // pages before it have their scan started
    std::deque<std::pair<std::size_t, std::future<Scanned>>> ahead_;
    // Last: its threads are joined before anything they use goes.
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace

HRESULT OpenPackageProvider(const std::string& path, const PackageLimits& limits,
                            IXpsDocumentProvider** provider, std::string& error) {
    if (!provider) return E_POINTER;
    *provider = nullptr;
    error.clear();
    return GuardCall(
        [&] {
            auto index = PackageIndex::Build(path, limits);
            *provider = new PackageProvider(std::move(index));
            return S_OK;
        },
        &error);
}

HRESULT OpenPackageProvider(const std::string& path, IXpsDocumentProvider** provider, std::string& error) {
    return OpenPackageProvider(path, PackageLimits{}, provider, error);
}

std::string ProviderLastError(IXpsDocumentProvider* provider) {
    if (!provider) return {};
    CComPtr<IXpsHostProvider> host;
    if (FAILED(provider->QueryInterface(IID_IXpsHostProvider, reinterpret_cast<void**>(&host))) || !host)
        return {};
    return host->LastError();
}

}  // namespace xps::host
