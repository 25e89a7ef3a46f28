/*
 * Turns text in memory or a COM stream into the same kind of reader callback, so a parse can pull
 * its markup in blocks without knowing the source. The end of in-memory text shows as a successful
 * read of zero bytes.
 */
#include "markup_source.h"

#include <algorithm>
#include <cstring>

namespace xps::msxml {

PushParse::Reader TextReader(const std::string& markup) {
    return [&markup, offset = std::size_t{0}](char* buffer, ULONG size, ULONG* got) mutable {
        // With 10 bytes of markup and a size of 4, successive calls give 4, 4, 2 and then 0 bytes.
        const std::size_t count = std::min<std::size_t>(size, markup.size() - offset);
        std::memcpy(buffer, markup.data() + offset, count);
        offset += count;
        *got = static_cast<ULONG>(count);
        return S_OK;
    };
}

CComPtr<ISequentialStream> StreamOf(const VARIANT& source) {
    CComPtr<ISequentialStream> stream;
    IUnknown* unknown = (source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH) ? source.punkVal : nullptr;
    if (!unknown) return stream;
    CComPtr<IStream> full;
    if (SUCCEEDED(unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&full))) && full)
        stream = full.Get();
    else
        unknown->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&stream));
    return stream;
}

PushParse::Reader StreamReader(ISequentialStream* stream) {
    return [stream](char* buffer, ULONG size, ULONG* got) {
        *got = 0;
        return stream->Read(buffer, size, got);
    };
}

}  // namespace xps::msxml
