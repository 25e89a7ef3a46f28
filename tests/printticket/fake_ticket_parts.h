// Stand-ins for the pipeline's parts as the PrintTicket manager sees them: a
// sequence, a document and a page that carry a ticket part (or none), and a
// read stream over bytes.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "win/filterpipeline.h"

namespace xps::test {

// Reference counting of the fakes: heap objects freed by their last Release.
template <class Interface, class... AlsoGranted>
class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IidOf<Interface>() || ((riid == IidOf<AlsoGranted>()) || ...)) {
            AddRef();
            *ppv = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        const LONG left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<LONG> references_{0};
};

CComPtr<IPrintReadStream> MakeReadStream(std::string bytes);

class FakeTicketPart : public RefCounted<IPartPrintTicket, IPartBase> {
public:
    explicit FakeTicketPart(std::string markup) : markup_(std::move(markup)) {}
    HRESULT GetUri(BSTR* uri) override;
    // A fresh stream at offset 0 on every call, as the host gives.
    HRESULT GetStream(IPrintReadStream** stream) override;
    HRESULT GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }

private:
    std::string markup_;
};

// What a part answers to GetPrintTicket: a ticket, "none" (0x80070490) or a failure.
class TicketSource {
public:
    TicketSource() = default;
    explicit TicketSource(std::string markup) : markup_(std::move(markup)) {}
    static TicketSource Failing(HRESULT hr) {
        TicketSource source;
        source.failure_ = hr;
        return source;
    }
    HRESULT Get(IPartPrintTicket** ticket) const;

private:
    std::optional<std::string> markup_;
    HRESULT failure_ = S_OK;
};

class FakeSequence : public RefCounted<IFixedDocumentSequence> {
public:
    explicit FakeSequence(TicketSource ticket = {}) : ticket_(std::move(ticket)) {}
    HRESULT GetUri(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override { return ticket_.Get(ticket); }
    HRESULT SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }

private:
    TicketSource ticket_;
};

class FakeDocument : public RefCounted<IFixedDocument> {
public:
    explicit FakeDocument(TicketSource ticket = {}) : ticket_(std::move(ticket)) {}
    HRESULT GetUri(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override { return ticket_.Get(ticket); }
    HRESULT SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }

private:
    TicketSource ticket_;
};

class FakePage : public RefCounted<IFixedPage, IPartBase> {
public:
    explicit FakePage(TicketSource ticket = {}) : ticket_(std::move(ticket)) {}
    HRESULT GetUri(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetStream(IPrintReadStream**) override { return E_NOTIMPL; }
    HRESULT GetPartCompression(EXpsCompressionOptions*) override { return E_NOTIMPL; }
    HRESULT SetPartCompression(EXpsCompressionOptions) override { return E_NOTIMPL; }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override { return ticket_.Get(ticket); }
    HRESULT GetPagePart(const WCHAR*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetWriteStream(IPrintWriteStream**) override { return E_NOTIMPL; }
    HRESULT SetPrintTicket(IPartPrintTicket*) override { return E_NOTIMPL; }
    HRESULT SetPagePart(IUnknown*) override { return E_NOTIMPL; }
    HRESULT DeleteResource(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetXpsPartIterator(IXpsPartIterator**) override { return E_NOTIMPL; }

private:
    TicketSource ticket_;
};

template <class Fake>
CComPtr<Fake> Make(TicketSource ticket = {}) {
    return CComPtr<Fake>(new Fake(std::move(ticket)));
}

}  // namespace xps::test
