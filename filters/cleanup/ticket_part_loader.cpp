#include "filters/cleanup/ticket_part_loader.h"

#include "framework/part_stream_adapters.h"
#include "printticket/ticket_documents.h"

namespace xps::cleanup {

HRESULT LoadTicketPartDocument(IPartPrintTicket* ticketPart, IXMLDOMDocument2** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!ticketPart) return E_POINTER;
    CComPtr<IXMLDOMDocument2> loaded;
    HRESULT hr = CreateTicketDocument(&loaded);
    if (FAILED(hr)) return hr;
    CComPtr<IPrintReadStream> content;
    hr = ticketPart->GetStream(&content);
    if (FAILED(hr)) return hr;
    if (!content) return E_POINTER;
    CComPtr<ISequentialStream> source;
    hr = CreateSequentialStreamAdapter(content, &source);
    if (FAILED(hr)) return hr;
    hr = loaded->put_preserveWhiteSpace(VARIANT_TRUE);
    if (FAILED(hr)) return hr;
    hr = LoadTicketDocument(loaded, source);
    if (FAILED(hr)) return hr;
    *document = loaded.Detach();
    return S_OK;
}

}  // namespace xps::cleanup
