#include "printticket/ticket_stream_check.h"

#include <string>

#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "platform/src/msxml/xml_limits.h"
#include "printticket/ticket_root_scan.h"

namespace xps {
namespace {

// Enough for any root start tag a driver writes; a longer one is not judged.
constexpr ULONG kRootScanBytes = 16 * 1024;

HRESULT SeekTo(IStream* stream, DWORD origin, ULARGE_INTEGER* position) {
    LARGE_INTEGER offset{};
    return stream->Seek(offset, origin, position);
}

}  // namespace

HRESULT CheckTicketStream(IStream* stream, bool& frameworkRoot) {
    frameworkRoot = false;
    if (!stream) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        ULARGE_INTEGER size{};
        RETURN_IF_FAILED(SeekTo(stream, STREAM_SEEK_END, &size));
        if (size.QuadPart > msxml::kMaxDocumentBytes) return E_FAIL;
        RETURN_IF_FAILED(SeekTo(stream, STREAM_SEEK_SET, nullptr));
        std::string start(kRootScanBytes, '\0');
        ULONG read = 0;
        RETURN_IF_FAILED(stream->Read(start.data(), kRootScanBytes, &read));
        start.resize(read);
        RETURN_IF_FAILED(SeekTo(stream, STREAM_SEEK_SET, nullptr));

        CComPtr<ISAXXMLReader> reader;
        RETURN_IF_FAILED(reader.CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL));
        VARIANT input;
        VariantInit(&input);
        input.vt = VT_UNKNOWN;
        input.punkVal = stream;  // borrowed: parse reads it before returning
        if (FAILED(reader->parse(input))) return E_FAIL;
        frameworkRoot = HasFrameworkTicketRoot(start);
        return S_OK;
    });
}

}  // namespace xps
