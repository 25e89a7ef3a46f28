// CBlankPageFilter, the save-blank-paper filter. When the job's ticket turns
// blank-page removal on, the XPS document, the sequence and each fixed
// document are held back until a page that draws something arrives, and sent
// just before it; pages that draw nothing are dropped. With removal off every
// part passes through unchanged.
#pragma once

#include <memory>

#include "filters/blank/resource_scope.h"
#include "framework/gdiplus_startup_holder.h"
#include "framework/xps_filter.h"

namespace xps {

class CBlankPageFilter final : public XpsFilter {
public:
    CBlankPageFilter();

protected:
    ~CBlankPageFilter() override;

    HRESULT ProcessXpsDocument(IXpsDocument* xpsDocument) override;
    HRESULT ProcessFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT ProcessFixedDocument(IFixedDocument* document) override;
    HRESULT ProcessFixedPage(IFixedPage* page) override;
    // With removal on, a job of which no page was sent ends cancelled
    // (HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED)); once pages went out, a
    // last document that drew nothing is dropped and the job ends normally.
    HRESULT OnEndOfParts() override;

private:
    // Reads the removal mode from the sequence's merged ticket, when the
    // sequence's own ticket names the feature.
    HRESULT ReadRemovalMode();
    // Decides whether a page with removal on is dropped.
    HRESULT ScanPage(IFixedPage* page, LONG* blank);
    // Sends the held XPS document, sequence and document, in that order. A
    // failed send is returned; what was not sent stays held.
    HRESULT SendHeldParts();

    GdiplusStartupHolder gdiplus_;
    LONG removalMode_ = 0;
    std::unique_ptr<DocumentDictionaryMap> documentDictionaries_;
    CComPtr<IFixedDocument> heldDocument_;
    CComPtr<IFixedDocumentSequence> heldSequence_;
    CComPtr<IXpsDocument> heldXpsDocument_;
    bool pageSent_ = false;
};

}  // namespace xps
