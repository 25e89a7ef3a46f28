// The two small composers: one input page on its own output page, written
// back into the input page's part, and an inserted blank page.
#pragma once

#include "filters/layout/page_composer.h"

namespace xps {

class PlacedPage final : public PageComposer {
public:
    PlacedPage(PageSize pageSize, PageRect rect, IFixedPage* page) : PageComposer(pageSize, rect, page) {}

    // The input page's markup through a PageCopyHandler into its own part, its
    // ticket (WriteTicketFor), then SendFixedPage. Any failure is returned and
    // the page is then not sent.
    HRESULT WritePage(IXpsDocumentConsumer* consumer) override;
    // source's markup into stream through a PageCopyHandler with this
    // composer's size, placement and extra markup (also into another page
    // part: a poster tile).
    HRESULT CopyInto(IFixedPage* source, IPrintWriteStream* stream);
};

class BlankPageComposer final : public PageComposer {
public:
    BlankPageComposer(PageSize pageSize, PageRect rect) : PageComposer(pageSize, rect, nullptr) {}

    // A new blank page of the page size under a unique name, its ticket (one
    // made from an empty page ticket when bits are set), then SendFixedPage.
    HRESULT WritePage(IXpsDocumentConsumer* consumer) override;
    bool IsFull() const override { return true; }
    // A blank cell draws nothing and keeps its shape.
    HRESULT RotateForOrientation(LONG) override { return S_OK; }
    HRESULT AppendContent(std::vector<ContentItem>&, bool) override { return S_OK; }
};

}  // namespace xps
