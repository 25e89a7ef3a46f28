#include "host/model/structure_objects.h"

#include <mutex>

#include "host/model/com_object.h"
#include "host/model/text.h"

namespace xps::host {

namespace {

constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// Hands out a held part, or ERROR_NOT_FOUND when there is none.
template <class T>
HRESULT ReturnHeld(std::mutex& mutex, const CComPtr<T>& held, T** out) {
    if (!out) return E_POINTER;
    std::lock_guard lock(mutex);
    *out = held.Get();
    if (!*out) return kNotFound;
    (*out)->AddRef();
    return S_OK;
}

class XpsDocumentObject final : public IXpsDocument,
                                public IXpsHostDocument,
                                public RefCounted<XpsDocumentObject> {
public:
    XpsDocumentObject(CComPtr<IPartThumbnail> thumbnail, std::vector<PackageLink> links)
        : thumbnail_(std::move(thumbnail)), links_(std::move(links)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IXpsDocument)
            return AnswerInterface(static_cast<IXpsDocument*>(this), ppv);
        if (riid == IID_IXpsHostDocument)
            return AnswerInterface(static_cast<IXpsHostDocument*>(this), ppv);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetThumbnail(IPartThumbnail** thumbnail) override {
        return ReturnHeld(mutex_, thumbnail_, thumbnail);
    }
    HRESULT SetThumbnail(IPartThumbnail* thumbnail) override {
        std::lock_guard lock(mutex_);
        thumbnail_ = thumbnail;
        return S_OK;
    }

    std::vector<PackageLink> PackageLinks() override {
        std::lock_guard lock(mutex_);
        return links_;
    }

private:
    std::mutex mutex_;
    CComPtr<IPartThumbnail> thumbnail_;
    std::vector<PackageLink> links_;
};

// The sequence and the document differ only in their interface.
template <class Interface>
class TicketHolder final : public Interface, public RefCounted<TicketHolder<Interface>> {
public:
    TicketHolder(std::string name, CComPtr<IPartPrintTicket> ticket)
        : name_(std::move(name)), ticket_(std::move(ticket)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IidOf<Interface>()) return AnswerInterface(this, ppv);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return this->AddRefImpl(); }
    ULONG Release() override { return this->ReleaseImpl(); }

    HRESULT GetUri(BSTR* uri) override { return ReturnBstr(name_, uri); }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override {
        return ReturnHeld(mutex_, ticket_, ticket);
    }
    HRESULT SetPrintTicket(IPartPrintTicket* ticket) override {
        std::lock_guard lock(mutex_);
        ticket_ = ticket;
        return S_OK;
    }

private:
    const std::string name_;
    std::mutex mutex_;
    CComPtr<IPartPrintTicket> ticket_;
};

}  // namespace

CComPtr<IXpsDocument> NewXpsDocument(CComPtr<IPartThumbnail> thumbnail,
                                     std::vector<PackageLink> links) {
    CComPtr<IXpsDocument> document;
    document.Attach(new XpsDocumentObject(std::move(thumbnail), std::move(links)));
    return document;
}

CComPtr<IFixedDocumentSequence> NewFixedDocumentSequence(std::string name,
                                                         CComPtr<IPartPrintTicket> ticket) {
    CComPtr<IFixedDocumentSequence> sequence;
    sequence.Attach(new TicketHolder<IFixedDocumentSequence>(std::move(name), std::move(ticket)));
    return sequence;
}

CComPtr<IFixedDocument> NewFixedDocument(std::string name, CComPtr<IPartPrintTicket> ticket) {
    CComPtr<IFixedDocument> document;
    document.Attach(new TicketHolder<IFixedDocument>(std::move(name), std::move(ticket)));
    return document;
}

}  // namespace xps::host
