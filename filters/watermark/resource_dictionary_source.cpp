#include "filters/watermark/resource_dictionary_source.h"

#include "filters/watermark/watermark_builder.h"
#include "framework/return_if_failed.h"
#include "framework/stream_writers.h"
#include "framework/unique_part_name.h"
#include "framework/utf8_converter.h"
#include "framework/xd_exception.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

HRESULT CopyOut(const std::u16string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return E_PENDING;
    *out = AllocBstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT NewResourceDictionaryPartName(const WCHAR* prefix, std::u16string& name) {
    if (!prefix || !*prefix) return E_INVALIDARG;
    BstrHolder unique;
    RETURN_IF_FAILED(MakeUniquePartName(prefix, kPartKindResourceDictionary, &unique));
    if (unique.IsEmpty()) return E_FAIL;
    name = u"/" + unique.Text();
    return S_OK;
}

HRESULT ResourceDictionarySource::WritePart(IUnknown* part, IPrintWriteStream* stream) {
    if (!part || !stream || !builder_) return E_POINTER;
    RETURN_IF_FAILED(builder_->BuildResourceDictionaryMarkup());
    BstrHolder xml;
    RETURN_IF_FAILED(builder_->GetMarkupXml(&xml));
    // The part writer calls this: what the text buffer throws ends here.
    return CallNoThrow([&] {
        ScopedHeapText text;
        AssignText(text.Get(), xml.Get() ? xml.Get() : u"");
        return WriteUtf8ToPrintStream(&text.Get(), stream);
    });
}

HRESULT ResourceDictionarySource::GetKey(BSTR* key) { return CopyOut(key_, key); }

HRESULT ResourceDictionarySource::GetPartName(BSTR* name) { return CopyOut(partName_, name); }

}  // namespace xps
