#include "blank_scan_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "filters/blank/page_markup_reads.h"
#include "framework/part_stream_adapters.h"
#include "win/com.h"
#include "win/com_object.h"

namespace xps::bench {
namespace {

// A pipeline read stream over bytes the caller keeps.
class BytesReadStream final : public ComObject<IPrintReadStream> {
public:
    explicit BytesReadStream(const host::Bytes& bytes) : bytes_(bytes) {}
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return E_NOTIMPL; }
    HRESULT ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override {
        const std::size_t count = std::min<std::size_t>(bytes_.size() - position_, requested);
        if (count) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read) *read = static_cast<ULONG>(count);
        if (endOfFile) *endOfFile = position_ >= bytes_.size();
        return S_OK;
    }

private:
    ~BytesReadStream() override = default;
    const host::Bytes& bytes_;
    std::size_t position_ = 0;
};

}  // namespace

double ScanForBlankPages(const std::vector<host::Bytes>& pages, int* blankPages) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int blanks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const host::Bytes& page : pages) {
        CComPtr<IPrintReadStream> source;
        source.Attach(new BytesReadStream(page));
        CComPtr<ISequentialStream> input;
        if (FAILED(CreateSequentialStreamAdapter(source.Get(), &input)))
            throw std::runtime_error("no stream over a page");
        VARIANT markup;
        VariantInit(&markup);
        markup.vt = VT_UNKNOWN;
        markup.punkVal = input.Get();  // not owned: input keeps it
        DocumentDictionaryMap dictionaries;
        LONG blank = 0;
        if (FAILED(ScanPageMarkup(u"/Documents/1/Pages/1.fpage", markup, &dictionaries, &blank)))
            throw std::runtime_error("the blank-page scan failed on a page");
        blanks += blank != 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (blankPages) *blankPages = blanks;
    return seconds;
}

}  // namespace xps::bench
