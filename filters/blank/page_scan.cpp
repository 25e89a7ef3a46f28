#include "filters/blank/page_scan.h"

#include <string>

#include "filters/blank/page_scanner.h"
#include "framework/part_stream_adapters.h"
#include "framework/xd_exception.h"
#include "printticket/bstr_holder.h"
#include "win/msxml6.h"

namespace xps {
namespace {

HRESULT ParseWithHandler(ISAXContentHandler* handler, const VARIANT& markup) {
    CComPtr<ISAXXMLReader> reader;
    HRESULT hr = reader.CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL);
    if (FAILED(hr)) return hr;
    hr = reader->putContentHandler(handler);
    if (FAILED(hr)) return hr;
    return reader->parse(markup);
}

// The part's content as the SAX reader's input.
HRESULT OpenMarkup(IPartBase* part, CComPtr<ISequentialStream>& stream, VARIANT& markup) {
    CComPtr<IPrintReadStream> readStream;
    HRESULT hr = part->GetStream(&readStream);
    if (FAILED(hr)) return hr;
    if (!readStream) return E_FAIL;
    hr = CreateSequentialStreamAdapter(readStream, &stream);
    if (FAILED(hr)) return hr;
    VariantInit(&markup);
    markup.vt = VT_UNKNOWN;
    markup.punkVal = stream.Get();  // not owned: the holder keeps it
    return S_OK;
}

}  // namespace

HRESULT ScanPageMarkup(std::u16string_view pageUri, const VARIANT& markup,
                       DocumentDictionaryMap* dictionaries, LONG* blank) {
    if (!blank) return E_POINTER;
    *blank = 1;
    if (!dictionaries) return E_POINTER;
    return CallNoThrow([&] {
        ResourceScopeStack scope(dictionaries);
        CComPtr<CPageScanner> scanner;
        scanner.Attach(CPageScanner::CreateForPage(std::u16string(pageUri), &scope, dictionaries, blank));
        return ParseWithHandler(scanner, markup);
    });
}

HRESULT ParseDictionaryMarkup(std::u16string_view partUri, std::u16string_view dictionaryUri,
                              const VARIANT& markup, DocumentDictionaryMap* dictionaries) {
    if (!dictionaries) return E_POINTER;
    return CallNoThrow([&] {
        LONG anythingUnkeyedDraws = 1;  // this parse's own target, not looked at
        CComPtr<CPageScanner> scanner;
        scanner.Attach(CPageScanner::CreateForDictionary(std::u16string(partUri), std::u16string(dictionaryUri),
                                                         dictionaries, &anythingUnkeyedDraws));
        return ParseWithHandler(scanner, markup);
    });
}

HRESULT IsPageBlank(IFixedPage* page, DocumentDictionaryMap* dictionaries, LONG* blank) {
    if (!blank) return E_POINTER;
    *blank = 1;
    if (!page || !dictionaries) return E_POINTER;
    return CallNoThrow([&] {
        BstrHolder uri;
        HRESULT hr = page->GetUri(&uri);
        if (FAILED(hr)) return hr;
        CComPtr<ISequentialStream> stream;
        VARIANT markup;
        hr = OpenMarkup(page, stream, markup);
        if (FAILED(hr)) return hr;
        return ScanPageMarkup(uri.Text(), markup, dictionaries, blank);
    });
}

HRESULT ParseDictionaryPart(IPartResourceDictionary* part, std::u16string_view uri,
                            DocumentDictionaryMap* dictionaries) {
    if (!part || !dictionaries) return E_POINTER;
    return CallNoThrow([&] {
        BstrHolder partUri;
        HRESULT hr = part->GetUri(&partUri);
        if (FAILED(hr)) return hr;
        CComPtr<ISequentialStream> stream;
        VARIANT markup;
        hr = OpenMarkup(part, stream, markup);
        if (FAILED(hr)) return hr;
        return ParseDictionaryMarkup(partUri.Text(), uri, markup, dictionaries);
    });
}

HRESULT CollectPageResourceDictionaries(IFixedPage* page, DocumentDictionaryMap* dictionaries) {
    if (!page || !dictionaries) return E_POINTER;
    return CallNoThrow([&] {
        CComPtr<IXpsPartIterator> parts;
        HRESULT hr = page->GetXpsPartIterator(&parts);
        if (FAILED(hr)) return hr;
        if (!parts) return E_FAIL;
        parts->Reset();
        while (!parts->IsDone()) {
            BstrHolder uri;
            CComPtr<IUnknown> part;
            hr = parts->Current(&uri, &part);
            if (FAILED(hr)) return hr;
            CComPtr<IPartResourceDictionary> dictionary;
            if (part && SUCCEEDED(part.QueryInterface(&dictionary))) {
                std::u16string name = uri.Text();
                if (name.empty() || name.front() != u'/') name.insert(name.begin(), u'/');
                if (!dictionaries->ContainsDictionary(name)) {
                    hr = ParseDictionaryPart(dictionary, name, dictionaries);
                    if (FAILED(hr)) return hr;
                }
            }
            parts->Next();
        }
        return hr;
    });
}

}  // namespace xps
