#include "filters/layout/placed_page.h"

#include "filters/layout/page_copy_handlers.h"
#include "filters/layout/page_part_builder.h"
#include "framework/return_if_failed.h"
#include "framework/unique_part_name.h"
#include "framework/write_stream_closer.h"
#include "framework/xd_exception.h"

namespace xps {

HRESULT PlacedPage::CopyInto(IFixedPage* source, IPrintWriteStream* stream) {
    if (!source || !stream) return E_POINTER;
    CComPtr<ISAXContentHandler> handler;
    RETURN_IF_FAILED(CallNoThrow([&] {
        handler.Attach(new PageCopyHandler(stream, this, PartUri(source)));
        return S_OK;
    }));
    return ParsePageMarkup(source, handler);
}

HRESULT PlacedPage::WritePage(IXpsDocumentConsumer* consumer) {
    IFixedPage* page = GetPage();
    if (!consumer) return E_POINTER;
    if (!page) return E_FAIL;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(page->GetWriteStream(&stream));
    if (!stream) return E_FAIL;
    HRESULT copied = E_FAIL;
    {
        const WriteStreamCloser closer(stream);
        copied = CopyInto(page, stream);
    }
    RETURN_IF_FAILED(copied);
    RETURN_IF_FAILED(WriteTicketFor(page, consumer));
    return consumer->SendFixedPage(page);
}

HRESULT BlankPageComposer::WritePage(IXpsDocumentConsumer* consumer) {
    if (!consumer) return E_POINTER;
    std::u16string name;
    RETURN_IF_FAILED(MakeLayoutPartName(kPartKindFixedPage, name));
    CComPtr<IFixedPage> page;
    PagePartBuilder builder(consumer);
    RETURN_IF_FAILED(builder.CreateBlankPage(GetPageSize().width, GetPageSize().height, name.c_str(), &page));
    SetPage(page);
    RETURN_IF_FAILED(WriteTicketFor(page, consumer));
    return consumer->SendFixedPage(page);
}

}  // namespace xps
