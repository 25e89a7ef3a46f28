#include "framework/part_name_map.h"

#include <new>

#include "framework/return_if_failed.h"
#include "framework/write_stream_closer.h"
#include "win/bstr_holder.h"

namespace xps {

namespace {

std::u16string KeyOf(const WCHAR* key) { return key ? std::u16string(key) : std::u16string(); }

}  // namespace

bool PartNameMap::ContainsUri(const WCHAR* key) const noexcept {
    try {
        return entries_.find(KeyOf(key)) != entries_.end();
    } catch (...) {
        return false;  // a key that cannot be copied is not there
    }
}

PartNameMap::Entry& PartNameMap::FindOrInsertUri(const WCHAR* key) {
    return entries_[KeyOf(key)];
}

HRESULT PartNameMap::GetMappedUri(const WCHAR* key, BSTR* name) noexcept {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!key || !*key) return E_INVALIDARG;
    try {
        const Entry& entry = FindOrInsertUri(key);
        if (entry.name.empty()) return E_FAIL;
        *name = AllocBstr(entry.name);
        return *name ? S_OK : E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT PartNameMap::CopyFontPart(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                  PartSource* source) noexcept {
    try {
        return CopyPart(consumer, page, source, IID_IPartFont);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT PartNameMap::CopyResourceDictionaryPart(IXpsDocumentConsumer* consumer, IFixedPage* page,
                                                PartSource* source) noexcept {
    try {
        return CopyPart(consumer, page, source, IID_IPartResourceDictionary);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT PartNameMap::CopyPart(IXpsDocumentConsumer* consumer, IFixedPage* page,
                              PartSource* source, REFIID partInterface) {
    if (!consumer || !page || !source) return E_POINTER;
    BstrHolder keyText;
    RETURN_IF_FAILED(source->GetKey(&keyText));
    const std::u16string key(keyText.View());

    // Presence is decided by a written part, not by the key alone: a lookup
    // through GetMappedUri may have entered the key with nothing behind it.
    const auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.part) {
        RETURN_IF_FAILED(WriteNewPart(consumer, source, partInterface, key));
    }
    const auto entry = entries_.find(key);
    IPartBase* part = entry == entries_.end() ? nullptr : entry->second.part.Get();
    // A part that was written but does not answer IPartBase is never attached.
    if (!part) return E_NOINTERFACE;
    return page->SetPagePart(part);
}

HRESULT PartNameMap::WriteNewPart(IXpsDocumentConsumer* consumer, PartSource* source,
                                  REFIID partInterface, const std::u16string& key) {
    BstrHolder name;
    HRESULT hr = source->GetPartName(&name);
    RETURN_IF_FAILED(hr);

    CComPtr<IUnknown> newPart;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(
        consumer->GetNewEmptyPart(name.Get(), partInterface, reinterpret_cast<void**>(&newPart), &stream));
    {
        const WriteStreamCloser closer(stream);
        if (!newPart || !stream) return E_FAIL;
        hr = source->WritePart(newPart, stream);
    }
    RETURN_IF_FAILED(hr);

    CComPtr<IPartBase> base;
    if (FAILED(newPart->QueryInterface(IID_IPartBase, reinterpret_cast<void**>(&base))) || !base)
        return S_OK;  // nothing to remember; the caller refuses to attach it
    Entry& entry = entries_[key];
    entry.name = name.View();
    entry.part = base.Get();
    return S_OK;
}

}  // namespace xps
